// A player's two names, or a course's one, as a key for a hash table: made
// from the names' characters as words, zeros after the length, without
// allocating, equal exactly when the names are identical; and a table of
// records by them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/lists/records.h"

// A name's 12 characters as two words, zeros after its length.
struct NameWords {
  std::uint64_t Low;
  std::uint32_t High;
};

inline NameWords WordsOf(const Name12& name) {
  char bytes[NameCapacity] = {};
  std::memcpy(bytes, name.Ch, static_cast<std::size_t>(NameLength(name)));
  NameWords words;
  std::memcpy(&words.Low, bytes, sizeof words.Low);
  std::memcpy(&words.High, bytes + sizeof words.Low, sizeof words.High);
  return words;
}

struct NamesKey {
  NameWords First, Second;
  std::uint8_t FirstLength, SecondLength;
  bool operator==(const NamesKey& other) const {
    return FirstLength == other.FirstLength && SecondLength == other.SecondLength &&
           First.Low == other.First.Low && First.High == other.First.High &&
           Second.Low == other.Second.Low && Second.High == other.Second.High;
  }
};

inline NamesKey KeyOf(const Name12& first, const Name12& second = Name12{}) {
  return {WordsOf(first), WordsOf(second), static_cast<std::uint8_t>(NameLength(first)),
          static_cast<std::uint8_t>(NameLength(second))};
}

struct NamesKeyHash {
  // Each word mixed in whole (MurmurHash3's finaliser): numbered names differ
  // in a few bits of one word only.
  static std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 33);
  }
  std::size_t operator()(const NamesKey& key) const {
    std::uint64_t h = 0;
    for (std::uint64_t word : {key.First.Low, std::uint64_t{key.First.High} << 8 | key.FirstLength,
                               key.Second.Low,
                               std::uint64_t{key.Second.High} << 8 | key.SecondLength})
      h = Mix(h ^ word);
    return static_cast<std::size_t>(h);
  }
};

// Records by their names in one array (open addressing, linear probing):
// no allocation per record, and a lookup touches one slot or a few and the
// record it finds. Rec's names come from KeyOfRec. REQUIRES: Reserve with the
// number of records before the first Insert.
template <typename Rec, NamesKey (*KeyOfRec)(const Rec&)>
struct NamesTable {
  struct Slot {
    const Rec* Record = nullptr;
    std::size_t Hash = 0;
  };
  std::vector<Slot> Slots;
  std::size_t Mask = 0;

  void Reserve(std::size_t count) {
    Slots.assign(std::bit_ceil(2 * count + 2), Slot{});
    Mask = Slots.size() - 1;
  }
  // The record with the names, or nullptr.
  const Rec* Find(const NamesKey& key) const {
    const std::size_t hash = NamesKeyHash{}(key);
    for (std::size_t i = hash & Mask;; i = (i + 1) & Mask) {
      const Slot& slot = Slots[i];
      if (slot.Record == nullptr) return nullptr;
      if (slot.Hash == hash && KeyOfRec(*slot.Record) == key) return slot.Record;
    }
  }
  // A record whose names are there already is left out.
  void Insert(const Rec* rec) {
    const NamesKey key = KeyOfRec(*rec);
    const std::size_t hash = NamesKeyHash{}(key);
    for (std::size_t i = hash & Mask;; i = (i + 1) & Mask) {
      Slot& slot = Slots[i];
      if (slot.Record == nullptr) {
        slot = {rec, hash};
        return;
      }
      if (slot.Hash == hash && KeyOfRec(*slot.Record) == key) return;
    }
  }
};

inline NamesKey PlayerKeyOf(const PlayerRec& player) {
  return KeyOf(player.FirstName, player.LastName);
}
inline NamesKey CourseKeyOf(const CourseRec& course) { return KeyOf(course.Name); }
using PlayerTable = NamesTable<PlayerRec, PlayerKeyOf>;
using CourseTable = NamesTable<CourseRec, CourseKeyOf>;
