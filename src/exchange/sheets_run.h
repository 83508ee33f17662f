// The modes of the three sheets: the club written out as players.csv,
// courses.csv and games.csv for a spreadsheet, and lists replaced from
// such sheets once they are mended. REQUIRES, as for the modes of
// exchange_run.h: fresh program state and the data directory as the
// current directory (ShownFolder naming it when -C did).
#pragma once

#include <string>

#include "exchange/exchange_kind.h"

// Writes the three exports (exactly the bytes each export writes, all from
// one load) into folder, which must exist, as sheet_folder.h writes them;
// the club's files are read as an export reads them. 0 (standard error
// names the sheets and their records), or 1 with nothing written when a
// file cannot be read or a sheet cannot be written or is not the user's to
// replace.
int RunExportAll(const std::string& folder);

// Makes the lists exactly what the sheets hold: all three, from folder's
// players.csv, courses.csv and games.csv, or (wholeClub false) the kind's
// list from path ("-": standard input). Under the lock and refusals of an
// import, the sheets read as an import reads its file (replace_lists.h);
// each data file the save will change is first kept as it was
// (kept_copies.h); then the one save. 0 once saved (standard error says
// what the club lists, where the files as they were are kept, and that
// every handicap is worked out again); 1 with nothing replaced and no kept
// copy made or removed when a line or a game kept in place is refused, a
// sheet cannot be read or a kept name is another's; 1 with nothing
// replaced when a copy or the save cannot be made.
int RunReplace(bool wholeClub, ExchangeKind kind, const std::string& path);
