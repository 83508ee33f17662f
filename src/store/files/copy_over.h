// Reading a file's bytes by offset, and copying one file's bytes over
// another's: the mend of an interrupted rewrite, and a base kept as a copy
// and written back.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// Reads size bytes at offset whole; false with errno set (EIO when the
// file is shorter than that).
bool ReadAllAt(int fd, std::uint8_t* bytes, std::size_t size, off_t offset);

// Writes the first length bytes of from over to (through the file layer),
// cuts to to length and syncs it; false with errno set.
bool CopyOver(int from, int to, std::uint64_t length);
