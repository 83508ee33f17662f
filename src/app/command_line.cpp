// The command line and the usage text.
#include "app/command_line.h"

#include <string_view>

#ifndef PARVANTA_VERSION
#error "PARVANTA_VERSION is set by the build from the project's version"
#endif

namespace {
// Arguments become one CommandLine value in two passes: ReadCommandLine sorts them into options
// and operands, then ReadMode checks the operands against those options and picks the mode.
// Because of the split, an option may stand before or after the words it belongs to, as in "export
// handicaps --text". A refusal is an ordinary return value built by Refused: nothing is printed
// here and the process is not ended, so the caller must write the texts and use the exit code.
const char Usage[] =
    "Usage: parvanta [-r] [-C DIR] [--]\n"
    "       parvanta [-C DIR] export players|courses|games|handicaps [--text]\n"
    "       parvanta [-C DIR] import players|courses|games FILE\n"
    "       parvanta [-C DIR] recompute\n"
    "       parvanta [-C DIR] print handicaps\n"
    "       parvanta --help | --version\n"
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
    "Ctrl-L repaints the screen, Ctrl-Z suspends to the shell (fg comes back)\n"
    "and Ctrl-C ends at once without saving. Every confirmed change is kept in\n"
    "the journal golf.jnl until Quit saves it; after Ctrl-C, a crash or a kill\n"
    "the next start offers the changes back.\n"
    "\n"
    "Export and import, as CSV in UTF-8 with a header row (see the manual):\n"
    "  export KIND     write the players, courses, games or handicaps (a line a\n"
    "                  player: the latest handicap) on standard output, from the\n"
    "                  files as last saved; --text: the handicaps as plain text\n"
    "  import KIND FILE  add the players, courses or games of FILE (- for\n"
    "                  standard input) as the dialogues add them; one line they\n"
    "                  would refuse and nothing is added\n"
    "  print handicaps  send the handicap table to the printer\n"
    "\n"
    "  recompute       work out every handicap again from each player's first game\n"
    "                  and save the games that change\n"
    "\n"
    "Options:\n"
    "  -r, --read-only        look at the data files without changing them: no\n"
    "                         lock, nothing saved, works beside a running parvanta\n"
    "  -C, --directory DIR    work in DIR instead of the current directory\n"
    "      --text             export handicaps as plain text, ready for lp\n"
    "      --                 end the options\n"
    "  -h, --help             show this text and exit\n"
    "      --version          show the version and exit\n"
    "\n"
    "Exit status: 0 after Quit, an export, an import, a recompute or a print; 1 not\n"
    "started (no usable terminal, another parvanta in this directory, DIR missing)\n"
    "or one of those refused; 2 arguments parvanta does not take; 130 Ctrl-C;\n"
    "128+N the signal N; otherwise the N of a \"Runtime error N at PLACE.\" report.\n"
    "\n"
    "The manual: man parvanta (docs/parvanta.1 in the source).\n";

constexpr const char* TryHelp = "Try 'parvanta --help' for more information.\n";

// Output stays empty, so the whole answer goes to standard error. Callers pass the bare reason:
// the program's name, the line end and the hint are added here. Starting from a fresh CommandLine
// drops the options read so far.
CommandLine Refused(const std::string& what) {
  CommandLine line;
  line.Mode = RunMode::Answer;
  line.Error = "parvanta: " + what + "\n" + TryHelp;
  line.ExitCode = UsageExitCode;
  return line;
}

CommandLine Unknown(std::string_view argument) {
  return Refused("unknown argument '" + std::string(argument) + "'");
}

// A lone "-" is too short to be an option, so it stays an operand and can reach import as its
// FILE. The length is tested first because an empty argument has no character to look at.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// operands[0] is the mode word itself, so anything from index 1 on is surplus.
CommandLine ReadRecompute(CommandLine line, const std::vector<std::string_view>& operands) {
  if (line.Text) return Refused("--text is for 'export handicaps'");
  if (line.ReadOnly) return Refused("--read-only only looks; it cannot recompute");
  if (operands.size() > 1) return Unknown(operands[1]);
  line.Mode = RunMode::Recompute;
  return line;
}

// print handicaps: the one table there is to print.
CommandLine ReadPrint(CommandLine line, const std::vector<std::string_view>& operands) {
  // Must come before operands[1] is read: a bare "print" leaves only one operand.
  if (operands.size() < 2) return Refused("print needs what to print: handicaps");
  if (operands[1] != "handicaps")
    return Refused("cannot print '" + std::string(operands[1]) + "': handicaps");
  if (operands.size() > 2) return Unknown(operands[2]);
  if (line.Text) return Refused("--text is for 'export handicaps'");
  line.Mode = RunMode::Print;
  return line;
}

// The operands after the options: nothing, or an export, an import, a
// recompute or a print.
CommandLine ReadMode(CommandLine line, const std::vector<std::string_view>& operands) {
  if (operands.empty()) {
    if (line.Text) return Refused("--text is for 'export handicaps'");
    // Mode keeps its default, Session.
    return line;
  }
  const std::string_view mode = operands[0];
  if (mode == "recompute") return ReadRecompute(std::move(line), operands);
  if (mode == "print") return ReadPrint(std::move(line), operands);
  const bool exporting = mode == "export";
  // Past this line the word is one of the two, so exporting being false means import.
  if (!exporting && mode != "import") return Unknown(mode);
  const char* kinds = exporting ? "players, courses, games or handicaps" : "players, courses or games";
  if (operands.size() < 2) return Refused(std::string(mode) + " needs what to " +
                                          std::string(mode) + ": " + kinds);
  // Kind is compared only once KindFromWord has accepted the word. "handicaps" is a known kind but
  // can only be exported: "import handicaps" is refused with the shorter list of kinds.
  if (!KindFromWord(operands[1], line.Kind) || (!exporting && line.Kind == ExchangeKind::Handicaps))
    return Refused("cannot " + std::string(mode) + " '" + std::string(operands[1]) + "': " +
                   kinds);
  if (exporting) {
    if (operands.size() > 2) return Unknown(operands[2]);
    // Can be judged only now that Kind is known: "export games --text" ends here.
    if (line.Text && line.Kind != ExchangeKind::Handicaps)
      return Refused("--text is for 'export handicaps'");
    line.Mode = RunMode::Export;
    return line;
  }
  if (line.Text) return Refused("--text is for 'export handicaps'");
  if (line.ReadOnly) return Refused("--read-only only looks; it cannot import");
  if (operands.size() < 3)
    return Refused("import " + std::string(operands[1]) +
                   " needs the FILE to read ('-' for standard input)");
  if (operands.size() > 3) return Unknown(operands[3]);
  line.File = operands[2];
  line.Mode = RunMode::Import;
  return line;
}
}  // namespace

