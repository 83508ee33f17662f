// A data file's tie: its length and the CRC-32 of its bytes, as the
// journal's header holds them for the three files as loaded.
#pragma once

#include "store/files/journal_format.h"

// One file's tie, read through path; a missing file is empty. False with
// error set when it cannot be read.
bool TieFile(const char* path, FileTieRec& tie, int& error);
// The data files on disk now, read through their names. Under the lock they
// are as they were loaded until the next save.
bool TieDataFiles(JournalHeaderRec& header, int& error);
