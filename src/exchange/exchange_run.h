// The export and import modes, whole: what each locks, reads and writes,
// its messages on standard error and its exit code. REQUIRES: fresh program
// state and the data directory as the current directory.
#pragma once

#include <string>

#include "exchange/exchange_kind.h"

// Writes the kind's table on standard output from the data files as last
// saved: opened for reading only, no lock taken, a missing file read as an
// empty list and left missing. text asks for the handicap table as plain
// text. A session running on the files, or the journal of one that did not
// end with a save, is said on standard error (their unsaved changes are not
// in the table). 0, or 1 when a file cannot be read
// or standard output cannot be written.
int RunExport(ExchangeKind kind, bool text);

// Adds the records of the CSV file (path "-": standard input) to the kind's
// list and saves it with the program's save, under the lock a session
// takes; refused while the journal of a session that did not end with a
// save waits. The first record that cannot be added is reported as
// "parvanta: FILE:LINE: what is wrong" and nothing is written. 0 when
// everything was added (one line on standard error says what), 1 otherwise.
int RunImport(ExchangeKind kind, const std::string& path);
