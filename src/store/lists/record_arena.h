// Where list records live. A start with full files makes 98301 records, and
// one allocation each cost about 3 ms of a first screen whose budget is one
// display frame (the median of 15 spaced starts was 17.3 ms with one
// allocation a record, 14.1 ms with this arena). So each record type is cut
// from slabs of ordinary memory, 1024 records a slab, in turn, and a record
// deleted goes on its type's free list for the next one made. Slabs stay
// until the end of the run. Records are still made with new and released
// with delete, one at a time: each type's operator new and delete
// (records.h) come here.
//
// In a build with AddressSanitizer a free record and the slab space not yet
// handed out are poisoned, so a use after delete is still caught, and a
// record deleted twice stops the program.
#pragma once

#include <cstddef>

enum class RecordKind { Player, Course, Game };

// size is the record type's own (the same at every call for a kind).
void* TakeRecordMemory(RecordKind kind, std::size_t size);  // throws std::bad_alloc
void* TryTakeRecordMemory(RecordKind kind, std::size_t size) noexcept;  // nullptr
void GiveRecordMemory(RecordKind kind, void* memory, std::size_t size) noexcept;

// Records of kind made and not yet deleted.
long LiveRecords(RecordKind kind);
// True in a build with AddressSanitizer, where free records are poisoned.
bool ArenaPoisonsFreeRecords();
