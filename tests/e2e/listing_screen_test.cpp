// One player's games listed on the real screen: pages of four above a pause
// line, the filled last page, Esc and cursor keys at a pause, and the game
// window put back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "data_files.h"
#include "screen_cells.h"
#include "session_fixture.h"

namespace {
using namespace data_files;

const std::string PauseText = "          Press any key  ";
const std::string Filler = " " + std::string(75, '.');

// The 77 columns of game window row k (1 to 5).
std::string GameRow(const Session& s, int k) { return CellsText(s, 2, 15 + k, 77); }

std::string GameWindowText(const Session& s) {
  std::string rows;
  for (int k = 1; k <= 5; ++k) rows += GameRow(s, k) + "\n";
  return rows;
}

// How the listing shows Ann Lane's k-th game: its running number, date
// and name (she plays on the even days of June 1990).
std::string ListedStart(int k) {
  return Numbered(k, 4) + ".  6/" + Numbered(2 * k, 2) + "/1990   Ann Lane";
}

bool PauseShown(const Session& s) { return GameRow(s, 5).substr(0, PauseText.size()) == PauseText; }

struct ListingScreenTest : SessionTest {
  std::string WindowBefore;

  // Ann Lane (player 1) and Bob Other (player 2) take turns, Bob first, so
  // the running numbers of Ann's listing differ from the window's numbers.
  void Prepare(int annGames) {
    std::string games;
    for (int k = 1; k <= annGames; ++k)
      for (bool ann : {false, true}) {
        GameBytesRec g{ann ? "Ann" : "Bob", ann ? "Lane" : "Other", "Pine Valley"};
        g.Month = 6, g.Day = 2 * k - (ann ? 0 : 1), g.Year = 1990, g.Score = 80 + k;
        g.Differential = 7.6 + k;
        games += GameBytes(g);
      }
    ASSERT_TRUE(WriteDataFile(Dir, "golf.gam", games));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", PlayerBytes("Bob", "Other") + PlayerBytes("Ann", "Lane")));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.crs", CourseBytes("Pine Valley", 72.4)));
    ASSERT_TRUE(StartProgram());
    WindowBefore = GameWindowText(Program);
  }

  // L, player 1, from the beginning, on the screen; waits for the first pause.
  bool ListAnnOnScreen() {
    TypeText(Program, "l");
    if (!WaitForText(Program, "(number/A/N):  ") || !WaitForQuiet(Program)) return false;
    TypeText(Program, "1\r");
    if (!WaitForText(Program, "recent games (B/R):  ") || !WaitForQuiet(Program)) return false;
    TypeText(Program, "b");
    if (!WaitForText(Program, "screen or printer (S/P)?  ") || !WaitForQuiet(Program)) return false;
    TypeText(Program, "s");
    return WaitForPage();
  }

  bool WaitForPage() {
    bool shown = WaitUntil(Program, [&] { return PauseShown(Program); });
    WaitForQuiet(Program);
    return shown;
  }

  // The game window shows its own rows again.
  bool WaitForWindowBack() {
    bool back = WaitUntil(Program, [&] { return GameWindowText(Program) == WindowBefore; });
    WaitForQuiet(Program);
    EXPECT_EQ(GameWindowText(Program), WindowBefore);
    return back;
  }

  void ExpectPauseLine() {
    EXPECT_EQ(GameRow(Program, 5), PauseText + std::string(77 - PauseText.size(), ' '));
    for (int column = 11; column <= 23; ++column) {  // "Press any key"
      ScreenCell cell = CellAt(Program, column + 1, 20);
      if (cell.Ch == U' ') continue;  // a blank's intensity does not show
      EXPECT_TRUE(cell.Bold || cell.Foreground == 15) << "column " << column;
    }
    // The listing lines themselves are in low intensity.
    ScreenCell digit = CellAt(Program, 5, 16);
    EXPECT_FALSE(digit.Bold || digit.Foreground == 15);
  }

  // Back at a fresh command prompt that answers keys.
  void ExpectPromptWorks() {
    int column = 0, row = 0;
    CursorAt(Program, column, row);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(CellsText(Program, 2, row, 3), ">  ");
    TypeText(Program, "q");
    EXPECT_TRUE(WaitUntil(Program, [&] { return CellsText(Program, 5, row, 13) == "Quit (Y/N)?  "; }));
    WaitForQuiet(Program);
    TypeText(Program, "n");
    WaitForQuiet(Program, 150);
    EXPECT_TRUE(Running(Program));
  }
};

