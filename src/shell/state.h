// Program-wide state: the three lists with their counts and changed flags,
// the list windows, the active window and the repeat and quit flags.
// InitState resets all of it, so every test starts clean.
#pragma once

#include <cstdint>

#include "store/records.h"
#include "windows/list_window.h"

// The sentinels. Their own fields hold the last game entry (see entry/add_game).
extern PlayerRec PlayerList;
extern CourseRec CourseList;
extern GameRec GameList;

extern std::int16_t PlayerCount;
extern std::int16_t CourseCount;
extern std::int16_t GameCount;

// Set by every change to their list, never cleared during the run.
extern bool PlayersChanged;
extern bool CoursesChanged;
extern bool GamesChanged;

extern bool RepeatAvailable;  // a game has been accepted during this run
extern bool QuitRequested;    // set by a confirmed Quit

// Which list window the cursor keys scroll: 0 players, 1 courses, 2 games.
extern std::int16_t ActiveWindow;

extern ListWindow<PlayerRec> PlayerWindow;
extern ListWindow<CourseRec> CourseWindow;
extern ListWindow<GameRec> GameWindow;

// Releases every record and resets everything above to its start value.
void InitState();
