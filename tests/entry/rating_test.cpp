// The course rating's syntax, value and display text.
#include "entry/rating.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct RatingCase {
  const char* Text;
  bool Accepted;
  double Value;  // when accepted: the double the Real48 must equal
};

const RatingCase RatingCases[] = {
    {"71.5", true, 71.5},
    {"7.15E1", true, 71.5},
    {"7.15e1", true, 71.5},
    {"+70", true, 70},
    {"-3", true, -3},
    {"0", true, 0},
    {"-0", true, 0},
    {"71.25", true, 71.25},
    {"1E38", true, 1e38},
    {"-1.7E38", true, -1.7e38},
    {"1E-63", true, 0},  // below the format's smallest magnitude
    {"1E+2", true, 100},
    {"71.", false, 0},
    {".5", false, 0},
    {"71,5", false, 0},
    {"", false, 0},
    {"71.5x", false, 0},
    {"71.5 ", false, 0},
    {" 71.5", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"7E", false, 0},
    {"7E+", false, 0},
    {"1.5.2", false, 0},
    {"$47", false, 0},
    {"1E64", false, 0},     // exponent beyond 63
    {"1E-64", false, 0},
    {"1E0038", true, 1e38},  // leading zeros in the exponent count for nothing
    {"1E63", false, 0},      // a valid exponent, but beyond Real48's range
    {"2E38", false, 0},      // beyond the largest Real48 (about 1.7E38)
    {"-2E38", false, 0},
};

TEST(ParseRating, AcceptsExactlyTheDecimalSyntaxWithinRange) {
  for (const RatingCase& c : RatingCases) {
    SCOPED_TRACE(c.Text);
    Real48 rating{{1, 2, 3, 4, 5, 6}};
    Real48 before = rating;
    ASSERT_EQ(ParseRating(c.Text, rating), c.Accepted);
    if (c.Accepted)
      EXPECT_EQ(rating, DoubleToReal48(c.Value));
    else
      EXPECT_EQ(rating, before);  // a refused text leaves the value alone
  }
}

TEST(ParseRating, TakesTheNearestReal48) {
  Real48 rating;
  ASSERT_TRUE(ParseRating("72.3", rating));
  EXPECT_EQ(rating, DoubleToReal48(72.3));
  EXPECT_NE(Real48ToDouble(rating), 72.3);  // 72.3 has no exact Real48
  EXPECT_NEAR(Real48ToDouble(rating), 72.3, 1e-10);
}

TEST(RatingText, OneDecimalRightAlignedInFiveCutToTwelve) {
  struct Shown {
    double Value;
    const char* Text;
  };
  const Shown cases[] = {
      {71.5, " 71.5"},  {71.25, " 71.3"},  {-71.25, "-71.3"},          {100, "100.0"},
      {0, "  0.0"},     {-3, " -3.0"},      {123456.75, "123456.8"},
      {1180591620717411303424.0, "118059162071"},  // 2^70 with one decimal, cut to 12
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(RatingText(DoubleToReal48(c.Value)), c.Text);
  }
}
}  // namespace
