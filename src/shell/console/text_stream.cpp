// The console as a text stream.
#include "shell/console/text_stream.h"

#include "shell/console/console.h"

const TextStream ConsoleStream{[](std::string_view text) { WriteText(text); }};
