// Row formats, the game line, redraws and the insert and delete rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/console/format.h"
#include "shell/layout.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"
#include "support/fixture.h"
#include "windows/list_windows.h"
#include "windows/scrolling.h"

namespace {
// Checks the text of player, course and game rows and how the three list windows show them and
// follow changes to the lists. Row functions are compared as plain strings first; drawn windows
// are then read back from the screen at fixed positions, on a start screen that SetUp draws for
// each test. The insert and delete tests share the global GameList and GameWindow: a case rebuilds
// them with PlaceGames, changes the list, lets the window rule run and ends in ExpectRedrawn,
// which draws the window itself and so must come last.
class ListWindowsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    DrawStartScreen();
  }
  // Player window row n (1 to 12), 25 columns.
  static std::string PlayerWindowRow(int n) {
    // Rows 7 to 12 go back to the top of the second column: n = 7 is screen row 3 again, from
    // column 29.
    return n <= 6 ? RowSpan(2 + n, 2, 25) : RowSpan(2 + n - 6, 29, 25);
  }
  // One column short of the 23-column pane, which ends at column 78.
  static std::string CourseWindowRow(int n) { return RowSpan(2 + n, 56, 22); }
  static std::string GameWindowRow(int n) { return RowSpan(15 + n, 2, 76); }
};

// The fillers are as wide as the spans read above: 1 + 24, 1 + 21 and 1 + 75 columns.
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
  // An empty first name keeps its separating blank, hence two blanks before Lee.
  EXPECT_EQ(PlayerRow(1, player), "  1.  Lee                ");

  CourseRec course;
  course.Name = MakeName("Oak");
  course.Rating = DoubleToReal48(71.5);
  // Number, name and rating share 22 columns: 5 for the number and 3 for Oak leave a 14-column
  // field for 71.5.
  EXPECT_EQ(CourseRow(2, course), "  2. Oak" + std::string(10, ' ') + "71.5");
  course.Name = MakeName("Abcdefghijkl");
  course.Rating = DoubleToReal48(71.25);
  // 71.25 is exact in binary, so this is a true tie, and it rounds up to 71.3.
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
  // Status 0 shows nothing and 1 a dash, whatever Handicap holds; 2 puts a star after the number
  // and 3 a blank. The line ends in four more blanks.
  for (const Case& c : cases) {
    game.HcpStatus = static_cast<std::uint8_t>(c.Status);
    game.Handicap = static_cast<std::int16_t>(c.Handicap);
    EXPECT_EQ(GameLineText(game).substr(60, 10), std::string(c.Column) + "    ") << c.Status;
  }
  game.HcpStatus = 9;  // never stored: the column is left out
  // 70 columns less the 6 of the handicap column.
  EXPECT_EQ(GameLineText(game).size(), 64u);

  game.HcpStatus = 0;
  game.FirstName = MakeName("Abcdefghijkl");
  game.LastName = MakeName("Mnopqrstuvwx");
  game.CourseName = MakeName("Twelve chars");
  game.Month = 12;
  game.Day = 25;
  // The player's name is cut to 17 columns, 12 + 1 + 4, and 10 + 3 + 17 + 3 + 12 + 4 columns up to
  // the score make 49.
  EXPECT_EQ(GameLineText(game).substr(0, 49),
            "12/25/1988   Abcdefghijkl Mnop   Twelve chars  92");
}

