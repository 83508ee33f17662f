// The games listed before an import, to tell an imported game that is the
// same as one of them: the same date, the same names (letter case
// included), the same course and the same score. The dialogue adds such a
// game without a word, and so does the import; it only counts them, since
// a file imported twice is the likeliest cause.
#pragma once

#include <memory_resource>
#include <unordered_set>

#include "store/lists/records.h"

struct SameGame {
  std::size_t operator()(const GameRec* game) const;
  bool operator()(const GameRec* a, const GameRec* b) const;
};

struct ListedGames {
  std::pmr::monotonic_buffer_resource Nodes;  // one buffer for the set's nodes
  std::pmr::unordered_set<const GameRec*, SameGame, SameGame> Games{&Nodes};
};

// Takes in every game of GameList as it stands.
void ListGamesNow(ListedGames& listed);
bool IsListedGame(const ListedGames& listed, const GameRec& game);
