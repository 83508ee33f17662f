// Keyboard input in the prompt window: one key, a 12-character line, a
// number, the bell and the two confirmation questions. GetKey and EditLine
// hand extended keys to the scroll-key hook that start-up installs (the list
// windows' scroller), so the lists scroll at every prompt.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/lists/records.h"

inline constexpr char Esc = 27;
inline constexpr char Enter = 13;
inline constexpr char Backspace = 8;

inline constexpr std::string_view RepeatMark = "/";
// A game has been accepted during this run, so the repeat mark stands for
// its values.
extern bool RepeatAvailable;

// Called with an extended key pending: it reads the scan code and acts on it.
using ScrollKeyHook = void (*)();
// nullptr (the start value) reads and drops the scan code.
void SetScrollKeyHook(ScrollKeyHook hook);

enum class ConfirmOutcome { Accept, Cancel, ReEnter };

// One key, never 0; nothing is echoed.
char GetKey();
void Beep();

// Edits a line of at most 12 characters at the cursor. True on Enter (the
// text trimmed of leading and trailing blanks), false on Esc (text empty).
// Ends the line on the screen either way. Codes 128 to 255 are ignored.
bool EditLine(Name12& text);
// EditLine for a name: it also takes codes 128 to 255, each one letter of
// code page 437, which is how a UTF-8 terminal's letters beyond ASCII
// arrive (the key decoder gives each as its byte, as an import stores it).
// Every name prompt reads with it; the number prompts keep to EditLine.
bool EditName(Name12& text);

// Decimal or "$" hexadecimal with an optional sign, within 32 signed bits.
void ParseNumber(std::string_view text, std::int32_t& value, bool& valid);
// The numbers a number prompt takes: ParseNumber's within 16 signed bits
// (70000 is not one). False, value untouched, for any other text.
bool ParseNumber16(std::string_view text, std::int16_t& value);

// Reads a number with EditLine. False on Esc (value and valid untouched).
// Otherwise valid tells whether the text was a number that fits 16 bits, or
// the repeat mark while RepeatAvailable (value 0); a text that is not valid
// beeps and gives value 0.
bool ReadNumber(std::int16_t& value, bool& valid);

// "text.  Is this correct (Y/N)?  " (cut to 80 characters), and after No
// "Cancel or re-enter (C/R)?  ".
ConfirmOutcome ConfirmEntry(std::string_view text);

// Reads keys until one of answers comes (matched in either case) or Esc;
// other keys beep. Returns the upper-case answer, or 27 for Esc.
char AskKey(std::string_view answers);
