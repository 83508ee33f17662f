// The console as a text stream.
#include "shell/console/text_stream.h"

#include "shell/console/console.h"

// Game lines hold names as loaded: their bytes show as pictures, and a line
// longer than the window is cut at its edge.
const TextStream ConsoleStream{[](std::string_view text) { WriteGlyphs(text); }};
