// Numbers and checksums in the program's own files beside the data files
// (the session journal, the image kept while a file is rewritten in place):
// integers little-endian, as the data files hold theirs, and the CRC-32 of
// zlib.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>

// The low `bytes` bytes of value at out, lowest first.
inline void PutLittleEndian(std::uint8_t* out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint64_t GetLittleEndian(const std::uint8_t* in, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
  return value;
}

// The CRC-32 of size bytes, carried on from crc (0 for the first bytes).
inline std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc = 0) {
  return static_cast<std::uint32_t>(::crc32(crc, bytes, static_cast<uInt>(size)));
}
