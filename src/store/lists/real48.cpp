// Conversions between the 6-byte real and the program's double.
#include "store/lists/real48.h"

#include <cmath>

namespace {
constexpr int Bias = 129;
constexpr int FractionBits = 39;
constexpr std::uint64_t Hidden = std::uint64_t{1} << FractionBits;

}  // namespace

Real48 DoubleToReal48(double value, bool& ok) {
  ok = std::isfinite(value);
  Real48 result;
  if (!ok || value == 0.0) return result;
  int exponent = 0;
  double m = std::frexp(std::fabs(value), &exponent);  // m in [0.5, 1)
  // 40 significant bits, rounded to nearest (ties to even).
  auto significand = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(m, FractionBits + 1)));
  int e = exponent - 1 + Bias;
  if (significand == (Hidden << 1)) {
    significand = Hidden;
    ++e;
  }
  if (e > 255) {
    ok = false;
    return result;
  }
  if (e < 1) {
    // Below the smallest magnitude 2^-128: the nearer of 0 and 2^-128.
    if (std::fabs(value) < std::ldexp(1.0, -129)) return result;
    e = 1;
    significand = Hidden;
  }
  std::uint64_t word = significand & (Hidden - 1);
  if (std::signbit(value)) word |= Hidden;
  result.Bytes[0] = static_cast<std::uint8_t>(e);
  for (int i = 1; i <= 5; ++i) {
    result.Bytes[i] = static_cast<std::uint8_t>(word & 0xFF);
    word >>= 8;
  }
  return result;
}

Real48 DoubleToReal48(double value) {
  bool ok = false;
  return DoubleToReal48(value, ok);
}
