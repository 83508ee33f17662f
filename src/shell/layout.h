// The fixed screen: the double frame, the headings, the command bar and the
// six screen windows. Outside a drawing routine window 4, the prompt window,
// is always the current window.
#pragma once

#include "shell/console/console.h"

inline constexpr int PlayerPaneLeft = 1;
inline constexpr int PlayerPaneRight = 2;
inline constexpr int CoursePane = 3;
inline constexpr int PromptPane = 4;
inline constexpr int GamePane = 5;
inline constexpr int BottomPane = 6;

// Makes screen window n (1 to 6) current with the cursor at its top-left.
void SelectWindow(int n);
// Whether screen window n is the current window (a drawing cut short leaves
// another one current).
bool WindowCurrent(int n);

// Clears the screen and draws frame, headings, label and command bar in
// white; leaves low intensity and the whole screen as the window.
void DrawScreen();
void DrawCommandBar(int column, int row);

// Runs a drawing routine away from the prompt window, then selects the
// prompt window again with its cursor where it was.
template <typename Draw>
void DrawOutsidePrompt(Draw draw) {
  int column = CursorColumn(), row = CursorRow();
  draw();
  SelectWindow(PromptPane);
  GotoCell(column, row);
}
