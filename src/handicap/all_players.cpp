// Every player's update in one walk of GameList. Each player keeps a window
// of its own; a game goes to the first player in PlayerList whose names are
// identical to the game's (GameOfPlayer). A later player with the same names
// would find every such game computed by then and change nothing, and games
// of no listed player are left alone, so the results are those of
// UpdatePlayerHandicaps for each player in turn, at the cost of one walk.
//
// A player's window here holds its differentials as doubles, converted once
// as each game is reached rather than at every comparison, with the running
// sums of its lowest entries. The rule only sums the lowest values, lowest
// first, so the results are those of the DiffWindow, whose order among
// equal values cannot show.
#include <algorithm>
#include <vector>

#include "handicap/handicap_rule.h"
#include "handicap/name_table.h"
#include "store/lists.h"

namespace {
// One player's progress through the walk. Until the first uncomputed game
// Diff is a ring of the latest differentials, ordinal o at RingSlot(o);
// from that game on it holds the window in ascending order, Slot[i] being
// the ring slot of entry i's ordinal. Changed is the lowest entry that
// changed since the rule's last result, which stands while the entries it
// summed stand.
struct PlayerTrack {
  double Diff[WindowCapacity];
  std::uint8_t Slot[WindowCapacity];
  std::int16_t Count = 0;  // entries in the window
  std::int16_t Seen = 0;   // the player's games so far: the latest ordinal
  bool Active = false;
  std::int16_t Changed = 0;
  std::int16_t LastUsed = 0;  // the count of lowest entries the last result summed
  std::int16_t LastHandicap = 0;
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

void MoveEntry(PlayerTrack& track, int from, int to) {
  track.Diff[to] = track.Diff[from];
  track.Slot[to] = track.Slot[from];
}

// The entry of the ordinal in ring slot slot, in a full window.
int EntryOf(const PlayerTrack& track, int slot) {
  int entry = 0;
  while (track.Slot[entry] != slot) ++entry;
  return entry;
}

// Entry hole is free (the oldest game's, or one past the last): moves it to
// value's place in the ascending order, after any equal values, and puts
// value there with its ring slot. Gives the lowest entry that changed.
int Place(PlayerTrack& track, int hole, double value, int slot) {
  int from = hole;
  while (hole > 0 && track.Diff[hole - 1] > value) {
    MoveEntry(track, hole - 1, hole);
    --hole;
  }
  while (hole + 1 < track.Count && track.Diff[hole + 1] <= value) {
    MoveEntry(track, hole + 1, hole);
    ++hole;
  }
  track.Diff[hole] = value;
  track.Slot[hole] = static_cast<std::uint8_t>(slot);
  return std::min(hole, from);
}

// The player's first uncomputed game has the given ordinal: the window is
// that game and up to 19 before it, as PreloadWindow and the sort leave it.
void StartWindow(PlayerTrack& track, int ordinal, double value) {
  double ring[WindowCapacity];
  std::copy(std::begin(track.Diff), std::end(track.Diff), ring);
  ring[RingSlot(ordinal)] = value;
  track.Count = 0;
  for (int o = std::max(1, ordinal - (WindowCapacity - 1)); o <= ordinal; ++o) {
    ++track.Count;
    Place(track, track.Count - 1, ring[RingSlot(o)], RingSlot(o));
  }
  track.Changed = 0;
  track.Active = true;
}

// The next game, as AddDifferential adds it: with 20 entries held, the
// oldest game's entry leaves, whatever its value. The oldest game's ordinal
// is 20 below the new one's, so the new game takes its ring slot.
void AddToWindow(PlayerTrack& track, int ordinal, double value) {
  int slot = RingSlot(ordinal);
  int hole;
  if (track.Count == WindowCapacity) {
    hole = EntryOf(track, slot);
  } else {
    hole = track.Count++;
  }
  track.Changed =
      static_cast<std::int16_t>(std::min<int>(track.Changed, Place(track, hole, value, slot)));
}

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

// ApplyHandicapRule on the track's window.
void ApplyRule(const RuleTable& rule, PlayerTrack& track, GameRec& game) {
  int c = track.Count;
  game.HcpStatus = rule.Status[c];
  int n = rule.Used[c];
  if (n == 0) return;
  if (n != track.LastUsed || track.Changed < n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += track.Diff[i];
    track.LastUsed = static_cast<std::int16_t>(n);
    track.LastHandicap = RoundedHandicap(sum, n);
  }
  track.Changed = WindowCapacity;
  game.Handicap = track.LastHandicap;
}
}  // namespace

// Each player's track holds its own window; the shared one is not needed.
// The games are taken in batches: first every game's name slot is asked
// for, then every game's track, then the games are computed in list order,
// so that the waits for memory overlap instead of coming one after another.
void UpdateAllHandicaps([[maybe_unused]] DiffWindow& window) {
  NameTable table;
  std::vector<PlayerTrack> tracks;
  BuildTracks(table, tracks);
  const RuleTable rule;
  constexpr int Batch = 16;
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
        track.Diff[RingSlot(ordinal)] = value;
        continue;
      } else {
        StartWindow(track, ordinal, value);
      }
      ApplyRule(rule, track, game);
      GamesChanged = true;
    }
  }
}
