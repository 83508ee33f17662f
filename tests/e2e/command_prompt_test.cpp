// The command prompt and the Quit question on a real terminal: every key a
// terminal can send, and the ways out.
#include <gtest/gtest.h>

#include <cstring>

#include "session_fixture.h"

namespace {
// A key code 0-255 as the terminal sends it: ASCII as itself, 128-255 as
// the code page 437 glyph a user would type.
char32_t Typed(int code) {
  // Entry i belongs to code 128 + i, so the order must not change: code 156 reads entry 28, the
  // pound sign. The last entry is written as an escape because a no-break space looks like an
  // ordinary one.
  static const char32_t High[128] = {
      U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
      U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
      U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
      U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
      U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
      U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
      U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
      U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};
  // Nothing checks the range: code must be 0 to 255, or the read falls outside the table.
  return code < 128 ? static_cast<char32_t>(code) : High[code - 128];
}

// Keys with an answer of their own: they are tested on their own.
// Ctrl-C breaks, Esc cancels, Ctrl-L repaints and Ctrl-Z suspends at every
// prompt.
bool HasItsOwnAnswer(int code, const char* answers) {
  // strchr also finds the null that ends answers, so without code > 0 the code 0 would count as an
  // answer and go untested.
  return code == 3 || code == 27 || code == 12 || code == 26 ||
         (code > 0 && code < 128 && std::strchr(answers, code) != nullptr);
}

// Extended keys and sequences the terminal description may not know.
struct ExtendedCase {
  VTermKey Key;
  VTermModifier Mod;
};
// The function keys need a cast because VTERM_KEY_FUNCTION yields an integer, which C++ does not
// turn into an enum by itself.
const ExtendedCase ExtendedKeys[] = {
    {VTERM_KEY_UP, VTERM_MOD_NONE},     {VTERM_KEY_DOWN, VTERM_MOD_NONE},
    {VTERM_KEY_PAGEUP, VTERM_MOD_NONE}, {VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE},
    {VTERM_KEY_HOME, VTERM_MOD_NONE},   {VTERM_KEY_END, VTERM_MOD_NONE},
    {VTERM_KEY_RIGHT, VTERM_MOD_NONE},  {VTERM_KEY_LEFT, VTERM_MOD_NONE},
    {VTERM_KEY_INS, VTERM_MOD_NONE},    {VTERM_KEY_DEL, VTERM_MOD_NONE},
    {VTERM_KEY_UP, VTERM_MOD_SHIFT},    {VTERM_KEY_LEFT, VTERM_MOD_CTRL},
    {VTERM_KEY_HOME, VTERM_MOD_ALT},    {VTERM_KEY_TAB, VTERM_MOD_SHIFT},
    {VTERM_KEY_KP_5, VTERM_MOD_NONE},   {VTERM_KEY_KP_ENTER, VTERM_MOD_NONE},
    {VTERM_KEY_BACKSPACE, VTERM_MOD_NONE},
    {VTermKey(VTERM_KEY_FUNCTION(1)), VTERM_MOD_NONE},
    {VTermKey(VTERM_KEY_FUNCTION(5)), VTERM_MOD_CTRL},
    {VTermKey(VTERM_KEY_FUNCTION(10)), VTERM_MOD_NONE},
    {VTermKey(VTERM_KEY_FUNCTION(12)), VTERM_MOD_SHIFT},
    {VTermKey(VTERM_KEY_FUNCTION(20)), VTERM_MOD_NONE},
};

// Sends the keys and checks nothing: the caller looks at the screen, the bells and the running
// program afterwards. The pause after each key keeps its bytes apart from those of the next.
void SendExtendedKeys(Session& session) {
  for (const ExtendedCase& c : ExtendedKeys) {
    PressKey(session, c.Key, c.Mod);
    WaitForQuiet(session, 60);
  }
  // Alt+letter and sequences no terminal description lists.
  for (char32_t ch : {U'y', U'q', U'x', U'['}) {
    // Alt sends Esc ahead of the character. Esc and y are both answers at the Quit question, so
    // the pair must be read as one key, and Esc with [ is also how longer sequences begin.
    TypeChar(session, ch, VTERM_MOD_ALT);
    WaitForQuiet(session, 60);
  }
  // A well-formed sequence with an unusual number. If it were not swallowed whole, its tail would
  // arrive as typed characters.
  SendBytes(session, "\x1b[99~");
  WaitForQuiet(session, 60);
  SendBytes(session, "\x1b[1;9Z");
  WaitForQuiet(session, 60);
}

// Columns and rows count from 1. The frame is column 1 and the prompt's three characters fill
// columns 2 to 4, so a waiting prompt has its cursor in column 5.
void ExpectCursor(const Session& session, int column, int row) {
  int x = 0, y = 0;
  CursorAt(session, x, y);
  EXPECT_EQ(x, column);
  EXPECT_EQ(y, row);
}
}  // namespace

TEST_F(SessionTest, EscAtThePromptGivesANewPromptOnTheNextLine) {
  ASSERT_TRUE(StartProgram());
  TypeChar(Program, 27);
  // The cursor is in row 13 before the key as well, so its row alone would prove nothing. The old
  // prompt in row 12 shows that the window has scrolled.
  ASSERT_TRUE(WaitUntil(Program, [&] {
    int x, y;
    CursorAt(Program, x, y);
    return y == 13 && RowText(Program, 12).find(">  ") != std::string::npos;
  }));
  WaitForQuiet(Program);
  // The row is UTF-8 text and the frame character takes three bytes, so offset 3 is the first cell
  // inside the frame.
  EXPECT_EQ(RowText(Program, 12).substr(3, 3), ">  ");  // after ║
  EXPECT_EQ(RowText(Program, 13).substr(3, 3), ">  ");
  ExpectCursor(Program, 5, 13);
  EXPECT_EQ(Program.Bells, 0);
  EXPECT_EQ(FrameDifferences(Program), "");
}