// Numbers and values past the usual widths: a row that fits its pane shows
// whole, a longer one keeps the pane's width.
TEST_F(ListWindowsTest, RowsNeverPassTheirPane) {
  CourseRec course;
  struct CourseCase {
    int Pos;
    const char* Name;
    double Rating;
    std::string Row;
  } courses[] = {
      {999, "Abcdefghijkl", 72.4, "999. Abcdefghijkl 72.4"},
      {1000, "Abcdefghijkl", 72.4, "1000. Abcdefghijkl 72.4"},      // 23: the pane's width
      {12, "Abcdefghijkl", 720, " 12. Abcdefghijkl720.0"},          // the field is filled
      {12, "Abcdefghijkl", -100, " 12. Abcdefghijkl-100.0"},
      {1001, "Abcdefghijkl", -100, "1001. Abcdefghijkl-100."},      // cut at 23
      {32767, "Oak", 1234.5, "32767. Oak" + std::string(8, ' ') + "1234."},
  };
  for (const CourseCase& c : courses) {
    course.Name = MakeName(c.Name);
    course.Rating = DoubleToReal48(c.Rating);
    // The rating's field depends on the name alone, so a long number pushes the row out: 1001
    // gives 6 + 12 + 6 = 24 columns, cut to 23.
    EXPECT_EQ(CourseRow(c.Pos, course), c.Row) << c.Pos << " " << c.Rating;
  }

  GameRec game;
  game.FirstName = MakeName("Ann");
  game.LastName = MakeName("Lee");
  game.CourseName = MakeName("Oak");
  game.Month = 5, game.Day = 3, game.Year = 1988, game.Score = 80;
  // A game row is the number part, 6 columns up to 9999 and 7 from 10000, plus a line of 70, or 71
  // when -640.0 overflows its field. Position 10000 with -640 would need 78 and is cut to 77.
  struct GameCase {
    int Pos;
    double Differential;
    int Length;
  } games[] = {{9999, 7.6, 76}, {10000, 7.6, 77}, {32767, 7.6, 77}, {12, -640, 77}, {10000, -640, 77}};
  for (const GameCase& c : games) {
    game.Differential = DoubleToReal48(c.Differential);
    std::string full = FormatInt(c.Pos, 4) + ". " + GameLineText(game);
    EXPECT_EQ(GameRow(c.Pos, game), full.substr(0, 77)) << c.Pos << " " << c.Differential;
    EXPECT_EQ(GameRow(c.Pos, game).size(), static_cast<std::size_t>(c.Length));
  }
  EXPECT_EQ(GameLineText(game).size(), 71u);  // the printed line stays whole

  PlayerRec player;
  player.FirstName = MakeName("Abcdefghijkl");
  player.LastName = MakeName("Mnopqrstuvwx");
  EXPECT_EQ(PlayerRow(32767, player), "32767. Abcdefghijkl Mnopq");
}

// Windows full of the widest rows stay inside their panes: no row wraps,
// no pane scrolls, the frame around them is untouched.
TEST_F(ListWindowsTest, WidestRowsLeaveTheFrameWhole) {
  // The last letter varies because a duplicate player or course is refused.
  for (int i = 0; i < 12; ++i) AddTestPlayer("Abcdefghijkl", "Mnopqrstuvw" + std::string(1, char('a' + i)));
  for (int i = 0; i < 6; ++i) AddTestCourse("Abcdefghijk" + std::string(1, char('a' + i)), -100);
  for (int i = 0; i < 5; ++i) AddTestGame("Ann", "Lee", "Oak", 5, 3 + i, 1988, 80, -640);
  const std::string frameBefore = Row(9) + Row(14) + Row(15) + Row(21);
  // Numbered as the end of a full list shows them.
  PlayerWindow.FirstPos = 32756;
  // Rows are numbered from FirstPos but taken from Top, so a short list can pose as a long one:
  // twelve rows from 32756 end at 32767, the largest 16-bit value.
  PlayerWindow.Top = RecordAt(PlayerList, 1);
  CourseWindow.FirstPos = 9999;
  CourseWindow.Top = RecordAt(CourseList, 1);
  GameWindow.FirstPos = 9999;
  GameWindow.Top = RecordAt(GameList, 1);
  DrawPlayerWindow(PlayerWindow);
  DrawCourseWindow(CourseWindow);
  DrawGameWindow(GameWindow);
  EXPECT_EQ(Row(9) + Row(14) + Row(15) + Row(21), frameBefore);
  for (int row = 3; row <= 8; ++row) {
    EXPECT_EQ(RowSpan(row, 28, 1), std::string(1, char(179))) << row;
    EXPECT_EQ(RowSpan(row, 55, 1), std::string(1, char(186))) << row;
    EXPECT_EQ(RowSpan(row, 79, 1), std::string(1, char(186))) << row;
    EXPECT_EQ(RowSpan(row, 56, 23), CourseRow(9999 + row - 3, *RecordAt(CourseList, row - 2)));
  }
  for (int n = 1; n <= 5; ++n) {
    // 9999 takes a 6-column prefix and 10000 a 7-column one, so the length comes from the string.
    std::string number = FormatInt(9998 + n, 4) + ". ";
    EXPECT_EQ(GameWindowRow(n).substr(0, number.size()), number) << n;
    EXPECT_EQ(RowSpan(15 + n, 2, 77), GameRow(9998 + n, *RecordAt(GameList, n))) << n;
    EXPECT_EQ(RowSpan(15 + n, 79, 1), std::string(1, char(186))) << n;
  }
  EXPECT_EQ(PlayerWindowRow(12), "32767. Abcdefghijkl Mnopq");
  EXPECT_EQ(Screen.Y1, 10);  // the prompt window is current again

  // Back to short numbers and ratings: nothing of the wide rows is left at
  // the edge.
  for (int n = 1; n <= 6; ++n) RecordAt(CourseList, n)->Rating = DoubleToReal48(72);
  CourseWindow.FirstPos = 1;
  GameWindow.FirstPos = 1;
  DrawCourseWindow(CourseWindow);
  DrawGameWindow(GameWindow);
  // A course row is 22 columns again, so the draw has to blank column 78 itself.
  for (int row = 3; row <= 8; ++row) EXPECT_EQ(RowSpan(row, 78, 1), " ") << row;
  for (int row = 16; row <= 20; ++row) EXPECT_EQ(RowSpan(row, 78, 1), " ") << row;
}

