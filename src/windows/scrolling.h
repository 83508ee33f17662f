// Placing the list windows at start-up, the active window and its title,
// and scrolling with the cursor keys from inside any key read.
#pragma once

#include <cstdint>

enum class ScrollAction : std::int16_t {
  LineUp = 0,
  LineDown = 1,
  PageUp = 2,
  PageDown = 3,
  ToFirst = 4,
  ToLast = 5,
  PrevWindow = 6,
  NextWindow = 7,
};

inline constexpr std::int16_t PlayerPageStep = 6;
inline constexpr std::int16_t CoursePageStep = 6;
inline constexpr std::int16_t GamePageStep = 5;

void FillWindows();
// 0 "Player window", 1 "Course window", 2 " Game window " in the bottom bar.
void ShowWindowTitle(int which);
// Reads the extended key's scan code and switches, scrolls or beeps.
void HandleScrollKey();
// The distance to move, or refused (after a beep).
void PlanScroll(ScrollAction action, int first, int last, int count, int step,
                int& distance, bool& refused);
void ScrollWindow(int distance, int which);
