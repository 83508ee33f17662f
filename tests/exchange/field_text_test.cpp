// Record values as export fields.
#include <gtest/gtest.h>

#include <string>

#include "entry/rating.h"
#include "exchange/field_text.h"

// Checks how single record values become export text: dates, ratings, differentials and handicaps.
// Ratings are held to a stricter rule than the rest, as their text must parse back to the same
// stored value.
TEST(FieldTextTest, DatesAreIso8601WithTheFullYear) {
  EXPECT_EQ(IsoDate(5, 10, 2026), "2026-05-10");
  EXPECT_EQ(IsoDate(12, 31, 1900), "1900-12-31");
  EXPECT_EQ(IsoDate(1, 2, 5), "0005-01-02");  // a year the files may hold
  EXPECT_EQ(IsoDate(1, 2, -3), "-0003-01-02");
  EXPECT_EQ(IsoDate(1, 2, 32767), "32767-01-02");
}

TEST(FieldTextTest, RatingsHaveOneDecimalUnlessMoreAreNeededToKeepThem) {
  struct Case {
    const char* Typed;
    const char* Written;
  } cases[] = {
      {"72.3", "72.3"},   {"71", "71.0"},       {"-2.5", "-2.5"},  {"0", "0.0"},
      {"71.25", "71.25"}, {"72.35", "72.35"},  // the screen shows 72.4 for both of the last two
      {"1e20", "99999999999948619776.0"},      {"1e-9", "0.000000001"},
  };
  // One decimal is used when it restores the same Real48, otherwise as many as that takes: 71
  // gives 71.0, but 71.25 needs both digits. 1e20 has no exact Real48, so the stored neighbour is
  // written out.
  for (const Case& c : cases) {
    Real48 typed;
    ASSERT_TRUE(ParseRating(c.Typed, typed)) << c.Typed;
    const std::string written = RatingField(typed);
    EXPECT_EQ(written, c.Written) << c.Typed;
    Real48 back;
    ASSERT_TRUE(ParseRating(written, back)) << written;
    EXPECT_EQ(back, typed) << c.Typed;
  }
  // The subtraction leaves a value slightly off 7.7, which one decimal hides. Halves round away
  // from zero, so -1.25 gives -1.3.
  EXPECT_EQ(OneDecimal(DoubleToReal48(80 - Real48ToDouble(DoubleToReal48(72.3)))), "7.7");
  EXPECT_EQ(OneDecimal(DoubleToReal48(-1.25)), "-1.3");
}

TEST(FieldTextTest, EachStatusHasAWordAndOnlyComputedOnesANumber) {
  struct Case {
    std::uint8_t Status;
    const char* Word;
    const char* Handicap;
  } cases[] = {{HcpNotComputed, "not_computed", ""},
               {HcpTooFewGames, "too_few_games", ""},
               {HcpFromFewer, "from_fewer_than_20", "14"},
               {HcpFromTwenty, "from_20", "14"},
               {9, "unknown", ""}};
  for (const Case& c : cases) {
    GameRec game;
    game.HcpStatus = c.Status;
    // Every case holds 14, so an empty field shows that the status withheld the number, also for
    // the unknown status 9.
    game.Handicap = 14;
    EXPECT_STREQ(StatusWord(c.Status), c.Word);
    EXPECT_EQ(HandicapField(game), c.Handicap) << c.Word;
  }
}
