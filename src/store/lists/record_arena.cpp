// The records' slabs and free lists.
#include "store/lists/record_arena.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PARVANTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARVANTA_ASAN 1
#endif
#endif

#ifdef PARVANTA_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#define POISONED(p) __asan_address_is_poisoned(p)
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#define POISONED(p) ((void)(p), false)
#endif

namespace {
constexpr std::size_t SlabRecords = 1024;

struct Arena {
  std::vector<std::unique_ptr<std::byte[]>> Slabs;
  // Starts at the full count, so the first take finds no room and makes a slab before Slabs.back()
  // is read.
  std::size_t CutFromLast = SlabRecords;  // records handed out of the last slab
  void* Free = nullptr;  // a free record holds the next one's address in its first bytes
  long Live = 0;
};

Arena Arenas[3];

Arena& Of(RecordKind kind) { return Arenas[static_cast<int>(kind)]; }
}  // namespace

void* TryTakeRecordMemory(RecordKind kind, std::size_t size) noexcept {
  Arena& arena = Of(kind);
  if (arena.Free != nullptr) {
    void* record = arena.Free;
    // Must come before the next free address is read, because that link lies in the record's own
    // poisoned bytes.
    UNPOISON(record, size);
    arena.Free = *static_cast<void**>(record);
    ++arena.Live;
    return record;
  }
  if (arena.CutFromLast == SlabRecords) {
    // Left uninitialised, so its pages are only touched as records need them.
    std::byte* slab = new (std::nothrow) std::byte[SlabRecords * size];
    if (slab == nullptr) return nullptr;
    // The vector may throw as it grows, before a unique_ptr owns the slab; the catch then frees
    // the slab and keeps the exception inside this noexcept function.
    try {
      arena.Slabs.emplace_back(slab);
    } catch (const std::bad_alloc&) {
      delete[] slab;
      return nullptr;
    }
    POISON(slab, SlabRecords * size);
    arena.CutFromLast = 0;
  }
  // With a size of 40 and CutFromLast at 3, the record starts at byte 120 and the count becomes 4.
  // At 1024 the slab is used up, and the next take with an empty free list makes another.
  std::byte* record = arena.Slabs.back().get() + size * arena.CutFromLast++;
  UNPOISON(record, size);
  ++arena.Live;
  return record;
}

void* TakeRecordMemory(RecordKind kind, std::size_t size) {
  void* record = TryTakeRecordMemory(kind, size);
  if (record == nullptr) throw std::bad_alloc();
  return record;
}

void GiveRecordMemory(RecordKind kind, void* memory, std::size_t size) noexcept {
  if (memory == nullptr) return;
  // Can be true only with AddressSanitizer; in other builds POISONED is the constant false.
  if (POISONED(memory)) {
    std::fputs("a record was deleted twice\n", stderr);
    std::abort();
  }
  Arena& arena = Of(kind);
  *static_cast<void**>(memory) = arena.Free;
  arena.Free = memory;
  --arena.Live;
  // Comes last, since the link above is written into the same bytes.
  POISON(memory, size);
}

long LiveRecords(RecordKind kind) { return Of(kind).Live; }

bool ArenaPoisonsFreeRecords() {
#ifdef PARVANTA_ASAN
  return true;
#else
  return false;
#endif
}
