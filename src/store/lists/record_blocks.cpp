// Blocks of record slots: a bump pointer through the newest block, a list of
// released slots, and whole blocks given back when the last record goes.
#include "store/lists/record_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "store/lists/huge_pages.h"

struct RecordBlock {
  RecordBlock* Next;
  std::size_t Slots;
  std::size_t Bytes;  // of a mapped block
  bool Mapped;        // a block mapped on its own, not from malloc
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

// Makes memory a block of slots slots, the newest of list and of the type.
RecordBlock* LinkBlock(RecordBlocks& blocks, RecordBlock*& list, void* memory, std::size_t slots,
                       std::size_t bytes, bool mapped) {
  auto* block = static_cast<RecordBlock*>(memory);
  block->Next = list;
  block->Slots = slots;
  block->Bytes = bytes;
  block->Mapped = mapped;
  Poison(FirstSlot(block), slots * blocks.SlotSize);
  list = block;
  blocks.Current = block;
  blocks.Unused = FirstSlot(block);
  blocks.UnusedEnd = blocks.Unused + slots * blocks.SlotSize;
  return block;
}

// A block for all the records a load expects, in huge pages: it goes with
// the large blocks, so that the small ones go on doubling from where they
// stood.
RecordBlock* ExpectedBlock(RecordBlocks& blocks) {
  const std::size_t bytes = HeaderBytes + blocks.Expected * blocks.SlotSize;
  blocks.Expected = 0;
  void* memory = MapHugePiece(bytes);
  if (memory == nullptr) return nullptr;
  return LinkBlock(blocks, blocks.Large, memory,
                   (HugePiecesBytes(bytes) - HeaderBytes) / blocks.SlotSize, bytes, true);
}

RecordBlock* NewBlock(RecordBlocks& blocks) {
  if (blocks.Expected > 0)
    if (RecordBlock* block = ExpectedBlock(blocks)) return block;
  bool large = blocks.Small != nullptr && blocks.Small->Slots == LastSmallBlockSlots;
  std::size_t slots;
  bool mapped = false;
  void* memory;
  if (large) {
    slots = (LargeBlockBytes - HeaderBytes) / blocks.SlotSize;
    memory = MapHugePiece();
    mapped = memory != nullptr;
    if (!mapped) memory = std::malloc(LargeBlockBytes);
  } else {
    slots = blocks.Small == nullptr ? FirstBlockSlots : 2 * blocks.Small->Slots;
    memory = std::malloc(HeaderBytes + slots * blocks.SlotSize);
  }
  if (memory == nullptr) return nullptr;
  return LinkBlock(blocks, large ? blocks.Large : blocks.Small, memory, slots, LargeBlockBytes,
                   mapped);
}

bool Holds(RecordBlock* block, std::size_t slotSize, const void* slot) {
  auto at = reinterpret_cast<std::uintptr_t>(slot);
  auto first = reinterpret_cast<std::uintptr_t>(FirstSlot(block));
  return at >= first && at < first + block->Slots * slotSize;
}

bool InBlocks(const RecordBlocks& blocks, const void* slot) {
  for (RecordBlock* block = blocks.Large; block != nullptr; block = block->Next)
    if (Holds(block, blocks.SlotSize, slot)) return true;
  for (RecordBlock* block = blocks.Small; block != nullptr; block = block->Next)
    if (Holds(block, blocks.SlotSize, slot)) return true;
  return false;
}

void ReleaseList(RecordBlock*& list, std::size_t slotSize) {
  while (RecordBlock* block = list) {
    list = block->Next;
    Unpoison(FirstSlot(block), block->Slots * slotSize);
    if (block->Mapped) {
      UnmapHugePiece(block, block->Bytes);
    } else {
      std::free(block);
    }
  }
}

void ReleaseAllBlocks(RecordBlocks& blocks) {
  ReleaseList(blocks.Large, blocks.SlotSize);
  ReleaseList(blocks.Small, blocks.SlotSize);
  blocks.Current = nullptr;
  blocks.Unused = blocks.UnusedEnd = nullptr;
  blocks.FreeSlots = nullptr;
}

std::size_t Count(const RecordBlock* list) {
  std::size_t count = 0;
  for (; list != nullptr; list = list->Next) ++count;
  return count;
}
}  // namespace

void* TakeRecordSlotAnyWay(RecordBlocks& blocks) noexcept {
  void* slot = blocks.FreeSlots;
  if (slot != nullptr) {
    Unpoison(slot, blocks.SlotSize);
    blocks.FreeSlots = *static_cast<void**>(slot);
  } else {
    // No block to be had: the record gets memory of its own.
    if (blocks.Unused == blocks.UnusedEnd && NewBlock(blocks) == nullptr)
      return ::operator new(blocks.SlotSize, std::nothrow);
    slot = blocks.Unused;
    blocks.Unused += blocks.SlotSize;
    Unpoison(slot, blocks.SlotSize);
  }
  ++blocks.Live;
  return slot;
}

void ExpectRecordSlots(RecordBlocks& blocks, std::size_t count) noexcept {
  blocks.Expected = count > SmallBlocksSlots ? count : 0;
}

void ReleaseRecordSlot(RecordBlocks& blocks, void* slot) noexcept {
  if (slot == nullptr) return;
  if (!InBlocks(blocks, slot)) {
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
  return Count(blocks.Small) + Count(blocks.Large);
}

std::size_t NewestBlockSlots(const RecordBlocks& blocks) noexcept {
  return blocks.Current == nullptr ? 0 : blocks.Current->Slots;
}
