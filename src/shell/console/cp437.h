// Code page 437, the character set of the program's screen cells and names,
// as the terminal shows it: Unicode glyphs in a UTF-8 locale, plain ASCII
// elsewhere; and back from a Unicode character, typed or imported, to its
// byte.
#pragma once

#include <cstdint>

// The glyph of a byte (0 shows as a blank; 1-31 and 127 are the PC's
// control-range glyphs).
char32_t Cp437ToUnicode(std::uint8_t byte);

// A printable ASCII stand-in (32-126): box lines become + - |, shades and
// blocks #, other bytes outside ASCII '?'.
char Cp437ToAscii(std::uint8_t byte);

// The byte 1-255 whose glyph is ch (printable ASCII being its own), or -1
// when no byte has it. The one way back from a glyph to its byte: typed
// keys and imported names both take it.
int Cp437ByteFor(char32_t ch);
