// Memory in pieces of 2 MiB pages on 2 MiB boundaries, marked as worth huge
// pages:
// where the system has huge pages to give, filling such a piece costs one
// page fault instead of 512. On this kind of machine first-touch faults were
// most of the cost of loading a full file. The mark is a hint; where huge
// pages are off the memory is ordinary memory.
#pragma once

#include <cstddef>

inline constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// A piece of bytes rounded up to whole huge pages (one by default), or
// nullptr when none can be mapped. Pages are filled as they are first
// touched.
void* MapHugePiece(std::size_t bytes = HugePageBytes) noexcept;
// The bytes MapHugePiece maps for bytes: whole huge pages.
std::size_t HugePiecesBytes(std::size_t bytes) noexcept;
// Gives back what MapHugePiece gave for the same bytes.
void UnmapHugePiece(void* piece, std::size_t bytes = HugePageBytes) noexcept;
