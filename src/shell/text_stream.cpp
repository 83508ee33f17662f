// The console as a text stream.
#include "shell/text_stream.h"

#include "shell/console.h"

const TextStream ConsoleStream{[](std::string_view text) { WriteText(text); }};
