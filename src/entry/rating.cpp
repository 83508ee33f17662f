// The course rating's syntax, value and display.
#include "entry/rating.h"

#include <charconv>
#include <system_error>

#include "shell/console/format.h"

namespace {
constexpr int ExponentLimit = 63;
constexpr std::size_t RatingTextWidth = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips one or more digits from i; false when there is none.
bool SkipDigits(std::string_view text, std::size_t& i) {
  std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i > start;
}

bool WellFormed(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (!SkipDigits(text, i)) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!SkipDigits(text, i)) return false;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;  // same limit either side
    std::size_t start = i;
    if (!SkipDigits(text, i)) return false;
    int exponent = 0;
    for (std::size_t k = start; k < i; ++k) {
      exponent = exponent * 10 + (text[k] - '0');
      if (exponent > ExponentLimit) return false;
    }
  }
  return i == text.size();
}
}  // namespace

bool ParseRating(std::string_view text, Real48& rating) {
  if (!WellFormed(text)) return false;
  // from_chars ignores the locale (a terminal locale may use a decimal
  // comma) but takes no "+".
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  // The exponent limit keeps every such text well within double's range.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  bool fits = false;
  Real48 converted = DoubleToReal48(value, fits);
  if (!fits) return false;
  rating = converted;
  return true;
}

std::string RatingText(Real48 rating) {
  std::string text = FormatReal(Real48ToDouble(rating), 5, 1);
  if (text.size() > RatingTextWidth) text.resize(RatingTextWidth);
  return text;
}
