// Code page 437 names as UTF-8 and back, through the screen's glyph table.
#include "exchange/name_text.h"

#include <cstdint>
#include <cstdio>

#include "shell/console/cp437.h"

namespace {
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {  // every glyph of the table lies in the basic plane
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace

// Decodes the character at i, which must be less than text.size(). Only success moves i, so a
// caller looping over text has to stop or step on itself when this returns false; ch may hold a
// partial value then.
bool NextUtf8Character(std::string_view text, std::size_t& i, char32_t& ch) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  std::uint8_t lead = byte(i);
  int more = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ch = lead;
    ++i;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    // The lead byte gives its low bits and least, the smallest value that needs this length: C3 A9
    // starts as 3 and becomes (3 << 6) | 0x29 = U+00E9.
    more = 1, ch = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, ch = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, ch = lead & 0x07, least = 0x10000;
  } else {
    return false;
  }
  // The lead and its continuation bytes must all be left in text, or the loop below would read
  // past the end.
  if (text.size() - i <= static_cast<std::size_t>(more)) return false;
  for (int k = 1; k <= more; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    ch = (ch << 6) | (byte(i + k) & 0x3F);
  }
  // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past Unicode's end and UTF-16
  // surrogates.
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
  i += static_cast<std::size_t>(more) + 1;
  return true;
}

namespace {
std::string CodePointText(char32_t ch) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
  return text;
}
}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Without the cast, bytes from 0x80 up would be negative where char is signed.
  for (char c : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string NameToUtf8(const Name12& name) { return Cp437ToUtf8(NameText(name)); }

// On failure bytes keeps the characters converted so far, and fault is a predicate without a
// subject: ReadName puts the field's name and text before it.
bool Utf8ToCp437(std::string_view text, std::string& bytes, std::string& fault) {
  bytes.clear();
  for (std::size_t i = 0; i < text.size();) {
    char32_t ch = 0;
    if (!NextUtf8Character(text, i, ch)) {
      fault = "is not UTF-8 text";
      return false;
    }
    // Printable ASCII is its own byte; a raw control character is not what
    // the screen shows for its byte.
    int byte = ch >= 0x20 && ch < 0x7F ? static_cast<int>(ch)
               : ch < 0x20 || ch == 0x7F ? -1
                                         : Cp437ByteFor(ch);
    if (byte < 0) {
      fault = "holds " + CodePointText(ch) + ", a character code page 437 lacks";
      return false;
    }
    bytes += static_cast<char>(byte);
  }
  return true;
}
