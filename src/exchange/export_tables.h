// The tables an export writes, from the lists as they stand: CSV with a
// header row, names in UTF-8, one row per record in list order.
//
//   players    first_name,last_name
//   courses    name,rating
//   games      date,first_name,last_name,course,score,differential,
//              handicap,handicap_status
//   handicaps  first_name,last_name,handicap,handicap_status,games,
//              latest_game,latest_worked_out
//
// A handicaps row is one player's: the handicap and status of the player's
// latest game whose handicap was worked out ("not_computed" and no number
// when none was), the number of the player's games, the date of the
// latest one, and whether that one is worked out ("yes", or "no" while it
// waits for Update handicaps; both empty without games). The same table
// as text for the notice board is handicap_table.h's.
#pragma once

#include <string>

#include "exchange/exchange_kind.h"

std::string ExportCsv(ExchangeKind kind);
