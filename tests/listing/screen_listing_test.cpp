// The List games command on the screen: the dialogue's questions, the pages
// in the game window, the pauses and the game window drawn back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/list_games.h"
#include "shell/keyboard.h"
#include "shell/layout.h"
#include "support/fixture.h"
#include "windows/list_windows.h"
#include "windows/scrolling.h"

namespace {
constexpr int GameTop = 16;  // screen rows 16 to 20, columns 2 to 78
const std::string PauseText = "          Press any key  ";
const std::string Filler = " " + std::string(75, '.');

// The 76 listing columns of the game window's five rows.
using GamePage = std::vector<std::string>;

GamePage GameWindowRows() {
  GamePage rows;
  for (int row = GameTop; row < GameTop + 5; ++row) rows.push_back(ConsoleTest::RowSpan(row, 2, 76));
  return rows;
}

// Queued keys that also note the game window whenever a key is read at a
// pause, since the window is drawn back once the listing ends.
struct PauseWatcher : QueuedKeys {
  std::vector<GamePage> Pauses;
  std::vector<bool> PauseBright;
  int ReadKey() override {
    if (ConsoleTest::RowSpan(GameTop + 4, 2, 76).starts_with(PauseText)) {
      Pauses.push_back(GameWindowRows());
      PauseBright.push_back(ConsoleTest::AttrAt(12, GameTop + 4) == AttrWhite &&
                            ConsoleTest::AttrAt(2, GameTop) == AttrGrey);
    }
    return QueuedKeys::ReadKey();
  }
};

std::string Listed(int number, const GameRec* game) {
  std::string text = std::to_string(number);
  return std::string(4 - text.size(), ' ') + text + ". " + GameLineText(*game);
}

struct ScreenListingTest : ConsoleTest {
  PauseWatcher Watch;
  std::vector<GameRec*> AnnGames;

  void SetUp() override {
    ConsoleTest::SetUp();
    UseConsoleBackEnd(&Watch);
    AddPlayersAndCourse();
  }

  // Clean state for the next case of a table.
  void Restart() {
    InitState();
    ResetConsole();
    Watch = PauseWatcher{};
    AnnGames.clear();
    AddPlayersAndCourse();
  }

  void AddPlayersAndCourse() {
    AddTestPlayer("Ann", "Lee");  // player 1
    AddTestPlayer("Bob", "Ray");  // player 2, no games unless a test adds some
    AddTestPlayer("Cy", "Tan");   // player 3
    AddTestCourse("Oak Hill", 70.5);
  }

  // Ann's games on March 1, 2, ... of 2024, and one of Cy's between each.
  void AddAnnGames(int count) {
    for (int day = 1; day <= count; ++day) {
      AnnGames.push_back(AddTestGame("Ann", "Lee", "Oak Hill", 3, day, 2024, 80 + day, 9.5 + day));
      AddTestGame("Cy", "Tan", "Oak Hill", 3, day, 2024, 90, 19.5);
    }
  }

