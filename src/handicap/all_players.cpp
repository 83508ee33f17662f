// Every player's update in one walk of GameList. Each player keeps a window
// of its own; a game goes to the first player in PlayerList whose names are
// identical to the game's (GameOfPlayer). A later player with the same names
// would find every such game computed by then and change nothing, and games
// of no listed player are left alone, so the results are those of
// UpdatePlayerHandicaps for each player in turn, at the cost of one walk.
//
// A player's window here holds its differentials as doubles, converted once
// as each game is reached rather than at every comparison. The rule only
// sums the lowest values, lowest first, so the results are those of the
// DiffWindow, whose order among equal values cannot show; which of two
// equal values leaves the window cannot show either, so the leaving game's
// entry is found by its value.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "handicap/handicap_rule.h"
#include "handicap/name_table.h"
#include "store/lists.h"

namespace {
constexpr double Unused = std::numeric_limits<double>::infinity();

// One player's progress through the walk. Ring holds the latest
// differentials, the game with ordinal o at RingSlot(o). From the first
// uncomputed game on, Sorted holds the window in ascending order, the
// entries beyond Count at infinity.
struct PlayerTrack {
  alignas(16) double Sorted[WindowCapacity];
  double Ring[WindowCapacity];
  std::int16_t Count = 0;
  std::int16_t Seen = 0;  // the player's games so far: the latest ordinal
  bool Active = false;
};

int RingSlot(int ordinal) { return (ordinal - 1) % WindowCapacity; }

// One track per distinct pair of names, in PlayerList order.
void BuildTracks(NameTable& table, std::vector<PlayerTrack>& tracks) {
  ResetNameTable(table, PlayerCount);
  tracks.reserve(static_cast<std::size_t>(PlayerCount));
  for (PlayerRec* player = PlayerList.Next; player != &PlayerList; player = player->Next)
    if (AddName(table, MakeNameKey(player->FirstName, player->LastName),
                static_cast<int>(tracks.size())))
      tracks.emplace_back();
}

// Two doubles at a time, as every x86-64 holds them in one register.
using Pair = double __attribute__((vector_size(16)));

// The second of a and the first of b.
[[gnu::always_inline]] inline Pair Straddle(Pair a, Pair b) {
  return __builtin_shufflevector(a, b, 1, 2);
}

// The window gets value in place of leaving (infinity while fewer than 20
// are held), each at its place in the ascending order. Done the same way
// whatever the values, without a branch on them and in registers:
// leaving's entry (the first of its value) is dropped as each entry takes
// its successor from there on, and value is put in as each entry becomes
// the larger of its predecessor and the smaller of itself and value.
[[gnu::always_inline]] inline void Replace(PlayerTrack& track, double leaving, double value) {
  constexpr int Pairs = WindowCapacity / 2;
  double* sorted = track.Sorted;
  Pair entries[Pairs + 1];
  for (int i = 0; i < Pairs; ++i) std::memcpy(&entries[i], sorted + 2 * i, sizeof(Pair));
  entries[Pairs] = Pair{} + Unused;
  const Pair out = Pair{} + leaving, in = Pair{} + value;
  Pair before = Pair{} - Unused;  // the dropped entries before these
  for (int i = 0; i < Pairs; ++i) {
    Pair here = entries[i];
    Pair dropped = here < out ? here : Straddle(here, entries[i + 1]);
    Pair least = dropped < in ? dropped : in;
    Pair predecessor = Straddle(before, dropped);
    Pair placed = predecessor > least ? predecessor : least;
    std::memcpy(sorted + 2 * i, &placed, sizeof placed);
    before = dropped;
  }
}

// The player's first uncomputed game has the given ordinal: the window is
// that game and up to 19 before it, as PreloadWindow and the sort leave it.
void StartWindow(PlayerTrack& track, int ordinal, double value) {
  track.Ring[RingSlot(ordinal)] = value;
  std::fill(std::begin(track.Sorted), std::end(track.Sorted), Unused);
  int first = std::max(1, ordinal - (WindowCapacity - 1));
  track.Count = static_cast<std::int16_t>(ordinal - first + 1);
  for (int o = first; o <= ordinal; ++o) track.Sorted[o - first] = track.Ring[RingSlot(o)];
  std::sort(track.Sorted, track.Sorted + track.Count);
  track.Active = true;
}

// The next game, as AddDifferential adds it: with 20 entries held, the
// oldest game's entry leaves, whatever its value. The oldest game's ordinal
// is 20 below the new one's, so the new game takes its ring slot.
void AddToWindow(PlayerTrack& track, int ordinal, double value) {
  double& slot = track.Ring[RingSlot(ordinal)];
  double leaving = Unused;
  if (track.Count == WindowCapacity)
    leaving = slot;
  else
    ++track.Count;
  slot = value;
  Replace(track, leaving, value);
}

// The most lowest differentials the rule uses.
constexpr int MaxLowestUsed = 10;

// The rule's count of lowest differentials and status for each entry count,
// worked out once per update.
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

// Up to 16 games' lowest entries, computed together: the sum of each game's
// lowest n entries is a chain of additions, and one game's chain, division
// and rounding leave the core idle if the games are taken one at a time.
// Entry-major, so that the games' sums are added side by side.
constexpr int Batch = 16;
struct BatchSums {
  alignas(32) double Lowest[MaxLowestUsed][Batch] = {};
  int Used[Batch];
  GameRec* Game[Batch];
  int Count = 0;
};

// ApplyHandicapRule on the track's window, its sum left to FinishBatch. The
// entries from n on are +0.0: adding them after the lowest n changes no sum
// (x + 0.0 is x, and a sum begun at +0.0 is never -0.0), so the sum is that
// of the lowest n, lowest first, as the rule adds them.
void ApplyRule(const RuleTable& rule, const PlayerTrack& track, GameRec& game, BatchSums& sums) {
  int c = track.Count;
  game.HcpStatus = rule.Status[c];
  int n = rule.Used[c];
  if (n == 0) return;
  int k = sums.Count++;
  const Pair used = Pair{} + n;
  for (int i = 0; i < MaxLowestUsed; i += 2) {
    Pair entries;
    std::memcpy(&entries, track.Sorted + i, sizeof entries);
    const Pair index = {static_cast<double>(i), static_cast<double>(i + 1)};
    entries = index < used ? entries : Pair{};  // no branch on n
    sums.Lowest[i][k] = entries[0];
    sums.Lowest[i + 1][k] = entries[1];
  }
  sums.Used[k] = n;
  sums.Game[k] = &game;
}

// Every column is added, the stale ones past Count included (their finite
// values from an earlier batch, or zeros): a fixed count of columns lets
// the additions go two or four to an instruction.
void FinishBatch(BatchSums& sums) {
  double sum[Batch] = {};
  for (int i = 0; i < MaxLowestUsed; ++i)
    for (int k = 0; k < Batch; ++k) sum[k] += sums.Lowest[i][k];
  for (int k = 0; k < sums.Count; ++k)
    sums.Game[k]->Handicap = RoundedHandicap(sum[k], sums.Used[k]);
  sums.Count = 0;
}
}  // namespace

