// Number and text formatting shared by the screen and the printer.
#include "shell/console/format.h"

#include <cmath>
#include <cstdint>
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

std::string FormatRealByExpansion(double value, int width, int decimals) {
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

namespace {
constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
}  // namespace

std::string FormatReal(double value, int width, int decimals) {
  // When the value times 10^decimals is a double exactly (as it is for every
  // Real48 with one decimal: 40 bits of mantissa and 4 of ten fit 53), that
  // product is the exact expansion shifted, and rounding it half away from
  // zero is the same rounding: the same text without 60 decimals of printf.
  const double magnitude = std::fabs(value);
  if (std::isfinite(value) && decimals >= 0 && decimals < 16) {
    const double scale = PowersOfTen[decimals];
    const double scaled = magnitude * scale;
    if (scaled < 0x1p52 && std::fma(magnitude, scale, -scaled) == 0) {
      std::string digits = std::to_string(static_cast<std::uint64_t>(std::round(scaled)));
      if (digits.size() <= static_cast<std::size_t>(decimals))
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
      if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
      if (std::signbit(value)) digits.insert(digits.begin(), '-');
      return PadLeft(digits, width);
    }
  }
  return FormatRealByExpansion(value, width, decimals);
}
