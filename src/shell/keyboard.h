// Keyboard input in the prompt window: one key, a 12-character line, a
// number, the bell and the two confirmation questions. GetKey and EditLine
// hand extended keys to the window scroller (windows/scrolling.h), so the
// lists scroll at every prompt.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/records.h"

inline constexpr std::string_view RepeatMark = "/";

enum class ConfirmOutcome { Accept, Cancel, ReEnter };

// One key, never 0; nothing is echoed.
char GetKey();
void Beep();

// Edits a line of at most 12 characters at the cursor. True on Enter (the
// text trimmed of leading and trailing blanks), false on Esc (text empty).
// Ends the line on the screen either way.
bool EditLine(Name12& text);

// Decimal or "$" hexadecimal with an optional sign, within 32 signed bits.
void ParseNumber(std::string_view text, std::int32_t& value, bool& valid);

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
