// Placing the records of a list that is being loaded out of order by a sort
// of their order keys (order_keys.h). The records already in the list, in
// list order, and then the records held back, in the order they came, are
// given their keys' run numbers level by level, as the insert scan would
// meet them; a sort by key, equal keys in the order they came, is then the
// list the scan gives, but for the duplicates it would refuse, which are
// released. O(n log n), with every record's key in one array: faster than
// a tree of the same keys, whose nodes miss the cache.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/files/order_keys.h"
#include "store/lists/ring.h"

template <typename Order>
struct SortEntry {
  OrderKey<Order::Words> Key;
  std::int32_t Came;  // the record's place in the order the records came
  typename Order::Rec* R;
};

namespace order_sort_detail {
// a's words before w, then its name at w without the run number, against
// b's: -1, 0 or 1.
template <typename Key>
int CompareGroups(const Key& a, const Key& b, std::size_t w) {
  for (std::size_t i = 0; i <= w; ++i) {
    const std::uint64_t x = i < w ? a[i] : a[i] & ~RunBits;
    const std::uint64_t y = i < w ? b[i] : b[i] & ~RunBits;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Numbers the runs of one level. In each group (the same words before the
// level's run word, the same name at the level but for letter case), taken
// in the order the records came, the first record starts run 0, one whose
// name there is identical to the last run's joins that run, and any other
// starts the next run.
template <typename Order>
void NumberRuns(std::vector<SortEntry<Order>>& entries, int level) {
  const auto w = static_cast<std::size_t>(Order::RunWord[static_cast<std::size_t>(level)]);
  std::sort(entries.begin(), entries.end(), [w](const auto& a, const auto& b) {
    const int groups = CompareGroups(a.Key, b.Key, w);
    return groups != 0 ? groups < 0 : a.Came < b.Came;
  });
  const SortEntry<Order>* runStart = nullptr;
  std::uint64_t run = 0;
  for (SortEntry<Order>& entry : entries) {
    if (runStart == nullptr || CompareGroups(runStart->Key, entry.Key, w) != 0) {
      run = 0;
      runStart = &entry;
    } else if (!Order::SameAt(level, *runStart->R, *entry.R)) {
      ++run;
      runStart = &entry;
    }
    entry.Key[w] |= run;
  }
}
}  // namespace order_sort_detail

// Links list afresh with its own records and the held ones, where the
// insert scan would have linked them, and releases the ones it would have
// refused, or appends them to refused when it is given. Returns how many of
// the held records it linked. REQUIRES: list is as the insert scan built
// it. Throws std::bad_alloc, with nothing changed, when there is no memory
// for the sort.
template <typename Order>
int PlaceBySort(typename Order::Rec& list, const std::vector<typename Order::Rec*>& held,
                std::vector<typename Order::Rec*>* refused = nullptr) {
  using namespace order_sort_detail;
  using Entry = SortEntry<Order>;
  std::vector<Entry> entries;
  int listed = 0;
  for (auto* rec = list.Next; rec != &list; rec = rec->Next) ++listed;
  entries.reserve(static_cast<std::size_t>(listed) + held.size());
  for (auto* rec = list.Next; rec != &list; rec = rec->Next)
    entries.push_back({Order::Key(*rec), static_cast<std::int32_t>(entries.size()), rec});
  for (auto* rec : held)
    entries.push_back({Order::Key(*rec), static_cast<std::int32_t>(entries.size()), rec});

  for (int level = 0; level < static_cast<int>(Order::RunWord.size()); ++level)
    NumberRuns(entries, level);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.Key != b.Key ? a.Key < b.Key : a.Came < b.Came;
  });
  // The scan refuses a record identical to the one just before it when it
  // came. Identical names have equal keys, unless a name that differs in
  // letter case only came between them, and that one then stands between
  // them in the sort too; and a record that came later and sorts just
  // before a record is never identical to it. So the kept record just
  // before a record in the sort is the one to test.
  if (refused != nullptr) refused->reserve(refused->size() + held.size());
  MakeEmptyRing(list);
  int linked = 0;
  for (const Entry& entry : entries) {
    if (Order::Refuses && list.Prev != &list && Order::Duplicate(*list.Prev, *entry.R)) {
      if (refused != nullptr)
        refused->push_back(entry.R);
      else
        delete entry.R;
      continue;
    }
    LinkBefore(&list, entry.R);
    ++linked;
  }
  return linked - listed;
}
