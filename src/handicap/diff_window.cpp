// The differential window: loading a player's games, the one sort, and
// adding each later game in order with eviction of the oldest.
#include "handicap/diff_window.h"

#include "shell/state.h"
#include "store/lists.h"

DiffWindow HandicapWindow;

namespace {
// A signed integer that orders Real48 values as numbers: exponent above
// fraction, negated for negative values; every zero maps to 0.
std::int64_t OrderKey(const Real48& r) {
  if (r.Bytes[0] == 0) return 0;
  std::uint64_t word = 0;
  for (int i = 5; i >= 1; --i) word = (word << 8) | r.Bytes[i];
  constexpr std::uint64_t SignBit = std::uint64_t{1} << 39;
  auto magnitude = static_cast<std::int64_t>((std::uint64_t{r.Bytes[0]} << 39) | (word & (SignBit - 1)));
  return (word & SignBit) ? -magnitude : magnitude;
}

void MoveEntry(DiffWindow& w, int from, int to) {
  w.Ordinal[to] = w.Ordinal[from];
  w.Diff[to] = w.Diff[from];
}
}  // namespace

bool DiffLess(Real48 a, Real48 b) { return OrderKey(a) < OrderKey(b); }

std::int16_t ComputedPrefixLength(const PlayerRec& player) {
  std::int16_t count = 0;
  for (GameRec* game = GameList.Next; game != &GameList; game = game->Next) {
    if (!GameOfPlayer(player, *game)) continue;
    if (game->HcpStatus == HcpNotComputed) return count;
    ++count;
  }
  return -1;
}

void PreloadWindow(DiffWindow& window, const PlayerRec& player, std::int16_t k,
                   GameRec*& firstGame) {
  int start = k - 18 < 1 ? 1 : k - 18;
  window.Sorted = false;
  int ordinal = 0, entry = 0;
  firstGame = nullptr;
  for (GameRec* game = GameList.Next; game != &GameList; game = game->Next) {
    if (!GameOfPlayer(player, *game)) continue;
    ++ordinal;
    if (ordinal < start) continue;
    ++entry;
    window.Ordinal[entry] = static_cast<std::int16_t>(ordinal);
    window.Diff[entry] = game->Differential;
    if (ordinal == k + 1) {
      firstGame = game;
      break;
    }
  }
  window.EntryCount = static_cast<std::int16_t>(k + 2 - start);
  window.LastOrdinal = static_cast<std::int16_t>(k + 1);
}

void AddDifferential(DiffWindow& window, Real48 value) {
  if (!window.Sorted) {
    SortWindow(window);
    return;
  }
  int slot;
  if (window.EntryCount < WindowCapacity) {
    slot = ++window.EntryCount;
  } else {
    // The oldest game leaves, whatever its differential.
    slot = 1;
    for (int i = 2; i <= WindowCapacity; ++i)
      if (window.Ordinal[i] < window.Ordinal[slot]) slot = i;
  }
  PlaceDifferential(window, slot, value);
}

void PlaceDifferential(DiffWindow& window, int p, Real48 v) {
  std::int64_t key = OrderKey(v);
  int i = 1;
  while (i <= window.EntryCount && (i == p || OrderKey(window.Diff[i]) < key)) ++i;
  int target;
  if (i < p) {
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

void SortEntries(DiffWindow& window, int lo, int hi) {
  if (lo >= hi) return;
  int m = PartitionEntries(window, lo, hi);
  SortEntries(window, lo, m - 1);
  SortEntries(window, m + 1, hi);
}

int PartitionEntries(DiffWindow& window, int lo, int hi) {
  std::int16_t pivotOrdinal = window.Ordinal[lo];
  Real48 pivot = window.Diff[lo];
  std::int64_t key = OrderKey(pivot);
  int i = lo, j = hi;
  while (i != j) {
    while (j > i && OrderKey(window.Diff[j]) >= key) --j;
    if (j != i) {
      MoveEntry(window, j, i);
      ++i;
    }
    while (j > i && OrderKey(window.Diff[i]) < key) ++i;
    if (j != i) {
      MoveEntry(window, i, j);
      --j;
    }
  }
  window.Ordinal[j] = pivotOrdinal;
  window.Diff[j] = pivot;
  return j;
}