// Each player's track holds its own window; the shared one is not needed.
// The games are taken in batches: first every game's name slot is asked
// for, then every game's track, so that the waits for memory overlap
// instead of coming one after another. Then the windows take the games in
// list order, each game's lowest entries copied out as its window stands
// (two games of one player in a batch each see their own window), and the
// batch's handicaps are worked out together.
void UpdateAllHandicaps([[maybe_unused]] DiffWindow& window) {
  NameTable table;
  std::vector<PlayerTrack> tracks;
  BuildTracks(table, tracks);
  const RuleTable rule;
  BatchSums sums;
  struct Pending {
    GameRec* Game;
    NameKey Key;
    std::uint64_t Hash;
    int Track;
  } pending[Batch];
  GameRec* next = GameList.Next;
  while (next != &GameList) {
    int count = 0;
    for (; count < Batch && next != &GameList; ++count, next = next->Next) {
      Pending& p = pending[count];
      p.Game = next;
      p.Key = MakeNameKey(next->FirstName, next->LastName);
      p.Hash = NameHash(p.Key);
      __builtin_prefetch(FirstSlotOf(table, p.Hash));
    }
    for (int i = 0; i < count; ++i) {
      Pending& p = pending[i];
      p.Track = FindName(table, p.Key, p.Hash);
      if (p.Track < 0) continue;
      const char* track = reinterpret_cast<const char*>(&tracks[static_cast<std::size_t>(p.Track)]);
      for (std::size_t line = 0; line < sizeof(PlayerTrack); line += 64)
        __builtin_prefetch(track + line, 1);
    }
    for (int i = 0; i < count; ++i) {
      if (pending[i].Track < 0) continue;
      GameRec& game = *pending[i].Game;
      PlayerTrack& track = tracks[static_cast<std::size_t>(pending[i].Track)];
      int ordinal = ++track.Seen;
      double value = Real48ToDouble(game.Differential);
      if (track.Active) {
        AddToWindow(track, ordinal, value);
      } else if (game.HcpStatus != HcpNotComputed) {
        track.Ring[RingSlot(ordinal)] = value;
        continue;
      } else {
        StartWindow(track, ordinal, value);
      }
      ApplyRule(rule, track, game, sums);
      GamesChanged = true;
    }
    FinishBatch(sums);
  }
}
