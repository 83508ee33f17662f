// Lists replaced from their sheets in memory: a club's sheets, mended as a
// secretary mends them, give exactly the club those records make when typed
// in from scratch; and every replacement that would leave the club wrong is
// refused, naming the line or the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/add_game.h"
#include "exchange/export_tables.h"
#include "exchange/replace_lists.h"
#include "handicap/diff_window.h"
#include "handicap/handicap_rule.h"
#include "store/files/data_dir.h"
#include "store/lists/lists.h"
#include "support/fixture.h"

namespace {
struct SeasonGame {
  std::string First, Last, Course;
  int Month, Day, Score;
};

// Ann Lee's 9 games and Bob Kay's 6 in May 2026, at Oak and Pine.
std::vector<SeasonGame> SeasonRows() {
  std::vector<SeasonGame> rows;
  for (int i = 0; i < 15; ++i)
    rows.push_back({i % 5 < 3 ? "Ann" : "Bob", i % 5 < 3 ? "Lee" : "Kay", i % 2 ? "Pine" : "Oak",
                    5, 1 + 2 * i, 80 + i * 7 % 13});
  return rows;
}

// The club as the dialogues make it: the players, the courses, each game
// with the differential New game gives it, then Update handicaps for all.
void TypeClub(const char* first, double pine, const std::vector<SeasonGame>& rows) {
  AddTestPlayer(first, "Lee");
  AddTestPlayer("Bob", "Kay");
  AddTestPlayer("Cy", "Moe");
  const CourseRec* oak = AddTestCourse("Oak", 70.5);
  const CourseRec* pineCourse = AddTestCourse("Pine", pine);
  for (const SeasonGame& r : rows) {
    GameRec* game = AddTestGame(r.First, r.Last, r.Course, r.Month, r.Day, 2026, r.Score, 0);
    game->Differential = GameDifferential(game->Score, (r.Course == "Oak" ? oak : pineCourse)->Rating);
  }
  UpdateAllHandicaps(HandicapWindow);
}

// text with `from` put as `to`, where from must be found `times` times.
std::string Mended(std::string text, const std::string& from, const std::string& to, int times) {
  int found = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
    ++found;
  }
  EXPECT_EQ(found, times) << from;
  return text;
}

struct Lists {
  Bytes Images[3];
};
Lists ListImages() { return {{PlayerListImage(), CourseListImage(), GameListImage()}}; }

ReplaceSheets Sheets(const std::string* players, const std::string* courses,
                     const std::string* games) {
  ReplaceSheets sheets;
  const std::string* texts[] = {players, courses, games};
  const char* shown[] = {"players.csv", "courses.csv", "games.csv"};
  for (int list = 0; list < 3; ++list) {
    sheets.Given[list] = texts[list] != nullptr;
    if (sheets.Given[list]) sheets.Text[list] = *texts[list];
    sheets.Shown[list] = shown[list];
  }
  return sheets;
}

// "" when the replacement went through, else its refusal as the mode
// shows it ("games.csv:3: ..." or the game's words).
std::string Replace(const ReplaceSheets& sheets) {
  ReplaceRefusal refusal;
  if (ReplaceLists(sheets, refusal)) return "";
  if (refusal.Sheet < 0) return refusal.Fault.What;
  return sheets.Shown[refusal.Sheet] + ":" + std::to_string(refusal.Fault.Line) + ": " +
         refusal.Fault.What;
}

using ReplaceTest = ConsoleTest;
}  // namespace

TEST_F(ReplaceTest, MendedSheetsMakeTheClubTheirRecordsMakeTypedInAfresh) {
  std::vector<SeasonGame> rows = SeasonRows();
  TypeClub("Ann", 72.3, rows);
  // Bob's figures as an older program could leave them: all stale.
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next)
    if (NameText(g->FirstName) == "Bob") g->HcpStatus = HcpFromFewer, g->Handicap = 99;
  const std::string players = Mended(ExportCsv(ExchangeKind::Players), "\nAnn,Lee\r", "\nAnne,Lee\r", 1);
  const std::string courses = Mended(ExportCsv(ExchangeKind::Courses), "\nPine,72.3\r", "\nPine,71.0\r", 1);
  std::string games = Mended(ExportCsv(ExchangeKind::Games), ",Ann,Lee,", ",Anne,Lee,", 9);
  games = Mended(games, "\n2026-05-01,Anne,Lee,Oak,80,", "\n2026-05-01,Anne,Lee,Oak,95,", 1);
  games = Mended(games, "\n2026-05-07,Bob,Kay,Pine,88,", "\n2026-06-30,Bob,Kay,Pine,88,", 1);
  PlayersChanged = CoursesChanged = GamesChanged = false;
  ASSERT_EQ(Replace(Sheets(&players, &courses, &games)), "");
  EXPECT_TRUE(PlayersChanged && CoursesChanged && GamesChanged);
  const Lists replaced = ListImages();

  ResetLists();
  for (SeasonGame& r : rows) {
    if (r.First == "Ann") r.First = "Anne";
    if (r.Day == 1) r.Score = 95;
    if (r.Day == 7) r.Month = 6, r.Day = 30;
  }
  TypeClub("Anne", 71.0, rows);
  const Lists typed = ListImages();
  for (int list = 0; list < 3; ++list)
    EXPECT_TRUE(replaced.Images[list] == typed.Images[list]) << "list " << list;
  EXPECT_EQ(PlayerCount, 3);
  EXPECT_EQ(GameCount, 15);
}

