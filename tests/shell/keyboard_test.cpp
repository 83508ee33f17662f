// The line editor, number conversion, number entry and confirmation.
#include <gtest/gtest.h>

#include <string>

#include "shell/keyboard.h"
#include "shell/layout.h"
#include "support/fixture.h"

namespace {
// Typed keys go into Keys and results are read back from the prompt rows, so the start screen is
// drawn before each test to lay out the windows that PromptPane belongs to.
class KeyboardTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    DrawStartScreen();
  }
};

// EditName takes what EditLine takes, and codes 128 to 255 as letters.
TEST_F(KeyboardTest, EditLineAndEditNameCases) {
  // Text is what the caller gets and Echo what stays on the row, and the two part where blanks are
  // trimmed or Esc is pressed: "abc" then Esc gives an empty text but leaves "abc" showing. A Name
  // that is not null replaces both for the EditName run.
  struct Case {
    const char* Title;
    std::string Keys;
    bool Result;
    std::string Text;
    std::string Echo;      // what the prompt row shows
    const char* Name = nullptr;  // EditName's text and echo where they differ
  } cases[] = {
      {"plain", "Ann\r", true, "Ann", "Ann"},
      {"fifteen letters keep twelve", "abcdefghijklmno\r", true, "abcdefghijkl", "abcdefghijkl"},
      {"backspace removes the twelfth", "abcdefghijklmno\bZ\r", true, "abcdefghijkZ", "abcdefghijkZ"},
      {"backspace at the start does nothing", "\b\bab\r", true, "ab", "ab"},
      {"blanks trimmed, inner kept", "  Mc Gee  \r", true, "Mc Gee", "  Mc Gee"},
      {"blanks only", "   \r", true, "", ""},
      {"enter alone", "\r", true, "", ""},
      {"esc empties", "abc\x1b", false, "", "abc"},
      {"tab ignored, codes 128 to 255 letters of a name", "a\tb\x80\xff" "c\r", true, "abc", "abc",
       "ab\x80\xff" "c"},
      {"code 127 taken like a letter", "a\x7f\r", true, "a\x7f", "a\x7f"},
      {"control codes ignored", "a\x01\x1f\x0c" "b\r", true, "ab", "ab"},
      {"a name's letter beyond ASCII is one of the twelve",
       "\x8f" "sa Lindqvist\x94m\r", true, "sa Lindqvist", "sa Lindqvist", "\x8fsa Lindqvis"},
      {"backspace removes it whole", "Jos\x82\be\r", true, "Joe", "Joe", "Jose"},
  };
  for (const Case& c : cases)
    for (bool name : {false, true}) {
      SCOPED_TRACE(std::string(c.Title) + (name ? ", EditName" : ", EditLine"));
      SelectWindow(PromptPane);
      ClearWindow();
      Keys.Type(c.Keys);
      // The variable starts filled, so a case that expects an empty text, Enter or Esc alone
      // included, passes only if the editor clears it.
      Name12 text = MakeName("junk");
      EXPECT_EQ(name ? EditName(text) : EditLine(text), c.Result);
      const std::string expected = name && c.Name ? c.Name : c.Text;
      const std::string echo = name && c.Name ? c.Name : c.Echo;
      EXPECT_EQ(std::string(NameText(text)), expected);
      // One column more than the echo is compared, so a thirteenth letter or one that backspace
      // failed to wipe shows up as a mismatch.
      EXPECT_EQ(PromptRow(1).substr(0, echo.size() + 1), echo + " ");
      EXPECT_EQ(CursorRow(), 2);  // the line is ended either way
      EXPECT_EQ(CursorColumn(), 1);
      EXPECT_TRUE(Keys.Empty());
    }
  // The count is not reset between cases, so this covers them all: letters past the twelfth,
  // ignored codes and backspace on an empty line are all silent.
  EXPECT_EQ(Keys.Bells, 0);
}

