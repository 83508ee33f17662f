// Numbers as the list rows show them, and the harness's cell reader by
// column (CellsText, harness.h).
#pragma once

#include <string>

#include "harness.h"

// number right-aligned in width columns, as in the list rows.
inline std::string Numbered(int number, int width) {
  std::string text = std::to_string(number);
  int pad = width - static_cast<int>(text.size());
  return std::string(pad > 0 ? pad : 0, ' ') + text;
}
