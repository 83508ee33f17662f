// The free-memory test the three add dialogues make before their first
// prompt: room for one more record of a list.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>

#include "store/lists/lists.h"

// Writes refusal, ends the line and beeps; false, for the caller to return.
bool RefuseForRoom(std::string_view refusal);

// True when the list's count (16-bit, at most MaxRecords) can take one more
// record and one can be made: a trial record, given back at once, since the
// record itself is made only after the user has confirmed. Otherwise
// refuses (RefuseForRoom).
template <typename Rec>
bool RoomForOneMore(std::int16_t count, std::string_view refusal) {
  if (count >= MaxRecords) return RefuseForRoom(refusal);
  Rec* trial = new (std::nothrow) Rec;
  if (trial == nullptr) return RefuseForRoom(refusal);
  delete trial;
  return true;
}
