// Runs the real program once with arguments, on a pseudo-terminal or with no
// terminal at all, and keeps its standard output and standard error apart,
// so a test can tell which of the two a text went to.
#pragma once

#include <string>
#include <vector>

struct CommandRun {
  int ExitCode = -1;   // exit status, 128 + signal when killed, -1 when it did not end in time
  std::string Output;  // standard output (on a terminal: every byte sent to it)
  std::string Error;   // standard error, always a pipe of its own
};

struct CommandRunOptions {
  std::string WorkDir;  // the program's current directory (must exist)
  std::vector<std::string> Arguments;
  // Standard input and output a fresh pseudo-terminal of 25x80 that is the
  // program's controlling terminal; otherwise standard input is /dev/null,
  // standard output a pipe, and there is no controlling terminal (as under CI).
  bool OnTerminal = false;
  // Where standard output goes instead of a pipe when not on a terminal
  // (an existing file).
  std::string OutputPath;
  // What standard input reads instead of /dev/null when not on a terminal.
  std::string InputPath;
  std::vector<std::string> Environment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                                          "LC_ALL=C.UTF-8"};
  int TimeoutMs = 5000;
  std::string Program;                 // empty: the program under test
  unsigned long AddressSpaceLimit = 0;  // bytes the run may map (ulimit -v); 0: no limit
};

CommandRun RunCommand(const CommandRunOptions& options);
