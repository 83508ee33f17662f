// The fields of an imported record that the dialogues' rules check.
#include "exchange/import_fields.h"

#include <algorithm>

#include "entry/date_rules.h"
#include "exchange/name_text.h"
#include "exchange/shown_text.h"
#include "shell/keyboard.h"

// Appended piece by piece: GCC 12 warns falsely on a literal plus a string.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += ShownText(text, ShownFieldLength);
  quoted += '"';
  return quoted;
}

bool IsUtf8(std::string_view text) {
  char32_t ch = 0;
  for (std::size_t i = 0; i < text.size();)
    if (!NextUtf8Character(text, i, ch)) return false;
  return true;
}

bool CheckUtf8(std::string_view field, const char* what, std::string& fault) {
  if (IsUtf8(field)) return true;
  fault = std::string(what) + " " + Quoted(field) + " is not UTF-8 text: " + SaveAsUtf8;
  return false;
}

// A name as the line editor gives it: trimmed of blanks, at most 12
// characters, each one code page 437 holds.
bool ReadName(std::string_view field, const char* what, Name12& name, std::string& fault) {
  std::string bytes, why;
  if (!CheckUtf8(field, what, fault)) return false;
  if (!Utf8ToCp437(field, bytes, why)) {
    fault = std::string(what) + " " + Quoted(field) + " " + why;
    return false;
  }
  std::size_t first = bytes.find_first_not_of(' ');
  std::string_view trimmed;
  if (first != std::string::npos)
    trimmed = std::string_view(bytes).substr(first, bytes.find_last_not_of(' ') - first + 1);
  if (trimmed.size() > static_cast<std::size_t>(NameCapacity)) {
    fault = std::string(what) + " " + Quoted(field) + " is longer than 12 characters";
    return false;
  }
  name = MakeName(trimmed);
  return true;
}

// "YEAR-MONTH-DAY" or "YEAR/MONTH/DAY", each part digits (the year may have
// a minus sign) and a number as the date question takes it, then the
// question's rules.
bool ReadDate(std::string_view field, GameRec& game, std::string& fault) {
  if (!CheckUtf8(field, "date", fault)) return false;
  // The fault's words are put together only for a refused date.
  const auto shown = [&] { return "date " + Quoted(field); };
  std::string_view rest = field;
  const bool negative = !rest.empty() && rest.front() == '-';
  if (negative) rest.remove_prefix(1);
  const std::size_t a = rest.find_first_of("-/");
  const std::size_t b = a == std::string_view::npos ? a : rest.find(rest[a], a + 1);
  const auto digits = [](std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
  };
  // Month-first and day-first dates use slashes too, so with slashes the
  // year comes first in its four digits ("2026/05/10"), never "5/10/26".
  const bool slashes = b != std::string_view::npos && rest[a] == '/';
  const bool yearFirst =
      !slashes || (!negative && a == 4 && b - a - 1 <= 2 && rest.size() - b - 1 <= 2);
  std::int16_t year = 0, month = 0, day = 0;
  if (b == std::string_view::npos || !yearFirst || !digits(rest.substr(0, a)) ||
      !digits(rest.substr(a + 1, b - a - 1)) || !digits(rest.substr(b + 1)) ||
      !ParseNumber16(field.substr(0, a + (negative ? 1 : 0)), year) ||
      !ParseNumber16(rest.substr(a + 1, b - a - 1), month) ||
      !ParseNumber16(rest.substr(b + 1), day)) {
    fault = shown() + " is not YEAR-MONTH-DAY or YEAR/MONTH/DAY (such as 2026-05-10 or 2026/05/10)";
    return false;
  }
  if (!MonthInRange(month)) {
    fault = shown() + " has no month " + std::to_string(month) + " (1 to 12)";
    return false;
  }
  if (day < 1 || day > MonthLength(month)) {
    fault = shown() + " has no day " + std::to_string(day) + " in month " +
            std::to_string(month) + " (1 to " + std::to_string(MonthLength(month)) + ")";
    return false;
  }
  game.Month = month;
  game.Day = day;
  game.Year = YearAsEntered(year);
  return true;
}
