// Fixed-point formatting: the rounding of the exact decimal expansion, by
// the short way and by the expansion alike.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "shell/console/format.h"
#include "store/lists/real48.h"

// Holds FormatReal and FormatRealByExpansion to one table of texts, then uses the expansion as the
// reference for FormatReal on 200000 generated values.
TEST(FormatRealTest, RoundsTheExactExpansionHalfAwayFromZero) {
  // 71.25 is stored exactly, so it is a true tie and goes up to 71.3, but the double nearest 0.15
  // lies just below it and gives 0.1.
  struct Case {
    double Value;
    int Width, Decimals;
    const char* Text;
  } cases[] = {
      {71.25, 5, 1, " 71.3"}, {-1.25, 0, 1, "-1.3"},  {71.35, 0, 1, "71.3"},  // 71.35 lies below
      {0.05, 0, 1, "0.1"},    {0.15, 0, 1, "0.1"},    {2.675, 0, 2, "2.67"},
      {-0.01, 0, 1, "-0.0"},  {-0.0, 0, 1, "-0.0"},   {0.0, 4, 1, " 0.0"},
      {99.95, 0, 1, "100.0"}, {7.5, 0, 0, "8"},       {-7.5, 0, 0, "-8"},
      {1e20, 0, 1, "100000000000000000000.0"},        {12.34, 0, 3, "12.340"},
      {0.0625, 0, 3, "0.063"}, {NAN, 4, 1, " NaN"},   {INFINITY, 0, 1, "Inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatReal(c.Value, c.Width, c.Decimals), c.Text) << c.Value;
    EXPECT_EQ(FormatRealByExpansion(c.Value, c.Width, c.Decimals), c.Text) << c.Value;
  }
}

TEST(FormatRealTest, TheShortWayGivesTheExpansionsTextForEveryKindOfValue) {
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> spread(-200.0, 200.0);
  std::uniform_int_distribution<int> tenths(-2000, 2000), decimals(0, 4);
  for (int i = 0; i < 200000; ++i) {
    // In turn: any double, one that has passed through Real48, and one at or beside a tie for one
    // decimal, such as 713 tenths plus 0.05.
    double value = i % 3 == 0   ? spread(random)
                   : i % 3 == 1 ? Real48ToDouble(DoubleToReal48(spread(random)))
                                : tenths(random) / 10.0 + (i % 2 ? 0.05 : -0.05);
    int places = decimals(random);
    ASSERT_EQ(FormatReal(value, 6, places), FormatRealByExpansion(value, 6, places))
        << value << " to " << places;
  }
}
