// The screen after start-up, cell by cell, as a terminal shows it.
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace {
// Columns 2 to 78 of a screen row: the prompt window's width.
std::string PromptText(const Session& session, int row) {
  std::string text;
  for (int column = 2; column <= 78; ++column) text += static_cast<char>(CellAt(session, column, row).Ch);
  return text;
}

std::string Padded(std::string text) {
  text.resize(77, ' ');
  return text;
}
}  // namespace

TEST_F(SessionTest, StartScreenMatchesTheFrameTable) {
  ASSERT_TRUE(StartProgram());
  EXPECT_EQ(FrameDifferences(Program), "");
  EXPECT_EQ(RowText(Program, 23).substr(0, 3 + 13), "║Player window");  // ║ is 3 bytes
  // High intensity is bold on a 256-colour terminal too, and nothing is
  // painted: the terminal's own colours show through.
  EXPECT_TRUE(CellAt(Program, 17, 22).Bold);
  EXPECT_EQ(CellAt(Program, 17, 22).Background, -1);
  EXPECT_EQ(CellAt(Program, 40, 12).Background, -1);
  EXPECT_EQ(CellAt(Program, 40, 12).Foreground, -1);
}

TEST_F(SessionTest, PromptWindowAfterStartUp) {
  ASSERT_TRUE(StartProgram());
  EXPECT_EQ(PromptText(Program, 10), Padded(""));
  EXPECT_EQ(PromptText(Program, 11), Padded("  Wait, loading...   OK"));
  EXPECT_EQ(PromptText(Program, 12).substr(0, 10), "  Parvanta");
  EXPECT_EQ(PromptText(Program, 13), Padded(">  "));
  EXPECT_TRUE(CellAt(Program, 5, 12).Bold);  // the title in high intensity
  EXPECT_FALSE(CellAt(Program, 5, 11).Bold);  // the rest in low
  EXPECT_FALSE(CellAt(Program, 2, 13).Bold);
  int column = 0, row = 0;
  CursorAt(Program, column, row);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 13);
  EXPECT_EQ(Program.Bells, 0);
}

TEST_F(SessionTest, MissingFilesAreReportedInThePromptWindow) {
  RemoveTree(Dir + "/golf.gam");
  ASSERT_TRUE(StartProgram());
  EXPECT_TRUE(WaitForText(Program, "GOLF.GAM"));
  EXPECT_EQ(FrameDifferences(Program), "");  // the messages scroll inside the window only
}

TEST_F(SessionTest, EightyByTwentyFourShowsTheWholeProgram) {
  SessionOptions options;
  options.Rows = 24;
  ASSERT_TRUE(StartProgram(options));
  Program.Rows = 25;  // FrameDifferences reads row 25, which this terminal lacks
  std::string differences = FrameDifferences(Program);
  Program.Rows = 24;
  // Only row 25 may differ, and it is not on this terminal at all.
  for (std::size_t at = 0; (at = differences.find('\n')) != std::string::npos;) {
    std::string line = differences.substr(0, at);
    differences.erase(0, at + 1);
    EXPECT_NE(line.find(",25:"), std::string::npos) << line;
  }
}

TEST_F(SessionTest, WithoutColoursHighIntensityIsBold) {
  SessionOptions options;
  options.Environment = {"TERM=vt220", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  ASSERT_TRUE(StartProgram(options));
  EXPECT_EQ(FrameDifferences(Program, false, false), "");
  EXPECT_TRUE(CellAt(Program, 17, 22).Bold);    // "P"
  EXPECT_FALSE(CellAt(Program, 18, 22).Bold);   // ":"
  EXPECT_TRUE(CellAt(Program, 25, 2).Bold);     // the heading
  EXPECT_FALSE(CellAt(Program, 3, 11).Bold);    // "Wait, loading..."
}

// The C locale has no box glyphs: a plain ASCII frame. (screen has no repeat
// sequence, which this emulator would wrap wrongly at the margin.)
TEST_F(SessionTest, AsciiFrameOutsideUtf8) {
  SessionOptions options;
  options.Environment = {"TERM=screen", "LANG=C", "LC_ALL=C"};
  ASSERT_TRUE(StartProgram(options));
  EXPECT_EQ(FrameDifferences(Program, true, false), "");
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      char32_t ch = CellAt(Program, column, row).Ch;
      EXPECT_TRUE(ch >= 32 && ch < 127) << column << "," << row << " U+" << static_cast<unsigned>(ch);
    }
}
