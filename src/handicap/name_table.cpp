// Sizing the name table and adding keys.
#include "handicap/name_table.h"

void ResetNameTable(NameTable& table, int count) {
  // At least half the slots stay free, so that few buckets fill up.
  std::size_t buckets = 2;
  table.Shift = 63;
  while (buckets * NameTable::SlotsPerBucket < 2 * static_cast<std::size_t>(count)) {
    buckets *= 2;
    --table.Shift;
  }
  table.Buckets.assign(buckets, {});
  table.Keys.clear();
  table.Keys.reserve(static_cast<std::size_t>(count));
  table.Values.clear();
  table.Values.reserve(static_cast<std::size_t>(count));
}

bool AddName(NameTable& table, const NameKey& key, int value) {
  const std::uint64_t hash = NameHash(key);
  std::size_t bucket;
  int slot;
  if (name_table_detail::Search(table, key, hash, bucket, slot) >= 0) return false;
  NameTable::Bucket& b = table.Buckets[bucket];
  b.Check[slot] = name_table_detail::CheckOf(hash);
  b.Entry[slot] = static_cast<std::int32_t>(table.Keys.size());
  table.Keys.push_back(key);
  table.Values.push_back(value);
  return true;
}
