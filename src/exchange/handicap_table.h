// The handicap table for the notice board, in one layout for the plain
// text of `export handicaps --text` and the printed pages of `print
// handicaps`: the two differ only where the pages break. The CSV of
// `export handicaps` takes its figures from the same standings.
//
//   Handicap table, made 2026-05-10
//
//   Player                     H'cap  Games  Latest game
//   -------------------------  -----  -----  -----------
//   Anna Berg                    12*      3  2026-06-02  not worked out yet
//   ...
//
//   H'cap: ... (what the marks mean)
//
// Names are in UTF-8, as the export writes them.
#pragma once

#include <string>
#include <vector>

#include "store/lists/records.h"

// One player's games: how many, the latest, the latest worked out.
struct Standing {
  const PlayerRec* Player = nullptr;
  int Games = 0;
  const GameRec* Latest = nullptr;
  const GameRec* LatestComputed = nullptr;
};

// Every player's standing in list order, from one walk of the games (a game
// is the player's by exact name equality, as GameOfPlayer has it).
std::vector<Standing> Standings();
// The date of the player's latest game in ISO form; empty without games.
std::string LatestGameDate(const Standing& standing);
// Whether the player's latest game waits for Update handicaps: the table
// then shows the handicap of an earlier game.
bool LatestWaits(const Standing& standing);

struct HandicapTable {
  std::vector<std::string> Heading;  // the title, a blank line, the columns' heading and rule
  std::vector<std::string> Players;  // a line a player, in list order
  std::vector<std::string> Key;      // a blank line and what the marks mean
};

// The table of the lists as they stand; made is the date it is made on,
// in ISO form ("2026-05-10"), for the title.
HandicapTable MakeHandicapTable(const std::string& made);

// The whole table with LF line ends, its heading once.
std::string HandicapTableText(const HandicapTable& table);

// The table in printer pages, as the game listing's pages are: each page
// four empty lines, the heading, and as many lines of the table as fill it
// to the listing's page length, then a form feed; CR LF line ends. The key
// stays whole on the last page, or has a page of its own. pages says how
// many.
std::string HandicapTablePages(const HandicapTable& table, int& pages);
