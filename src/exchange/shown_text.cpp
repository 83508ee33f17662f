// Escaping and cutting outside text for messages.
#include "exchange/shown_text.h"

#include <cstdint>

#include "exchange/name_text.h"

// Makes outside bytes fit for a message: ShownText takes them one UTF-8 character at a time and
// copies, doubles or escapes each. ShownFolder holds the folder's raw bytes, so it must go through
// ShownFile or ShownText before it is printed.
std::string ShownFolder;

namespace {
// Characters a terminal acts on, or that make the text around them read
// in another order or on another line.
bool Unshown(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == 0x061C || ch == 0x200E ||
         ch == 0x200F || (ch >= 0x2028 && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char Hex[] = "0123456789abcdef";
  for (char c : bytes) {
    // Unsigned first, since a plain char may be negative and would then give an index outside Hex.
    // Byte 0x1B gives digits 1 and b.
    const auto byte = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xF];
  }
}
}  // namespace

std::string ShownText(std::string_view bytes, std::size_t most) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < bytes.size(); ++shown) {
    // Tested only while bytes remain, so a text of exactly `most` characters gets no "...".
    if (shown == most) {
      out += "...";
      break;
    }
    const std::size_t at = i;
    char32_t ch = 0;
    if (!NextUtf8Character(bytes, i, ch)) {
      // NextUtf8Character left i where it was, so the step past the bad byte is made here; without
      // it the loop would not end.
      AppendEscaped(out, bytes.substr(i++, 1));
    } else if (Unshown(ch)) {
      AppendEscaped(out, bytes.substr(at, i - at));
    } else if (ch == '\\') {
      out += "\\\\";
    } else {
      out += bytes.substr(at, i - at);
    }
  }
  return out;
}

void NoteShownFolder(std::string_view directory) {
  if (directory.empty()) return;
  if (directory.front() == '/' || ShownFolder.empty()) {
    ShownFolder = directory;
    return;
  }
  // "club" followed by "data" gives "club/data".
  if (ShownFolder.back() != '/') ShownFolder += '/';
  ShownFolder += directory;
}

std::string ShownFile(std::string_view name) {
  if (ShownFolder.empty() || (!name.empty() && name.front() == '/'))
    return ShownText(name, ShownPathLength);
  std::string path = ShownFolder;
  if (path.back() != '/') path += '/';
  path += name;
  return ShownText(path, ShownPathLength);
}
