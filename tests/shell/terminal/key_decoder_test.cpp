// The key decoder on its own: curses key codes, characters and escape
// sequences in, PC key codes out.
#include "shell/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/console/console.h"

namespace {
// What the decoder gives for input it has taken in whole but has no PC key for.
constexpr int Unknown = ExtendedKey + ScanUnknown;
// A read that found no input. It is fed like any other input, because a pause is what tells a lone
// Esc from the start of a sequence.
constexpr TerminalInput Nothing{InputKind::Nothing};
constexpr TerminalInput Char(int ch) { return {InputKind::Character, ch}; }
constexpr TerminalInput Code(int code) { return {InputKind::KeyCode, code}; }

// The two vectors run in parallel, one entry in each for every key that came out.
struct Fed {
  std::vector<int> Keys;     // what came out, KeyPending left out
  std::vector<bool> Again;   // for each key: the input is to be read again
};

// Feeds the inputs one by one into a fresh decoder.
Fed Feed(std::initializer_list<TerminalInput> inputs, bool utf8 = true) {
  // One decoder serves the whole list, since it remembers between inputs how far into a sequence
  // it is.
  KeyDecoder decoder;
  Fed fed;
  for (TerminalInput input : inputs) {
    DecodedKey key = DecodeInput(decoder, input, utf8);
    // A pending result means the input was kept as part of an unfinished sequence, so a list that
    // stops in the middle of one adds no key for it.
    if (key.Key == KeyPending) continue;
    fed.Keys.push_back(key.Key);
    fed.Again.push_back(key.ReadAgain);
  }
  return fed;
}

TEST(KeyDecoder, CursesKeyCodes) {
  // The function keys are tried where their codes jump: F10 is 68, F11 goes on at 133 and F13
  // drops back to 84. The 01000 in the last row is octal, 512.
  struct Case {
    int Code;
    int Key;
  } cases[] = {
      {CursesUp, ExtendedKey + ScanUp},       {CursesDown, ExtendedKey + ScanDown},
      {CursesLeft, ExtendedKey + ScanLeft},   {CursesRight, ExtendedKey + ScanRight},
      {CursesHome, ExtendedKey + ScanHome},   {CursesEnd, ExtendedKey + ScanEnd},
      {CursesPgUp, ExtendedKey + ScanPgUp},   {CursesPgDn, ExtendedKey + ScanPgDn},
      {CursesA1, ExtendedKey + ScanHome},     {CursesA3, ExtendedKey + ScanPgUp},
      {CursesC1, ExtendedKey + ScanEnd},      {CursesC3, ExtendedKey + ScanPgDn},
      {CursesB2, ExtendedKey + 76},           {CursesInsert, ExtendedKey + 82},
      {CursesDelete, ExtendedKey + 83},       {CursesBackTab, ExtendedKey + 15},
      {CursesBackspace, 8},                   {CursesEnter, 13},
      {CursesF0 + 1, ExtendedKey + ScanF1},   {CursesF0 + 10, ExtendedKey + 68},
      {CursesF0 + 11, ExtendedKey + 133},     {CursesF0 + 12, ExtendedKey + 134},
      {CursesF0 + 13, ExtendedKey + 84},      {CursesF0 + 36, ExtendedKey + 138},
      {CursesF0 + 40, Unknown},               {CursesResize, TerminalResized},
      {CursesFind, ExtendedKey + ScanHome},  // vt220's name for tmux's ESC [ 1 ~
      {CursesSelect, ExtendedKey + ScanEnd}, // and for its ESC [ 4 ~
      {01000, Unknown}, // a key of the terminal's own (Shift+Home and such)
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    DecodedKey key = DecodeInput(decoder, Code(c.Code), true);
    EXPECT_EQ(key.Key, c.Key) << "curses key " << c.Code;
    // A curses key code is complete in itself, so with no sequence begun it is used up at once.
    EXPECT_FALSE(key.ReadAgain);
  }
}

TEST(KeyDecoder, Characters) {
  // Utf8 decides whether codes above ASCII are looked up in code page 437: 0xE9 gives 130 with it
  // and an unknown key without. Character 127 is backspace, so byte 127 is reached only through
  // its picture, 0x2302. Pictures of control bytes stay unknown, or typing one would act as that
  // control key.
  struct Case {
    int Ch;
    bool Utf8;
    int Key;
  } cases[] = {
      {'a', true, 'a'},         {' ', true, ' '},           {13, true, 13},
      {8, true, 8},             {127, true, 8},             {9, true, 9},
      {0, true, ExtendedKey + 3}, {3, true, BreakPressed},  {12, true, RepaintAsked},
      {26, true, SuspendAsked}, {26, false, SuspendAsked},
      {12, false, RepaintAsked}, {0xE9, true, 130},         {0x2554, true, 201},
      {0x263A, true, Unknown},  {0x4E2D, true, Unknown},    {0xE9, false, Unknown},
      {0xD8, true, Unknown},    {0x2302, true, 127},        {0xA0, true, 255},
      {0x2302, false, Unknown}, {0x266A, true, Unknown},  // a picture of 13, not Enter
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    // No case feeds 27, the one character that would leave the decoder waiting, so a single call
    // gives the key.
    EXPECT_EQ(DecodeInput(decoder, Char(c.Ch), c.Utf8).Key, c.Key) << "character " << c.Ch;
  }
}

TEST(KeyDecoder, EscapeSequencesNobodyDescribed) {
  // The letter after a sequence shows where it ended: it must come out as itself, neither
  // swallowed by the sequence nor preceded by leftovers of it.
  struct Case {
    const char* Title;
    std::initializer_list<TerminalInput> Inputs;
    std::vector<int> Keys;
  } cases[] = {
      {"Esc alone", {Char(27), Nothing}, {27}},
      {"Esc, then a letter later", {Char(27), Nothing, Char('x')}, {27, 'x'}},
      {"Alt+x", {Char(27), Char('x'), Char('y')}, {Unknown, 'y'}},
      {"CSI with parameters", {Char(27), Char('['), Char('1'), Char(';'), Char('2'), Char('Q'), Char('z')},
       {Unknown, 'z'}},
      {"SS3 and one byte", {Char(27), Char('O'), Char('Q'), Char('z')}, {Unknown, 'z'}},
      {"a cut-off sequence", {Char(27), Char('['), Char('9'), Nothing, Char('z')}, {Unknown, 'z'}},
      {"Esc Esc", {Char(27), Char(27), Nothing}, {Unknown}},
      {"Ctrl-L inside a sequence is part of it", {Char(27), Char(12), Char('a')}, {Unknown, 'a'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Feed(c.Inputs).Keys, c.Keys) << c.Title;
  }
  // A run of parameter bytes that never ends is cut after 32 bytes.
  KeyDecoder decoder;
  DecodeInput(decoder, Char(27), true);
  DecodeInput(decoder, Char('['), true);
  // Counts only the bytes that left the decoder waiting. The bound of 100 makes the test fail
  // instead of looping for ever if the run is not cut.
  int taken = 0;
  while (DecodeInput(decoder, Char('1'), true).Key == KeyPending) ASSERT_LT(++taken, 100);
  // The 32nd byte is the one that ends the run and gives a key, so 31 were pending before it.
  EXPECT_EQ(taken, 31);
  // After the cut the decoder is back at its start, and the next letter is a plain key.
  EXPECT_EQ(DecodeInput(decoder, Char('a'), true).Key, 'a');
}

TEST(KeyDecoder, AKeyInTheMiddleOfASequenceStaysAKey) {
  // One input ends the Esc and is a key itself, but a call returns one key only. ReadAgain asks
  // the caller to feed that input once more; Feed does not, so the arrow is missing from the list.
  Fed afterEsc = Feed({Char(27), Code(CursesUp)});
  EXPECT_EQ(afterEsc.Keys, std::vector<int>{27});
  EXPECT_EQ(afterEsc.Again, std::vector<bool>{true});
  // The broken sequence comes out as one unknown key, and the resize is kept for the next read
  // instead of being lost with it.
  Fed inside = Feed({Char(27), Char('['), Code(CursesResize)});
  EXPECT_EQ(inside.Keys, std::vector<int>{Unknown});
  EXPECT_EQ(inside.Again, std::vector<bool>{true});
}

TEST(KeyDecoder, AlternativeSequencesAreWellFormed) {
  // With an empty table the loop below would pass without checking anything.
  ASSERT_GT(AlternativeKeySequenceCount, 0u);
  for (std::size_t i = 0; i < AlternativeKeySequenceCount; ++i) {
    std::string bytes = AlternativeKeySequences[i].Bytes;
    // The message leaves out the first byte, since a terminal would act on a raw Esc printed to
    // it.
    EXPECT_EQ(bytes[0], '\033') << bytes.substr(1);
    // What curses would report for it, decoded, is one of the scroll keys.
    KeyDecoder decoder;
    int key = DecodeInput(decoder, Code(AlternativeKeySequences[i].CursesKey), true).Key;
    EXPECT_TRUE(key >= ExtendedKey + ScanHome && key <= ExtendedKey + ScanPgDn) << bytes.substr(1);
  }
}
}  // namespace
