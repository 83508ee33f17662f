// The command line: the modes parvanta runs in, their options, and the usage
// text. Pure: reads nothing but its arguments and touches no file, so it
// runs before anything else.
//
//   parvanta [-r | --read-only] [-C DIR | --directory DIR] [--]
//   parvanta [-C DIR] export players|courses|games|handicaps [--text]
//   parvanta [-C DIR] import players|courses|games FILE|-
//   parvanta [-C DIR] recompute
//   parvanta [-C DIR] print handicaps
//   parvanta --help | -h | --version
#pragma once

#include <string>
#include <vector>

#include "exchange/exchange_kind.h"

enum class RunMode {
  Session,  // the full-screen program
  Answer,   // --help, --version or a refusal: Output, Error and ExitCode
  Export,
  Import,
  Recompute,
  Print,
};

// What the arguments ask for. In Answer mode the program only writes Output
// to standard output and Error to standard error and ends with ExitCode,
// before it changes directory, locks, opens or creates anything.
struct CommandLine {
  RunMode Mode = RunMode::Session;
  std::string Output;
  std::string Error;
  int ExitCode = 0;
  bool ReadOnly = false;                 // -r: sets ReadOnlyView
  std::vector<std::string> Directories;  // each -C in turn, as make -C does
  ExchangeKind Kind = ExchangeKind::Players;
  bool Text = false;  // export handicaps --text
  std::string File;   // import's FILE, "-" for standard input
};

// The exit code of arguments the program does not take.
constexpr int UsageExitCode = 2;

// Reads argv[1] to argv[argc - 1]. Arguments that do not make one of the
// forms above are refused, naming what is wrong; otherwise the first of
// --help, -h and --version is answered, wherever it stands.
CommandLine ReadCommandLine(int argc, const char* const argv[]);

// "parvanta VERSION", the version this program was built as.
std::string VersionLine();
// The text --help shows.
const char* UsageText();
