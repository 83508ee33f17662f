// Parvanta: answers the command line, or locks the data directory (unless
// it only views the files), starts the terminal back end and runs the
// program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "app/command_loop.h"
#include "shell/console/console.h"
#include "shell/terminal/terminal.h"
#include "store/files/directory_lock.h"
#include "store/files/read_only.h"

namespace {
// Writes the answer to --help, --version or a refused argument. A failed
// write to standard output (a full disk, say) is an error.
int Answer(const CommandLine& line) {
  std::fputs(line.Error.c_str(), stderr);
  std::fputs(line.Output.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "parvanta: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return line.ExitCode;
}
}  // namespace

int main(int argc, char* argv[]) {
  // Before the lock and the terminal: --help and --version need neither,
  // and an argument the program does not take must change nothing.
  CommandLine line = ReadCommandLine(argc, argv);
  if (!line.Start) return Answer(line);

  // A read-only view takes no lock: it may look beside a running session.
  ReadOnlyView = line.ReadOnly;
  std::string message;
  if (!ReadOnlyView && !LockDataDirectory(message)) {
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
