// Row formats, the game line, redraws and the insert and delete rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/layout.h"
#include "store/lists.h"
#include "store/ring.h"
#include "support/fixture.h"
#include "windows/list_windows.h"
#include "windows/scrolling.h"

namespace {
class ListWindowsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    DrawStartScreen();
  }
  // Player window row n (1 to 12), 25 columns.
  static std::string PlayerWindowRow(int n) {
    return n <= 6 ? RowSpan(2 + n, 2, 25) : RowSpan(2 + n - 6, 29, 25);
  }
  static std::string CourseWindowRow(int n) { return RowSpan(2 + n, 56, 22); }
  static std::string GameWindowRow(int n) { return RowSpan(15 + n, 2, 76); }
};

const std::string PlayerFiller = " " + std::string(24, '.');
const std::string CourseFiller = " " + std::string(21, '.');
const std::string GameFiller = " " + std::string(75, '.');

TEST_F(ListWindowsTest, RowFormats) {
  PlayerRec player;
  player.FirstName = MakeName("John");
  player.LastName = MakeName("Smith");
  EXPECT_EQ(PlayerRow(3, player), "  3. John Smith          ");
  player.FirstName = MakeName("Abcdefghijkl");
  player.LastName = MakeName("Mnopqrstuvwx");
  EXPECT_EQ(PlayerRow(12, player), " 12. Abcdefghijkl Mnopqrs");  // no blank at the end
  player.FirstName = MakeName("");
  player.LastName = MakeName("Lee");
  EXPECT_EQ(PlayerRow(1, player), "  1.  Lee                ");

  CourseRec course;
  course.Name = MakeName("Oak");
  course.Rating = DoubleToReal48(71.5);
  EXPECT_EQ(CourseRow(2, course), "  2. Oak" + std::string(10, ' ') + "71.5");
  course.Name = MakeName("Abcdefghijkl");
  course.Rating = DoubleToReal48(71.25);
  EXPECT_EQ(CourseRow(2, course), "  2. Abcdefghijkl 71.3");  // a 5-column field
  course.Name = MakeName("X");
  course.Rating = DoubleToReal48(-3);
  EXPECT_EQ(CourseRow(104, course), "104. X" + std::string(12, ' ') + "-3.0");  // a 16-column field
  EXPECT_EQ(CourseRow(104, course).size(), 22u);
}

TEST_F(ListWindowsTest, GameLineColumns) {
  GameRec game;
  game.FirstName = MakeName("John");
  game.LastName = MakeName("Smith");
  game.CourseName = MakeName("Pine Valley");
  game.Month = 5;
  game.Day = 3;
  game.Year = 1988;
  game.Score = 92;
  game.Differential = DoubleToReal48(19.6);
  game.Handicap = 18;
  game.HcpStatus = 2;
  const std::string line = GameLineText(game);
  ASSERT_EQ(line.size(), 70u);
  EXPECT_EQ(line, " 5/ 3/1988   John Smith          Pine Valley   92     19.6     18*    ");

  struct Case {
    int Status;
    int Handicap;
    const char* Column;  // columns 61-66
  } cases[] = {{0, 7, "      "}, {1, 7, "    - "}, {2, -3, "   -3*"}, {3, 12, "   12 "}};
  for (const Case& c : cases) {
    game.HcpStatus = static_cast<std::uint8_t>(c.Status);
    game.Handicap = static_cast<std::int16_t>(c.Handicap);
    EXPECT_EQ(GameLineText(game).substr(60, 10), std::string(c.Column) + "    ") << c.Status;
  }
  game.HcpStatus = 9;  // never stored: the column is left out
  EXPECT_EQ(GameLineText(game).size(), 64u);

  game.HcpStatus = 0;
  game.FirstName = MakeName("Abcdefghijkl");
  game.LastName = MakeName("Mnopqrstuvwx");
  game.CourseName = MakeName("Twelve chars");
  game.Month = 12;
  game.Day = 25;
  EXPECT_EQ(GameLineText(game).substr(0, 49),
            "12/25/1988   Abcdefghijkl Mnop   Twelve chars  92");
}

