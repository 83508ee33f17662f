// Blocks of record slots: a bump pointer through the newest block, a list of
// released slots, and whole blocks given back when the last record goes.
#include "store/record_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PARVANTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARVANTA_ASAN 1
#endif
#endif
#ifdef PARVANTA_ASAN
#include <sanitizer/asan_interface.h>
#endif

struct RecordBlock {
  RecordBlock* Next;
  std::size_t Slots;
  std::size_t Used;  // slots handed out from the front, released or not
};

namespace {
// The slots start after the header, aligned for any record.
constexpr std::size_t HeaderBytes = (sizeof(RecordBlock) + alignof(std::max_align_t) - 1) /
                                    alignof(std::max_align_t) * alignof(std::max_align_t);

unsigned char* FirstSlot(RecordBlock* block) {
  return reinterpret_cast<unsigned char*>(block) + HeaderBytes;
}

// Under AddressSanitizer a slot that holds no record is poisoned, so that a
// released record read afterwards is reported as it would be on the heap.
void Poison([[maybe_unused]] void* slot, [[maybe_unused]] std::size_t bytes) {
#ifdef PARVANTA_ASAN
  ASAN_POISON_MEMORY_REGION(slot, bytes);
#endif
}
void Unpoison([[maybe_unused]] void* slot, [[maybe_unused]] std::size_t bytes) {
#ifdef PARVANTA_ASAN
  ASAN_UNPOISON_MEMORY_REGION(slot, bytes);
#endif
}

RecordBlock* NewBlock(RecordBlocks& blocks) {
  std::size_t slots = blocks.Blocks == nullptr ? FirstBlockSlots
                                               : std::min(2 * blocks.Blocks->Slots, MaxBlockSlots);
  auto* block = static_cast<RecordBlock*>(std::malloc(HeaderBytes + slots * blocks.SlotSize));
  if (block == nullptr) return nullptr;
  block->Next = blocks.Blocks;
  block->Slots = slots;
  block->Used = 0;
  Poison(FirstSlot(block), slots * blocks.SlotSize);
  blocks.Blocks = block;
  return block;
}

RecordBlock* BlockHolding(const RecordBlocks& blocks, const void* slot) {
  auto at = reinterpret_cast<std::uintptr_t>(slot);
  for (RecordBlock* block = blocks.Blocks; block != nullptr; block = block->Next) {
    auto first = reinterpret_cast<std::uintptr_t>(FirstSlot(block));
    if (at >= first && at < first + block->Slots * blocks.SlotSize) return block;
  }
  return nullptr;
}

void ReleaseAllBlocks(RecordBlocks& blocks) {
  while (RecordBlock* block = blocks.Blocks) {
    blocks.Blocks = block->Next;
    Unpoison(FirstSlot(block), block->Slots * blocks.SlotSize);
    std::free(block);
  }
  blocks.FreeSlots = nullptr;
}
}  // namespace

void* TakeRecordSlot(RecordBlocks& blocks) noexcept {
  void* slot = blocks.FreeSlots;
  if (slot != nullptr) {
    Unpoison(slot, blocks.SlotSize);
    blocks.FreeSlots = *static_cast<void**>(slot);
  } else {
    RecordBlock* block = blocks.Blocks;
    if (block == nullptr || block->Used == block->Slots) block = NewBlock(blocks);
    // No block to be had: the record gets memory of its own.
    if (block == nullptr) return ::operator new(blocks.SlotSize, std::nothrow);
    slot = FirstSlot(block) + block->Used++ * blocks.SlotSize;
    Unpoison(slot, blocks.SlotSize);
  }
  ++blocks.Live;
  return slot;
}

void ReleaseRecordSlot(RecordBlocks& blocks, void* slot) noexcept {
  if (slot == nullptr) return;
  if (BlockHolding(blocks, slot) == nullptr) {
    ::operator delete(slot);
    return;
  }
  if (--blocks.Live == 0) {
    ReleaseAllBlocks(blocks);
    return;
  }
  *static_cast<void**>(slot) = blocks.FreeSlots;
  blocks.FreeSlots = slot;
  Poison(slot, blocks.SlotSize);
}

std::size_t BlockCount(const RecordBlocks& blocks) noexcept {
  std::size_t count = 0;
  for (RecordBlock* block = blocks.Blocks; block != nullptr; block = block->Next) ++count;
  return count;
}
