// The program on different terminal types: those that cannot show it are
// refused before any data file is touched, the others show the whole frame;
// colours are never painted, NO_COLOR or not; Ctrl-L repaints a garbled
// terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "data_files.h"
#include "session_fixture.h"

namespace {
using namespace data_files;

// A directory counts as existing too, and a path that stat cannot reach for whatever reason counts
// as absent.
bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Every SGR sequence (ESC [ ... m) in the output with a parameter that
// selects a colour: 30-49 and 90-107.
std::string ColourSequences(const std::string& output) {
  std::string found;
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    // Skips the parameters to the byte that ends them. Only "m" makes it an SGR sequence:
    // "ESC[5;10H" stops at H and is passed over, as is a sequence cut off by the end of the
    // output.
    std::size_t end = output.find_first_not_of("0123456789;:", at + 2);
    if (end == std::string::npos || output[end] != 'm') continue;
    std::string params = output.substr(at + 2, end - at - 2);
    // Takes the parameters one by one. For "1;31" the first turn reads 1 and moves to index 2, the
    // second reads 31 and moves to 5, past the length of 4, which ends the loop. The test is <= so
    // that an empty list, as in "ESC[m", still gets one turn.
    for (std::size_t from = 0; from <= params.size();) {
      std::size_t to = params.find_first_of(";:", from);
      if (to == std::string::npos) to = params.size();
      // An omitted parameter means 0, the reset, which is no colour.
      int value = from < to ? std::atoi(params.substr(from, to - from).c_str()) : 0;
      // Extended colours are caught by their introducer: "38;5;196" matches at 38. A sequence with
      // two matching values, such as "31;42", is added twice, which does no harm because the
      // callers only compare the result with an empty string.
      if ((value >= 30 && value <= 49) || (value >= 90 && value <= 107))
        found += "ESC[" + params + "m ";
      from = to + 1;
    }
  }
  return found;
}

struct TerminalTypesTest : SessionTest {
  // A run in a directory with no data files at all; returns the exit code.
  int RunRefused(std::vector<std::string> environment, std::string& empty) {
    // Handed back through the parameter so that the caller can look there afterwards for files the
    // program should not have made. It is set before the start, so it holds even when the run
    // fails.
    empty = Dir + "/empty";
    mkdir(empty.c_str(), 0755);
    SessionOptions options;
    options.WorkDir = empty;
    options.Environment = environment;
    // -1 differs from the exit code 1 the tests expect, so a failed start or wait cannot pass for
    // a refusal.
    if (!StartSession(Program, options) || !WaitForExit(Program)) return -1;
    return Program.ExitCode;
  }
};

TEST_F(TerminalTypesTest, DumbTerminalIsRefusedAndNoFileIsCreated) {
  std::string empty;
  EXPECT_EQ(RunRefused({"TERM=dumb", "LANG=C.UTF-8"}, empty), 1);
  EXPECT_NE(Program.Output.find("the terminal type \"dumb\" cannot place the cursor or clear the screen"),
            std::string::npos)
      << Program.Output;
  EXPECT_NE(Program.Output.find("set TERM"), std::string::npos);
  // The directory began without data files, so one found now would mean the program got as far as
  // its data before refusing the terminal.
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"})
    EXPECT_FALSE(Exists(empty + "/" + name)) << name;
  EXPECT_TRUE(ModesRestored(Program));
}

TEST_F(TerminalTypesTest, AnEntryWithoutCursorAddressingIsRefused) {
  // A description of the machine's own making: it can clear but not place
  // the cursor.
  std::string source = Dir + "/nocup.ti", database = Dir + "/terminfo";
  // The entry has a clear capability but no cup, the one that places the cursor. Backslashes are
  // doubled so that the file itself holds \E and \r, which tic translates.
  ASSERT_TRUE(WriteDataFile(Dir, "nocup.ti", "parvanta-nocup|clears only,\n\tcols#80, lines#25,\n"
                                            "\tbel=^G, clear=\\E[H\\E[J, cr=\\r,\n"));
  // Compiles the entry into a database inside the test's directory, leaving the user's own
  // terminfo alone.
  std::string command = "tic -x -o '" + database + "' '" + source + "' 2>/dev/null";
  // The shell returns a non-zero status when it cannot find tic, so a machine without it skips the
  // test instead of failing it.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "tic is not available";
  std::string empty;
  // TERMINFO points the lookup at the private database; without it the type would be unknown,
  // which is a different refusal.
  EXPECT_EQ(RunRefused({"TERM=parvanta-nocup", "TERMINFO=" + database, "LANG=C.UTF-8"}, empty), 1);
  // Only the cursor is named here, whereas "dumb" is also told that it cannot clear the screen:
  // the message follows what the entry lacks.
  EXPECT_NE(Program.Output.find("\"parvanta-nocup\" cannot place the cursor"), std::string::npos)
      << Program.Output;
  EXPECT_FALSE(Exists(empty + "/golf.plr"));
}

TEST_F(TerminalTypesTest, EveryCommonTypeShowsTheWholeFrame) {
  for (const char* term : {"xterm", "xterm-256color", "screen-256color", "tmux-256color", "linux",
                           "vt100", "vt220", "rxvt-unicode"}) {
    SCOPED_TRACE(term);
    // Program is used again on each turn, so the session of the turn before is ended first.
    EndSession(Program);
    SessionOptions options;
    options.Environment = {std::string("TERM=") + term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    ASSERT_TRUE(StartProgram(options));
    EXPECT_EQ(FrameDifferences(Program), "");
    // Covers the output up to the first whole frame; the quit dialogue comes after this check.
    EXPECT_EQ(ColourSequences(Program.Output), "");
    TypeText(Program, "q");
    ASSERT_TRUE(WaitForText(Program, "Quit (Y/N)?  "));
    TypeText(Program, "y");
    ASSERT_TRUE(WaitForExit(Program));
    EXPECT_EQ(Program.ExitCode, 0);
  }
}

TEST_F(TerminalTypesTest, NoColourIsEverSentWithOrWithoutNoColor) {
  // Written before the program starts, so that a player is there to be loaded.
  ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", PlayerBytes("Ann", "Lee")));
  for (bool noColor : {true, false}) {
    SCOPED_TRACE(noColor ? "NO_COLOR=1" : "without NO_COLOR");
    EndSession(Program);
    SessionOptions options;
    if (noColor) options.Environment.push_back("NO_COLOR=1");
    ASSERT_TRUE(StartProgram(options));
    TypeText(Program, "p");  // a dialogue and a cancel
    ASSERT_TRUE(WaitForText(Program, "first name:  "));
    TypeText(Program, "\x1b");
    WaitForQuiet(Program);
    EXPECT_EQ(FrameDifferences(Program), "");  // high intensity is bold
    // The cells show what is on the screen now. A colour painted and then overwritten would escape
    // them, which is why the whole output is searched after the exit as well.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        ScreenCell cell = CellAt(Program, column, row);
        // ASSERT stops at the first coloured cell; otherwise a single mistake could report all
        // 2000 cells of the frame.
        ASSERT_EQ(cell.Background, -1) << column << "," << row;
        ASSERT_EQ(cell.Foreground, -1) << column << "," << row;
      }
    TypeText(Program, "q");
    ASSERT_TRUE(WaitForText(Program, "Quit (Y/N)?  "));
    TypeText(Program, "y");
    ASSERT_TRUE(WaitForExit(Program));
    EXPECT_EQ(ColourSequences(Program.Output), "");
  }
}

TEST_F(TerminalTypesTest, CtrlLRepaintsAGarbledTerminalAndChangesNothingElse) {
  ASSERT_TRUE(StartProgram());
  TypeText(Program, "p");
  ASSERT_TRUE(WaitForText(Program, "first name:  "));
  TypeText(Program, "Jo");
  WaitForQuiet(Program);
  // Taken in the middle of a name, so the repaint has to bring back a half-typed entry and its
  // cursor as well as the fixed frame.
  const std::string before = ScreenText(Program);
  int column = 0, row = 0;
  CursorAt(Program, column, row);

  // ESC[2J clears the screen and ESC[5;10H moves to row 5, column 10, where the message is then
  // written.
  GarbleTerminal(Program, "\x1b[2J\x1b[5;10HBroadcast message from root: going down");
  // Makes sure the damage took. Without it the later comparisons could pass with no repaint at
  // all.
  EXPECT_NE(FrameDifferences(Program), "");
  // The count runs on through the session, so it is compared with its value just before the key.
  int bells = Program.Bells;
  TypeChar(Program, 0x0C);
  // Waits for the text alone; the frame comparison after the quiet wait then checks the rest.
  ASSERT_TRUE(WaitUntil(Program, [&] { return ScreenText(Program) == before; }));
  WaitForQuiet(Program);
  EXPECT_EQ(FrameDifferences(Program), "");
  EXPECT_EQ(Program.Bells, bells);
  int columnAfter = 0, rowAfter = 0;
  CursorAt(Program, columnAfter, rowAfter);
  EXPECT_EQ(columnAfter, column);
  EXPECT_EQ(rowAfter, row);
  // The name goes on where it was: nothing was typed by the Ctrl-L.
  TypeText(Program, "e\r");
  // The carriage return ends the name, and the next prompt shows that it was accepted as usual.
  ASSERT_TRUE(WaitForText(Program, "last name:  "));
  EXPECT_TRUE(WaitForText(Program, "first name:  Joe"));
}
}  // namespace
