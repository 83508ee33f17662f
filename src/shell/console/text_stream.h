// A text output stream: the console (WriteText into the current window) or
// the printer job. Game lines are written to either through this.
#pragma once

#include <string_view>

struct TextStream {
  void (*Write)(std::string_view text);
};

// Writes into the current console window, byte for byte as pictures, cut at
// the window's right edge (WriteGlyphs).
extern const TextStream ConsoleStream;
