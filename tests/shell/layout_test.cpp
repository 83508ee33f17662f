// The start-up screen against the frame table, the command bar's
// intensities, and the behaviour of the screen windows.
#include <gtest/gtest.h>

#include <string>

#include "shell/layout.h"
#include "support/fixture.h"

namespace {
// Draws the start-up screen through DrawStartScreen and reads it back cell by cell. Each test
// makes that call first and relies on the state it leaves: the prompt window current and the
// cursor at its first cell. WriteText, GotoCell and CursorColumn then count from the window's
// corner, while Row, RowSpan and AttrAt count from the corner of the screen, so prompt row 1 is
// screen row 10. RuleRow and SideRow build the expected rows, with columns counted from 1.
class LayoutTest : public ConsoleTest {};

std::string Repeat(char code, int n) { return std::string(n, code); }

// A rule row: code `fill` in columns 2-78 with the given tee characters.
std::string RuleRow(char left, char right, std::initializer_list<std::pair<int, char>> tees) {
  // 1 + 77 + 1 + 1 makes 80 characters: the frame ends in column 79 and column 80 stays blank.
  std::string row = std::string(1, left) + Repeat(char(205), 77) + std::string(1, right) + " ";
  for (auto [column, code] : tees) row[column - 1] = code;
  return row;
}

// The texts go in after the marks and overwrite them where they overlap. A text replaces as many
// characters as it has, so the row stays 80 long as long as the text ends by column 80.
std::string SideRow(std::initializer_list<std::pair<int, char>> marks,
                    std::initializer_list<std::pair<int, const char*>> texts = {}) {
  std::string row(80, ' ');
  row[0] = row[78] = char(186);
  for (auto [column, code] : marks) row[column - 1] = code;
  for (auto [column, text] : texts) row.replace(column - 1, std::string(text).size(), text);
  return row;
}

TEST_F(LayoutTest, FrameMatchesTheTableCellByCell) {
  DrawStartScreen();
  const char V = char(186), S = char(179);
  std::string expected[25];
  expected[0] = RuleRow(char(201), char(187), {{55, char(203)}});
  expected[1] = SideRow({{55, V}}, {{25, "Player"}, {57, "Course"}, {72, "Rating"}});
  for (int row = 3; row <= 8; ++row) expected[row - 1] = SideRow({{28, S}, {55, V}});
  // Row 9 closes the two dividers of rows 3 to 8 with different tees, as column 28 is a single
  // line and column 55 a double one.
  expected[8] = RuleRow(char(204), char(185), {{28, char(207)}, {55, char(202)}});
  for (int row = 10; row <= 13; ++row) expected[row - 1] = SideRow({});
  expected[13] = RuleRow(char(204), char(185), {});
  expected[14] = SideRow({}, {{11, "Date"}, {23, "Player"}, {43, "Course"}, {53, "Score"},
                              {62, "Diff"}, {70, "H'cap"}});
  for (int row = 16; row <= 20; ++row) expected[row - 1] = SideRow({});
  expected[20] = RuleRow(char(204), char(185), {{15, char(203)}});
  expected[21] = SideRow({{15, V}}, {{2, "  Scrolling"},
                                     {16, " P: New Player, C: New Course, G: New Game, D: Delete, Q: Quit"}});
  expected[22] = SideRow({{15, V}}, {{16, " H: Update Handicaps, L: List games.   Scroll with Cursor keys"}});
  expected[23] = RuleRow(char(200), char(188), {{15, char(202)}});
  expected[24] = std::string(80, ' ');
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), expected[row - 1]) << "row " << row;
  // The frame and headings are white; the prompt window is left current.
  EXPECT_EQ(AttrAt(1, 1), AttrWhite);
  EXPECT_EQ(AttrAt(25, 2), AttrWhite);
  EXPECT_EQ(AttrAt(2, 22), AttrWhite);
  EXPECT_EQ(Screen.Attr, AttrGrey);
  // These are screen coordinates: the window begins just inside the left side and just below the
  // rule in row 9.
  EXPECT_EQ(Screen.X1, 2);
  EXPECT_EQ(Screen.Y1, 10);
}

