// Conversions between the 6-byte real and the program's double.
#include "store/real48.h"

#include <bit>
#include <cmath>

namespace {
constexpr int Bias = 129;
constexpr int FractionBits = 39;
constexpr std::uint64_t Hidden = std::uint64_t{1} << FractionBits;

std::uint64_t Word(const Real48& r) {
  std::uint64_t word = 0;
  for (int i = 5; i >= 1; --i) word = (word << 8) | r.Bytes[i];
  return word;
}
}  // namespace

double Real48ToDouble(Real48 value) {
  int e = value.Bytes[0];
  if (e == 0) return 0.0;
  // Every Real48 exponent is a normal double exponent, and the 39 fraction
  // bits fit the double's 52: the bits are laid out directly.
  std::uint64_t word = Word(value);
  std::uint64_t sign = (word >> FractionBits) & 1;
  std::uint64_t fraction = word & (Hidden - 1);
  std::uint64_t exponent = static_cast<std::uint64_t>(e - Bias + 1023);
  return std::bit_cast<double>((sign << 63) | (exponent << 52) | (fraction << (52 - FractionBits)));
}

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
