// A replacement of lists by sheets, in memory, before its save. Each list
// given a sheet is emptied and read from it exactly as an import reads a
// file (import_records.h), players first, then courses, then games, so
// that the games of a sheet must name the players and courses listed once
// the replacement is made. A game kept in place (no games sheet) that
// named a listed player or course must still name one: a player renamed
// in the players sheet alone would leave the player's games behind. Every
// handicap is then worked out again from each player's first game, so the
// figures follow whatever the sheets changed. After a refusal the lists
// hold whatever it left, and the caller saves nothing.
#pragma once

#include <string>
#include <string_view>

#include "exchange/csv_in.h"

// The sheets, one for each list in the order of the data files (players,
// courses, games); a list without one stays as it is.
struct ReplaceSheets {
  bool Given[3] = {};
  std::string_view Text[3];
  std::string Shown[3];  // each sheet's name as messages show it
};

// What stopped a replacement: a line of a sheet (Sheet 0 to 2, Fault as an
// import has it), or a game kept in place (Sheet -1, Fault.Line 0).
struct ReplaceRefusal {
  int Sheet = -1;
  CsvFault Fault;
};

// Replaces the lists given sheets and works every handicap out again. When
// true, the changed flags are set for the lists replaced, and for the games
// when the work changed a game kept in place; the counts are the new lists'.
bool ReplaceLists(const ReplaceSheets& sheets, ReplaceRefusal& refusal);
