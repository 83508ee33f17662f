// A table from a player's two names, compared exactly (letter case
// included, as GameOfPlayer compares them), to a number the caller chooses.
// Lets one walk of GameList find each game's player without a walk of
// PlayerList per game. The look-up is inline: the walk makes one per game.
#pragma once

#include <cstdint>
#include <cstring>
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
// Byte masks keeping the first n bytes of 12 (n = 0 to 12). A name's bytes
// and its mask are read into words the same way, so the cut falls at the
// same byte whatever the machine's byte order.
struct LengthMasks {
  std::uint64_t Low[NameCapacity + 1] = {};
  std::uint32_t High[NameCapacity + 1] = {};
  LengthMasks() {
    for (int n = 0; n <= NameCapacity; ++n) {
      std::uint8_t bytes[NameCapacity] = {};
      for (int i = 0; i < n; ++i) bytes[i] = 0xFF;
      std::memcpy(&Low[n], bytes, 8);
      std::memcpy(&High[n], bytes + 8, 4);
    }
  }
};
inline const LengthMasks Masks;

inline int Length(const Name12& name) { return name.Len <= NameCapacity ? name.Len : NameCapacity; }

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

// Read straight from the records, no staging copy.
inline NameKey MakeNameKey(const Name12& first, const Name12& last) {
  using namespace name_table_detail;
  const int firstLength = Length(first), lastLength = Length(last);
  std::uint64_t lastLow, firstLow;
  std::uint32_t lastHigh, firstHigh;
  std::memcpy(&lastLow, last.Ch, 8);
  std::memcpy(&firstLow, first.Ch, 8);
  std::memcpy(&lastHigh, last.Ch + 8, 4);
  std::memcpy(&firstHigh, first.Ch + 8, 4);
  NameKey key;
  key.Words[0] = lastLow & Masks.Low[lastLength];
  key.Words[1] = firstLow & Masks.Low[firstLength];
  key.Words[2] = (lastHigh & Masks.High[lastLength]) |
                 static_cast<std::uint64_t>(firstHigh & Masks.High[firstLength]) << 32;
  key.Words[3] = static_cast<std::uint64_t>(firstLength << 8 | lastLength);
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
