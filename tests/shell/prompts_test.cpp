// The shared question shapes: one-key questions, the number/A/N answer and
// the message with a beep.
#include <gtest/gtest.h>

#include <string>

#include "shell/layout.h"
#include "shell/prompts.h"
#include "support/fixture.h"

namespace {
// Queues keys on the fixture's keyboard, calls the question functions and checks the answer, the
// beeps and the rows used. The keys have to be typed before the question is asked, since the call
// reads them before it returns. The table tests share one screen, so every case selects and clears
// the prompt window and zeroes the bell count first, and ends by checking that no key is left over
// for the next case.
struct PromptsTest : ConsoleTest {
  void SetUp() override {
    ConsoleTest::SetUp();
    DrawStartScreen();
  }
};

TEST_F(PromptsTest, OneKeyQuestionCases) {
  struct Case {
    const char* Title;
    // Read only as c.Keys; a plain Keys in the loop is the fixture's keyboard.
    std::string Keys;
    char Once;       // what AskOnce gives for the first key
    char Answered;   // what AskUntilAnswered gives for all the keys
    // For "xqy" AskOnce beeps at x, and AskUntilAnswered, given all three keys, beeps at x and q:
    // 1 + 2.
    int Bells;       // over both
    int AskedRows;   // rows the question took in AskUntilAnswered
  } cases[] = {
      {"upper case", "Y", 'Y', 'Y', 0, 1},
      {"lower case counts as upper", "n", 'N', 'N', 0, 1},
      {"esc", "\x1b", 27, 27, 0, 1},
      {"another key beeps and asks again", "xqy", 0, 'Y', 1 + 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    SelectWindow(PromptPane);
    ClearWindow();
    Keys.Bells = 0;
    // AskOnce takes a single key, and a second one would stay queued and answer the next question.
    Keys.Type(c.Keys.substr(0, 1));
    EXPECT_EQ(AskOnce("Quit (Y/N)?  ", "YN"), c.Once);
    EXPECT_EQ(CursorRow(), 2);  // the line is ended whatever the key
    ClearWindow();
    Keys.Type(c.Keys);
    EXPECT_EQ(AskUntilAnswered("Quit (Y/N)?  ", "YN"), c.Answered);
    // One row for each asking: "xqy" fills rows 1 to 3 and leaves the cursor in row 4, the
    // window's last, so nothing has scrolled away before the rows are compared.
    EXPECT_EQ(CursorRow(), c.AskedRows + 1);
    for (int row = 1; row <= c.AskedRows; ++row)
      EXPECT_EQ(PromptRow(row).substr(0, 14), "Quit (Y/N)?   ");
    EXPECT_EQ(Keys.Bells, c.Bells);
    EXPECT_TRUE(Keys.Empty());
  }
}

TEST_F(PromptsTest, NumberAllNoneCases) {
  struct Case {
    const char* Title;
    std::string Keys;
    bool Result;
    PlayerChoice Choice;
    std::int32_t Number;
    // In "all\r\r3\r" both the word and the empty line are refused, which makes two beeps before 3
    // is taken.
    int Bells;
  } cases[] = {
      {"a number", "12\r", true, PlayerChoice::Number, 12, 0},
      {"a hex number, out of range is the caller's", "$7FFF\r", true, PlayerChoice::Number,
       32767, 0},
      {"a", "a\r", true, PlayerChoice::All, 0, 0},
      {"N", "N\r", true, PlayerChoice::None, 0, 0},
      {"other texts beep and ask again", "all\r\r3\r", true, PlayerChoice::Number, 3, 2},
      {"esc", "1\x1b", false, PlayerChoice::None, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    SelectWindow(PromptPane);
    ClearWindow();
    Keys.Bells = 0;
    Keys.Type(c.Keys);
    PlayerChoice choice = PlayerChoice::None;
    std::int32_t number = 0;
    EXPECT_EQ(AskPlayerNumberAllNone("Which (number/A/N):  ", choice, number), c.Result);
    // After Esc the outputs carry no answer, so they are compared only when the call returned
    // true.
    if (c.Result) {
      EXPECT_EQ(choice, c.Choice);
    }
    if (c.Result && c.Choice == PlayerChoice::Number) {
      EXPECT_EQ(number, c.Number);
    }
    EXPECT_EQ(Keys.Bells, c.Bells);
    EXPECT_EQ(PromptRow(1).substr(0, 20), "Which (number/A/N): ");
    EXPECT_TRUE(Keys.Empty());
  }
}

TEST_F(PromptsTest, MessageEndsItsLineAndBeeps) {
  ShowMessage("Player list is empty");
  // 20 characters of text and 57 blanks make up the window's 77 columns.
  EXPECT_EQ(PromptRow(1), std::string("Player list is empty") + std::string(57, ' '));
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(Keys.Bells, 1);
}
}  // namespace
