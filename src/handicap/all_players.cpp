// Every player's update in one walk of GameList. Each player keeps a window
// of its own; a game goes to the first player in PlayerList whose names are
// identical to the game's (GameOfPlayer). A later player with the same names
// would find every such game computed by then and change nothing, and games
// of no listed player are left alone, so the results are those of
// UpdatePlayerHandicaps for each player in turn, at the cost of one walk.
#include <vector>

#include "handicap/handicap_rule.h"
#include "shell/state.h"
#include "store/lists.h"

namespace {
// One player's progress through the walk. Until the first uncomputed game
// the window's Diff is a ring of the latest differentials, ordinal o in
// slot (o - 1) % 20 + 1; from that game on it is the player's DiffWindow.
struct PlayerTrack {
  const PlayerRec* Player = nullptr;
  DiffWindow Window;
  std::int16_t Seen = 0;  // the player's games so far: the latest ordinal
  bool Active = false;
};

int RingSlot(int ordinal) { return (ordinal - 1) % WindowCapacity + 1; }

// The bytes of name from..to-1 that lie within its length, as one word.
std::uint64_t NameWord(const Name12& name, int from, int to) {
  std::uint64_t word = 0;
  for (int i = from; i < to && i < name.Len; ++i)
    word |= std::uint64_t{static_cast<std::uint8_t>(name.Ch[i])} << (8 * (i - from));
  return word;
}

// Equal for identical names, letter case included.
std::uint64_t NamesHash(const Name12& first, const Name12& last) {
  constexpr std::uint64_t K = 0x9E3779B97F4A7C15u;
  std::uint64_t h = (std::uint64_t{first.Len} << 8 | last.Len) * K;
  h = (h ^ NameWord(last, 0, 8)) * K;
  h = (h ^ NameWord(last, 8, 12)) * K;
  h = (h ^ NameWord(first, 0, 8)) * K;
  h = (h ^ NameWord(first, 8, 12)) * K;
  return h ^ (h >> 29);
}

// Open addressing from a game's names to its player's track.
struct NameTable {
  struct Slot {
    std::uint64_t Hash = 0;
    int Track = -1;
  };
  std::vector<Slot> Slots;
  std::size_t Mask = 0;
};

int FindTrack(const NameTable& table, const std::vector<PlayerTrack>& tracks,
              const Name12& first, const Name12& last, std::uint64_t hash, std::size_t& at) {
  for (at = hash & table.Mask;; at = (at + 1) & table.Mask) {
    const NameTable::Slot& slot = table.Slots[at];
    if (slot.Track < 0) return -1;
    const PlayerRec& player = *tracks[slot.Track].Player;
    if (slot.Hash == hash && NamesIdentical(player.LastName, last) &&
        NamesIdentical(player.FirstName, first))
      return slot.Track;
  }
}

// One track per distinct pair of names, in PlayerList order.
void BuildTracks(NameTable& table, std::vector<PlayerTrack>& tracks) {
  std::size_t size = 16;
  while (size < 2 * static_cast<std::size_t>(PlayerCount)) size *= 2;
  table.Slots.assign(size, {});
  table.Mask = size - 1;
  tracks.reserve(PlayerCount);
  for (PlayerRec* player = PlayerList.Next; player != &PlayerList; player = player->Next) {
    std::uint64_t hash = NamesHash(player->FirstName, player->LastName);
    std::size_t at = 0;
    if (FindTrack(table, tracks, player->FirstName, player->LastName, hash, at) >= 0) continue;
    table.Slots[at] = {hash, static_cast<int>(tracks.size())};
    tracks.push_back({});
    tracks.back().Player = player;
  }
}

// The player's first uncomputed game has the given ordinal: lays out the
// window as PreloadWindow does, that game and up to 19 before it, oldest first.
void StartWindow(DiffWindow& window, int ordinal, Real48 value) {
  int start = ordinal - (WindowCapacity - 1) < 1 ? 1 : ordinal - (WindowCapacity - 1);
  DiffWindow ring = window;
  int entry = 0;
  for (int o = start; o < ordinal; ++o) {
    ++entry;
    window.Ordinal[entry] = static_cast<std::int16_t>(o);
    window.Diff[entry] = ring.Diff[RingSlot(o)];
  }
  ++entry;
  window.Ordinal[entry] = static_cast<std::int16_t>(ordinal);
  window.Diff[entry] = value;
  window.EntryCount = static_cast<std::int16_t>(entry);
  window.LastOrdinal = static_cast<std::int16_t>(ordinal);
  window.Sorted = false;
}
}  // namespace

// Each player's track holds its own window; the shared one is not needed.
void UpdateAllHandicaps([[maybe_unused]] DiffWindow& window) {
  NameTable table;
  std::vector<PlayerTrack> tracks;
  BuildTracks(table, tracks);
  for (GameRec* game = GameList.Next; game != &GameList; game = game->Next) {
    std::size_t at = 0;
    int t = FindTrack(table, tracks, game->FirstName, game->LastName,
                      NamesHash(game->FirstName, game->LastName), at);
    if (t < 0) continue;
    PlayerTrack& track = tracks[t];
    int ordinal = ++track.Seen;
    if (track.Active) {
      AddDifferential(track.Window, game->Differential);
    } else if (game->HcpStatus != HcpNotComputed) {
      track.Window.Diff[RingSlot(ordinal)] = game->Differential;
      continue;
    } else {
      StartWindow(track.Window, ordinal, game->Differential);
      AddDifferential(track.Window, Real48{});  // sorts it
      track.Active = true;
    }
    ApplyHandicapRule(track.Window, *game);
  }
}
