// Lists far longer than the windows, with numbers and values as wide as a
// data file can hold: every row stays inside its pane at both ends of each
// list, and the frame around the panes stays whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data_files.h"
#include "screen_cells.h"
#include "session_fixture.h"

namespace {
using namespace data_files;

constexpr int PlayerStep = 6, CourseStep = 6, GameStep = 5;

// Where End puts a window's first row, by the scroll rules: the last page
// that still shows a record, in whole steps from the first row.
int FirstAfterEnd(int first, int count, int step) {
  int n = count - first + 1, q = n / step;
  if (n % step == 0) --q;
  return first + step * q;
}

std::string Cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text + std::string(width - text.size(), ' ');
}

// Game n of the prepared files: one a day, in list order.
GameBytesRec GameNumber(int n, int count) {
  GameBytesRec g{"Ann", "Lee", "Twelve chars"};
  int i = n - 1;
  g.Month = 1 + i / 28 % 12, g.Day = 1 + i % 28, g.Year = 1950 + i / 336;
  g.Score = 70 + i % 40;
  g.Differential = g.Score - 71.5;
  if (n >= count - 1) g.Differential = g.Score - 720.0;  // a course rated 720 by a slip
  return g;
}

// The game window's row for game n: number, then the 70-column game line.
std::string GameRowText(int n, int count) {
  GameBytesRec g = GameNumber(n, count);
  char line[160];
  std::snprintf(line, sizeof line, "%2d/%2d/%4d   %-20s%-12s%4d    %5.1f          ", g.Month,
                g.Day, g.Year, "Ann Lee", "Twelve chars", g.Score, g.Differential);
  return Numbered(n, 4) + ". " + line;
}

std::string CourseName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "Links%07d", n);  // 12 characters
  return name;
}
double CourseRating(int n, int count) {
  if (n == count) return -100;
  if (n == count - 1 || n == 999) return 720;
  return 72.5;
}
std::string CourseRowText(int n, int count) {
  char rating[16];
  std::snprintf(rating, sizeof rating, "%5.1f", CourseRating(n, count));
  return Numbered(n, 3) + ". " + CourseName(n) + rating;
}

std::string PlayerLast(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "Lastnam%05d", n);
  return name;
}
std::string PlayerRowText(int n) {
  return Numbered(n, 3) + ". Christopher " + PlayerLast(n);
}

struct BigListsTest : SessionTest {
  void WriteGames(int count) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * 64);
    for (int n = 1; n <= count; ++n) bytes += GameBytes(GameNumber(n, count));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.gam", bytes));
  }
  void WriteCourses(int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += CourseBytes(CourseName(n), CourseRating(n, count));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.crs", bytes));
  }
  void WritePlayers(int count) {
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += PlayerBytes("Christopher", PlayerLast(n));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", bytes));
  }

  // The game window's five rows, 77 columns each, and what they should be
  // with the window's first row at first.
  std::string ShownGames() {
    std::string rows;
    for (int k = 1; k <= 5; ++k) rows += CellsText(Program, 2, 15 + k, 77) + "\n";
    return rows;
  }
  static std::string ExpectedGames(int first, int count) {
    std::string rows;
    for (int n = first; n < first + 5; ++n)
      rows += (n <= count ? Cut(GameRowText(n, count), 77) : Cut(" " + std::string(75, '.'), 77)) + "\n";
    return rows;
  }
  std::string ShownCourses() {
    std::string rows;
    for (int k = 1; k <= 6; ++k) rows += CellsText(Program, 56, 2 + k, 23) + "\n";
    return rows;
  }
  static std::string ExpectedCourses(int first, int count) {
    std::string rows;
    for (int n = first; n < first + 6; ++n)
      rows += (n <= count ? Cut(CourseRowText(n, count), 23) : Cut(" " + std::string(21, '.'), 23)) + "\n";
    return rows;
  }
  std::string ShownPlayers() {
    std::string rows;
    for (int k = 1; k <= 12; ++k)
      rows += CellsText(Program, k <= 6 ? 2 : 29, 2 + (k <= 6 ? k : k - 6), 26) + "\n";
    return rows;
  }
  static std::string ExpectedPlayers(int first, int count) {
    std::string rows;
    for (int n = first; n < first + 12; ++n)
      rows += (n <= count ? Cut(Cut(PlayerRowText(n), 25), 26) : Cut(" " + std::string(24, '.'), 26)) + "\n";
    return rows;
  }

  // Presses key and waits until shown() gives want; then the frame must be
  // whole and no bell may have rung.
  void ScrollTo(VTermKey key, const std::function<std::string()>& shown, const std::string& want) {
    int bells = Program.Bells;
    PressKey(Program, key);
    WaitUntil(Program, [&] { return shown() == want; });
    WaitForQuiet(Program);
    EXPECT_EQ(shown(), want);
    EXPECT_EQ(FrameDifferences(Program), "");
    EXPECT_EQ(Program.Bells, bells);
  }
  void Choose(VTermKey key, const char* title) {
    PressKey(Program, key);
    ASSERT_TRUE(WaitUntil(Program, [&] { return CellsText(Program, 2, 23, 13) == title; }));
  }
};

