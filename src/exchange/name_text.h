// Names between their code page 437 bytes and UTF-8 text: each byte as the
// glyph the screen shows for it (a control byte as its picture), and back.
#pragma once

#include <string>
#include <string_view>

#include "store/lists/records.h"

// The name's bytes as UTF-8. A zero byte shows as a blank on the screen and
// becomes one here.
std::string NameToUtf8(const Name12& name);
// Any code page 437 bytes as UTF-8, the same way.
std::string Cp437ToUtf8(std::string_view bytes);

// The code page 437 bytes of UTF-8 text: every character one that the
// screen shows for some byte (printable ASCII, the pictures of the control
// bytes, the glyphs of 128-255). False, with fault saying why, for text that
// is not UTF-8 or holds a character with no byte (a raw control character
// among them).
bool Utf8ToCp437(std::string_view text, std::string& bytes, std::string& fault);

// One character of text from i on, i moved past it; false, i unmoved, for
// bytes that are not UTF-8 (a stray or missing continuation, an overlong
// form, a surrogate, beyond U+10FFFF).
bool NextUtf8Character(std::string_view text, std::size_t& i, char32_t& ch);
