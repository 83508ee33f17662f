// The hash and the equality of sets and maps of records found by their
// names (NamesKey): they hold only the records' addresses and read the
// names from the records, and a lookup takes a key alone. A node is then
// half the size of one that holds the key; with the largest lists the
// lookups' time goes mostly to cache misses, so the size is what counts.
#pragma once

#include <cstddef>

#include "store/lists/names.h"
#include "store/lists/records.h"

struct RecordsByNames {
  using is_transparent = void;
  static NamesKey Key(const PlayerRec* player) {
    return KeyOf(player->FirstName, player->LastName);
  }
  static NamesKey Key(const CourseRec* course) { return KeyOf(course->Name); }
  static NamesKey Key(const NamesKey& key) { return key; }
  template <typename A>
  std::size_t operator()(const A& a) const {
    return NamesKeyHash{}(Key(a));
  }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return Key(a) == Key(b);
  }
};
