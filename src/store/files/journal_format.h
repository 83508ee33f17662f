// The session journal's bytes (docs/data-files.md): a header that ties the
// journal to the three data files as they were loaded, then one entry for
// each confirmed change, in order. Little-endian throughout; checksums are
// CRC-32 (zlib's).
//
// Header, 48 bytes:  0 magic "PVJRNL01"(8)
//                    8 golf.plr size(8) CRC(4)  20 golf.crs size(8) CRC(4)
//                   32 golf.gam size(8) CRC(4)  44 CRC of bytes 0-43(4)
// Entry:             0 payload length(2)  2 CRC of the length and payload(4)
//                    6 payload: a kind byte, then the kind's fields
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t JournalHeaderBytes = 48;
inline constexpr std::size_t JournalEntryHeadBytes = 6;
