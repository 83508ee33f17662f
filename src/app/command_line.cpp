// The command line and the usage text.
#include "app/command_line.h"

#include <string_view>

#ifndef PARVANTA_VERSION
#error "PARVANTA_VERSION is set by the build from the project's version"
#endif

namespace {
const char Usage[] =
    "Usage: parvanta [--read-only | --help | --version]\n"
    "\n"
    "Parvanta keeps a golf club's players, courses and games and works out the\n"
    "players' handicaps, full-screen on a text terminal, from the keyboard alone.\n"
    "It works on the data files golf.plr, golf.crs and golf.gam of the current\n"
    "directory and creates any that is missing.\n"
    "\n"
    "At the > prompt, in either case:\n"
    "  P  new player                    D  delete a player, a course or a game\n"
    "  C  new course                    L  list games on the screen or printer\n"
    "  G  new game                      H  update handicaps\n"
    "  Q  quit, saving what changed\n"
    "At any prompt the cursor keys scroll the lists, Esc abandons the question,\n"
    "Ctrl-L repaints the screen and Ctrl-C ends at once without saving.\n"
    "\n"
    "Options:\n"
    "  -r, --read-only  look at the data files without changing them: no lock,\n"
    "                   nothing saved, works beside a running parvanta\n"
    "  -h, --help       show this text and exit\n"
    "      --version    show the version and exit\n"
    "\n"
    "Exit status: 0 after Quit; 1 not started (no usable terminal, or another\n"
    "parvanta in this directory); 2 an unknown argument; 130 Ctrl-C; 128+N the\n"
    "signal N; otherwise the N of a \"Runtime error N at PLACE.\" report.\n"
    "\n"
    "The manual: man parvanta (docs/parvanta.1 in the source).\n";
}  // namespace

std::string VersionLine() { return std::string("parvanta ") + PARVANTA_VERSION + "\n"; }

const char* UsageText() { return Usage; }

CommandLine ReadCommandLine(int argc, const char* const argv[]) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--read-only" || argument == "-r") {
      line.ReadOnly = true;
      continue;
    }
    if (argument != "--help" && argument != "-h" && argument != "--version") {
      line = CommandLine{};
      line.Start = false;
      line.Error = "parvanta: unknown argument '" + std::string(argument) +
                   "'\nTry 'parvanta --help' for more information.\n";
      line.ExitCode = UsageExitCode;
      return line;
    }
    if (line.Start) {
      line.Start = false;
      line.Output = argument == "--version" ? VersionLine() : UsageText();
    }
  }
  return line;
}
