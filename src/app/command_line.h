// The command line: the arguments parvanta takes (--help, -h, --version,
// --read-only and -r), what each asks for, and the usage text. Pure: reads
// nothing but its arguments and touches no file, so it runs before anything
// else.
#pragma once

#include <string>

// What the arguments ask for. When Start is false the program only writes
// Output to standard output and Error to standard error and ends with
// ExitCode, before it locks, opens or creates anything.
struct CommandLine {
  bool Start = true;
  bool ReadOnly = false;  // --read-only or -r: view the files, change nothing
  std::string Output;
  std::string Error;
  int ExitCode = 0;
};

// The exit code of an argument the program does not take.
constexpr int UsageExitCode = 2;

// Reads argv[1] to argv[argc - 1]. Any argument but --help, -h, --version,
// --read-only and -r is refused, naming the first such; otherwise the first
// of --help, -h and --version is answered, and with none of them the
// program starts (read-only when asked).
CommandLine ReadCommandLine(int argc, const char* const argv[]);

// "parvanta VERSION", the version this program was built as.
std::string VersionLine();
// The text --help shows.
const char* UsageText();
