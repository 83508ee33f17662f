// A save's image read back: its tie (length and CRC-32 of every byte) and
// its bytes copied over a data file in place.
#pragma once

#include <cstdint>

#include "store/files/journal_format.h"

// The tie of the whole file open on fd; false with errno set.
bool TieOf(int fd, FileTieRec& tie);
// Writes the first length bytes of from over to (through the file layer),
// cuts to to that length and syncs it; false with errno set.
bool CopyInPlace(int from, int to, std::uint64_t length);