TEST_F(ListWindowsTest, EmptyListsShowFillerRowsOnly) {
  FillWindows();
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(PlayerWindowRow(n), PlayerFiller) << n;
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(CourseWindowRow(n), CourseFiller) << n;
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(GameWindowRow(n), GameFiller) << n;
  EXPECT_EQ(PlayerWindow.LastPos, 0);
  EXPECT_EQ(GameWindow.LastPos, 0);
  // The prompt window is current again, its cursor where it was.
  EXPECT_EQ(Screen.X1, 2);
  EXPECT_EQ(Screen.Y1, 10);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ListWindowsTest, PlayerWindowRunsDownTwoColumnsOfSix) {
  for (int i = 1; i <= 13; ++i) AddTestPlayer("P", std::string(1, char('A' + i - 1)));
  WriteText("half");
  FillWindows();
  EXPECT_EQ(PlayerWindowRow(1), "  1. P A" + std::string(17, ' '));
  EXPECT_EQ(PlayerWindowRow(6), "  6. P F" + std::string(17, ' '));
  EXPECT_EQ(PlayerWindowRow(7), "  7. P G" + std::string(17, ' '));
  EXPECT_EQ(PlayerWindowRow(12), " 12. P L" + std::string(17, ' '));
  EXPECT_EQ(PlayerWindow.LastPos, 12);  // the 13th is not shown
  EXPECT_EQ(RowSpan(9, 1, 3), std::string(1, char(204)) + std::string(2, char(205)));
  EXPECT_EQ(CursorColumn(), 5);
  EXPECT_EQ(PromptRow(1).substr(0, 5), "half ");
}

// Games numbered by their day, for the insert and delete rules.
std::int16_t AddDay(int day) {
  auto* game = new GameRec;
  game->Year = 2000;
  game->Month = 1;
  game->Day = static_cast<std::int16_t>(day);
  std::int16_t pos = 0;
  InsertGame(game, pos);
  ++GameCount;
  return pos;
}

std::vector<std::string> GameRows() {
  std::vector<std::string> rows;
  for (int n = 1; n <= 5; ++n) rows.push_back(ConsoleTest::RowSpan(15 + n, 2, 76));
  return rows;
}

// Days 10, 20, ..., 100 with the game window's first row at firstPos.
void PlaceGames(int firstPos) {
  InitState();
  for (int day = 10; day <= 100; day += 10) AddDay(day);
  GameWindow.FirstPos = static_cast<std::int16_t>(firstPos);
  GameWindow.Top = RecordAt(GameList, firstPos);
  DrawGameWindow(GameWindow);
}

// After a rule ran: the window either shows what a fresh redraw shows, or
// was left as it was.
void ExpectRedrawn(const std::vector<std::string>& before, bool redrawn) {
  std::vector<std::string> now = GameRows();
  DrawGameWindow(GameWindow);
  if (redrawn)
    EXPECT_EQ(now, GameRows());
  else
    EXPECT_EQ(now, before);
}

TEST_F(ListWindowsTest, InsertRules) {
  struct Case {
    const char* Title;
    int FirstPos;
    int NewDay;
    int ExpectFirstPos;
    int ExpectTopDay;
    bool Redrawn;
  } cases[] = {
      {"at the first row becomes Top", 3, 25, 3, 25, true},
      {"above the window renumbers", 3, 5, 4, 30, true},
      {"just below a full window moves it down", 3, 75, 4, 40, true},
      {"two below leaves the window", 3, 85, 3, 30, false},
      {"inside the window redraws", 3, 45, 3, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    PlaceGames(c.FirstPos);
    std::vector<std::string> before = GameRows();
    WindowAfterInsert(GameWindow, AddDay(c.NewDay));
    EXPECT_EQ(GameWindow.FirstPos, c.ExpectFirstPos);
    EXPECT_EQ(GameWindow.Top->Day, c.ExpectTopDay);
    EXPECT_EQ(GameWindow.Top, RecordAt(GameList, GameWindow.FirstPos));
    ExpectRedrawn(before, c.Redrawn);
  }
}

TEST_F(ListWindowsTest, DeleteRules) {
  struct Case {
    const char* Title;
    int FirstPos;
    int DeletePos;
    int ExpectFirstPos;
    int ExpectTopDay;  // 0: the sentinel
    bool Redrawn;
  } cases[] = {
      {"first row: the successor takes it", 3, 3, 3, 40, true},
      {"above: numbers one lower", 3, 1, 2, 30, true},
      {"inside redraws", 3, 5, 3, 30, true},
      {"below leaves the window", 3, 9, 3, 30, false},
      {"the last record on the first row", 10, 10, 10, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    PlaceGames(c.FirstPos);
    std::vector<std::string> before = GameRows();
    GameRec* removed = RecordAt(GameList, c.DeletePos);
    Unlink(removed);
    --GameCount;
    WindowAfterDelete(GameWindow, static_cast<std::int16_t>(c.DeletePos), removed);
    delete removed;
    EXPECT_EQ(GameWindow.FirstPos, c.ExpectFirstPos);
    EXPECT_EQ(GameWindow.Top, RecordAt(GameList, GameWindow.FirstPos));
    if (c.ExpectTopDay) {
      EXPECT_EQ(GameWindow.Top->Day, c.ExpectTopDay);
    }
    ExpectRedrawn(before, c.Redrawn);
  }
}
}  // namespace
