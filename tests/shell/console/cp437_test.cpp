// The code page 437 tables: the frame glyphs, the ASCII stand-ins and the
// way back from a typed character.
#include "shell/console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {
struct GlyphCase {
  std::uint8_t Byte;
  char32_t Glyph;
  char Ascii;
};

// Every frame character, a few letters and the ends of each range.
constexpr GlyphCase Cases[] = {
    {201, U'\u2554', '+'}, {187, U'\u2557', '+'}, {200, U'\u255A', '+'}, {188, U'\u255D', '+'},
    {205, U'\u2550', '-'}, {186, U'\u2551', '|'}, {204, U'\u2560', '+'}, {185, U'\u2563', '+'},
    {203, U'\u2566', '+'}, {202, U'\u2569', '+'}, {207, U'\u2567', '+'}, {179, U'\u2502', '|'},
    {196, U'\u2500', '-'}, {197, U'\u253C', '+'}, {218, U'\u250C', '+'}, {219, U'\u2588', '#'},
    {176, U'\u2591', '#'}, {0, U' ', ' '},         {1, U'\u263A', '?'},  {31, U'\u25BC', '?'},
    {' ', U' ', ' '},      {'A', U'A', 'A'},       {'~', U'~', '~'},     {127, U'\u2302', '?'},
    {128, U'\u00C7', '?'}, {130, U'\u00E9', '?'},  {225, U'\u00DF', '?'}, {227, U'\u03C0', '?'},
    {254, U'\u25A0', '?'}, {255, U'\u00A0', ' '},
};
}  // namespace

TEST(Cp437, GlyphsAndAsciiStandIns) {
  for (const GlyphCase& c : Cases) {
    EXPECT_EQ(Cp437ToUnicode(c.Byte), c.Glyph) << "byte " << int(c.Byte);
    EXPECT_EQ(Cp437ToAscii(c.Byte), c.Ascii) << "byte " << int(c.Byte);
  }
}

TEST(Cp437, EveryByteHasAPrintableShape) {
  std::set<char32_t> high;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    char ascii = Cp437ToAscii(static_cast<std::uint8_t>(byte));
    EXPECT_GE(glyph, U' ') << byte;  // never a control character on the terminal
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << byte;
    EXPECT_GE(ascii, ' ') << byte;
    EXPECT_LE(ascii, '~') << byte;
    if (byte >= 128) high.insert(glyph);
  }
  EXPECT_EQ(high.size(), 128u);  // no two high bytes share a glyph
}

TEST(Cp437, EveryGlyphFindsItsByte) {
  for (int byte = 1; byte < 256; ++byte)
    EXPECT_EQ(Cp437ByteFor(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte);
  EXPECT_EQ(Cp437ByteFor(U'\u263A'), 1);   // a control byte's picture
  EXPECT_EQ(Cp437ByteFor(U'\u00D8'), -1);  // not in the code page
  EXPECT_EQ(Cp437ByteFor(U'\U0001F600'), -1);
  EXPECT_EQ(Cp437ByteFor(0), -1);  // byte 0 shows as a blank, which is byte 32's
}
