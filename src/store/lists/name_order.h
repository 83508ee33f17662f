// A name as the numbers its order compares: its upper-case bytes read as
// big-endian words, zeros after its length. Two names compare by NameBefore
// as (First, Second, length) compare as numbers: the zeros after the
// shorter name are at most the longer one's bytes there, and then the
// shorter length decides, as a proper prefix sorts first. Used by the sort
// keys of loading, and by NameBefore where there is no SSE2.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "store/lists/records.h"

struct NameOrder {
  std::uint64_t First;   // upper-case bytes 0-7, byte 0 highest
  std::uint32_t Second;  // upper-case bytes 8-11
};

namespace name_order_detail {
// The letters a to z of every byte made upper case at once: a byte's high
// bit marks it as a lower-case letter, and clearing its bit 5 makes it
// upper case. Bytes above 127 are left alone.
template <typename Word>
Word Upper(Word word) {
  constexpr Word Ones = static_cast<Word>(~Word{0} / 0xFF);
  constexpr Word Highs = Ones * 0x80, Lows = Ones * 0x7F;
  Word low7 = word & Lows;
  Word fromA = low7 + Ones * (0x80 - 'a');      // high bit: at least 'a'
  Word pastZ = low7 + Ones * (0x80 - 'z' - 1);  // high bit: past 'z'
  Word lower = fromA & ~pastZ & ~word & Highs;
  return word ^ (lower >> 2);
}

inline std::uint64_t InByteOrder(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
  return word;
}
inline std::uint32_t InByteOrder(std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(word);
  return word;
}
}  // namespace name_order_detail

inline NameOrder OrderOf(const Name12& name) {
  using namespace name_order_detail;
  NameWords words = WordsOf(name);
  return {InByteOrder(Upper(words.Low)), InByteOrder(Upper(words.High))};
}

#if defined(__SSE2__)
namespace name_order_detail {
// The name's twelve characters in bytes 0-11, zeros in 12-15, from two
// loads that stay inside the name.
inline __m128i CharsOf(const Name12& name) {
  std::uint64_t low;
  std::uint32_t high;
  std::memcpy(&low, name.Ch, sizeof low);
  std::memcpy(&high, name.Ch + sizeof low, sizeof high);
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// The letters a to z of every byte made upper case at once: they are the
// bytes that land on -128 to -103 once 128 - 'a' is added.
inline __m128i UpperCase(__m128i bytes) {
  const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(128 - 'a')));
  const __m128i lower = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + 26)));
  return _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
}

// The name's upper-case bytes, zeros from its length on.
inline __m128i OrderBytes(const Name12& name) {
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i kept = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(NameLength(name))), places);
  return _mm_and_si128(UpperCase(CharsOf(name)), kept);
}
}  // namespace name_order_detail
#endif

// Upper-case copies (a-z only), compared byte by byte as unsigned; a proper
// prefix sorts first. As OrderOf and then the lengths compare; with SSE2
// the twelve bytes of both names are compared at once.
inline bool NameBefore(const Name12& a, const Name12& b) {
#if defined(__SSE2__)
  using namespace name_order_detail;
  const __m128i x = OrderBytes(a), y = OrderBytes(b);
  const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
  if (same == 0xFFFF) return NameLength(a) < NameLength(b);
  // The first byte that differs decides: where x has the smaller one.
  const __m128i atMost = _mm_cmpeq_epi8(_mm_min_epu8(x, y), x);
  return (static_cast<unsigned>(_mm_movemask_epi8(atMost)) >> std::countr_zero(~same) & 1) != 0;
#else
  NameOrder x = OrderOf(a), y = OrderOf(b);
  if (x.First != y.First) return x.First < y.First;
  if (x.Second != y.Second) return x.Second < y.Second;
  return NameLength(a) < NameLength(b);
#endif
}
