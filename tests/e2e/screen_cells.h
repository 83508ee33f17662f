// Reading a run of screen cells by column, as UTF-8 (RowText counts bytes,
// so a frame glyph before the text would shift every column after it), and
// numbers as the list rows show them.
#pragma once

#include <string>

#include "harness.h"

inline std::string CellsText(const Session& session, int column, int row, int width) {
  std::string text;
  for (int c = column; c < column + width; ++c) {
    char32_t ch = CellAt(session, c, row).Ch;
    if (ch < 0x80) {
      text += static_cast<char>(ch);
    } else if (ch < 0x800) {
      text += static_cast<char>(0xC0 | (ch >> 6));
      text += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
      text += static_cast<char>(0xE0 | (ch >> 12));
      text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (ch >> 18));
      text += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return text;
}

// number right-aligned in width columns, as in the list rows.
inline std::string Numbered(int number, int width) {
  std::string text = std::to_string(number);
  int pad = width - static_cast<int>(text.size());
  return std::string(pad > 0 ? pad : 0, ' ') + text;
}
