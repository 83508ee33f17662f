// One player's games in the game window, four to a page, each page closed
// by a key pause; the game window is drawn back afterwards.
#pragma once

#include "store/lists/records.h"

inline constexpr int ScreenPageLines = 4;

// number: the player's 1-based position in PlayerList.
// REQUIRES: 1 <= number <= PlayerCount. date is read only when fromBeginning
// is false.
void ListPlayerGamesOnScreen(int number, const DateRec& date, bool fromBeginning);
