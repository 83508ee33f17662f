// The fields of an imported record as the dialogues take them: a name as
// the line editor gives one, a date as the date question takes one. Each
// failure says what is wrong with the field, quoting it.
#pragma once

#include <string>
#include <string_view>

#include "store/lists/records.h"

// text in double quotes for messages, shown as outside text is shown
// (shown_text.h): escaped and cut.
std::string Quoted(std::string_view text);

// What a file that is not UTF-8 is told (a spreadsheet's CSV in an 8-bit
// character set, or UTF-16).
inline constexpr const char* SaveAsUtf8 = "save it as CSV in UTF-8";
bool IsUtf8(std::string_view text);
// False for a field that is not UTF-8, with the fault naming it (what:
// "date") and saying how to save the file.
bool CheckUtf8(std::string_view field, const char* what, std::string& fault);

// A name from UTF-8 text: trimmed of blanks, at most 12 characters, each
// one code page 437 holds. what names the field in a fault ("first name").
bool ReadName(std::string_view field, const char* what, Name12& name, std::string& fault);

// "YEAR-MONTH-DAY" or "YEAR/MONTH/DAY" (as some spreadsheets write dates in
// every locale) into the game's Month, Day and Year: each part digits (the
// year may have a minus sign) and a number as the date question takes it,
// then the question's rules (month 1 to 12, a day the month has, the year 0
// to 99 taken as 1900 to 1999).
bool ReadDate(std::string_view field, GameRec& game, std::string& fault);
