// Start-up placement, the active window's title and the scroll rules.
#include <gtest/gtest.h>

#include <string>

#include "shell/keyboard.h"
#include "shell/layout.h"
#include "store/lists/ring.h"
#include "support/fixture.h"
#include "windows/list_windows.h"
#include "windows/scrolling.h"

namespace {
// Checks the scroll rules twice: PlanScroll directly, as a table of positions and distances, and
// the whole path from a queued key through GetKey or EditLine to the window's fields and the text
// on the screen. Tests fill the lists first and then call FillWindows, so the windows start from
// the records just added. Refused moves show up as a rise in Keys.Bells, and unused rows as a
// space followed by dots.
class ScrollingTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    DrawStartScreen();
  }
  static std::string Title() { return RowSpan(23, 2, 13); }
  // Sends one extended key through the key reader, as a prompt would.
  void Press(int scanCode) {
    // GetKey acts on the extended key itself and returns only at an ordinary one, so a plain k is
    // queued behind it to end the call.
    Keys.Extended(scanCode);
    Keys.Type("k");
    EXPECT_EQ(GetKey(), 'k');
  }
  static void AddPlayers(int n) {
    for (int i = 1; i <= n; ++i) {
      char last[16];
      std::snprintf(last, sizeof last, "P%02d", i);
      AddTestPlayer("", last);
    }
  }
  static std::string PlayerWindowRow(int n) {
    // Numbers run down the left column and then the right, both on screen rows 3 to 8: 6 is row 8
    // at column 2, 7 is row 3 at column 29.
    return n <= 6 ? RowSpan(2 + n, 2, 25) : RowSpan(2 + n - 6, 29, 25);
  }
};

TEST_F(ScrollingTest, PlanScrollTable) {
  struct Case {
    ScrollAction Action;
    // First and Last are the positions shown; a window past the end has First at Count + 1 and
    // Last 0. ToLast lands on a multiple of Step from the top: with 20 records and a step of 6
    // that is 19, so the distance from 1 is 18.
    int First, Last, Count, Step;
    bool Refused;
    int Distance;
  } cases[] = {
      // At the top of a list of 20 with a step of 6 (rows 1 to 12 shown).
      {ScrollAction::LineUp, 1, 12, 20, 6, true, 0},
      {ScrollAction::PageUp, 1, 12, 20, 6, true, 0},
      {ScrollAction::ToFirst, 1, 12, 20, 6, true, 0},
      {ScrollAction::LineDown, 1, 12, 20, 6, false, 1},
      {ScrollAction::PageDown, 1, 12, 20, 6, false, 6},
      {ScrollAction::ToLast, 1, 12, 20, 6, false, 18},
      // In the middle.
      {ScrollAction::LineUp, 9, 20, 20, 6, false, -1},
      {ScrollAction::PageUp, 9, 20, 20, 6, false, -6},
      {ScrollAction::PageUp, 4, 15, 20, 6, false, -3},  // within the first page: to the top
      {ScrollAction::ToFirst, 9, 20, 20, 6, false, -8},
      {ScrollAction::ToLast, 7, 18, 20, 6, false, 12},
      {ScrollAction::ToLast, 1, 6, 6, 6, false, 0},     // exactly one page: redraw only
      {ScrollAction::ToLast, 1, 12, 12, 6, false, 6},
      // Near and past the end.
      {ScrollAction::LineDown, 20, 20, 20, 6, true, 0},  // the last record alone
      {ScrollAction::PageDown, 19, 20, 20, 6, true, 0},
      {ScrollAction::ToLast, 19, 20, 20, 6, true, 0},
      {ScrollAction::PageDown, 6, 10, 10, 5, false, 5},  // the last ones shown: past the end
      {ScrollAction::LineDown, 11, 0, 10, 5, true, 0},
      {ScrollAction::PageDown, 11, 0, 10, 5, true, 0},
      {ScrollAction::ToLast, 11, 0, 10, 5, true, 0},
      {ScrollAction::LineUp, 11, 0, 10, 5, false, -1},
      // An empty list refuses everything.
      {ScrollAction::LineUp, 1, 0, 0, 5, true, 0},
      {ScrollAction::LineDown, 1, 0, 0, 5, true, 0},
      {ScrollAction::PageDown, 1, 0, 0, 5, true, 0},
      {ScrollAction::ToLast, 1, 0, 0, 5, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "action " << int(c.Action) << " first " << c.First
                                      << " last " << c.Last << " count " << c.Count);
    int bells = Keys.Bells;
    // Both results start out wrong, so a PlanScroll that leaves one unset fails.
    int distance = 99;
    bool refused = !c.Refused;
    PlanScroll(c.Action, c.First, c.Last, c.Count, c.Step, distance, refused);
    EXPECT_EQ(refused, c.Refused);
    // A refused move promises nothing about the distance.
    if (!c.Refused) {
      EXPECT_EQ(distance, c.Distance);
    }
    EXPECT_EQ(Keys.Bells - bells, c.Refused ? 1 : 0);
  }
}

TEST_F(ScrollingTest, GameWindowStartPlacement) {
  struct Case {
    int Games;
    int FirstPos;
    // Up to six games the window starts at the top, even though the sixth does not fit in its five
    // rows. From seven on it starts three before the last: 30 games give 27 to 30.
    int LastPos;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {6, 1, 5}, {7, 4, 7}, {30, 27, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Games);
    // Without a reset the games of the earlier cases would add to this one's count.
    InitState();
    for (int i = 1; i <= c.Games; ++i) AddTestGame("A", "B", "C", 1, i, 2000, 80, 8);
    FillWindows();
    EXPECT_EQ(GameWindow.FirstPos, c.FirstPos);
    EXPECT_EQ(GameWindow.LastPos, c.LastPos);
    EXPECT_EQ(GameWindow.Top, RecordAt(GameList, c.Games ? c.FirstPos : 0));
    if (c.Games > 6) {
      // Four games fill rows 16 to 19, which leaves row 20 free.
      EXPECT_EQ(RowSpan(20, 2, 76), " " + std::string(75, '.'));
    }
  }
}

