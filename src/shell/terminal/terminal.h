// The terminal back end on ncursesw: shows the in-memory screen before every
// key read, turns terminal keys into PC key codes, handles resizes, signals
// and crashes. The only file that includes curses is terminal.cpp.
#pragma once

#include <string>

#include "shell/console/console.h"

// Starts curses on the controlling terminal. On failure (not a terminal, an
// unknown TERM, or a type that cannot place the cursor or clear the screen)
// returns nullptr with a message for the user, having written nothing to
// the terminal.
ConsoleBackEnd* StartTerminal(std::string& message);
