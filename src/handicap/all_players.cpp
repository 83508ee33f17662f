// Every player's update at once, and every game worked out again. A game
// belongs to the first player in PlayerList whose names are identical to
// its own (GameOfPlayer): a later player with the same names finds every
// such game computed by then and changes nothing, and games of no listed
// player are left alone. So the games are grouped by that first player in
// one walk of GameList, and each player's update runs the steps of every
// update over the player's own games, instead of every player walking the
// whole list (seconds with many players).
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "handicap/handicap_rule.h"
#include "store/lists/lists.h"
#include "store/lists/records_by_names.h"

namespace {
// Player p's games, in list order, are Games[First[p]] to
// Games[First[p + 1] - 1]. The players are numbered in PlayerList order; one
// whose names an earlier player has gets no number, as it owns no games.
struct GamesByPlayer {
  std::vector<GroupedGame> Games;
  std::vector<std::size_t> First;
};

GamesByPlayer GroupGames() {
  // The map's nodes come from one growing buffer, all let go together: one
  // allocation and release a player was a quarter of the update's work with
  // the most players the file holds.
  std::pmr::monotonic_buffer_resource nodes;
  std::pmr::unordered_map<const PlayerRec*, std::size_t, RecordsByNames, RecordsByNames> playerOf(
      &nodes);
  playerOf.reserve(static_cast<std::size_t>(PlayerCount));
  for (PlayerRec* player = PlayerList.Next; player != &PlayerList; player = player->Next)
    playerOf.try_emplace(player, playerOf.size());

  // Each game of a listed player with its player, in list order.
  std::vector<std::pair<GroupedGame, std::size_t>> owned;
  owned.reserve(static_cast<std::size_t>(GameCount));
  for (GameRec* game = GameList.Next; game != &GameList; game = game->Next) {
    auto found = playerOf.find(KeyOf(game->FirstName, game->LastName));
    if (found != playerOf.end())
      owned.push_back({{game, game->Differential, game->HcpStatus}, found->second});
  }

  // A counting sort by player, which keeps each player's games in list order.
  GamesByPlayer grouped;
  grouped.First.assign(playerOf.size() + 1, 0);
  for (const auto& [game, player] : owned) ++grouped.First[player + 1];
  for (std::size_t p = 0; p < playerOf.size(); ++p) grouped.First[p + 1] += grouped.First[p];
  std::vector<std::size_t> next(grouped.First.begin(), grouped.First.end() - 1);
  grouped.Games.resize(owned.size());
  for (const auto& [game, player] : owned) grouped.Games[next[player]++] = game;
  return grouped;
}
}  // namespace

namespace {
void UpdateGrouped(DiffWindow& window, const GamesByPlayer& grouped) {
  const PlayerGames games(grouped.Games);
  for (std::size_t p = 0; p + 1 < grouped.First.size(); ++p)
    UpdatePlayerHandicaps(window, games.subspan(grouped.First[p],
                                                grouped.First[p + 1] - grouped.First[p]));
}
}  // namespace

// All the memory an update takes is had in the grouping, before any game
// changes.
void UpdateAllHandicaps(DiffWindow& window) { UpdateGrouped(window, GroupGames()); }

void RecomputeAllHandicaps(DiffWindow& window) {
  GamesByPlayer grouped = GroupGames();
  for (GroupedGame& game : grouped.Games) {
    MarkNotComputed(*game.Rec);
    game.HcpStatus = HcpNotComputed;
  }
  UpdateGrouped(window, grouped);
}