TEST_F(SessionTest, EveryOtherKeyCodeAtThePromptBeepsAndTheCursorStays) {
  ASSERT_TRUE(StartProgram());
  // Kept from before the first key, to show at the end that none of them was echoed.
  std::string promptRow = RowText(Program, 13);
  for (int code = 0; code < 256; ++code) {
    // Leaves out the fourteen command letters and the four control keys, so 238 of the 256 codes
    // are typed.
    if (HasItsOwnAnswer(code, "PCGDLHQpcgdlhq")) continue;
    ASSERT_TRUE(TypeAndBeep(Typed(code))) << "key code " << code;
  }
  // Characters outside the code page only beep too.
  for (char32_t ch : {U'\u4E2D', U'\U0001F600', U'\u00C0'}) ASSERT_TRUE(TypeAndBeep(ch));
  WaitForQuiet(Program);
  EXPECT_EQ(RowText(Program, 13), promptRow);
  ExpectCursor(Program, 5, 13);
  EXPECT_EQ(FrameDifferences(Program), "");
  EXPECT_TRUE(Running(Program));
}

TEST_F(SessionTest, ExtendedKeysAtThePromptLeaveItWaiting) {
  ASSERT_TRUE(StartProgram());
  std::string promptRow = RowText(Program, 13);
  SendExtendedKeys(Program);
  WaitForQuiet(Program, 150);
  EXPECT_TRUE(Running(Program));
  EXPECT_EQ(RowText(Program, 13), promptRow);
  ExpectCursor(Program, 5, 13);
  EXPECT_EQ(FrameDifferences(Program), "");
  // No exact number is expected, because how many bells ring depends on how the terminal
  // description splits the sequences.
  EXPECT_GT(Program.Bells, 0);
}

TEST_F(SessionTest, EveryOtherKeyAtTheQuitQuestionAsksAgain) {
  ASSERT_TRUE(StartProgram());
  TypeText(Program, "q");
  // The prompt sign is part of the text: the first question follows it on the same row, while a
  // repeated one starts a row of its own.
  ASSERT_TRUE(WaitForText(Program, ">  Quit (Y/N)?  "));
  for (int code = 0; code < 256; ++code) {
    if (HasItsOwnAnswer(code, "YyNn")) continue;
    ASSERT_TRUE(TypeAndBeep(Typed(code))) << "key code " << code;
  }
  SendExtendedKeys(Program);  // Alt+y among them: it must not quit
  WaitForQuiet(Program, 150);
  EXPECT_TRUE(Running(Program));
  EXPECT_EQ(FrameDifferences(Program), "");
  // The question still waits at the foot of the prompt window.
  WaitForQuiet(Program);
  EXPECT_EQ(RowText(Program, 13).substr(3, 13), "Quit (Y/N)?  ");
  // The question's 13 characters fill columns 2 to 14, which leaves the cursor in column 15.
  ExpectCursor(Program, 15, 13);
  TypeText(Program, "y");
  ASSERT_TRUE(WaitForExit(Program));
  EXPECT_EQ(Program.ExitCode, 0);
}

TEST_F(SessionTest, QuitAnsweredNoOrEscReturnsToThePrompt) {
  ASSERT_TRUE(StartProgram());
  // Each round starts with Q again, so it also proves that the prompt took commands after the
  // answer before it.
  for (char32_t answer : {U'N', U'n', U'\x1b'}) {
    TypeText(Program, "Q");
    ASSERT_TRUE(WaitForText(Program, "Quit (Y/N)?  "));
    // From the second round on, an earlier question can still be on the screen, so finding the
    // text is not enough. The wait lets the new one be drawn before it is answered.
    WaitForQuiet(Program);
    TypeChar(Program, answer);
    ASSERT_TRUE(WaitUntil(Program, [&] {
      return RowText(Program, 13).substr(3, 3) == ">  " &&
             RowText(Program, 12).find("Quit (Y/N)?  ") != std::string::npos;
    })) << "answer " << static_cast<unsigned>(answer);
    WaitForQuiet(Program);
    ExpectCursor(Program, 5, 13);
    EXPECT_TRUE(Running(Program));
  }
  // No and Esc are proper answers, so all three rounds must pass without a bell.
  EXPECT_EQ(Program.Bells, 0);
}

TEST_F(SessionTest, QuitConfirmedEndsWithCodeZeroAndTheTerminalAsFound) {
  ASSERT_TRUE(StartProgram());
  // Checked while the program runs, so that finding it off after the exit means something.
  EXPECT_TRUE(Program.AltScreen);
  // The Y is sent without waiting for the question, so an answer typed ahead must count.
  TypeText(Program, "qY");
  ASSERT_TRUE(WaitForExit(Program));
  EXPECT_EQ(Program.ExitCode, 0);
  EXPECT_TRUE(ModesRestored(Program));
  EXPECT_FALSE(Program.AltScreen);
  EXPECT_TRUE(Program.CursorVisible);
  EXPECT_FALSE(ModeLeftOn(Program, "\x1b[?1h", "\x1b[?1l"));  // cursor-key mode
  EXPECT_FALSE(ModeLeftOn(Program, "\x1b=", "\x1b>"));        // keypad mode
}
