// The code page 437 tables.
#include "shell/console/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {
// Translates code page 437 bytes to Unicode or to plain ASCII, and Unicode characters back to
// bytes. Two constant tables and the ASCII range give each byte's glyph. The way back is a sorted
// table derived from that same mapping on the first lookup, so a glyph edited here changes both
// directions together.
constexpr char32_t LowGlyphs[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by byte minus 128: byte 0x9B is entry 27, U+00A2. The order is the mapping, and an entry
// left out would shift all later ones and leave a zero at the end.
constexpr char32_t HighGlyphs[128] = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};
}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  if (byte < 32) return LowGlyphs[byte];
  if (byte == 127) return U'\u2302';
  // Only 32 to 126 get here, where the byte and its Unicode value are equal.
  if (byte < 128) return byte;
  return HighGlyphs[byte - 128];
}

char Cp437ToAscii(std::uint8_t byte) {
  // Byte 255 has the no-break space as its glyph, so it turns into a blank too.
  if (byte == 0 || byte == 255) return ' ';
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  if (byte == 0xB3 || byte == 0xBA) return '|';   // single and double vertical
  if (byte == 0xC4 || byte == 0xCD) return '-';   // single and double horizontal
  if (byte >= 0xB0 && byte <= 0xB2) return '#';   // shades
  if (byte >= 0xDB && byte <= 0xDF) return '#';   // blocks
  // This range also spans 0xBA, 0xC4 and 0xCD, so the line tests above must come first or straight
  // lines would turn into '+'.
  if (byte >= 0xB4 && byte <= 0xDA) return '+';   // corners, tees and crossings
  return '?';
}

namespace {
// The bytes 1-255 by their glyph, sorted for a binary search. Byte 0's
// glyph is the blank, which is byte 32's.
struct GlyphByte {
  char32_t Glyph;
  std::uint8_t Byte;
};
std::array<GlyphByte, 255> MakeGlyphBytes() {
  std::array<GlyphByte, 255> table{};
  // An int counter, since an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int b = 1; b <= 255; ++b)
    table[static_cast<std::size_t>(b - 1)] = {Cp437ToUnicode(static_cast<std::uint8_t>(b)),
                                              static_cast<std::uint8_t>(b)};
  std::sort(table.begin(), table.end(),
            [](const GlyphByte& a, const GlyphByte& b) { return a.Glyph < b.Glyph; });
  return table;
}
}  // namespace

int Cp437ByteFor(char32_t ch) {
  static const std::array<GlyphByte, 255> table = MakeGlyphBytes();
  auto found = std::lower_bound(table.begin(), table.end(), ch,
                                [](const GlyphByte& entry, char32_t c) { return entry.Glyph < c; });
  // The search stops at the first glyph not below ch, which may be a different one: U+00A4 lands
  // on U+00A5 and gives -1.
  return found != table.end() && found->Glyph == ch ? found->Byte : -1;
}
