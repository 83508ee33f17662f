// A game's identity for the count of games imported twice.
#include "exchange/same_games.h"

#include <functional>
#include <string_view>

#include "store/lists/lists.h"
#include "store/lists/names.h"

// Hashes and compares games by date, score and the three names, so that a set of pointers finds a
// game by its content, not its address. A field that goes into the hash must also be compared, or
// equal games could hash apart.
std::size_t SameGame::operator()(const GameRec* game) const {
  // Real dates get distinct values: 31 December adds 12 * 31 + 31 = 403 to its year's part, the
  // next 1 January 372 + 31 + 1 = 404.
  std::size_t hash = static_cast<std::uint16_t>(game->Year) * 372u +
                     static_cast<std::uint16_t>(game->Month) * 31u +
                     static_cast<std::uint16_t>(game->Day);
  hash = hash * 65599u + static_cast<std::uint16_t>(game->Score);
  for (const Name12* name : {&game->FirstName, &game->LastName, &game->CourseName})
    hash = hash * 0x9e3779b97f4a7c15u + std::hash<std::string_view>{}(NameText(*name));
  return hash;
}

bool SameGame::operator()(const GameRec* a, const GameRec* b) const {
  return a->Year == b->Year && a->Month == b->Month && a->Day == b->Day &&
         a->Score == b->Score && NamesIdentical(a->FirstName, b->FirstName) &&
         NamesIdentical(a->LastName, b->LastName) && NamesIdentical(a->CourseName, b->CourseName);
}

void ListGamesNow(ListedGames& listed) {
  listed.Games.reserve(static_cast<std::size_t>(GameCount));
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) listed.Games.insert(g);
}

bool IsListedGame(const ListedGames& listed, const GameRec& game) {
  return !listed.Games.empty() && listed.Games.contains(&game);
}
