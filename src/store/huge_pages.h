// Memory in 2 MiB pieces on 2 MiB boundaries, marked as worth a huge page:
// where the system has huge pages to give, filling such a piece costs one
// page fault instead of 512. On this kind of machine first-touch faults were
// most of the cost of loading a full file. The mark is a hint; where huge
// pages are off the memory is ordinary memory.
#pragma once

#include <cstddef>

inline constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// A piece of HugePageBytes, or nullptr when none can be mapped.
void* MapHugePiece() noexcept;
// Gives back what MapHugePiece gave.
void UnmapHugePiece(void* piece) noexcept;
