// PENDING: the ncursesw back end.
#include "shell/terminal.h"
ConsoleBackEnd* StartTerminal(std::string& message) { message = "parvanta: no terminal back end yet"; return nullptr; }
