// The date rules of the date question.
#include "entry/date_rules.h"

// Stateless rules for single date parts; MonthLength does not check its month, so 13 gives 31
// unless MonthInRange is asked first.
bool MonthInRange(int month) { return month >= 1 && month <= 12; }

int MonthLength(int month) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return 29;
    default: return 31;
  }
}

std::int16_t YearAsEntered(std::int16_t year) {
  if (year >= 0 && year <= 99) return static_cast<std::int16_t>(year + 1900);
  return year;
}
