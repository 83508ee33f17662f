// The free-memory test of the add dialogues.
#include "entry/room.h"

#include <new>

#include "shell/prompts.h"
#include "store/lists/lists.h"

namespace {
// A trial allocation of the record's size, given back at once: the record
// itself is created only after the user has confirmed.
bool CanAllocate(std::size_t size) {
  char* trial = new (std::nothrow) char[size];
  if (trial == nullptr) return false;
  delete[] trial;
  return true;
}
}  // namespace

bool RoomForOneMore(std::int16_t count, std::size_t size, std::string_view refusal) {
  if (count < MaxRecords && CanAllocate(size)) return true;
  ShowMessage(refusal);
  return false;
}
