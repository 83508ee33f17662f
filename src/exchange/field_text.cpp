// Record values as text for the exports.
#include "exchange/field_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "entry/rating.h"
#include "shell/console/format.h"

namespace {
// Beyond this many decimals the shortest text of the value is shorter.
constexpr int MostDecimals = 17;
}  // namespace

std::string IsoDate(std::int16_t month, std::int16_t day, std::int16_t year) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%04d-%02d-%02d", year < 0 ? "-" : "", std::abs(year), month,
                day);
  return text;
}

std::string RatingField(Real48 rating) {
  const double value = Real48ToDouble(rating);
  for (int decimals = 1; decimals <= MostDecimals; ++decimals) {
    std::string text = FormatReal(value, 0, decimals);
    Real48 back;
    if (ParseRating(text, back) && back == rating) return text;
  }
  // Every Real48 is a double, so the double's shortest text gives it back.
  char text[40];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string OneDecimal(Real48 value) { return FormatReal(Real48ToDouble(value), 0, 1); }

const char* StatusWord(std::uint8_t status) {
  switch (status) {
    case HcpNotComputed: return "not_computed";
    case HcpTooFewGames: return "too_few_games";
    case HcpFromFewer: return "from_fewer_than_20";
    case HcpFromTwenty: return "from_20";
    default: return "unknown";
  }
}

std::string HandicapField(const GameRec& game) {
  if (game.HcpStatus != HcpFromFewer && game.HcpStatus != HcpFromTwenty) return "";
  return std::to_string(game.Handicap);
}
