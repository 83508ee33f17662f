// Entering a date part by part: month, day and year, each repeated until it
// is acceptable. 0 (or the repeat mark) takes the last game entry's part.
#include "entry/enter_date.h"

#include "entry/date_rules.h"
#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "store/lists/lists.h"

namespace {
// Writes prompt and reads a number into part until the text is valid; 0
// takes last. False on Esc.
bool ReadDatePart(const char* prompt, std::int16_t last, std::int16_t& part) {
  for (;;) {
    WriteText(prompt);
    std::int16_t value = 0;
    bool valid = false;
    if (!ReadNumber(value, valid)) return false;
    part = value == 0 ? last : value;
    if (valid) return true;
  }
}
}  // namespace

bool EnterDate(DateRec& date) {
  WriteText("Date");
  NewLine();
  for (;;) {
    if (!ReadDatePart("Month:  ", GameList.Month, date.Month)) return false;
    if (MonthInRange(date.Month)) break;
    Beep();
  }
  for (;;) {
    if (!ReadDatePart("Day:  ", GameList.Day, date.Day)) return false;
    if (date.Day < 1) continue;  // no bell for this one
    if (date.Day <= MonthLength(date.Month)) break;
    Beep();
  }
  if (!ReadDatePart("Year:  ", GameList.Year, date.Year)) return false;
  date.Year = YearAsEntered(date.Year);
  return true;
}
