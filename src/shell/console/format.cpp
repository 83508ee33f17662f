// Number and text formatting shared by the screen and the printer.
#include "shell/console/format.h"

#include <cmath>
#include <cstdio>

std::string PadLeft(std::string_view text, int width) {
  std::string out;
  if (static_cast<int>(text.size()) < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string FitRight(std::string_view text, int width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string FormatInt(long value, int width) { return PadLeft(std::to_string(value), width); }

std::string FormatDate(int month, int day, int year) {
  return FormatInt(month, 2) + "/" + FormatInt(day, 2) + "/" + FormatInt(year, 4);
}

std::string FormatReal(double value, int width, int decimals) {
  if (!std::isfinite(value)) return PadLeft(std::isnan(value) ? "NaN" : "Inf", width);
  // 60 decimals hold the exact expansion of every double from 2^-60 up; the
  // digit after the last kept one then decides, 5 and up away from zero.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.60f", std::fabs(value));
  std::string digits(buffer);
  std::size_t point = digits.find('.');
  std::string kept = digits.substr(0, point + (decimals > 0 ? decimals + 1 : 0));
  if (digits[point + decimals + 1] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[i] == '.') continue;
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  if (std::signbit(value)) kept.insert(kept.begin(), '-');
  return PadLeft(kept, width);
}
