// The 6-byte real: golden bytes both ways, zero, the limits of the format and
// rounding of doubles to the nearest value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "store/lists/real48.h"

namespace {
// One value and its six bytes, compared exactly in both directions. Byte 0 holds the power of two
// plus 129; byte 5 holds the sign in its top bit and the highest fraction bits below it.
struct Golden {
  const char* Title;
  double Value;
  Real48 Bytes;
};

// For example, 72.5 is 1.1328125 * 2^6: the exponent byte is 129 + 6 = 0x87, and the fraction
// 0.1328125 is 17/128, so byte 5 is 0x11.
const Golden GoldenCases[] = {
    {"one", 1.0, {{0x81, 0, 0, 0, 0, 0x00}}},
    {"minus one", -1.0, {{0x81, 0, 0, 0, 0, 0x80}}},
    {"half", 0.5, {{0x80, 0, 0, 0, 0, 0x00}}},
    {"72.5", 72.5, {{0x87, 0, 0, 0, 0, 0x11}}},
    {"minus 2.5", -2.5, {{0x82, 0, 0, 0, 0, 0xA0}}},
    {"handicap factor", 131941395333.0 / 137438953472.0,  // / 2^37
     {{0x80, 0x28, 0x5C, 0x8F, 0xC2, 0x75}}},
    {"smallest magnitude 2^-128", std::ldexp(1.0, -128), {{0x01, 0, 0, 0, 0, 0x00}}},
    {"smallest negative", -std::ldexp(1.0, -128), {{0x01, 0, 0, 0, 0, 0x80}}},
    {"largest 2^127 - 2^87", std::ldexp(1.0, 127) - std::ldexp(1.0, 87),
     {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}},
    {"most negative", -(std::ldexp(1.0, 127) - std::ldexp(1.0, 87)),
     {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
};

TEST(Real48Test, GoldenBytesBothWays) {
  for (const Golden& c : GoldenCases) {
    SCOPED_TRACE(c.Title);
    EXPECT_EQ(Real48ToDouble(c.Bytes), c.Value);
    bool ok = false;
    EXPECT_EQ(DoubleToReal48(c.Value, ok), c.Bytes);
    EXPECT_TRUE(ok);
  }
  // The index ties this check to the position of the handicap factor, so a row added above it must
  // move the index too.
  EXPECT_EQ(HandicapFactor, GoldenCases[5].Bytes);
}

TEST(Real48Test, ZeroExponentIsZeroWhateverFollows) {
  EXPECT_EQ(Real48ToDouble(Real48{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}}), 0.0);
  EXPECT_EQ(Real48ToDouble(Real48{{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), 0.0);
  bool ok = false;
  EXPECT_EQ(DoubleToReal48(0.0, ok), Real48{});
  EXPECT_TRUE(ok);
  // Negative zero gives six zero bytes as well: its sign is not kept.
  EXPECT_EQ(DoubleToReal48(-0.0, ok), Real48{});
  EXPECT_TRUE(ok);
}

// The distance between neighbouring Real48 values around v (v != 0).
double Ulp(double v) {
  // frexp puts the mantissa in [0.5, 1), so 1.0 has exponent 1 and the step is 2^-39, the last of
  // the 39 fraction bits.
  int exponent = 0;
  std::frexp(v, &exponent);
  return std::ldexp(1.0, exponent - 40);
}

TEST(Real48Test, DoublesRoundToTheNearestValue) {
  const double values[] = {0.1,     1.0 / 3.0, 72.4, -13.7,  M_PI, 1e30, -1e-30, 123456.789,
                           0.95999, 2.0 / 3.0, 1e38, 3e-39, -0.01};
  for (double x : values) {
    SCOPED_TRACE(x);
    bool ok = false;
    double d = Real48ToDouble(DoubleToReal48(x, ok));
    ASSERT_TRUE(ok);
    EXPECT_LE(std::fabs(x - d), Ulp(x) / 2);
  }
}

// Above 1.0 the step is 2^-39, so 1 + 2^-40 lies halfway and falls to 1.0, while 1 + 3 * 2^-40
// rises to 1 + 2^-38, whose last bit is even.
TEST(Real48Test, TiesGoToEvenAndCarriesReachTheNextExponent) {
  const struct {
    const char* Title;
    double Value;
    double Expected;
  } cases[] = {
      {"tie below even", 1.0 + std::ldexp(1.0, -40), 1.0},
      {"tie above odd", 1.0 + 3 * std::ldexp(1.0, -40), 1.0 + std::ldexp(1.0, -38)},
      {"just over the tie", 1.0 + std::ldexp(1.0, -40) + std::ldexp(1.0, -50),
       1.0 + std::ldexp(1.0, -39)},
      {"carry into the exponent", 2.0 - std::ldexp(1.0, -42), 2.0},
      {"below half the smallest", std::ldexp(0.9, -129), 0.0},
      {"just under the smallest", std::ldexp(1.0, -128) * (1 - std::ldexp(1.0, -45)),
       std::ldexp(1.0, -128)},
      {"largest plus a quarter step", std::ldexp(1.0, 127) - std::ldexp(1.0, 87) + std::ldexp(1.0, 85),
       std::ldexp(1.0, 127) - std::ldexp(1.0, 87)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    bool ok = false;
    EXPECT_EQ(Real48ToDouble(DoubleToReal48(c.Value, ok)), c.Expected);
    EXPECT_TRUE(ok);
  }
}

TEST(Real48Test, ValuesOutsideTheFormatAreRefused) {
  const double values[] = {std::ldexp(1.0, 127), -std::ldexp(1.0, 130), 1e300, INFINITY,
                           -INFINITY, NAN};
  for (double x : values) {
    SCOPED_TRACE(x);
    // Starts true so that the test passes only if the conversion itself clears it.
    bool ok = true;
    DoubleToReal48(x, ok);
    EXPECT_FALSE(ok);
  }
}

// Every Real48 is a double exactly, so the trip back gives the same bytes.
TEST(Real48Test, EveryValueSurvivesTheTripThroughADouble) {
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    Real48 r;
    // Takes bits 8 to 55 of the state and leaves out the lowest byte, as the low bits of such a
    // generator repeat soonest.
    for (int b = 0; b < 6; ++b) r.Bytes[b] = static_cast<std::uint8_t>(state >> (8 * b + 8));
    // A zero exponent byte would read as 0.0 and come back as six zero bytes, losing the others.
    if (r.Bytes[0] == 0) r.Bytes[0] = 1;
    bool ok = false;
    ASSERT_EQ(DoubleToReal48(Real48ToDouble(r), ok), r) << i;
    ASSERT_TRUE(ok);
  }
}
}  // namespace
