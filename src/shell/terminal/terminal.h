// The terminal back end on ncursesw: shows the in-memory screen before every
// key read, turns terminal keys into PC key codes, handles resizes, signals
// and crashes. The only file that includes curses is terminal.cpp.
#pragma once

#include <string>

#include "shell/console/console.h"

// Starts curses on the controlling terminal. On failure (not a terminal, an
// unknown TERM) returns nullptr with a message for the user.
ConsoleBackEnd* StartTerminal(std::string& message);