TEST_F(LayoutTest, CommandBarLettersAndScrollAreHighIntensity) {
  DrawStartScreen();
  // One mark for each cell of columns 16-77, H for high intensity. Index 16 is the C of "C: New
  // Course", so it is checked at column 32. The blank before the first letter is bright too, hence
  // the double H.
  const std::string marks1 = "HH" + Repeat('.', 14) + "H" + Repeat('.', 14) + "H" +
                             Repeat('.', 12) + "H" + Repeat('.', 10) + "H" + Repeat('.', 6);
  // Index 22 is the L in column 38, and the six H marks from index 39 cover the word "Scroll" in
  // columns 55-60.
  const std::string marks2 = "HH" + Repeat('.', 20) + "H" + Repeat('.', 16) + Repeat('H', 6) +
                             Repeat('.', 17);
  ASSERT_EQ(marks1.size(), 62u);
  ASSERT_EQ(marks2.size(), 62u);
  for (int i = 0; i < 62; ++i) {
    EXPECT_EQ(AttrAt(16 + i, 22), marks1[i] == 'H' ? AttrWhite : AttrGrey) << "column " << 16 + i;
    EXPECT_EQ(AttrAt(16 + i, 23), marks2[i] == 'H' ? AttrWhite : AttrGrey) << "column " << 16 + i;
  }
}

TEST_F(LayoutTest, PromptWindowWrapsAtItsEdgeAndScrollsOnlyItsRows) {
  DrawStartScreen();
  // The window is 77 cells wide, so this fills its first row exactly; the cursor moves on at once,
  // without waiting for another character.
  WriteText(std::string(77, 'a'));
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 2);
  WriteText("b");
  EXPECT_EQ(RowSpan(11, 1, 3), std::string(1, char(186)) + "b ");
  EXPECT_EQ(RowSpan(10, 79, 1), std::string(1, char(186)));
  // Taken before the scrolling starts, to show afterwards that the rules above and below the
  // window did not move.
  const std::string rule9 = Row(9), rule14 = Row(14);
  NewLine();
  WriteText("third");
  NewLine();
  WriteText("fourth");
  NewLine();  // on the last row: scrolls rows 10 to 13 only
  WriteText("fifth");
  // The rows held a's, "b", "third" and "fourth". The scroll drops the a's, which brings "b" to
  // the top and frees row 4 for "fifth".
  EXPECT_EQ(PromptRow(1), "b" + std::string(76, ' '));
  EXPECT_EQ(PromptRow(4), "fifth" + std::string(72, ' '));
  EXPECT_EQ(Row(9), rule9);
  EXPECT_EQ(Row(14), rule14);
}

TEST_F(LayoutTest, SelectWindowPlacesTheCursorRelativeToTheWindow) {
  DrawStartScreen();
  SelectWindow(BottomPane);
  // Cell (1, 2) of this window is column 2, row 23 of the screen, so its top row is row 22.
  GotoCell(1, 2);
  WriteText("x");
  EXPECT_EQ(RowSpan(23, 2, 1), "x");
  SelectWindow(PlayerPaneRight);
  // Selecting a window also homes the cursor, and Screen holds it in screen coordinates: column 29
  // is the first one right of the divider in column 28.
  EXPECT_EQ(Screen.CursorX, 29);
  EXPECT_EQ(Screen.CursorY, 3);
}

TEST_F(LayoutTest, BellCharacterBeepsAndLeavesTheCursor) {
  DrawStartScreen();
  WriteText("ab\a");
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(PromptRow(1).substr(0, 3), "ab ");
}

TEST_F(LayoutTest, ClearToEolBlanksOnlyToTheWindowEdge) {
  DrawStartScreen();
  WriteText(std::string(77, 'z'));
  // From window column 5 to the edge at 77 there are 73 cells to blank; the frame in screen column
  // 79 has to survive.
  GotoCell(5, 1);
  ClearToEol();
  EXPECT_EQ(PromptRow(1), "zzzz" + std::string(73, ' '));
  EXPECT_EQ(RowSpan(10, 79, 1), std::string(1, char(186)));
  EXPECT_EQ(CursorColumn(), 5);
}
}  // namespace
