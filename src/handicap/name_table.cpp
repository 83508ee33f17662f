// Open addressing over exact name keys: sizing the table and adding keys.
#include "handicap/name_table.h"

void ResetNameTable(NameTable& table, int count) {
  std::size_t size = 16;
  while (size < 2 * static_cast<std::size_t>(count)) size *= 2;
  table.Slots.assign(size, {});
  table.Entries.clear();
  table.Entries.reserve(static_cast<std::size_t>(count));
  table.Mask = size - 1;
}

bool AddName(NameTable& table, const NameKey& key, int value) {
  std::uint64_t hash = NameHash(key);
  NameTable::Slot& slot = table.Slots[name_table_detail::SlotOf(table, key, hash)];
  if (slot.Entry >= 0) return false;
  slot.Check = static_cast<std::uint32_t>(hash >> 32);
  slot.Entry = static_cast<std::int32_t>(table.Entries.size());
  table.Entries.push_back({key, value});
  return true;
}