TEST_F(ScrollingTest, PlayerListOfTwentyPagesByColumnsOfSix) {
  AddPlayers(20);
  FillWindows();
  Press(ScanPgDn);
  EXPECT_EQ(PlayerWindow.FirstPos, 7);
  EXPECT_EQ(PlayerWindowRow(1).substr(0, 9), "  7.  P07");
  EXPECT_EQ(PlayerWindowRow(12).substr(0, 9), " 18.  P18");
  Press(ScanHome);
  Press(ScanEnd);
  EXPECT_EQ(PlayerWindow.FirstPos, 19);
  EXPECT_EQ(PlayerWindowRow(2).substr(0, 9), " 20.  P20");
  // Records 19 and 20 take the first two places; the other ten are dotted.
  for (int n = 3; n <= 12; ++n) EXPECT_EQ(PlayerWindowRow(n), " " + std::string(24, '.'));
  Press(ScanHome);
  EXPECT_EQ(PlayerWindow.FirstPos, 1);
  EXPECT_EQ(PlayerWindowRow(1).substr(0, 9), "  1.  P01");
  EXPECT_EQ(Keys.Bells, 0);
  Press(ScanUp);
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(PlayerWindow.FirstPos, 1);
}

TEST_F(ScrollingTest, GameListPagedPastItsEnd) {
  for (int i = 1; i <= 10; ++i) AddTestGame("A", "B", "C", 1, i, 2000, 80, 8);
  FillWindows();
  Press(ScanLeft);  // players -> games
  EXPECT_EQ(Title(), " Game window ");
  // Position and record pointer describe the same place and have to be changed together.
  GameWindow.FirstPos = 6;
  GameWindow.Top = RecordAt(GameList, 6);
  DrawGameWindow(GameWindow);
  Press(ScanPgDn);
  // Past the end no record is on top, so Top points at the list head itself.
  EXPECT_EQ(GameWindow.Top, &GameList);
  EXPECT_EQ(GameWindow.FirstPos, 11);
  for (int row = 16; row <= 20; ++row) EXPECT_EQ(RowSpan(row, 2, 76), " " + std::string(75, '.'));
  Press(ScanDown);
  EXPECT_EQ(Keys.Bells, 1);
  // Moving up from there is allowed and brings back the last game alone.
  Press(ScanUp);
  EXPECT_EQ(GameWindow.FirstPos, 10);
  EXPECT_EQ(RowSpan(16, 2, 6), "  10. ");
}

TEST_F(ScrollingTest, CourseListOfExactlyOnePage) {
  for (int i = 0; i < 6; ++i) AddTestCourse(std::string(1, char('A' + i)), 70);
  FillWindows();
  Press(ScanRight);
  EXPECT_EQ(Title(), "Course window");
  std::string firstRow = RowSpan(3, 56, 22);
  // The only page is already shown, so the distance is 0: a redraw without a bell.
  Press(ScanEnd);
  EXPECT_EQ(Keys.Bells, 0);
  EXPECT_EQ(CourseWindow.FirstPos, 1);
  EXPECT_EQ(RowSpan(3, 56, 22), firstRow);
  // Paging down, unlike End, may leave the full last page and go past the end.
  Press(ScanPgDn);
  EXPECT_EQ(CourseWindow.FirstPos, 7);
  for (int row = 3; row <= 8; ++row) EXPECT_EQ(RowSpan(row, 56, 22), " " + std::string(21, '.'));
}

TEST_F(ScrollingTest, TitlesCycleAndUnknownKeysOnlyBeep) {
  FillWindows();
  ShowWindowTitle(ActiveWindow);
  EXPECT_EQ(Title(), "Player window");
  Press(ScanRight);
  Press(ScanRight);
  EXPECT_EQ(Title(), " Game window ");
  Press(ScanRight);
  EXPECT_EQ(Title(), "Player window");
  EXPECT_EQ(ActiveWindow, 0);
  // The bells are compared per key, since the count keeps growing through the loop.
  for (int scan : {ScanF1, 82, 83, ScanUnknown, 0, 1, 255}) {
    int bells = Keys.Bells;
    Press(scan);
    EXPECT_EQ(Keys.Bells - bells, 1) << scan;
    EXPECT_EQ(Title(), "Player window");
  }
}

TEST_F(ScrollingTest, ScrollingMidLineKeepsTheTypedTextAndCursor) {
  AddPlayers(20);
  FillWindows();
  WriteText("Name:  ");
  Keys.Type("Ab");
  // Both keys arrive between b and c, so the c lands after Ab only if the cursor returns to the
  // prompt.
  Keys.Extended(ScanPgDn);
  Keys.Extended(ScanRight);
  Keys.Type("c\r");
  Name12 text;
  EXPECT_TRUE(EditLine(text));
  EXPECT_EQ(std::string(NameText(text)), "Abc");
  EXPECT_EQ(PromptRow(1).substr(0, 11), "Name:  Abc ");
  // The page down came before the switch to the courses, so it moved the players.
  EXPECT_EQ(PlayerWindow.FirstPos, 7);
  EXPECT_EQ(Title(), "Course window");
}
}  // namespace