TEST_F(ListWindowsTest, ControlBytesInNamesShowAsPictures) {
  // The literal is split so that the last B does not become part of the hex escape. The name takes
  // 7 cells.
  const std::string odd = "A\x07\x08\x0A\x0D\x1B" "B";
  AddTestPlayer(odd, "Lee");
  AddTestCourse(odd, 72);
  AddTestGame(odd, "Lee", odd, 5, 3, 1988, 80, 8);
  AddTestPlayer("Bob", "Zed");
  FillWindows();
  EXPECT_EQ(PlayerWindowRow(1), "  1. " + odd + " Lee" + std::string(9, ' '));
  EXPECT_EQ(PlayerWindowRow(2), "  2. Bob Zed" + std::string(13, ' '));
  EXPECT_EQ(CourseWindowRow(1), "  1. " + odd + "      72.0");
  // 6 columns of number and 13 of date and gap come first, then the 7 bytes of the name.
  EXPECT_EQ(GameWindowRow(1).substr(19, 10), odd + " Le");
  EXPECT_EQ(GameWindowRow(2), GameFiller);
  EXPECT_EQ(Keys.Bells, 0);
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
  // Leaves the cursor at column 5, which FillWindows has to bring back.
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
  // WindowAfterInsert needs the place the record got.
  return pos;
}

std::vector<std::string> GameRows() {
  std::vector<std::string> rows;
  for (int n = 1; n <= 5; ++n) rows.push_back(ConsoleTest::RowSpan(15 + n, 2, 76));
  return rows;
}

// Days 10, 20, ..., 100 with the game window's first row at firstPos.
void PlaceGames(int firstPos) {
  // Drops the previous case's records. Position p then holds day 10 * p, so firstPos 3 shows days
  // 30 to 70.
  InitState();
  for (int day = 10; day <= 100; day += 10) AddDay(day);
  GameWindow.FirstPos = static_cast<std::int16_t>(firstPos);
  GameWindow.Top = RecordAt(GameList, firstPos);
  DrawGameWindow(GameWindow);
}

// After a rule ran: the window either shows what a fresh redraw shows, or
// was left as it was.
void ExpectRedrawn(const std::vector<std::string>& before, bool redrawn) {
  // Read before the redraw below, which would otherwise hide a rule that failed to draw.
  std::vector<std::string> now = GameRows();
  DrawGameWindow(GameWindow);
  if (redrawn)
    EXPECT_EQ(now, GameRows());
  else
    EXPECT_EQ(now, before);
}

TEST_F(ListWindowsTest, InsertRules) {
  // The window covers positions 3 to 7. Day 75 lands at 8, the row just below, and moves it down
  // to days 40 to 75; day 85 lands at 9 and changes nothing. Day 5 lands at 1, so Top keeps day 30
  // but is now number 4.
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
  // Deleting position 10 with the window there leaves nine records, so Top becomes the list's
  // sentinel.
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
    // Freed only after the rule has run: it is handed the record, and Top may still point at it.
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
