// A deleted game stops counting: through the command loop on real files, a
// player's later games show as not worked out from the delete on, across a
// Quit and a new start and through a journal taken back, and the next
// Update handicaps gives them the figures the remaining games give when
// worked out from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/command_loop.h"
#include "handicap/diff_window.h"
#include "handicap/handicap_rule.h"
#include "store/files/journal.h"
#include "store/files/data_dir.h"
#include "store/files/read_only.h"

namespace {
// Each player's number of games and the one deleted (its ordinal), chosen
// so that the player's count after the delete crosses the rule's steps:
// 5 to 4 (no handicap left), 6 to 5 (the first), 17 to 16 and 18 to 17 (one
// lowest differential fewer), 20 to 19 and 21 to 20 (from 20 games or
// fewer), a delete in the middle, and the last game deleted (nothing later).
struct PlayerCase {
  const char* First;
  const char* Last;
  int Games;
  int Deleted;
};
constexpr PlayerCase Players[] = {
    {"Ann", "Able", 5, 1},  {"Bob", "Best", 6, 1},  {"Cy", "Cole", 17, 1},
    {"Dee", "Dunn", 18, 2}, {"Eve", "Eck", 20, 1},  {"Flo", "Fay", 21, 1},
    {"Gus", "Gill", 22, 11}, {"Hal", "Hope", 21, 21},
};
constexpr int MostGames = 22;

// The club in fresh lists, every game not yet worked out: the players'
// games interleaved by date, with scores drawn the same way each time.
// withoutDeleted leaves out each player's deleted game.
void BuildClub(bool withoutDeleted) {
  InitState();
  for (const PlayerCase& p : Players) AddTestPlayer(p.First, p.Last);
  AddTestCourse("Oak", 70.5);
  std::mt19937 rng(29);
  int day = 0;
  for (int i = 1; i <= MostGames; ++i)
    for (const PlayerCase& p : Players) {
      const int score = 62 + static_cast<int>(rng() % 40);
      ++day;
      if (i > p.Games || (withoutDeleted && i == p.Deleted)) continue;
      AddTestGame(p.First, p.Last, "Oak", 1 + day / 28 % 12, 1 + day % 28, 1990 + day / 336,
                  score, score - 70.5);
    }
}

// A player's games in list order.
std::vector<const GameRec*> GamesOf(const PlayerCase& p) {
  std::vector<const GameRec*> games;
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next)
    if (NameText(g->FirstName) == p.First && NameText(g->LastName) == p.Last) games.push_back(g);
  return games;
}

struct DeleteThenUpdateTest : DataDirTest {
  Bytes Expected;           // golf.gam worked out from scratch on the remaining games
  std::string DeleteKeys;   // each player's deleted game, from the last one up
  std::vector<std::vector<std::pair<int, int>>> Before;  // each player's status, handicap

  void SetUp() override {
    DataDirTest::SetUp();
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", Dir.c_str(), 1);

    BuildClub(true);
    UpdateAllHandicaps(HandicapWindow);
    Expected = GameListImage();

    // The club with every figure true, saved.
    BuildClub(false);
    UpdateAllHandicaps(HandicapWindow);
    std::vector<int> positions;
    for (const PlayerCase& p : Players) {
      const GameRec* deleted = GamesOf(p)[static_cast<std::size_t>(p.Deleted - 1)];
      int pos = 1;
      for (GameRec* g = GameList.Next; g != deleted; g = g->Next) ++pos;
      positions.push_back(pos);
      std::vector<std::pair<int, int>> figures;
      for (const GameRec* g : GamesOf(p)) figures.emplace_back(g->HcpStatus, g->Handicap);
      Before.push_back(figures);
    }
    std::sort(positions.rbegin(), positions.rend());
    for (int pos : positions) DeleteKeys += "dg" + std::to_string(pos) + "\ry";
    PlayersChanged = CoursesChanged = GamesChanged = true;
    ASSERT_TRUE(SavedAll());
  }
  void TearDown() override {
    CloseJournal();
    ReadOnlyView = false;
    DataDirTest::TearDown();
  }

  // Starts as the program does and runs commands until the keys run out.
  void Run(const std::string& keys) {
    InitState();
    Keys.Type(keys);
    StartUp();
    while (!Keys.Empty() && !QuitRequested) CommandStep();
  }

  // Each player's games before the deleted one keep their figures; every
  // later one is as a game just entered.
  void ExpectLaterGamesNotWorkedOut() {
    for (std::size_t i = 0; i < std::size(Players); ++i) {
      const PlayerCase& p = Players[i];
      SCOPED_TRACE(p.First);
      const std::vector<const GameRec*> games = GamesOf(p);
      ASSERT_EQ(games.size(), static_cast<std::size_t>(p.Games - 1));
      for (std::size_t k = 0; k < games.size(); ++k) {
        const std::pair<int, int> now(games[k]->HcpStatus, games[k]->Handicap);
        if (static_cast<int>(k) + 1 < p.Deleted)
          EXPECT_EQ(now, Before[i][k]) << "game " << k + 1;
        else
          EXPECT_EQ(now, std::make_pair(0, 0)) << "game " << k + 1;
      }
    }
  }
};

// "h1\r" to "h8\r": each player by number, in PlayerList order.
std::string EachPlayerByNumber() {
  std::string keys;
  for (std::size_t n = 1; n <= std::size(Players); ++n) keys += "h" + std::to_string(n) + "\r";
  return keys;
}

TEST_F(DeleteThenUpdateTest, AfterQuitAndANewStartTheUpdateWorksOutTheLaterGamesAgain) {
  for (const std::string& update : {std::string("ha\r"), EachPlayerByNumber()}) {
    SCOPED_TRACE(update);
    // The club with every figure true, as SetUp saved it.
    BuildClub(false);
    UpdateAllHandicaps(HandicapWindow);
    PlayersChanged = CoursesChanged = GamesChanged = true;
    ASSERT_TRUE(SavedAll());

    Keys.Bells = 0;
    Run(DeleteKeys + "qy");
    ASSERT_TRUE(QuitRequested);
    EXPECT_EQ(Keys.Bells, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectLaterGamesNotWorkedOut());
    EXPECT_EQ(ReadBytes("golf.gam"), GameListImage());

    Run("");
    ASSERT_NO_FATAL_FAILURE(ExpectLaterGamesNotWorkedOut());
    Keys.Type(update + "qy");
    while (!Keys.Empty() && !QuitRequested) CommandStep();
    ASSERT_TRUE(QuitRequested);
    EXPECT_TRUE(ReadBytes("golf.gam") == Expected);
  }
}

TEST_F(DeleteThenUpdateTest, AJournalTakenBackForgetsTheSameHandicaps) {
  Run(DeleteKeys);
  const Bytes deleted = GameListImage();
  std::vector<std::string> gameRows;
  for (int row = 16; row <= 20; ++row) gameRows.push_back(Row(row));
  CloseJournal();  // as a kill leaves it

  Run("y");
  ASSERT_EQ(GameListImage(), deleted);
  ASSERT_NO_FATAL_FAILURE(ExpectLaterGamesNotWorkedOut());
  for (int row = 16; row <= 20; ++row) EXPECT_EQ(Row(row), gameRows[static_cast<std::size_t>(row - 16)]);
  Keys.Type("ha\rqy");
  while (!Keys.Empty() && !QuitRequested) CommandStep();
  ASSERT_TRUE(QuitRequested);
  EXPECT_TRUE(ReadBytes("golf.gam") == Expected);
}
}  // namespace
