// The Update handicaps dialogue through the queued-keys back end: its
// answers, its messages and the game window redrawn with the new handicaps.
#include "handicap/update_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "windows/list_windows.h"
#include "shell/console/format.h"

namespace {
const std::string Prompt = "Player to update, all players, or none (number/A/N):  ";

std::string Padded(const std::string& text) { return text + std::string(77 - text.size(), ' '); }

struct UpdateCommandTest : ConsoleTest {
  std::vector<GameRec*> Ann, Bob;

  // Ann Lee and Bob Ray with five uncomputed games each, Ann's first, so the
  // game window shows Ann's five; the window is placed but not drawn.
  void SetUp() override {
    ConsoleTest::SetUp();
    DrawStartScreen();
    Ann.clear();  // SetUp runs again between the cases of a table
    Bob.clear();
    Keys.Keys.clear();
    Keys.Bells = Keys.ReadsPastEnd = 0;
    const double ann[] = {12.3, 8.7, 15.1, 10.0, 9.4};
    for (int i = 0; i < 5; ++i) {
      Ann.push_back(AddTestGame("Ann", "Lee", "Oak", 3, 1 + i, 1990, 85, ann[i]));
      Bob.push_back(AddTestGame("Bob", "Ray", "Oak", 3, 1 + i, 1991, 85, 10.0));
    }
    GameWindow.FirstPos = 1;
    GameWindow.Top = GameList.Next;
  }

  void AddPlayers() {
    AddTestPlayer("Ann", "Lee");
    AddTestPlayer("Bob", "Ray");
  }

  static bool Uncomputed(const std::vector<GameRec*>& games) {
    for (const GameRec* g : games)
      if (g->HcpStatus != 0) return false;
    return true;
  }

  // Rows 16 to 20 hold the game window: blank until it is drawn.
  static bool GameWindowBlank() {
    for (int row = 16; row <= 20; ++row)
      if (RowSpan(row, 2, 77) != std::string(77, ' ')) return false;
    return true;
  }

  // The window shows games 1 to 5 as they stand now.
  static void ExpectGameWindowShowsGames() {
    GameRec* game = GameList.Next;
    for (int row = 16; row <= 20; ++row, game = game->Next)
      EXPECT_EQ(RowSpan(row, 2, 76), FormatInt(row - 15, 4) + ". " + GameLineText(*game)) << row;
  }
};

TEST_F(UpdateCommandTest, NoPlayers) {
  UpdateHandicapsCommand();
  EXPECT_EQ(PromptRow(1), Padded("Player list empty"));
  EXPECT_EQ(PromptRow(2), Padded(""));
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(Keys.ReadsPastEnd, 0);  // no prompt waited for an answer
  EXPECT_TRUE(GameWindowBlank());
  EXPECT_TRUE(Uncomputed(Ann));
}

TEST_F(UpdateCommandTest, EscEndsAtOnce) {
  AddPlayers();
  Keys.Type("1\x1b");
  UpdateHandicapsCommand();
  EXPECT_EQ(PromptRow(1), Padded(Prompt + "1"));
  EXPECT_EQ(PromptRow(2), Padded(""));
  EXPECT_TRUE(Keys.Empty());
  EXPECT_EQ(Keys.ReadsPastEnd, 0);
  EXPECT_EQ(Keys.Bells, 0);
  EXPECT_TRUE(Uncomputed(Ann) && Uncomputed(Bob));
  EXPECT_FALSE(GamesChanged);
  EXPECT_TRUE(GameWindowBlank());
}

TEST_F(UpdateCommandTest, NoneOnlyRedraws) {
  for (const char* answer : {"N\r", "n\r"}) {
    SCOPED_TRACE(answer);
    AddPlayers();
    Keys.Type(answer);
    UpdateHandicapsCommand();
    EXPECT_EQ(PromptRow(1), Padded(Prompt + answer[0]));
    EXPECT_EQ(PromptRow(2), Padded(""));
    EXPECT_EQ(Keys.Bells, 0);
    EXPECT_TRUE(Uncomputed(Ann) && Uncomputed(Bob));
    EXPECT_FALSE(GamesChanged);
    ExpectGameWindowShowsGames();
    TearDown();
    SetUp();
  }
}

TEST_F(UpdateCommandTest, AllPlayersShowTheirNewHandicaps) {
  AddPlayers();
  Keys.Type("a\r");
  UpdateHandicapsCommand();
  EXPECT_EQ(PromptRow(1), Padded(Prompt + "a"));
  EXPECT_EQ(PromptRow(2), Padded("Wait ... "));
  EXPECT_EQ(PromptRow(3), Padded(""));
  EXPECT_EQ(Keys.Bells, 0);
  EXPECT_EQ(Ann[3]->HcpStatus, 1);
  EXPECT_EQ(Ann[4]->HcpStatus, 2);
  EXPECT_EQ(Ann[4]->Handicap, 8);
  EXPECT_EQ(Bob[4]->HcpStatus, 2);
  EXPECT_EQ(Bob[4]->Handicap, 10);  // 10.0 x 0.96 = 9.6
  EXPECT_TRUE(GamesChanged);
  ExpectGameWindowShowsGames();
  EXPECT_EQ(RowSpan(19, 68, 6), "    - ");  // game 4: too few games
  EXPECT_EQ(RowSpan(20, 68, 6), "    8*");  // game 5
}

TEST_F(UpdateCommandTest, OnePlayerByNumber) {
  AddPlayers();
  Keys.Type("2\r");
  UpdateHandicapsCommand();
  EXPECT_EQ(PromptRow(2), Padded("Wait ... "));
  EXPECT_TRUE(Uncomputed(Ann));
  EXPECT_EQ(Bob[4]->Handicap, 10);
  ExpectGameWindowShowsGames();
}

TEST_F(UpdateCommandTest, OtherAnswersBeepAndAskAgain) {
  AddPlayers();
  Keys.Type("\r");
  Keys.Type("x\r");
  Keys.Type("AA\r");
  Keys.Type("   N  \r");  // blanks trimmed by the line editor
  UpdateHandicapsCommand();
  EXPECT_EQ(Keys.Bells, 3);
  // The prompt again on each next line; the window has scrolled the first away.
  EXPECT_EQ(PromptRow(1), Padded(Prompt + "x"));
  EXPECT_EQ(PromptRow(2), Padded(Prompt + "AA"));
  EXPECT_EQ(PromptRow(3), Padded(Prompt + "   N  "));
  EXPECT_EQ(PromptRow(4), Padded(""));
  EXPECT_TRUE(Uncomputed(Ann) && Uncomputed(Bob));
  ExpectGameWindowShowsGames();
}

TEST_F(UpdateCommandTest, NumberOutOfRange) {
  for (const char* answer : {"0", "-3", "3", "70000", "$FFFF"}) {
    SCOPED_TRACE(answer);
    AddPlayers();
    Keys.Type(std::string(answer) + "\r");
    UpdateHandicapsCommand();
    EXPECT_EQ(PromptRow(1), Padded(Prompt + answer));
    EXPECT_EQ(PromptRow(2), Padded("Wait ... "));
    EXPECT_EQ(PromptRow(3), Padded("Player number out of range"));
    EXPECT_EQ(PromptRow(4), Padded(""));
    EXPECT_EQ(Keys.Bells, 1);
    EXPECT_TRUE(Uncomputed(Ann) && Uncomputed(Bob));
    EXPECT_FALSE(GamesChanged);
    ExpectGameWindowShowsGames();
    TearDown();
    SetUp();
  }
}
}  // namespace