TEST_F(KeyboardTest, ParseNumberCases) {
  // A sign may stand before the $, blanks are refused even at the front, and the limits are those
  // of 32 bits: 2147483648 fails while -2147483648 passes.
  struct Case {
    const char* Text;
    bool Valid;
    std::int32_t Value;
  } cases[] = {
      {"0", true, 0},           {"-5", true, -5},         {"+7", true, 7},
      {"$1F", true, 31},        {"$1f", true, 31},        {"-$10", true, -16},
      {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
      {"$7FFFFFFF", true, 2147483647},  {"2147483648", false, 0},
      {"$100000000", false, 0}, {"12a", false, 0},        {"1 2", false, 0},
      {"-", false, 0},          {"+", false, 0},          {"$", false, 0},
      {"", false, 0},           {"/", false, 0},          {"$G", false, 0},
      {" 5", false, 0},         {"5.0", false, 0},        {"--5", false, 0},
      {"00012", true, 12},      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t value = 99;
    // Both outputs start out wrong, valid as the opposite of what is expected and value as 99, so
    // a result left unwritten fails. A refused text must set the value to 0.
    bool valid = !c.Valid;
    ParseNumber(c.Text, value, valid);
    EXPECT_EQ(valid, c.Valid) << '"' << c.Text << '"';
    EXPECT_EQ(value, c.Value) << '"' << c.Text << '"';
  }
}

TEST_F(KeyboardTest, ReadNumberCases) {
  // The number must fit 16 bits as well: 70000 is refused with a bell and gives 0, not the 4464
  // that cutting it to 16 bits would leave. A slash counts as valid, with value 0, only while
  // RepeatAvailable is set; an empty line is refused even then.
  struct Case {
    const char* Keys;
    bool Repeat;
    bool Valid;
    std::int16_t Value;
    int Bells;
  } cases[] = {
      {"42\r", false, true, 42, 0},      {"-32768\r", false, true, -32768, 0},
      {"70000\r", false, false, 0, 1},   {"32768\r", false, false, 0, 1},
      {"/\r", false, false, 0, 1},       {"/\r", true, true, 0, 0},
      {"\r", true, false, 0, 1},         {"x\r", true, false, 0, 1},
      {"0\r", false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    RepeatAvailable = c.Repeat;
    Keys.Bells = 0;
    Keys.Type(c.Keys);
    std::int16_t value = 99;
    bool valid = !c.Valid;
    // The return value tells only that the line was not left with Esc. A bad number still returns
    // true and is reported through valid.
    EXPECT_TRUE(ReadNumber(value, valid));
    EXPECT_EQ(valid, c.Valid);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(Keys.Bells, c.Bells);
  }
  // Esc must leave both arguments alone. 5 and true are chosen because a refused number would have
  // turned them into 0 and false.
  std::int16_t value = 5;
  bool valid = true;
  Keys.Type("12\x1b");
  EXPECT_FALSE(ReadNumber(value, valid));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(valid);
}

TEST_F(KeyboardTest, ConfirmEntryCases) {
  // Esc cancels at either question, and each key that is no answer rings once and is waited past:
  // "x1y" rings twice and then accepts.
  struct Case {
    const char* Keys;
    ConfirmOutcome Outcome;
    int Bells;
    bool SecondQuestion;
  } cases[] = {
      {"y", ConfirmOutcome::Accept, 0, false},  {"Y", ConfirmOutcome::Accept, 0, false},
      {"Nr", ConfirmOutcome::ReEnter, 0, true}, {"nR", ConfirmOutcome::ReEnter, 0, true},
      {"n\x1b", ConfirmOutcome::Cancel, 0, true}, {"nc", ConfirmOutcome::Cancel, 0, true},
      {"\x1b", ConfirmOutcome::Cancel, 0, false}, {"x1y", ConfirmOutcome::Accept, 2, false},
      {"nxC", ConfirmOutcome::Cancel, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    SelectWindow(PromptPane);
    ClearWindow();
    Keys.Bells = 0;
    Keys.Type(c.Keys);
    EXPECT_EQ(ConfirmEntry("Ann Lee"), c.Outcome);
    EXPECT_EQ(Keys.Bells, c.Bells);
    // The question takes 32 of the pane's 77 columns and the other 45 must be blank, so the
    // answering key is not echoed.
    EXPECT_EQ(PromptRow(1), "Ann Lee.  Is this correct (Y/N)?" + std::string(45, ' '));
    EXPECT_EQ(PromptRow(2).substr(0, 27),
              c.SecondQuestion ? "Cancel or re-enter (C/R)?  " : std::string(27, ' '));
    EXPECT_EQ(CursorRow(), c.SecondQuestion ? 3 : 2);
  }
}

TEST_F(KeyboardTest, ConfirmEntryCutsTheQuestionToEightyCharacters) {
  Keys.Type("y");
  EXPECT_EQ(ConfirmEntry(std::string(60, 'x')), ConfirmOutcome::Accept);
  // The pane is 77 wide, so the last 3 of the 80 characters wrap to the second row. With 60
  // letters, 20 characters of the question remain and it breaks off after the bracket.
  std::string shown = PromptRow(1) + PromptRow(2).substr(0, 3);
  EXPECT_EQ(shown, std::string(60, 'x') + ".  Is this correct (");
}

TEST_F(KeyboardTest, GetKeyHandsExtendedKeysToTheScroller) {
  // GetKey does not return the extended key. It passes it on and reads again, so the one call
  // gives 'q' and the bell is the only trace of F1.
  Keys.Extended(ScanF1);  // beeps in the scroller
  Keys.Type("q");
  EXPECT_EQ(GetKey(), 'q');
  EXPECT_EQ(Keys.Bells, 1);
}
}  // namespace
