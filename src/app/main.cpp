// Parvanta: starts the terminal back end and runs the program.
#include <cstdio>
#include <string>

#include "app/command_loop.h"
#include "shell/console/console.h"
#include "shell/terminal/terminal.h"
#include "store/directory_lock.h"

int main() {
  std::string message;
  if (!LockDataDirectory(message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  ConsoleBackEnd* terminal = StartTerminal(message);
  if (terminal == nullptr) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  UseConsoleBackEnd(terminal);
  int code = RunProgram();
  terminal->Shutdown();
  return code;
}
