// Writing a record's text as it stands: pictures for every byte, nothing
// acted on, nothing past the window's right edge; and the program's own
// texts still acting on their control codes.
#include <gtest/gtest.h>

#include <string>

#include "shell/console/console.h"
#include "shell/console/queued_keys.h"
#include "shell/console/text_stream.h"

namespace {
struct GlyphsTest : ::testing::Test {
  QueuedKeys Keys;
  void SetUp() override {
    ResetConsole();
    UseConsoleBackEnd(&Keys);
    SetWindow(2, 16, 78, 20);  // the game pane: 77 by 5
  }
  void TearDown() override { UseConsoleBackEnd(nullptr); }
  static std::string Span(int row, int first, int width) {
    return std::string(ScreenRowText(row).substr(first - 1, width));
  }
};

TEST_F(GlyphsTest, ControlBytesArePicturesNotActions) {
  const std::string name = "A\x07" "B\x08" "C\x0A" "D\x0D" "E\x1B" "F";
  GotoCell(3, 2);
  WriteGlyphs(name);
  EXPECT_EQ(Span(17, 4, 11), name);
  EXPECT_EQ(Keys.Bells, 0);
  EXPECT_EQ(CursorColumn(), 14);  // one column on per byte, on the same row
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(Span(16, 2, 77), std::string(77, ' '));
  EXPECT_EQ(Span(18, 2, 77), std::string(77, ' '));
}

TEST_F(GlyphsTest, TextEndsAtTheRightEdge) {
  struct Case {
    int Length;
    int CursorAfter;
  } cases[] = {{76, 77}, {77, 77}, {78, 77}, {90, 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Length);
    ResetConsole();
    SetWindow(2, 16, 78, 20);
    GotoCell(1, 5);  // the last row: a wrap here would scroll the window
    std::string text;
    for (int i = 0; i < c.Length; ++i) text += static_cast<char>('a' + i % 26);
    WriteGlyphs(text);
    EXPECT_EQ(Span(20, 2, 77), text.substr(0, 77).append(77 - std::min(c.Length, 77), ' '));
    EXPECT_EQ(Span(20, 79, 1), " ");  // the frame's column is never reached
    EXPECT_EQ(Span(19, 2, 77), std::string(77, ' '));  // nothing scrolled
    EXPECT_EQ(CursorColumn(), c.CursorAfter);
    EXPECT_EQ(CursorRow(), 5);
    NewLine();  // the next line starts at the next row, none skipped
    EXPECT_EQ(CursorColumn(), 1);
  }
}

TEST_F(GlyphsTest, TheConsoleStreamDrawsPicturesButWriteTextActs) {
  ConsoleStream.Write("x\x07y");
  EXPECT_EQ(Span(16, 2, 3), "x\x07y");
  EXPECT_EQ(Keys.Bells, 0);
  NewLine();
  WriteText("x\x07y");  // the program's own texts: 7 rings and shows nothing
  EXPECT_EQ(Span(17, 2, 3), "xy ");
  EXPECT_EQ(Keys.Bells, 1);
}
}  // namespace