TEST_F(ListingScreenTest, FourGamesShowOnePageAndOnePauseInHighIntensity) {
  Prepare(4);
  ASSERT_TRUE(ListAnnOnScreen());
  for (int k = 1; k <= 4; ++k) {
    std::string row = GameRow(Program, k);
    EXPECT_EQ(row.substr(0, ListedStart(k).size()), ListedStart(k)) << "row " << k;
    EXPECT_EQ(row.substr(76), " ") << "a game line is 76 columns";
  }
  ExpectPauseLine();
  int column = 0, row = 0;
  CursorAt(Program, column, row);
  EXPECT_EQ(row, 20);

  TypeText(Program, "x");  // exactly four games: this was the only pause
  EXPECT_TRUE(WaitForWindowBack());
  EXPECT_EQ(Program.Bells, 0);
  ExpectPromptWorks();
  EXPECT_EQ(FrameDifferences(Program), "");
}

TEST_F(ListingScreenTest, AFifthGameFillsASecondPageAndPausesAgain) {
  Prepare(5);
  ASSERT_TRUE(ListAnnOnScreen());
  EXPECT_EQ(GameRow(Program, 4).substr(0, ListedStart(4).size()), ListedStart(4));
  TypeText(Program, " ");
  ASSERT_TRUE(WaitUntil(Program, [&] { return GameRow(Program, 1).substr(0, 4) == "   5"; }));
  ASSERT_TRUE(WaitForPage());
  EXPECT_EQ(GameRow(Program, 1).substr(0, ListedStart(5).size()), ListedStart(5));
  for (int k = 2; k <= 4; ++k) EXPECT_EQ(GameRow(Program, k), Filler + " ") << "row " << k;
  ExpectPauseLine();

  TypeText(Program, "x");
  EXPECT_TRUE(WaitForWindowBack());
  EXPECT_EQ(Program.Bells, 0);
  ExpectPromptWorks();
  EXPECT_EQ(FrameDifferences(Program), "");
}

TEST_F(ListingScreenTest, EscAtTheFirstPauseOfNineGamesStopsTheListing) {
  Prepare(9);
  ASSERT_TRUE(ListAnnOnScreen());
  EXPECT_EQ(GameRow(Program, 1).substr(0, ListedStart(1).size()), ListedStart(1));
  TypeChar(Program, 27);
  // Had the listing gone on, the second page would wait at its pause.
  EXPECT_TRUE(WaitForWindowBack());
  EXPECT_FALSE(PauseShown(Program));
  EXPECT_EQ(Program.Bells, 0);
  ExpectPromptWorks();
  EXPECT_EQ(FrameDifferences(Program), "");
}

TEST_F(ListingScreenTest, ACursorKeyAtAPauseGoesOnLikeALetterAndLeavesNothingBehind) {
  Prepare(5);
  std::string playersBefore = CellsText(Program, 2, 3, 53) + CellsText(Program, 2, 4, 53);
  ASSERT_TRUE(ListAnnOnScreen());
  PressKey(Program, VTERM_KEY_DOWN);  // an escape sequence: not taken for Esc
  ASSERT_TRUE(WaitUntil(Program, [&] { return GameRow(Program, 1).substr(0, 4) == "   5"; }));
  ASSERT_TRUE(WaitForPage());
  EXPECT_EQ(GameRow(Program, 2), Filler + " ");
  PressKey(Program, VTERM_KEY_RIGHT);
  EXPECT_TRUE(WaitForWindowBack());
  // A Right left over would have made the course window active; a Down
  // would have scrolled the two-player window or beeped.
  WaitForQuiet(Program, 200);
  EXPECT_EQ(CellsText(Program, 2, 23, 13), "Player window");
  EXPECT_EQ(CellsText(Program, 2, 3, 53) + CellsText(Program, 2, 4, 53), playersBefore);
  EXPECT_EQ(Program.Bells, 0);
  ExpectPromptWorks();
  EXPECT_EQ(Program.Bells, 0);
  EXPECT_EQ(FrameDifferences(Program), "");
}
}  // namespace
