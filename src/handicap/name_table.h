// A table from a player's two names, compared exactly (letter case
// included, as GameOfPlayer compares them), to a number the caller chooses.
// Lets one walk of GameList find each game's player without a walk of
// PlayerList per game. The look-up is inline: the walk makes one per game.
#pragma once

#include <cstdint>
#include <vector>

#include "store/records.h"

// The bytes within each name's length, zero beyond it, and both lengths:
// two keys are equal exactly when both names are identical. A length byte
// above 12 (never written by the program, but possible in a file) counts as
// 12, as in NameText and so in GameOfPlayer.
struct NameKey {
  std::uint64_t Words[4] = {};  // last 0-7, first 0-7, last 8-11 and first 8-11, lengths
  bool operator==(const NameKey&) const = default;
};

struct NameTable {
  struct Slot {
    std::uint32_t Check = 0;  // the hash's high half, to pass over most others at once
    std::int32_t Entry = -1;  // -1: empty
  };
  struct Entry {
    NameKey Key;
    int Value;
  };
  std::vector<Slot> Slots;
  std::vector<Entry> Entries;  // in the order they were added
  std::size_t Mask = 0;
};

namespace name_table_detail {
// The slot holding key, or the empty slot where it would go.
inline std::size_t SlotOf(const NameTable& table, const NameKey& key, std::size_t hash) {
  const auto check = static_cast<std::uint32_t>(hash >> 32);
  std::size_t at = hash & table.Mask;
  for (;; at = (at + 1) & table.Mask) {
    const NameTable::Slot& slot = table.Slots[at];
    if (slot.Entry < 0) return at;
    if (slot.Check == check && table.Entries[static_cast<std::size_t>(slot.Entry)].Key == key)
      return at;
  }
}
}  // namespace name_table_detail

inline NameKey MakeNameKey(const Name12& first, const Name12& last) {
  NameWords lastWords = WordsOf(last), firstWords = WordsOf(first);
  NameKey key;
  key.Words[0] = lastWords.Low;
  key.Words[1] = firstWords.Low;
  key.Words[2] = lastWords.High | static_cast<std::uint64_t>(firstWords.High) << 32;
  key.Words[3] = static_cast<std::uint64_t>(NameLength(first) << 8 | NameLength(last));
  return key;
}

// Two independent multiplications, then a final mix that brings the high
// bits down: names alike but for a digit or two (Player0001, Player0002)
// differ only in the high bits of a word's product.
inline std::uint64_t NameHash(const NameKey& key) {
  constexpr std::uint64_t K1 = 0x9E3779B97F4A7C15u, K2 = 0xC2B2AE3D27D4EB4Fu,
                          K3 = 0xFF51AFD7ED558CCDu;
  std::uint64_t a = (key.Words[0] ^ key.Words[3]) * K1;
  std::uint64_t b = (key.Words[1] ^ (key.Words[2] << 29 | key.Words[2] >> 35)) * K2;
  std::uint64_t h = a ^ (b << 17 | b >> 47);
  h = (h ^ h >> 32) * K3;
  return h ^ h >> 29;
}

// Empties the table and sizes it for up to count keys.
void ResetNameTable(NameTable& table, int count);

// Where the search for a key of this hash starts, so that a walk can ask
// for that memory well before it looks there.
inline const void* FirstSlotOf(const NameTable& table, std::uint64_t hash) {
  return &table.Slots[hash & table.Mask];
}

// The value stored under key (whose hash is given), or -1.
inline int FindName(const NameTable& table, const NameKey& key, std::uint64_t hash) {
  const NameTable::Slot& slot = table.Slots[name_table_detail::SlotOf(table, key, hash)];
  return slot.Entry < 0 ? -1 : table.Entries[static_cast<std::size_t>(slot.Entry)].Value;
}
inline int FindName(const NameTable& table, const NameKey& key) {
  return FindName(table, key, NameHash(key));
}

// Stores value under key unless the key is there already; true when stored.
// REQUIRES: fewer keys than the count given to ResetNameTable.
bool AddName(NameTable& table, const NameKey& key, int value);
