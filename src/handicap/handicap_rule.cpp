// The handicap rule, and the steps of every update of a player's games
// through the shared window.
#include "handicap/handicap_rule.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "store/lists/lists.h"
#include "store/lists/real48.h"
#include "store/lists/ring.h"

// Turns a player's window of differentials into a status and a handicap, game by game. An update
// finds the first uncomputed game, preloads the window for it, then alternates AddDifferential and
// ApplyHandicapRule through the player's last game. The number of lowest differentials averaged
// grows with the window: 1 at 5 entries, 6 at 16, 7 at 17 and 10 when it is full.
int LowestUsed(int c) {
  if (c >= WindowCapacity) return 10;
  if (c >= 17) return c - 10;
  if (c >= 5) return (c - 3) / 2;
  return 0;
}

std::uint8_t StatusFor(int c) {
  if (c >= WindowCapacity) return HcpFromTwenty;
  if (c >= 5) return HcpFromFewer;
  return HcpTooFewGames;
}

std::int16_t RoundedHandicap(double sum, int n) {
  constexpr double factor = Real48ToDouble(HandicapFactor);
  double product = sum / n * factor;
  // Differentials come from any rating the user typed, so a product beyond
  // 16 bits is held at the limit instead of being converted out of range.
  if (!(product < INT16_MAX + 0.5)) return INT16_MAX;
  // Exactly -32768.5 would round away from zero to -32769, so it is held at the limit too.
  if (!(product > INT16_MIN - 0.5)) return INT16_MIN;
  return static_cast<std::int16_t>(std::round(product));
}

void ApplyHandicapRule(const DiffWindow& window, GameRec& game) {
  int c = window.EntryCount;
  game.HcpStatus = StatusFor(c);
  int n = LowestUsed(c);
  // Below 5 entries n is 0, so the game keeps its old Handicap and nothing is divided by zero.
  if (n > 0) {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum += Real48ToDouble(window.Diff[i]);
    game.Handicap = RoundedHandicap(sum, n);
  }
  GamesChanged = true;
}

void UpdatePlayerHandicaps(DiffWindow& window, const PlayerRec& player) {
  // All the memory the update takes is had here, before any game changes.
  std::vector<GroupedGame> games;
  for (GameRec* game = GameList.Next; game != &GameList; game = game->Next)
    if (GameOfPlayer(player, *game)) games.push_back({game, game->Differential, game->HcpStatus});
  UpdatePlayerHandicaps(window, PlayerGames(games));
}

void UpdatePlayerHandicaps(DiffWindow& window, PlayerGames games) {
  std::int16_t k = ComputedPrefixLength(games);
  if (k == -1) return;
  PreloadWindow(window, games, k);
  AddDifferential(window, Real48{});  // sorts the preloaded window
  // The prefix length doubles as an index: with k = 3, games[3] is the first uncomputed game and
  // the loop starts at games[4].
  ApplyHandicapRule(window, *games[static_cast<std::size_t>(k)].Rec);
  for (const GroupedGame& later : games.subspan(static_cast<std::size_t>(k) + 1)) {
    AddDifferential(window, later.Differential);
    ApplyHandicapRule(window, *later.Rec);
  }
}

bool UpdatePlayerByNumber(DiffWindow& window, std::int32_t number) {
  if (number < 1 || number > PlayerCount) return false;
  UpdatePlayerHandicaps(window, *RecordAt(PlayerList, number));
  return true;
}
