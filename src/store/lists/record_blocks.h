// Where the records live: each record type has blocks of record slots, so
// that loading a full file costs a few allocations instead of one per
// record. The record types route new and delete here (records.h), so every
// record is made and released as before; only the memory comes in blocks.
//
// The first blocks are small and double in size (64 slots, then 128, ... up
// to 2048), so that a short list holds little memory. Further blocks take
// 2 MiB each, in pieces the system may back with one huge page each
// (huge_pages.h): a full file's records then cost a fault or two, not one
// per 4 KiB page. A released
// record's slot is reused by the next record; once every record of a type
// is released, its blocks go back to the system. When no new block can be
// had, a record gets an allocation of its own, so that the free-memory test
// of the add dialogues (one record's size) still tells whether the next
// record can be made.
//
// A load that knows how many records are coming (the file's length) says
// so first: the next new block then takes them all, in as few huge pages as
// hold them, so that a full file's records clear 2 MiB less memory than the
// small blocks and 2 MiB pieces would, and cost a fault or two.
#pragma once

#include <cstddef>

#include "store/lists/huge_pages.h"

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

inline constexpr std::size_t FirstBlockSlots = 64;
inline constexpr std::size_t LastSmallBlockSlots = 2048;
inline constexpr std::size_t LargeBlockBytes = HugePageBytes;
// All the small blocks together: 64 + 128 + ... + 2048 slots.
inline constexpr std::size_t SmallBlocksSlots = 2 * LastSmallBlockSlots - FirstBlockSlots;

struct RecordBlock;

// One record type's blocks. Program-wide, one per type (records.cpp).
struct RecordBlocks {
  std::size_t SlotSize;
  RecordBlock* Small = nullptr;    // newest first
  RecordBlock* Large = nullptr;    // newest first
  RecordBlock* Current = nullptr;  // the newest block, where new slots come from
  unsigned char* Unused = nullptr;     // its first slot never handed out
  unsigned char* UnusedEnd = nullptr;  // the end of its slots
  void* FreeSlots = nullptr;       // released slots, linked through their first bytes
  std::size_t Live = 0;            // records in slots of the blocks
  std::size_t Expected = 0;        // records coming at once: the next block's size
};

// A slot for one record, nullptr when no memory is left.
void* TakeRecordSlotAnyWay(RecordBlocks& blocks) noexcept;
// The same. A load takes one for every record, so the usual case, the next
// slot of the newest block with none released, costs no call. Under
// AddressSanitizer a slot that holds no record is poisoned (record_blocks.cpp)
// and is unpoisoned as it is taken.
inline void* TakeRecordSlot(RecordBlocks& blocks) noexcept {
  if (blocks.FreeSlots == nullptr && blocks.Unused != blocks.UnusedEnd) {
    void* slot = blocks.Unused;
    blocks.Unused += blocks.SlotSize;
    ++blocks.Live;
#ifdef PARVANTA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(slot, blocks.SlotSize);
#endif
    return slot;
  }
  return TakeRecordSlotAnyWay(blocks);
}
// Says that count records are about to be taken one after the other (0:
// the run of them is over). Only a hint, and only for more records than
// the small blocks hold: the blocks otherwise grow as they always do, as
// they do where no block of that size can be had.
void ExpectRecordSlots(RecordBlocks& blocks, std::size_t count) noexcept;
// Gives back what TakeRecordSlot gave. REQUIRES: slot came from these blocks.
void ReleaseRecordSlot(RecordBlocks& blocks, void* slot) noexcept;
// How many blocks the type holds now, and how many slots the newest has
// (for tests).
std::size_t BlockCount(const RecordBlocks& blocks) noexcept;
std::size_t NewestBlockSlots(const RecordBlocks& blocks) noexcept;
