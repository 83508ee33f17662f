// Every player's update at once. A game goes to the first player in
// PlayerList whose names are identical to the game's (GameOfPlayer). A later
// player with the same names would find every such game computed by then
// and change nothing, and games of no listed player are left alone, so the
// results are those of UpdatePlayerHandicaps for each player in turn.
//
// It goes in three passes, the first two of which ReadyUpdateOfAll makes
// while the command's question waits for its answer:
// - the games are grouped by player, each player's in list order, with
//   their differentials as doubles;
// - the players' windows go side by side, a player to each lane of a
//   register (two with SSE2, four with AVX2), and every step moves each
//   lane's next game into its window and works out its status and
//   handicap. One player's games depend on each other, so taking them one
//   after another leaves the core idle; across lanes nothing depends, and
//   no value ever crosses from one lane to another;
// - what was worked out is written into the games, in list order.
//
// The rule only sums the lowest values, lowest first, so the results are
// those of the DiffWindow, whose order among equal values cannot show;
// which of two equal values leaves the window cannot show either, so the
// leaving game's entry is found by its value.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "handicap/handicap_rule.h"
#include "handicap/name_table.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"

namespace {
constexpr double Unused = std::numeric_limits<double>::infinity();

// Real48ToDouble of a game's differential, the bits laid out from two loads
// rather than byte by byte, which not every optimisation level merges.
double DifferentialOf(const GameRec& game) {
  static_assert(std::endian::native == std::endian::little);
  std::uint32_t low;
  std::uint16_t high;
  std::memcpy(&low, game.Differential.Bytes.data(), sizeof low);
  std::memcpy(&high, game.Differential.Bytes.data() + sizeof low, sizeof high);
  // The exponent byte, then the 40-bit word: 39 bits of fraction and the sign.
  const std::uint64_t bytes = low | std::uint64_t{high} << 32;
  const std::uint64_t exponent = bytes & 0xFF;
  const std::uint64_t sign = bytes << 16 & std::uint64_t{1} << 63;
  const std::uint64_t fraction = bytes << 5 & ((std::uint64_t{1} << 52) - (std::uint64_t{1} << 13));
  const std::uint64_t bits = sign | (exponent + 1023 - 129) << 52 | fraction;
  return exponent == 0 ? 0.0 : std::bit_cast<double>(bits);
}

// The games grouped by player. A player here is a distinct pair of names,
// numbered in PlayerList order; games of no listed player are left out.
// Kept from one update to the next, so that its memory is faulted in once,
// and it holds while the lists' count of changes stays at AtChange: the
// grouping depends only on the lists' links and the records' names and
// differentials, none of which changes without a link or unlink.
struct Grouping {
  NameTable Table;
  std::vector<GameRec*> Listed;  // every game, in list order
  // For each of those: its player while the games are grouped, then its
  // place in Game; below 0 for a game of no listed player.
  std::vector<std::int32_t> Slot;
  std::vector<std::int32_t> First;  // player p's games are First[p] to First[p + 1] - 1
  std::vector<std::int32_t> Cursor;
  std::vector<GameRec*> Game;  // grouped by player, each player's in list order
  std::vector<double> Diff;    // their differentials
  std::uint64_t AtChange = ~std::uint64_t{0};  // never reached: nothing grouped
};
Grouping Groups;

// The update worked out and not yet written: for each game in Game order
// its new status, or Unchanged for a game the update leaves alone, and its
// new handicap where the status has one. It holds while the lists and the
// games' handicaps stand as they were (AtChange, AtHandicaps).
constexpr std::uint8_t Unchanged = 0xFF;
struct Outcome {
  std::vector<std::uint8_t> Status;
  std::vector<std::int16_t> Handicap;
  bool Any = false;  // some game is computed
  UpdateLanes By = UpdateLanes::Two;
  std::uint64_t AtChange = ~std::uint64_t{0};
  std::uint64_t AtHandicaps = ~std::uint64_t{0};
};
Outcome Worked;

// Each game's player, the games taken in batches: first every game's name
// slot is asked for, then each is looked up, so that the waits for memory
// overlap instead of coming one after another.
void MatchGames(Grouping& groups) {
  constexpr int Batch = 16;
  groups.Listed.clear();
  groups.Slot.clear();
  groups.Listed.reserve(static_cast<std::size_t>(GameCount));
  groups.Slot.reserve(static_cast<std::size_t>(GameCount));
  NameKey keys[Batch];
  std::uint64_t hashes[Batch];
  GameRec* next = GameList.Next;
  while (next != &GameList) {
    int count = 0;
    for (; count < Batch && next != &GameList; ++count, next = next->Next) {
      groups.Listed.push_back(next);
      keys[count] = NameKeyOf(*next);
      hashes[count] = NameHash(keys[count]);
      __builtin_prefetch(FirstSlotOf(groups.Table, hashes[count]));
    }
    for (int i = 0; i < count; ++i)
      groups.Slot.push_back(FindName(groups.Table, keys[i], hashes[i]));
  }
}

void GroupGames(Grouping& groups) {
  ResetNameTable(groups.Table, PlayerCount);
  std::int32_t players = 0;
  for (PlayerRec* player = PlayerList.Next; player != &PlayerList; player = player->Next)
    if (AddName(groups.Table, NameKeyOf(*player), players)) ++players;
  MatchGames(groups);
  // A counting sort by player, which keeps each player's games in list order.
  groups.First.assign(static_cast<std::size_t>(players) + 1, 0);
  for (std::int32_t p : groups.Slot)
    if (p >= 0) ++groups.First[static_cast<std::size_t>(p) + 1];
  for (std::size_t p = 0; p < static_cast<std::size_t>(players); ++p)
    groups.First[p + 1] += groups.First[p];
  groups.Cursor.assign(groups.First.begin(), groups.First.end() - 1);
  const auto grouped = static_cast<std::size_t>(groups.First.back());
  groups.Game.resize(grouped);
  groups.Diff.resize(grouped);
  for (std::size_t i = 0; i < groups.Listed.size(); ++i) {
    const std::int32_t p = groups.Slot[i];
    if (p < 0) continue;
    const std::int32_t at = groups.Cursor[static_cast<std::size_t>(p)]++;
    groups.Slot[i] = at;
    groups.Game[static_cast<std::size_t>(at)] = groups.Listed[i];
    groups.Diff[static_cast<std::size_t>(at)] = DifferentialOf(*groups.Listed[i]);
  }
  groups.AtChange = RingChanges;
}

// The rule's count of lowest differentials and status for each entry count.
constexpr int MaxLowestUsed = 10;
struct RuleTable {
  std::int8_t Used[WindowCapacity + 1];
  std::uint8_t Status[WindowCapacity + 1];
  RuleTable() {
    for (int c = 0; c <= WindowCapacity; ++c) {
      Used[c] = static_cast<std::int8_t>(LowestUsed(c));
      Status[c] = StatusFor(c);
    }
  }
};

// A register of doubles, one to a lane.
template <int Lanes>
struct LaneVector;
template <>
struct LaneVector<2> {
  typedef double Type __attribute__((vector_size(16)));
};
template <>
struct LaneVector<4> {
  typedef double Type __attribute__((vector_size(32)));
};

// The players in the lanes. Entry i of every lane's window is Window[i]:
// each lane's entries are in ascending order, those beyond its count at
// infinity. A lane works through its player's games Next to End - 1, the
// player's first game being First; Next == End: the lane is idle.
template <int Lanes>
struct LaneWindows {
  using Vector = typename LaneVector<Lanes>::Type;
  Vector Window[WindowCapacity];
  int Next[Lanes];
  int End[Lanes];
  int First[Lanes];
  std::size_t NextPlayer = 0;  // the next player to be given a lane
};

// Gives lane l the next player with an uncomputed game, from that game on,
// its window holding the player's games before it, up to 20, in ascending
// order. False, with the lane idle, when no player is left.
template <int Lanes>
bool FillLane(LaneWindows<Lanes>& lanes, int l, const Grouping& groups) {
  while (lanes.NextPlayer + 1 < groups.First.size()) {
    const int first = groups.First[lanes.NextPlayer];
    const int end = groups.First[lanes.NextPlayer + 1];
    ++lanes.NextPlayer;
    int k = first;
    while (k < end && groups.Game[static_cast<std::size_t>(k)]->HcpStatus != HcpNotComputed) ++k;
    if (k == end) continue;
    double held[WindowCapacity];
    const int from = std::max(first, k - WindowCapacity);
    std::copy(groups.Diff.data() + from, groups.Diff.data() + k, held);
    std::sort(held, held + (k - from));
    std::fill(held + (k - from), std::end(held), Unused);
    for (int i = 0; i < WindowCapacity; ++i) lanes.Window[i][l] = held[i];
    lanes.Next[l] = k;
    lanes.End[l] = end;
    lanes.First[l] = first;
    return true;
  }
  lanes.Next[l] = lanes.End[l] = 0;
  return false;
}

// Every lane's window gets value in place of leaving (infinity while fewer
// than 20 are held), each at its place in the ascending order. Done the
// same way whatever the values, without a branch on them: leaving's entry
// (the first of its value) is dropped as each entry takes its successor
// from there on, and value is put in as each entry becomes the larger of
// its predecessor and the smaller of itself and value. An idle lane has
// infinity for both and keeps its window.
template <typename Vector>
[[gnu::always_inline]] inline void Replace(Vector* window, const Vector& leaving,
                                          const Vector& value) {
  const Vector none = Vector{} + Unused;
  Vector before = Vector{} - Unused;  // the dropped entry before this one
  Vector here = window[0];
#pragma GCC unroll 20
  for (int i = 0; i < WindowCapacity; ++i) {
    const Vector next = i + 1 < WindowCapacity ? window[i + 1] : none;
    const Vector dropped = here < leaving ? here : next;
    const Vector least = dropped < value ? dropped : value;
    window[i] = before > least ? before : least;
    before = dropped;
    here = next;
  }
}

// One step of every lane: its next game enters its window, as
// AddDifferential adds it (with 20 held, the game 20 before leaves), and
// gets its status and handicap by the rule, into outcome. Returns how many
// lanes are idle. The sum of each lane's lowest n entries is added lowest
// first, as the rule adds them, with the entries from n on taken as +0.0:
// adding those changes no sum (x + 0.0 is x, and a sum begun at +0.0 is
// never -0.0).
template <int Lanes>
[[gnu::always_inline]] inline int Step(LaneWindows<Lanes>& lanes, const Grouping& groups,
                                       const RuleTable& rule, Outcome& outcome) {
  using Vector = typename LaneWindows<Lanes>::Vector;
  Vector value, leaving, used;
  int count[Lanes];
#pragma GCC unroll 4
  for (int l = 0; l < Lanes; ++l) {
    const int next = lanes.Next[l];
    if (next < lanes.End[l]) {
      const int ordinal = next - lanes.First[l] + 1;
      value[l] = groups.Diff[static_cast<std::size_t>(next)];
      leaving[l] = ordinal > WindowCapacity
                       ? groups.Diff[static_cast<std::size_t>(next - WindowCapacity)]
                       : Unused;
      count[l] = std::min(ordinal, WindowCapacity);
    } else {
      value[l] = leaving[l] = Unused;
      count[l] = 0;
    }
    used[l] = rule.Used[count[l]];
  }
  Replace(lanes.Window, leaving, value);
  Vector sum = {};
#pragma GCC unroll 10
  for (int i = 0; i < MaxLowestUsed; ++i)
    sum += Vector{} + static_cast<double>(i) < used ? lanes.Window[i] : Vector{};
  int idle = 0;
#pragma GCC unroll 4
  for (int l = 0; l < Lanes; ++l) {
    const int next = lanes.Next[l];
    if (next == lanes.End[l]) {
      ++idle;
      continue;
    }
    outcome.Status[static_cast<std::size_t>(next)] = rule.Status[count[l]];
    const int n = rule.Used[count[l]];
    if (n != 0) outcome.Handicap[static_cast<std::size_t>(next)] = RoundedHandicap(sum[l], n);
    if (++lanes.Next[l] == lanes.End[l] && !FillLane(lanes, l, groups)) ++idle;
  }
  return idle;
}

template <int Lanes>
[[gnu::always_inline]] inline void WorkOutInLanes(const Grouping& groups, Outcome& outcome) {
  const RuleTable rule;
  LaneWindows<Lanes> lanes;
  int idle = 0;
  for (int l = 0; l < Lanes; ++l) idle += !FillLane(lanes, l, groups);
  outcome.Any = idle < Lanes;
  while (idle < Lanes) idle = Step(lanes, groups, rule, outcome);
}

void WorkOutInTwoLanes(const Grouping& groups, Outcome& outcome) {
  WorkOutInLanes<2>(groups, outcome);
}

[[gnu::target("avx2")]] void WorkOutInFourLanes(const Grouping& groups, Outcome& outcome) {
  WorkOutInLanes<4>(groups, outcome);
}

void WorkOut(const Grouping& groups, UpdateLanes lanes, Outcome& outcome) {
  outcome.Status.assign(groups.Game.size(), Unchanged);
  outcome.Handicap.resize(groups.Game.size());
  if (lanes == UpdateLanes::Four)
    WorkOutInFourLanes(groups, outcome);
  else
    WorkOutInTwoLanes(groups, outcome);
  outcome.By = lanes;
  outcome.AtChange = RingChanges;
  outcome.AtHandicaps = HandicapChanges;
}

// The outcome into the games, taken in list order, one after another in
// memory as a load leaves them, rather than player by player.
void WriteOutcome(const Grouping& groups, const Outcome& outcome) {
  for (std::size_t i = 0; i < groups.Listed.size(); ++i) {
    const std::int32_t at = groups.Slot[i];
    if (at < 0) continue;
    const std::uint8_t status = outcome.Status[static_cast<std::size_t>(at)];
    if (status == Unchanged) continue;
    GameRec& game = *groups.Listed[i];
    game.HcpStatus = status;
    if (status != HcpTooFewGames) game.Handicap = outcome.Handicap[static_cast<std::size_t>(at)];
  }
  if (outcome.Any) GamesChanged = true;
  ++HandicapChanges;
}

void Ready(UpdateLanes lanes) {
  if (Groups.AtChange != RingChanges) GroupGames(Groups);
  if (Worked.AtChange != RingChanges || Worked.AtHandicaps != HandicapChanges ||
      Worked.By != lanes)
    WorkOut(Groups, lanes, Worked);
}

UpdateLanes BestLanes() {
  return ProcessorHasFourLanes() ? UpdateLanes::Four : UpdateLanes::Two;
}
}  // namespace

void ReadyUpdateOfAll() { Ready(BestLanes()); }

bool ProcessorHasFourLanes() { return __builtin_cpu_supports("avx2"); }

// Each player's lane holds its own window; the shared one is not needed.
void UpdateAllHandicaps([[maybe_unused]] DiffWindow& window, UpdateLanes lanes) {
  Ready(lanes);
  WriteOutcome(Groups, Worked);
}

void UpdateAllHandicaps(DiffWindow& window) { UpdateAllHandicaps(window, BestLanes()); }
