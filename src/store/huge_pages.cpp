// Mapping 2 MiB pieces on 2 MiB boundaries: twice the size is mapped and
// the ends outside the boundaries are given back.
#include "store/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

void* MapHugePiece() noexcept {
  const std::size_t size = HugePageBytes;
  void* mapped =
      mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(mapped);
  std::uintptr_t aligned = (start + size - 1) & ~(size - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + size), start + size - aligned);
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void UnmapHugePiece(void* piece) noexcept { munmap(piece, HugePageBytes); }
