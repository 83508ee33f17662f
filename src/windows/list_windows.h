// The three numbered list windows: their state, row formats and redraws, the
// one game-line formatter, and keeping a window right after an insert or
// delete.
#pragma once

#include <cstdint>
#include <string>

#include "shell/console/text_stream.h"
#include "store/lists/records.h"
#include "windows/list_window.h"

extern ListWindow<PlayerRec> PlayerWindow;
extern ListWindow<CourseRec> CourseWindow;
extern ListWindow<GameRec> GameWindow;

// Which list window the cursor keys scroll: 0 players, 1 courses, 2 games.
extern std::int16_t ActiveWindow;

// Each window at the first record of its list (call after ResetLists), the
// player window active.
void ResetWindows();

inline constexpr int PlayerWindowHeight = 12;
inline constexpr int CourseWindowHeight = 6;
inline constexpr int GameWindowHeight = 5;
inline constexpr int GameLineWidth = 70;

// The width of each list window's screen window: a row never takes more,
// so no list window wraps or scrolls whatever its numbers and values.
inline constexpr int PlayerPaneWidth = 26;
inline constexpr int CoursePaneWidth = 23;
inline constexpr int GamePaneWidth = 77;

// The rows as the windows show them: 25, 22 and 76 columns, or longer up to
// the pane's width when a number or value needs more, cut there.
std::string PlayerRow(int pos, const PlayerRec& player);
std::string CourseRow(int pos, const CourseRec& course);
std::string GameRow(int pos, const GameRec& game);
// 70 columns, whole whatever its values (the printed listing's line).
std::string GameLineText(const GameRec& game);
// The 70 columns of a game; ends no line.
void WriteGameLine(const TextStream& stream, const GameRec& game);

// Each redraws every row of its window from FirstPos and Top, sets LastPos,
// and leaves the prompt window current with its cursor where it was.
void DrawPlayerWindow(ListWindow<PlayerRec>& window);
void DrawCourseWindow(ListWindow<CourseRec>& window);
void DrawGameWindow(ListWindow<GameRec>& window);

// pos: the new record's position, after it was linked in and counted.
void WindowAfterInsert(ListWindow<PlayerRec>& window, std::int16_t pos);
void WindowAfterInsert(ListWindow<CourseRec>& window, std::int16_t pos);
void WindowAfterInsert(ListWindow<GameRec>& window, std::int16_t pos);

// pos: the position the removed record held; removed: already unlinked and
// counted down, not yet freed.
void WindowAfterDelete(ListWindow<PlayerRec>& window, std::int16_t pos, PlayerRec* removed);
void WindowAfterDelete(ListWindow<CourseRec>& window, std::int16_t pos, CourseRec* removed);
void WindowAfterDelete(ListWindow<GameRec>& window, std::int16_t pos, GameRec* removed);
