// The command line: which arguments start which mode, which are answered,
// which are refused, and the usage text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {
// Builds the argument list as main would receive it, with the program name in front: {"-r"}
// arrives as two arguments, and an empty list still as one. The vector is taken by value because
// the insertion changes it, while the caller's table row is needed afterwards for the failure
// message.
CommandLine Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "parvanta");
  // No null pointer follows the last argument, so the count is the only end the reader can go by.
  // The pointer array is gone once this returns; the characters are string literals in both tables
  // and outlive it.
  return ReadCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

// The complete error text of a refusal, both lines and the final line end, so a row compares the
// message byte for byte and not just its reason.
std::string Refusal(const std::string& what) {
  return "parvanta: " + what + "\nTry 'parvanta --help' for more information.\n";
}
std::string Unknown(const std::string& argument) {
  return Refusal("unknown argument '" + argument + "'");
}

// Labels a failed row by its arguments. The quotes keep an empty argument visible: {""} gives "
// ''", whereas an empty list gives nothing.
std::string Shown(const std::vector<const char*>& arguments) {
  std::string shown;
  for (const char* argument : arguments) shown += std::string(" '") + argument + "'";
  return shown;
}
}  // namespace

// Answers and refusals share RunMode::Answer, so the texts and the exit code tell them apart. The
// rows also fix which rule wins: "--version --help" answers the first, but "--help -x -y" is
// refused, naming -x, the first unknown argument, even though help came earlier.
TEST(CommandLineTest, AnswersAndRefusalsChangeNothingAndEndTheRun) {
  // Taken from UsageText itself, so rewording the usage leaves these rows valid; its content is
  // checked in a test of its own below.
  const std::string help = UsageText();
  const std::string version = std::string("parvanta ") + PARVANTA_VERSION + "\n";
  // The two lists differ on purpose in the rows: handicaps can be exported but not imported, and
  // each refusal must quote the list of its own command.
  const std::string exportKinds = "players, courses, games or handicaps";
  const std::string importKinds = "players, courses or games";
  struct Case {
    std::vector<const char*> Arguments;
    std::string Output, Error;
    // 0 goes with text in Output and an empty Error, 2 with the reverse; no row fills both.
    int ExitCode;
  } cases[] = {
      {{"--help"}, help, "", 0},
      {{"-h"}, help, "", 0},
      {{"--version"}, version, "", 0},
      {{"--version", "--help"}, version, "", 0},  // the first one is answered
      {{"-h", "--version"}, help, "", 0},
      {{"export", "--help"}, help, "", 0},  // help wins over a mode left unfinished
      {{"-C", "somewhere", "--version"}, version, "", 0},
      {{"--bogus"}, "", Unknown("--bogus"), 2},
      {{"golf.plr"}, "", Unknown("golf.plr"), 2},
      {{""}, "", Unknown(""), 2},
      {{"-"}, "", Unknown("-"), 2},
      {{"-H"}, "", Unknown("-H"), 2},
      {{"--HELP"}, "", Unknown("--HELP"), 2},
      {{"--help="}, "", Unknown("--help="), 2},
      {{"-hh"}, "", Unknown("-hh"), 2},
      {{"-rC", "x"}, "", Unknown("-rC"), 2},  // no bundled options
      {{"--vers"}, "", Unknown("--vers"), 2},  // no abbreviations
      {{"--read"}, "", Unknown("--read"), 2},
      {{"-R"}, "", Unknown("-R"), 2},
      {{"--read-only=yes"}, "", Unknown("--read-only=yes"), 2},
      {{"-r", "--help"}, help, "", 0},  // answered; nothing starts
      {{"--help", "-x", "-y"}, "", Unknown("-x"), 2},  // refused wherever it stands
      {{"--", "-r"}, "", Unknown("-r"), 2},            // after --, no option
      {{"Export", "players"}, "", Unknown("Export"), 2},
      {{"-C"}, "", Refusal("option '-C' needs a directory"), 2},
      {{"--directory"}, "", Refusal("option '--directory' needs a directory"), 2},
      {{"export"}, "", Refusal("export needs what to export: " + exportKinds), 2},
      {{"export", "scores"}, "", Refusal("cannot export 'scores': " + exportKinds), 2},
      {{"export", "players", "extra"}, "", Unknown("extra"), 2},
      {{"export", "games", "--text"}, "", Refusal("--text is for 'export handicaps'"), 2},
      {{"--text"}, "", Refusal("--text is for 'export handicaps'"), 2},
      {{"import"}, "", Refusal("import needs what to import: " + importKinds), 2},
      {{"import", "handicaps", "h.csv"}, "",
       Refusal("cannot import 'handicaps': " + importKinds), 2},
      {{"import", "games"}, "",
       Refusal("import games needs the FILE to read ('-' for standard input)"), 2},
      {{"import", "games", "a.csv", "b.csv"}, "", Unknown("b.csv"), 2},
      {{"import", "games", "-weird.csv"}, "", Unknown("-weird.csv"), 2},
      {{"-r", "import", "games", "a.csv"}, "",
       Refusal("--read-only only looks; it cannot import"), 2},
      {{"recompute", "games"}, "", Unknown("games"), 2},
      {{"-r", "recompute"}, "", Refusal("--read-only only looks; it cannot recompute"), 2},
      {{"recompute", "--text"}, "", Refusal("--text is for 'export handicaps'"), 2},
      {{"print"}, "", Refusal("print needs what to print: handicaps"), 2},
      {{"print", "games"}, "", Refusal("cannot print 'games': handicaps"), 2},
      {{"print", "handicaps", "now"}, "", Unknown("now"), 2},
      {{"print", "handicaps", "--text"}, "", Refusal("--text is for 'export handicaps'"), 2},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every wrong
  // row and field.
  for (const Case& c : cases) {
    CommandLine line = Read(c.Arguments);
    EXPECT_EQ(line.Mode, RunMode::Answer) << Shown(c.Arguments);
    EXPECT_EQ(line.Output, c.Output) << Shown(c.Arguments);
    EXPECT_EQ(line.Error, c.Error) << Shown(c.Arguments);
    EXPECT_EQ(line.ExitCode, c.ExitCode) << Shown(c.Arguments);
  }
}

// Accepted command lines. Options may stand before or after the command, as the two --text rows
// show, and "--" lets "-weird.csv" through as a file name, which the table above refuses without
// it.
TEST(CommandLineTest, EachModeGetsItsOptionsAndOperands) {
  using Dirs = std::vector<std::string>;
  struct Case {
    std::vector<const char*> Arguments;
    RunMode Mode;
    bool ReadOnly;
    // Repeated directories are kept in the order given. In the row ending in "-C -r" the last
    // entry is "-r" itself, so ReadOnly must stay false there.
    Dirs Directories;
    ExchangeKind Kind;
    bool Text;
    // Filled only by the import rows; "-" is passed on as it stands.
    std::string File;
  } cases[] = {
      {{}, RunMode::Session, false, {}, ExchangeKind::Players, false, ""},
      {{"--"}, RunMode::Session, false, {}, ExchangeKind::Players, false, ""},
      {{"-r"}, RunMode::Session, true, {}, ExchangeKind::Players, false, ""},
      {{"--read-only", "--"}, RunMode::Session, true, {}, ExchangeKind::Players, false, ""},
      {{"-C", "club", "-r"}, RunMode::Session, true, {"club"}, ExchangeKind::Players, false, ""},
      {{"--directory", "a", "--directory=b", "-C", "-r"},  // -C takes the next word whatever it is
       RunMode::Session, false, {"a", "b", "-r"}, ExchangeKind::Players, false, ""},
      {{"export", "players"}, RunMode::Export, false, {}, ExchangeKind::Players, false, ""},
      {{"-C", "club", "export", "courses"}, RunMode::Export, false, {"club"},
       ExchangeKind::Courses, false, ""},
      {{"export", "games"}, RunMode::Export, false, {}, ExchangeKind::Games, false, ""},
      {{"export", "handicaps", "--text"}, RunMode::Export, false, {}, ExchangeKind::Handicaps,
       true, ""},
      {{"--text", "export", "handicaps"}, RunMode::Export, false, {}, ExchangeKind::Handicaps,
       true, ""},
      {{"-r", "export", "games"}, RunMode::Export, true, {}, ExchangeKind::Games, false, ""},
      {{"import", "players", "p.csv"}, RunMode::Import, false, {}, ExchangeKind::Players, false,
       "p.csv"},
      {{"import", "courses", "-"}, RunMode::Import, false, {}, ExchangeKind::Courses, false, "-"},
      {{"-C", "club", "import", "games", "--", "-weird.csv"}, RunMode::Import, false, {"club"},
       ExchangeKind::Games, false, "-weird.csv"},
      {{"-C", "club", "recompute"}, RunMode::Recompute, false, {"club"}, ExchangeKind::Players,
       false, ""},
      {{"-C", "club", "print", "handicaps"}, RunMode::Print, false, {"club"},
       ExchangeKind::Players, false, ""},
  };
  for (const Case& c : cases) {
    CommandLine line = Read(c.Arguments);
    // The error text is added to the message so that a row refused by mistake shows the reason at
    // once.
    EXPECT_EQ(line.Mode, c.Mode) << Shown(c.Arguments) << line.Error;
    EXPECT_EQ(line.ReadOnly, c.ReadOnly) << Shown(c.Arguments);
    EXPECT_EQ(line.Directories, c.Directories) << Shown(c.Arguments);
    EXPECT_EQ(line.Text, c.Text) << Shown(c.Arguments);
    // A session has no kind, so its table entry is only a filler. The recompute and print rows are
    // compared, and expect Players even for "print handicaps": a new mode without a kind must
    // leave that value too.
    if (c.Mode != RunMode::Session) {
      EXPECT_EQ(line.Kind, c.Kind) << Shown(c.Arguments);
    }
    EXPECT_EQ(line.File, c.File) << Shown(c.Arguments);
    EXPECT_EQ(line.Error, "") << Shown(c.Arguments);
  }
}

TEST(CommandLineTest, VersionIsOneLineOfTheProjectVersion) {
  EXPECT_EQ(VersionLine(), std::string("parvanta ") + PARVANTA_VERSION + "\n");
  // With an empty version both sides of the comparison above would be "parvanta " and a line end,
  // and would still match.
  EXPECT_NE(std::string(PARVANTA_VERSION), "");
}

TEST(CommandLineTest, UsageFitsATerminalAndNamesWhatAUserNeeds) {
  std::string usage = UsageText();
  // Must stop the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), '\n');
  std::istringstream lines(usage);
  for (std::string row; std::getline(lines, row);) {
    // getline has dropped the line end, so 79 counts the characters of the row alone. Size equals
    // columns only because the next check admits nothing but printable ASCII, which rules out tabs
    // and multi-byte characters.
    EXPECT_LE(row.size(), 79u) << row;
    for (char ch : row) EXPECT_TRUE(ch >= ' ' && ch <= '~') << row;
  }
  // Each text may stand anywhere in the usage, but must be found whole, with the same spacing, so
  // a line break inside one of them fails the test.
  for (const char* needed :
       {"Usage: parvanta [-r] [-C DIR] [--]", "export players|courses|games|handicaps [--text]",
        "import players|courses|games FILE", "parvanta [-C DIR] recompute", "print handicaps",
        "parvanta --help | --version", "golf.plr", "golf.jnl", "journal", "Ctrl-Z", "fg",
        "golf.crs", "golf.gam", "current", "directory", "--version", "-h, --help",
        "-r, --read-only", "-C, --directory DIR", "--text", "standard input", "CSV", "UTF-8",
        "Ctrl-C", "Esc", "man parvanta", "Exit status", "130", "128+N",
        "Runtime error N at PLACE."})
    EXPECT_NE(usage.find(needed), std::string::npos) << needed;
  // The two blanks on either side make the letter stand alone as a command; a capital P inside a
  // word does not count.
  for (const char* command : {"  P  ", "  C  ", "  G  ", "  D  ", "  L  ", "  H  ", "  Q  "})
    EXPECT_NE(usage.find(command), std::string::npos) << command;
}