TEST_F(BigListsTest, GamesPastTenThousandAndAtTheMostThereCanBe) {
  for (int count : {10001, 32767}) {
    SCOPED_TRACE(count);
    EndSession(Program);
    WriteGames(count);
    ASSERT_TRUE(StartProgram());
    // The four most recent games and a filler row below them.
    EXPECT_EQ(ShownGames(), ExpectedGames(count - 3, count));
    EXPECT_EQ(FrameDifferences(Program), "");
    Choose(VTERM_KEY_LEFT, " Game window ");
    auto shown = [&] { return ShownGames(); };
    ScrollTo(VTERM_KEY_UP, shown, ExpectedGames(count - 4, count));
    ScrollTo(VTERM_KEY_PAGEUP, shown, ExpectedGames(count - 9, count));
    ScrollTo(VTERM_KEY_HOME, shown, ExpectedGames(1, count));
    ScrollTo(VTERM_KEY_END, shown, ExpectedGames(FirstAfterEnd(1, count, GameStep), count));
    ScrollTo(VTERM_KEY_HOME, shown, ExpectedGames(1, count));
    // Rows 9996 to 10000: five four-digit numbers become five five-digit ones.
    for (int i = 0; i < 1999; ++i) PressKey(Program, VTERM_KEY_PAGEDOWN);
    ScrollTo(VTERM_KEY_PAGEDOWN, shown, ExpectedGames(10001, count));
    ScrollTo(VTERM_KEY_UP, shown, ExpectedGames(10000, count));
  }
}

TEST_F(BigListsTest, ThousandCoursesWithRatingsOf720AndMinus100) {
  const int count = 1001;
  WriteCourses(count);
  ASSERT_TRUE(StartProgram());
  EXPECT_EQ(ShownCourses(), ExpectedCourses(1, count));
  Choose(VTERM_KEY_RIGHT, "Course window");
  auto shown = [&] { return ShownCourses(); };
  int last = FirstAfterEnd(1, count, CourseStep);
  ScrollTo(VTERM_KEY_END, shown, ExpectedCourses(last, count));
  // 1000 and 720.0 fill the pane; 1001 and -100.0 are cut at its edge.
  EXPECT_EQ(CellsText(Program, 56, 6, 23), "1000. Links0001000720.0");
  EXPECT_EQ(CellsText(Program, 56, 7, 23), "1001. Links0001001-100.");
  ScrollTo(VTERM_KEY_UP, shown, ExpectedCourses(last - 1, count));
  ScrollTo(VTERM_KEY_PAGEUP, shown, ExpectedCourses(last - 7, count));
  ScrollTo(VTERM_KEY_HOME, shown, ExpectedCourses(1, count));
}

TEST_F(BigListsTest, TenThousandPlayers) {
  const int count = 10000;
  WritePlayers(count);
  ASSERT_TRUE(StartProgram());
  EXPECT_EQ(ShownPlayers(), ExpectedPlayers(1, count));
  auto shown = [&] { return ShownPlayers(); };
  int last = FirstAfterEnd(1, count, PlayerStep);
  ScrollTo(VTERM_KEY_END, shown, ExpectedPlayers(last, count));
  ScrollTo(VTERM_KEY_PAGEUP, shown, ExpectedPlayers(last - 6, count));
  ScrollTo(VTERM_KEY_DOWN, shown, ExpectedPlayers(last - 5, count));
  ScrollTo(VTERM_KEY_HOME, shown, ExpectedPlayers(1, count));
}
}  // namespace
