// Mapping pieces on 2 MiB boundaries: one page more than the size is mapped
// and the ends outside the boundaries are given back.
#include "store/lists/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {
std::size_t Rounded(std::size_t bytes) {
  return (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
}
}  // namespace

void* MapHugePiece(std::size_t bytes) noexcept {
  const std::size_t size = Rounded(bytes);
  const std::size_t mappedSize = size + HugePageBytes;
  void* mapped =
      mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(mapped);
  std::uintptr_t aligned = (start + HugePageBytes - 1) & ~(HugePageBytes - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + size), start + mappedSize - (aligned + size));
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

std::size_t HugePiecesBytes(std::size_t bytes) noexcept { return Rounded(bytes); }

void UnmapHugePiece(void* piece, std::size_t bytes) noexcept { munmap(piece, Rounded(bytes)); }