std::string VersionLine() { return std::string("parvanta ") + PARVANTA_VERSION + "\n"; }

const char* UsageText() { return Usage; }

CommandLine ReadCommandLine(int argc, const char* const argv[]) {
  CommandLine line;
  // Empty means that none was given.
  std::string_view answer;  // the first of --help, -h and --version
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // After "--" even a dashed word is an operand: "-- -r" hands "-r" to ReadMode, which refuses
    // it as an unknown mode.
    if (optionsEnded || !IsOption(argument)) {
      operands.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h" || argument == "--version") {
      // The loop goes on, so a bad option later still wins: "--help --bogus" is refused, while
      // "--version --help" shows the version. Operands are not checked in that case, as ReadMode
      // is never reached.
      if (answer.empty()) answer = argument;
    } else if (argument == "-r" || argument == "--read-only") {
      line.ReadOnly = true;
    } else if (argument == "--text") {
      line.Text = true;
    } else if (argument == "-C" || argument == "--directory") {
      // Tested before ++i steps past the last argument. The next argument is taken as it stands,
      // so "-C -r" names a directory "-r" and does not set ReadOnly.
      if (i + 1 == argc) return Refused("option '" + std::string(argument) + "' needs a directory");
      line.Directories.emplace_back(argv[++i]);
    } else if (argument.substr(0, 12) == "--directory=") {
      line.Directories.emplace_back(argument.substr(12));
    } else {
      // Short options are not split or joined to a value: "-Cdir" ends here.
      return Unknown(argument);
    }
  }
  if (!answer.empty()) {
    // A fresh value again: directories and flags given beside --help are dropped, and ExitCode
    // stays 0.
    CommandLine answered;
    answered.Mode = RunMode::Answer;
    answered.Output = answer == "--version" ? VersionLine() : UsageText();
    return answered;
  }
  return ReadMode(std::move(line), operands);
}
