// Start-up placement, the active window's title and scrolling by cursor keys.
#include "windows/scrolling.h"

#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "shell/layout.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"
#include "windows/list_windows.h"

namespace {
// Puts the first record on the window's first row. In an empty list the sentinel's Next is the
// sentinel itself, which fits FirstPos 1 as the count plus 1. LastPos stays stale until the redraw
// that has to follow.
template <typename Rec>
void PlaceAtFirst(ListWindow<Rec>& window, Rec& sentinel) {
  window.FirstPos = 1;
  window.Top = sentinel.Next;
}

// Moves Top and FirstPos by the same distance, so Top remains the FirstPos-th record. Only one
// loop runs: 2 follows Next twice, -2 follows Prev twice, 0 just redraws. Nothing here stops at
// the sentinel, so the caller must pass a distance that stays within the list.
template <typename Rec, typename Redraw>
void Move(ListWindow<Rec>& window, int distance, Redraw redraw) {
  for (int i = 0; i < distance; ++i) window.Top = window.Top->Next;
  for (int i = 0; i > distance; --i) window.Top = window.Top->Prev;
  window.FirstPos = static_cast<std::int16_t>(window.FirstPos + distance);
  redraw(window);
}

// On false, action is left unset, so the caller must not read it.
bool ActionFor(int scanCode, ScrollAction& action) {
  switch (scanCode) {
    case ScanHome: action = ScrollAction::ToFirst; return true;
    case ScanUp: action = ScrollAction::LineUp; return true;
    case ScanPgUp: action = ScrollAction::PageUp; return true;
    case ScanLeft: action = ScrollAction::PrevWindow; return true;
    case ScanRight: action = ScrollAction::NextWindow; return true;
    case ScanEnd: action = ScrollAction::ToLast; return true;
    case ScanDown: action = ScrollAction::LineDown; return true;
    case ScanPgDn: action = ScrollAction::PageDown; return true;
    default: return false;
  }
}
}  // namespace

void FillWindows() {
  PlaceAtFirst(PlayerWindow, PlayerList);
  DrawPlayerWindow(PlayerWindow);
  PlaceAtFirst(CourseWindow, CourseList);
  DrawCourseWindow(CourseWindow);
  PlaceAtFirst(GameWindow, GameList);
  if (GameCount > 6) {
    // The four most recent games and one filler row below them.
    GameWindow.FirstPos = static_cast<std::int16_t>(GameCount - 3);
    GameWindow.Top = RecordAt(GameList, 0);
    // Four steps back around the ring from the sentinel reach record GameCount - 3: with 10 games
    // they pass 10, 9 and 8 and stop at 7, the value FirstPos has just been given.
    for (int i = 0; i < 4; ++i) GameWindow.Top = GameWindow.Top->Prev;
  }
  DrawGameWindow(GameWindow);
}

void ShowWindowTitle(int which) {
  // All three titles are 13 characters long, blanks included, so each one fully covers the one
  // before.
  static const char* const Titles[] = {"Player window", "Course window", " Game window "};
  DrawOutsidePrompt([&] {
    SelectWindow(BottomPane);
    GotoCell(1, 2);
    if (which >= 0 && which <= 2) WriteText(Titles[which]);
  });
}

void PlanScroll(ScrollAction action, int first, int last, int count, int step, int& distance,
                bool& refused) {
  distance = 0;
  refused = false;
  switch (action) {
    case ScrollAction::LineUp:
      refused = first <= 1;
      distance = -1;
      break;
    case ScrollAction::LineDown:
      // The last record may become the top row, but the window moves no further: 4 to 5 may
      // scroll, 5 to 5 may not. An empty list has last 0 and is refused too.
      refused = last - first < 1;
      distance = 1;
      break;
    case ScrollAction::PageUp:
      refused = first <= 1;
      // A short first page stops at record 1: with step 6, first 4 gives -3, while first 9 gives
      // -6.
      distance = first <= step ? 1 - first : -step;
      break;
    case ScrollAction::PageDown:
      refused = last - first < step - 1;
      distance = step;
      break;
    case ScrollAction::ToFirst:
      refused = first <= 1;
      distance = 1 - first;
      break;
    case ScrollAction::ToLast: {
      refused = last - first < step - 1;
      // Moves by whole pages from the present top. With first 1, step 6 and count 20, q is 3 and
      // the new top is 19. With count 12, q drops from 2 to 1 and the top is 7; without that the
      // top would be 13, past the last record.
      int n = count - first + 1;
      int q = n / step;
      if (n % step == 0) --q;
      distance = step * q;
      break;
    }
    default:
      refused = true;
  }
  if (refused) {
    // The cases above set a distance even when they refuse, so it is cleared here.
    distance = 0;
    Beep();
  }
}

void ScrollWindow(int distance, int which) {
  switch (which) {
    case 0: Move(PlayerWindow, distance, DrawPlayerWindow); break;
    case 1: Move(CourseWindow, distance, DrawCourseWindow); break;
    case 2: Move(GameWindow, distance, DrawGameWindow); break;
    default: break;
  }
}

void HandleScrollKey() {
  ScrollAction action;
  if (!ActionFor(ReadRawKey(), action)) {
    Beep();
    return;
  }
  // Adding 2 modulo 3 is one step back without a negative remainder: 0 goes to 2, 1 to 0.
  if (action == ScrollAction::PrevWindow) ActiveWindow = static_cast<std::int16_t>((ActiveWindow + 2) % 3);
  if (action == ScrollAction::NextWindow) ActiveWindow = static_cast<std::int16_t>((ActiveWindow + 1) % 3);
  ShowWindowTitle(ActiveWindow);
  if (action == ScrollAction::PrevWindow || action == ScrollAction::NextWindow) return;
  int first = 0, last = 0, count = 0, step = 0;
  switch (ActiveWindow) {
    case 0: first = PlayerWindow.FirstPos; last = PlayerWindow.LastPos; count = PlayerCount; step = PlayerPageStep; break;
    case 1: first = CourseWindow.FirstPos; last = CourseWindow.LastPos; count = CourseCount; step = CoursePageStep; break;
    default: first = GameWindow.FirstPos; last = GameWindow.LastPos; count = GameCount; step = GamePageStep; break;
  }
  int distance = 0;
  bool refused = false;
  // The plan relies on LastPos from the latest redraw, so a window must have been drawn before it
  // can scroll.
  PlanScroll(action, first, last, count, step, distance, refused);
  if (!refused) ScrollWindow(distance, ActiveWindow);
}
