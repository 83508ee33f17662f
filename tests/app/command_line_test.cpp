// The command line: which arguments start the program, which are answered,
// which are refused, and the usage text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {
CommandLine Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "parvanta");
  return ReadCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

std::string Refusal(const std::string& argument) {
  return "parvanta: unknown argument '" + argument +
         "'\nTry 'parvanta --help' for more information.\n";
}
}  // namespace

TEST(CommandLineTest, EachArgumentListGetsItsAnswer) {
  const std::string help = UsageText();
  const std::string version = std::string("parvanta ") + PARVANTA_VERSION + "\n";
  struct Case {
    std::vector<const char*> Arguments;
    bool Start;
    std::string Output, Error;
    int ExitCode;
    bool ReadOnly = false;
  } cases[] = {
      {{}, true, "", "", 0},
      {{"--help"}, false, help, "", 0},
      {{"-h"}, false, help, "", 0},
      {{"--version"}, false, version, "", 0},
      {{"--version", "--help"}, false, version, "", 0},  // the first one is answered
      {{"-h", "--version"}, false, help, "", 0},
      {{"--bogus"}, false, "", Refusal("--bogus"), 2},
      {{"golf.plr"}, false, "", Refusal("golf.plr"), 2},
      {{""}, false, "", Refusal(""), 2},
      {{"-"}, false, "", Refusal("-"), 2},
      {{"--"}, false, "", Refusal("--"), 2},
      {{"-H"}, false, "", Refusal("-H"), 2},
      {{"--HELP"}, false, "", Refusal("--HELP"), 2},
      {{"--help="}, false, "", Refusal("--help="), 2},
      {{"-hh"}, false, "", Refusal("-hh"), 2},
      {{"--vers"}, false, "", Refusal("--vers"), 2},  // no abbreviations
      {{"--help", "-x", "-y"}, false, "", Refusal("-x"), 2},  // refused wherever it stands
      {{"--read-only"}, true, "", "", 0, true},
      {{"-r"}, true, "", "", 0, true},
      {{"-r", "--help"}, false, help, "", 0, true},  // answered; nothing starts
      {{"-r", "--bogus"}, false, "", Refusal("--bogus"), 2},
      {{"-R"}, false, "", Refusal("-R"), 2},
      {{"--read-only=yes"}, false, "", Refusal("--read-only=yes"), 2},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* argument : c.Arguments) shown += std::string(" '") + argument + "'";
    CommandLine line = Read(c.Arguments);
    EXPECT_EQ(line.Start, c.Start) << shown;
    EXPECT_EQ(line.Output, c.Output) << shown;
    EXPECT_EQ(line.Error, c.Error) << shown;
    EXPECT_EQ(line.ExitCode, c.ExitCode) << shown;
    EXPECT_EQ(line.ReadOnly, c.ReadOnly) << shown;
  }
}

TEST(CommandLineTest, VersionIsOneLineOfTheProjectVersion) {
  EXPECT_EQ(VersionLine(), std::string("parvanta ") + PARVANTA_VERSION + "\n");
  EXPECT_NE(std::string(PARVANTA_VERSION), "");
}

TEST(CommandLineTest, UsageFitsATerminalAndNamesWhatAUserNeeds) {
  std::string usage = UsageText();
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), '\n');
  std::istringstream lines(usage);
  for (std::string row; std::getline(lines, row);) {
    EXPECT_LE(row.size(), 79u) << row;
    for (char ch : row) EXPECT_TRUE(ch >= ' ' && ch <= '~') << row;
  }
  for (const char* needed : {"Usage: parvanta [--read-only | --help | --version]", "golf.plr",
                             "golf.crs",
                             "golf.gam", "current", "directory", "--version", "-h, --help",
                             "Ctrl-C", "Esc", "man parvanta", "Exit status", "130", "128+N",
                             "Runtime error N at PLACE.", "-r, --read-only"})
    EXPECT_NE(usage.find(needed), std::string::npos) << needed;
  for (const char* command : {"  P  ", "  C  ", "  G  ", "  D  ", "  L  ", "  H  ", "  Q  "})
    EXPECT_NE(usage.find(command), std::string::npos) << command;
}
