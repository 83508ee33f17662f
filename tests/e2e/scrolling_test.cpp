// The cursor keys on a real terminal: scrolling the player and game windows,
// choosing the active window, and both in the middle of a half-typed name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data_files.h"
#include "screen_cells.h"
#include "session_fixture.h"

namespace {
using namespace data_files;

std::string LaneName(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "Lane%02d", n);
  return text;
}

// Player n of the prepared list, as its 25-column row shows it.
std::string PlayerRow(int n) {
  std::string row = Numbered(n, 3) + ". Ann " + LaneName(n);
  return row + std::string(25 - row.size(), ' ');
}
const std::string PlayerFiller = " " + std::string(24, '.');
const std::string GameFiller = " " + std::string(75, '.');

// Row k (1 to 12) of the player window: two columns of six.
std::string PlayerWindowRow(const Session& s, int k) {
  int column = k <= 6 ? 2 : 29, row = 2 + (k <= 6 ? k : k - 6);
  return CellsText(s, column, row, 25);
}

// The expected rows when the window starts at first, count players in all.
std::string ExpectedPlayerWindow(int first, int count) {
  std::string rows;
  for (int k = 0; k < 12; ++k) rows += (first + k <= count ? PlayerRow(first + k) : PlayerFiller) + "\n";
  return rows;
}

std::string ShownPlayerWindow(const Session& s) {
  std::string rows;
  for (int k = 1; k <= 12; ++k) rows += PlayerWindowRow(s, k) + "\n";
  return rows;
}

// The 76 columns of game window row k (1 to 5), from screen column 2.
std::string GameWindowRow(const Session& s, int k) { return CellsText(s, 2, 15 + k, 76); }

std::string Title(const Session& s) { return CellsText(s, 2, 23, 13); }

void Cursor(const Session& s, int& column, int& row) { CursorAt(s, column, row); }

struct ScrollingTest : SessionTest {
  // Twenty players, written in reverse so the program has to sort them.
  void PreparePlayers(int count) {
    std::string bytes;
    for (int n = count; n >= 1; --n) bytes += PlayerBytes("Ann", LaneName(n));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", bytes));
  }

  // Games 1 to count on consecutive days of 1988, the 5th with a handicap.
  void PrepareGames(int count) {
    std::string bytes, last = LaneName(1);
    for (int n = 1; n <= count; ++n) {
      GameBytesRec g{"Ann", last, "Pine Valley"};
      g.Month = 5, g.Day = n, g.Year = 1988, g.Score = 87 + n, g.Differential = 14.6 + n;
      if (n == 5) g.Handicap = 18, g.HcpStatus = 2;
      bytes += GameBytes(g);
    }
    ASSERT_TRUE(WriteDataFile(Dir, "golf.gam", bytes));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.crs", CourseBytes("Pine Valley", 72.4)));
  }

  // Presses the key and waits until the player window shows what it should.
  bool ScrollPlayersTo(VTermKey key, int first, int count) {
    PressKey(Program, key);
    std::string want = ExpectedPlayerWindow(first, count);
    bool shown = WaitUntil(Program, [&] { return ShownPlayerWindow(Program) == want; });
    WaitForQuiet(Program);
    EXPECT_EQ(ShownPlayerWindow(Program), want);
    return shown;
  }
};

TEST_F(ScrollingTest, PlayerListOfTwentyScrollsByLinePageEndAndHome) {
  PreparePlayers(20);
  ASSERT_TRUE(StartProgram());
  EXPECT_EQ(ShownPlayerWindow(Program), ExpectedPlayerWindow(1, 20));

  // Up at the top is refused: a beep and nothing moves.
  ASSERT_TRUE(WaitUntil(Program, [&] { return Title(Program) == "Player window"; }));
  int bells = Program.Bells;
  PressKey(Program, VTERM_KEY_UP);
  ASSERT_TRUE(WaitForBell(Program, bells));
  WaitForQuiet(Program);
  EXPECT_EQ(ShownPlayerWindow(Program), ExpectedPlayerWindow(1, 20));

  bells = Program.Bells;
  EXPECT_TRUE(ScrollPlayersTo(VTERM_KEY_DOWN, 2, 20));
  EXPECT_TRUE(ScrollPlayersTo(VTERM_KEY_HOME, 1, 20));
  EXPECT_TRUE(ScrollPlayersTo(VTERM_KEY_PAGEDOWN, 7, 20));   // players 7 to 18
  EXPECT_TRUE(ScrollPlayersTo(VTERM_KEY_PAGEUP, 1, 20));
  EXPECT_TRUE(ScrollPlayersTo(VTERM_KEY_END, 19, 20));       // 19, 20 and ten fillers
  EXPECT_TRUE(ScrollPlayersTo(VTERM_KEY_HOME, 1, 20));
  EXPECT_EQ(Program.Bells, bells);

  // The prompt waits where it was and the frame is whole.
  int column = 0, row = 0;
  Cursor(Program, column, row);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 13);
  EXPECT_EQ(CellsText(Program, 2, 13, 3), ">  ");
  EXPECT_EQ(FrameDifferences(Program), "");
}