TEST_F(ReplaceTest, AReplacementThatWouldLeaveTheClubWrongIsRefusedNamingWhere) {
  TypeClub("Ann", 72.3, SeasonRows());
  const std::string players = ExportCsv(ExchangeKind::Players);
  const std::string courses = ExportCsv(ExchangeKind::Courses);
  const std::string games = ExportCsv(ExchangeKind::Games);
  // Di Ray was deleted from the players, and Elm from the courses, after
  // this game: a delete leaves a player's games.
  AddTestGame("Di", "Ray", "Elm", 4, 1, 2026, 90, 19.5);
  const std::string gamesWithDi = ExportCsv(ExchangeKind::Games);
  const std::string withoutAnn = Mended(players, "\nAnn,Lee\r\n", "\n", 1);
  const std::string oaks = Mended(courses, "\nOak,", "\nOaks,", 1);
  const std::string twiceOak = courses + "Oak,71\r\n";
  const std::string badScore = Mended(games, ",Bob,Kay,Oak,84,", ",Bob,Kay,Oak,abc,", 1);
  const std::string byCy = "date,first_name,last_name,course,score\n2026-05-01,Cy,Moe,Oak,90\n"
                           "2026-05-02,Ed,Orr,Oak,90\n";
  struct Case {
    const char* What;
    ReplaceSheets Sheets;
    std::string Refusal;
  } cases[] = {
      {"a bad line", Sheets(&players, &courses, &badScore),
       "games.csv:10: score \"abc\" is not a number"},
      {"a game of the sheet names a player the players sheet lacks",
       Sheets(&withoutAnn, &courses, &games),
       "games.csv:2: player \"Ann Lee\" is not listed (not in players.csv)"},
      {"a game of a player deleted before", Sheets(&players, &courses, &gamesWithDi),
       "games.csv:2: player \"Di Ray\" is not listed (not in players.csv)"},
      {"the same course twice", Sheets(&players, &twiceOak, &games),
       "courses.csv:4: course \"Oak\" is listed already"},
      {"a player of listed games left out", Sheets(&withoutAnn, nullptr, nullptr),
       "the game of \"Ann Lee\" at \"Oak\" on 2026-05-01 would be left naming a player "
       "players.csv does not list (replace the games too)"},
      {"a course of listed games renamed", Sheets(nullptr, &oaks, nullptr),
       "the game of \"Ann Lee\" at \"Oak\" on 2026-05-01 would be left naming a course "
       "courses.csv does not list (replace the games too)"},
      {"games of players not listed", Sheets(nullptr, nullptr, &byCy),
       "games.csv:3: player \"Ed Orr\" is not listed (import the players first)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ResetLists();
    TypeClub("Ann", 72.3, SeasonRows());
    AddTestGame("Di", "Ray", "Elm", 4, 1, 2026, 90, 19.5);
    EXPECT_EQ(Replace(c.Sheets), c.Refusal);
  }
}

TEST_F(ReplaceTest, GamesKeptInPlaceAreSavedOnlyWhenTheirFiguresChange) {
  // Di Ray's game names a player and a course long gone: it stays, as a
  // replacement of the players or courses leaves it as it was.
  TypeClub("Ann", 72.3, SeasonRows());
  AddTestGame("Di", "Ray", "Elm", 4, 1, 2026, 90, 19.5, HcpFromFewer, 7);
  PlayersChanged = CoursesChanged = GamesChanged = false;
  const Bytes games = GameListImage();
  const std::string players = ExportCsv(ExchangeKind::Players) + "Eve,Nye\r\n";
  ASSERT_EQ(Replace(Sheets(&players, nullptr, nullptr)), "");
  EXPECT_EQ(PlayerCount, 4);
  EXPECT_TRUE(PlayersChanged);
  EXPECT_FALSE(CoursesChanged || GamesChanged);
  EXPECT_TRUE(GameListImage() == games);

  // Stale figures are worked out again, and then the games are saved too.
  GameList.Prev->Prev->HcpStatus = HcpNotComputed;
  PlayersChanged = false;
  const std::string courses = ExportCsv(ExchangeKind::Courses);
  ASSERT_EQ(Replace(Sheets(nullptr, &courses, nullptr)), "");
  EXPECT_TRUE(CoursesChanged && GamesChanged);
  EXPECT_FALSE(PlayersChanged);
  EXPECT_TRUE(GameListImage() == games);
}
