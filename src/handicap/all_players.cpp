// Every player's update in one walk of GameList. Each player keeps a window
// of its own; a game goes to the first player in PlayerList whose names are
// identical to the game's (GameOfPlayer). A later player with the same names
// would find every such game computed by then and change nothing, and games
// of no listed player are left alone, so the results are those of
// UpdatePlayerHandicaps for each player in turn, at the cost of one walk.
#include <vector>

#include "handicap/handicap_rule.h"
#include "handicap/name_table.h"
#include "store/lists.h"

namespace {
// One player's progress through the walk. Until the first uncomputed game
// the window's Diff is a ring of the latest differentials, ordinal o in
// slot (o - 1) % 20 + 1; from that game on it is the player's DiffWindow.
struct PlayerTrack {
  DiffWindow Window;
  std::int16_t Seen = 0;  // the player's games so far: the latest ordinal
  bool Active = false;
};

int RingSlot(int ordinal) { return (ordinal - 1) % WindowCapacity + 1; }

// One track per distinct pair of names, in PlayerList order.
void BuildTracks(NameTable& table, std::vector<PlayerTrack>& tracks) {
  ResetNameTable(table, PlayerCount);
  tracks.reserve(PlayerCount);
  for (PlayerRec* player = PlayerList.Next; player != &PlayerList; player = player->Next)
    if (AddName(table, MakeNameKey(player->FirstName, player->LastName),
                static_cast<int>(tracks.size())))
      tracks.emplace_back();
}

// The player's first uncomputed game has the given ordinal: lays out the
// window as PreloadWindow does, that game and up to 19 before it, oldest first.
void StartWindow(DiffWindow& window, int ordinal, Real48 value) {
  int start = ordinal - (WindowCapacity - 1) < 1 ? 1 : ordinal - (WindowCapacity - 1);
  DiffWindow ring = window;
  int entry = 0;
  for (int o = start; o < ordinal; ++o)
    SetEntry(window, ++entry, static_cast<std::int16_t>(o), ring.Diff[RingSlot(o)]);
  SetEntry(window, ++entry, static_cast<std::int16_t>(ordinal), value);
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
    int t = FindName(table, MakeNameKey(game->FirstName, game->LastName));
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