TEST_F(ScrollingTest, SevenGamesStartWithTheFourMostRecentAndScrollInTheGameWindow) {
  PreparePlayers(1);
  PrepareGames(7);
  ASSERT_TRUE(StartProgram());
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(GameWindowRow(Program, k).substr(0, 12), Numbered(3 + k, 4) + ". " + " 5/ " +
                                                            std::to_string(3 + k) + "/")
        << "row " << k;
  EXPECT_EQ(GameWindowRow(Program, 5), GameFiller);
  // Game 5 read from its bytes: date, names, score, differential, handicap.
  EXPECT_EQ(GameWindowRow(Program, 2),
            "   5.  5/ 5/1988   Ann Lane01          Pine Valley   92     19.6     18*    ");

  // The player window is active: the game window only scrolls after Left.
  ASSERT_TRUE(WaitUntil(Program, [&] { return Title(Program) == "Player window"; }));
  PressKey(Program, VTERM_KEY_LEFT);
  ASSERT_TRUE(WaitUntil(Program, [&] { return Title(Program) == " Game window "; }));
  PressKey(Program, VTERM_KEY_UP);
  ASSERT_TRUE(WaitUntil(Program, [&] { return GameWindowRow(Program, 1).substr(0, 4) == "   3"; }));
  WaitForQuiet(Program);
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(GameWindowRow(Program, k).substr(0, 4), Numbered(2 + k, 4)) << "row " << k;
  PressKey(Program, VTERM_KEY_HOME);
  ASSERT_TRUE(WaitUntil(Program, [&] { return GameWindowRow(Program, 1).substr(0, 4) == "   1"; }));
  WaitForQuiet(Program);
  EXPECT_EQ(GameWindowRow(Program, 5).substr(0, 4), "   5");
  EXPECT_EQ(PlayerWindowRow(Program, 1), PlayerRow(1));  // the player window stayed
  EXPECT_EQ(Program.Bells, 0);
  EXPECT_EQ(FrameDifferences(Program), "");
}

TEST_F(ScrollingTest, LeftAndRightChangeTheTitleInTheBottomBar) {
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(WaitUntil(Program, [&] { return Title(Program) == "Player window"; }));
  struct Step {
    VTermKey Key;
    const char* Title;
  };
  const Step steps[] = {{VTERM_KEY_RIGHT, "Course window"}, {VTERM_KEY_RIGHT, " Game window "},
                        {VTERM_KEY_RIGHT, "Player window"}, {VTERM_KEY_LEFT, " Game window "},
                        {VTERM_KEY_LEFT, "Course window"},  {VTERM_KEY_LEFT, "Player window"}};
  for (const Step& step : steps) {
    PressKey(Program, step.Key);
    EXPECT_TRUE(WaitUntil(Program, [&] { return Title(Program) == step.Title; })) << step.Title;
    WaitForQuiet(Program);
    EXPECT_EQ(Title(Program), step.Title);
    int column = 0, row = 0;
    Cursor(Program, column, row);
    EXPECT_EQ(column, 5) << step.Title;
    EXPECT_EQ(row, 13) << step.Title;
  }
  EXPECT_EQ(Program.Bells, 0);
  EXPECT_EQ(FrameDifferences(Program), "");
}

TEST_F(ScrollingTest, ScrollingInTheMiddleOfAHalfTypedNameKeepsTheTextAndCursor) {
  PreparePlayers(20);
  ASSERT_TRUE(StartProgram());
  TypeText(Program, "p");
  ASSERT_TRUE(WaitForText(Program, "Player's first name:  "));
  WaitForQuiet(Program);
  TypeText(Program, "Jo");
  ASSERT_TRUE(WaitForText(Program, "Player's first name:  Jo"));
  WaitForQuiet(Program);
  int column = 0, row = 0;
  Cursor(Program, column, row);
  std::string promptRow = RowText(Program, row);
  ASSERT_EQ(CellsText(Program, 2, row, 24), "Player's first name:  Jo");
  EXPECT_EQ(column, 26);

  EXPECT_TRUE(ScrollPlayersTo(VTERM_KEY_PAGEDOWN, 7, 20));
  PressKey(Program, VTERM_KEY_RIGHT);
  ASSERT_TRUE(WaitUntil(Program, [&] { return Title(Program) == "Course window"; }));
  PressKey(Program, VTERM_KEY_LEFT);
  ASSERT_TRUE(WaitUntil(Program, [&] { return Title(Program) == "Player window"; }));
  EXPECT_TRUE(ScrollPlayersTo(VTERM_KEY_DOWN, 8, 20));
  EXPECT_TRUE(ScrollPlayersTo(VTERM_KEY_END, 20, 20));  // whole pages from 8: 20 stands alone
  int afterColumn = 0, afterRow = 0;
  Cursor(Program, afterColumn, afterRow);
  EXPECT_EQ(afterColumn, column);
  EXPECT_EQ(afterRow, row);
  EXPECT_EQ(RowText(Program, row), promptRow);
  EXPECT_EQ(Program.Bells, 0);

  // Typing goes on after "Jo", and the name entered is the whole of it.
  TypeText(Program, "hn\r");
  ASSERT_TRUE(WaitForText(Program, "Player's last name:  "));
  EXPECT_TRUE(WaitForText(Program, "Player's first name:  John"));
  WaitForQuiet(Program);
  TypeText(Program, "Doe\r");
  ASSERT_TRUE(WaitForText(Program, "John Doe.  Is this correct (Y/N)?  "));
  WaitForQuiet(Program);
  TypeText(Program, "y");
  WaitForQuiet(Program, 200);
  PressKey(Program, VTERM_KEY_HOME);
  EXPECT_TRUE(WaitUntil(Program, [&] { return PlayerWindowRow(Program, 1) == "  1. John Doe            "; }));
  WaitForQuiet(Program);
  EXPECT_EQ(PlayerWindowRow(Program, 1), "  1. John Doe            ");
  EXPECT_EQ(PlayerWindowRow(Program, 2), PlayerRow(1).replace(0, 3, "  2"));
  EXPECT_EQ(FrameDifferences(Program), "");
}
}  // namespace
