// The tables an export writes, from the lists as they stand: CSV with a
// header row, names in UTF-8, one row per record in list order.
//
//   players    first_name,last_name
//   courses    name,rating
//   games      date,first_name,last_name,course,score,differential,
//              handicap,handicap_status
//   handicaps  first_name,last_name,handicap,handicap_status,games,
//              latest_game
//
// A handicaps row is one player's: the handicap and status of the player's
// latest game whose handicap was worked out ("not_computed" and no number
// when none was), the number of the player's games and the date of the
// latest one (empty without games).
#pragma once

#include <string>

#include "exchange/exchange_kind.h"

std::string ExportCsv(ExchangeKind kind);

// The handicap table as aligned plain text for a printer: a heading, one
// line per player in list order, and what the marks mean. LF line ends.
std::string HandicapsText();