  // The start screen with the lists placed, then the command with keys.
  void RunCommand(const std::string& typed) {
    DrawStartScreen();
    FillWindows();
    Before = GameWindowRows();
    Watch.Type(typed);
    ListGamesCommand();
  }
  GamePage Before;
};

TEST_F(ScreenListingTest, FourGamesMakeOnePageWithOneBrightPause) {
  AddAnnGames(4);
  RunCommand("1\rBSx");
  ASSERT_EQ(Watch.Pauses.size(), 1u);
  const GamePage& page = Watch.Pauses[0];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(page[i], Listed(i + 1, AnnGames[i]));
  EXPECT_EQ(page[4], PauseText + std::string(76 - PauseText.size(), ' '));
  EXPECT_TRUE(Watch.PauseBright[0]);
  EXPECT_TRUE(Watch.Empty());
  EXPECT_EQ(Watch.ReadsPastEnd, 0);
  EXPECT_EQ(Watch.Bells, 0);
  EXPECT_EQ(GameWindowRows(), Before);  // the game window is drawn back
}

TEST_F(ScreenListingTest, FifthGameStandsOnASecondPageFilledWithDots) {
  AddAnnGames(5);
  RunCommand("1\rbsxy");
  ASSERT_EQ(Watch.Pauses.size(), 2u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Watch.Pauses[0][i], Listed(i + 1, AnnGames[i]));
  const GamePage& second = Watch.Pauses[1];
  EXPECT_EQ(second[0], Listed(5, AnnGames[4]));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(second[i], Filler);
  EXPECT_TRUE(second[4].starts_with(PauseText));
  EXPECT_TRUE(Watch.PauseBright[1]);
  EXPECT_TRUE(Watch.Empty());
  EXPECT_EQ(Watch.ReadsPastEnd, 0);
  EXPECT_EQ(GameWindowRows(), Before);
}

TEST_F(ScreenListingTest, EscAtTheFirstPauseStopsTheListing) {
  AddAnnGames(9);
  RunCommand("1\rBS\x1b");
  EXPECT_EQ(Watch.Pauses.size(), 1u);
  EXPECT_EQ(Watch.ReadsPastEnd, 0);  // no second pause waited for a key
  EXPECT_EQ(GameWindowRows(), Before);
  EXPECT_NE(Before[0], Listed(1, AnnGames[0]));  // the window shows the latest games
}

TEST_F(ScreenListingTest, CursorKeyAtAPauseContinuesLikeALetterAndLeavesNothing) {
  AddAnnGames(9);
  std::int16_t firstBefore = 0;
  DrawStartScreen();
  FillWindows();
  firstBefore = GameWindow.FirstPos;
  Before = GameWindowRows();
  Watch.Type("1\rBS");
  Watch.Extended(ScanDown);
  Watch.Extended(ScanPgUp);
  Watch.Extended(ScanHome);
  Watch.Type("z");
  ListGamesCommand();
  ASSERT_EQ(Watch.Pauses.size(), 3u);
  EXPECT_EQ(Watch.Pauses[1][0], Listed(5, AnnGames[4]));
  EXPECT_EQ(Watch.Pauses[1][3], Listed(8, AnnGames[7]));
  EXPECT_EQ(Watch.Pauses[2][0], Listed(9, AnnGames[8]));
  EXPECT_EQ(Watch.Pauses[2][1], Filler);
  EXPECT_EQ(ReadRawKey(), 'z');  // no scan code was left over
  EXPECT_EQ(Watch.Bells, 0);
  EXPECT_EQ(GameWindow.FirstPos, firstBefore);  // nothing scrolled
  EXPECT_EQ(GameWindowRows(), Before);
}

TEST_F(ScreenListingTest, PlayerWithoutListedGamesShowsNothing) {
  AddAnnGames(3);
  RunCommand("2\rBS");
  EXPECT_TRUE(Watch.Pauses.empty());
  EXPECT_EQ(Watch.ReadsPastEnd, 0);
  EXPECT_EQ(Watch.Bells, 0);
  EXPECT_EQ(GameWindowRows(), Before);
}

TEST_F(ScreenListingTest, RecentGamesStartAtTheGivenDate) {
  AddAnnGames(9);
  RunCommand("1\rR3\r5\r2024\rSxy");
  ASSERT_EQ(Watch.Pauses.size(), 2u);
  EXPECT_EQ(Watch.Pauses[0][0], Listed(1, AnnGames[4]));  // the game of March 5
  EXPECT_EQ(Watch.Pauses[0][3], Listed(4, AnnGames[7]));
  EXPECT_EQ(Watch.Pauses[1][0], Listed(5, AnnGames[8]));
  EXPECT_EQ(Watch.ReadsPastEnd, 0);
}

TEST_F(ScreenListingTest, RecentGamesAfterTheLastGameShowNothing) {
  AddAnnGames(9);
  RunCommand("1\rr3\r10\r2024\rS");
  EXPECT_TRUE(Watch.Pauses.empty());
  EXPECT_EQ(Watch.ReadsPastEnd, 0);
  EXPECT_EQ(GameWindowRows(), Before);
}

// The dialogue before anything is listed: each case ends the command where
// the description says, with the bells and the last question shown.
TEST_F(ScreenListingTest, DialogueEndsOrAsksAgain) {
  struct Case {
    const char* Typed;
    int Bells;
    std::vector<std::string> Prompt;  // the prompt window's rows, trimmed
  } cases[] = {
      {"0\r", 1, {"Player to display, all players, or none (number/A/N):  0", "Player number out of range"}},
      {"4\r", 1, {"Player to display, all players, or none (number/A/N):  4", "Player number out of range"}},
      {"n\r", 0, {"Player to display, all players, or none (number/A/N):  n", ""}},
      {"x\rN\r", 1,
       {"Player to display, all players, or none (number/A/N):  x",
        "Player to display, all players, or none (number/A/N):  N", ""}},
      {"\r\x1b", 1,
       {"Player to display, all players, or none (number/A/N):", 
        "Player to display, all players, or none (number/A/N):", ""}},
      {"1\rqB\x1b", 1,
       {"From beginning of list or recent games (B/R):",
        "From beginning of list or recent games (B/R):", "Display on screen or printer (S/P)?", ""}},
      {"a\rBxc", 1,
       {"From beginning of list or recent games (B/R):", "List to printer or cancel (P/C)?",
        "List to printer or cancel (P/C)?", ""}},
      {"1\rR\x1b", 0, {"From beginning of list or recent games (B/R):", "Date", "Month:", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Restart();
    AddAnnGames(2);
    RunCommand(c.Typed);
    EXPECT_EQ(Watch.Bells, c.Bells);
    EXPECT_EQ(Watch.ReadsPastEnd, 0);
    EXPECT_TRUE(Watch.Pauses.empty());
    for (std::size_t i = 0; i < c.Prompt.size(); ++i) {
      std::string row = PromptRow(static_cast<int>(i) + 1);
      row.erase(row.find_last_not_of(' ') + 1);
      EXPECT_EQ(row, c.Prompt[i]) << "prompt row " << i + 1;
    }
    EXPECT_FALSE(GamesChanged || PlayersChanged || CoursesChanged);
  }
}
}  // namespace
