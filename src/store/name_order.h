// A name as the numbers its order compares: its upper-case bytes read as
// big-endian words, zeros after its length. Two names compare by NameBefore
// as (First, Second, length) compare as numbers: the zeros after the
// shorter name are at most the longer one's bytes there, and then the
// shorter length decides, as a proper prefix sorts first. Used by
// NameBefore and by the sort keys of loading, once per comparison.
#pragma once

#include <bit>
#include <cstdint>

#include "store/records.h"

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
