// The 6-byte real of the data files, kept as its bytes in memory too.
// Byte 0 is the exponent (bias 129, 0 means zero); bytes 1 to 5 are a 40-bit
// little-endian word: bits 0-38 the fraction, bit 39 the sign.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

struct Real48 {
  std::array<std::uint8_t, 6> Bytes{};
  bool operator==(const Real48&) const = default;
};

// Exact: every Real48 is a double. Every Real48 exponent is a normal double
// exponent and the 39 fraction bits fit the double's 52, so the bits are laid
// out directly (cheap enough to call in every comparison).
constexpr double Real48ToDouble(Real48 value) {
  int e = value.Bytes[0];
  if (e == 0) return 0.0;
  std::uint64_t word = 0;
  for (int i = 5; i >= 1; --i) word = (word << 8) | value.Bytes[i];
  std::uint64_t sign = word >> 39;
  std::uint64_t fraction = word & ((std::uint64_t{1} << 39) - 1);
  std::uint64_t exponent = static_cast<std::uint64_t>(e - 129 + 1023);
  return std::bit_cast<double>((sign << 63) | (exponent << 52) | (fraction << 13));
}

// Rounds to the nearest Real48 (ties to even). ok is false when the value is
// too large for the format (or not a number); magnitudes below 2^-128 become 0.
Real48 DoubleToReal48(double value, bool& ok);
Real48 DoubleToReal48(double value);  // REQUIRES: the value fits.

// The factor of the handicap rule: 0.96 cut to 40 bits (80 28 5C 8F C2 75).
inline constexpr Real48 HandicapFactor{{0x80, 0x28, 0x5C, 0x8F, 0xC2, 0x75}};
