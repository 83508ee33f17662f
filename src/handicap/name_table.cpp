// Open addressing over exact name keys.
#include "handicap/name_table.h"

#include <cstring>

namespace {
// Byte masks keeping the first n bytes of 12 (n = 0 to 12). A name's bytes
// and its mask are read into words the same way, so the cut falls at the
// same byte whatever the machine's byte order.
struct LengthMasks {
  std::uint8_t Bytes[NameCapacity + 1][NameCapacity] = {};
  constexpr LengthMasks() {
    for (int n = 0; n <= NameCapacity; ++n)
      for (int i = 0; i < n; ++i) Bytes[n][i] = 0xFF;
  }
};
constexpr LengthMasks Masks;

// Bytes 0-7 into words[0], bytes 8-11 into words[1], read straight from the
// record (no staging copy, which would stall the loads).
void PutName(const Name12& name, std::uint64_t* words) {
  const std::uint8_t* mask = Masks.Bytes[name.Len <= NameCapacity ? name.Len : NameCapacity];
  std::uint64_t low = 0, lowMask = 0;
  std::uint32_t high = 0, highMask = 0;
  std::memcpy(&low, name.Ch, 8);
  std::memcpy(&lowMask, mask, 8);
  std::memcpy(&high, name.Ch + 8, 4);
  std::memcpy(&highMask, mask + 8, 4);
  words[0] = low & lowMask;
  words[1] = high & highMask;
}

std::size_t Hash(const NameKey& key) {
  constexpr std::uint64_t K = 0x9E3779B97F4A7C15u;
  std::uint64_t h = key.Lengths * K;
  for (std::uint64_t w : key.Words) h = (h ^ w) * K;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

// The slot holding key, or the empty slot where it would go.
std::size_t SlotOf(const NameTable& table, const NameKey& key) {
  std::size_t at = Hash(key) & table.Mask;
  while (table.Slots[at].Value >= 0 && !(table.Slots[at].Key == key)) at = (at + 1) & table.Mask;
  return at;
}
}  // namespace

NameKey MakeNameKey(const Name12& first, const Name12& last) {
  NameKey key;
  PutName(last, key.Words);
  PutName(first, key.Words + 2);
  key.Lengths = static_cast<std::uint16_t>(first.Len << 8 | last.Len);
  return key;
}

void ResetNameTable(NameTable& table, int count) {
  std::size_t size = 16;
  while (size < 2 * static_cast<std::size_t>(count)) size *= 2;
  table.Slots.assign(size, {});
  table.Mask = size - 1;
}

int FindName(const NameTable& table, const NameKey& key) {
  return table.Slots[SlotOf(table, key)].Value;
}

bool AddName(NameTable& table, const NameKey& key, int value) {
  NameTable::Slot& slot = table.Slots[SlotOf(table, key)];
  if (slot.Value >= 0) return false;
  slot = {key, value};
  return true;
}
