// The differential window: loading a player's games, the one sort, and
// adding each later game in order with eviction of the oldest.
#include "handicap/diff_window.h"

#include <cstddef>

// A preload sets the count, the last ordinal and the sorted flag afresh; entries beyond the new
// count keep old values and must not be read.
DiffWindow HandicapWindow;

namespace {
void MoveEntry(DiffWindow& w, int from, int to) {
  w.Ordinal[to] = w.Ordinal[from];
  w.Diff[to] = w.Diff[from];
}

// The first ordinal a preload holds for a first uncomputed game at k + 1:
// up to 19 games before it.
int PreloadStart(std::int16_t k) { return k - 18 < 1 ? 1 : k - 18; }

// The entries run from start to k + 1 inclusive, hence k + 2 - start of them. With k = 25 they are
// ordinals 7 to 26, 20 entries; with k = 3, ordinals 1 to 4.
void EndPreload(DiffWindow& window, int start, std::int16_t k) {
  window.EntryCount = static_cast<std::int16_t>(k + 2 - start);
  window.LastOrdinal = static_cast<std::int16_t>(k + 1);
}
}  // namespace

void SetEntry(DiffWindow& window, int i, std::int16_t ordinal, Real48 diff) {
  window.Ordinal[i] = ordinal;
  window.Diff[i] = diff;
}

std::int16_t ComputedPrefixLength(PlayerGames games) {
  for (std::size_t i = 0; i < games.size(); ++i)
    if (games[i].HcpStatus == HcpNotComputed) return static_cast<std::int16_t>(i);
  return -1;
}

void PreloadWindow(DiffWindow& window, PlayerGames games, std::int16_t k) {
  const int start = PreloadStart(k);
  window.Sorted = false;
  int entry = 0;
  for (int ordinal = start; ordinal <= k + 1; ++ordinal)
    SetEntry(window, ++entry, static_cast<std::int16_t>(ordinal),
             games[static_cast<std::size_t>(ordinal - 1)].Differential);
  EndPreload(window, start, k);
}

// The first call after a preload only sorts, because the preload already holds game k + 1; adding
// its differential would count that game twice.
void AddDifferential(DiffWindow& window, Real48 value) {
  if (!window.Sorted) {
    SortWindow(window);
    return;
  }
  int slot;
  if (window.EntryCount < WindowCapacity) {
    slot = ++window.EntryCount;
  } else {
    // The oldest game leaves, whatever its differential. The entries hold
    // consecutive ordinals, so the smallest is LastOrdinal - 19 and held once.
    const std::int16_t oldest = static_cast<std::int16_t>(window.LastOrdinal - (WindowCapacity - 1));
    // With LastOrdinal 26 the oldest is 7. Sorting has scattered the ordinals, so its slot must be
    // searched for.
    slot = 1;
    while (slot < WindowCapacity && window.Ordinal[slot] != oldest) ++slot;
  }
  PlaceDifferential(window, slot, value);
}

// With 3, 5, 8, 9, p = 2 and v = 8.5, the scan skips the 5 and stops at i = 4; the 8 moves down to
// slot 2 and 8.5 lands in slot 3.
void PlaceDifferential(DiffWindow& window, int p, Real48 v) {
  double value = Real48ToDouble(v);
  int i = 1;
  while (i <= window.EntryCount && (i == p || Real48ToDouble(window.Diff[i]) < value)) ++i;
  int target;
  if (i < p) {
    // Going from the top down, each entry is copied before it is overwritten.
    for (int j = p - 1; j >= i; --j) MoveEntry(window, j, j + 1);
    target = i;
  } else {  // i > p: the scan skips p, so i is never p
    for (int j = p + 1; j <= i - 1; ++j) MoveEntry(window, j, j - 1);
    target = i - 1;
  }
  ++window.LastOrdinal;
  window.Ordinal[target] = window.LastOrdinal;
  window.Diff[target] = v;
}

void SortWindow(DiffWindow& window) {
  SortEntries(window, 1, window.EntryCount);
  window.Sorted = true;
}

// The pivot is left out of both halves, so the ranges shrink; an empty one, as when m is lo, ends
// at once.
void SortEntries(DiffWindow& window, int lo, int hi) {
  if (lo >= hi) return;
  int m = PartitionEntries(window, lo, hi);
  SortEntries(window, lo, m - 1);
  SortEntries(window, m + 1, hi);
}

// Lifting out the pivot leaves a hole at lo, which the two scans fill in turn until they meet at
// it. 5, 8, 3 becomes 3, 8, 3, then 3, 8, 8, and the 5 goes into slot 2.
int PartitionEntries(DiffWindow& window, int lo, int hi) {
  std::int16_t pivotOrdinal = window.Ordinal[lo];
  Real48 pivot = window.Diff[lo];
  double key = Real48ToDouble(pivot);
  int i = lo, j = hi;
  while (i != j) {
    while (j > i && Real48ToDouble(window.Diff[j]) >= key) --j;
    if (j != i) {
      MoveEntry(window, j, i);
      ++i;
    }
    while (j > i && Real48ToDouble(window.Diff[i]) < key) ++i;
    if (j != i) {
      MoveEntry(window, i, j);
      --j;
    }
  }
  window.Ordinal[j] = pivotOrdinal;
  window.Diff[j] = pivot;
  return j;
}
