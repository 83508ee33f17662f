// How a session ends outside the screen: a hang-up, the terminal closed and
// a terminate save the changed lists as a confirmed Quit would (with the
// lists as they were before an unfinished dialogue), restore the terminal
// and say on standard error what was saved; Ctrl-C saves nothing and says
// that the changes were not saved.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data_files.h"
#include "record_bytes.h"
#include "session_fixture.h"

namespace {
using namespace record_bytes;
using namespace data_files;

enum class End { Hangup, Terminate, TerminalClosed };

struct StopCase {
  const char* What;
  End How;
  bool MidDialogue;  // a second player half typed when the end comes
  int ExitCode;
};

struct StopSaveSession : SessionTest {
  // One player added and confirmed; optionally a second started and left at
  // its last-name question.
  void AddAnnLee(bool midDialogue) {
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(Type(Program, PlayerSteps("Ann", "Lee")));
    if (midDialogue) {
      ASSERT_TRUE(Type(Program, {{">  ", "p"}, {"Player's first name:  ", "Bo\r"},
                                 {"Player's last name:  ", "Kay"}}));
    } else {
      ASSERT_TRUE(Type(Program, {{">  ", ""}}));
    }
    WaitForQuiet(Program);
  }
};

TEST_F(StopSaveSession, HangupTerminalClosedAndTerminateSaveTheConfirmedChanges) {
  const StopCase cases[] = {
      {"SIGHUP at the prompt", End::Hangup, false, 129},
      {"SIGHUP mid-dialogue", End::Hangup, true, 129},
      {"SIGTERM at the prompt", End::Terminate, false, 143},
      {"SIGTERM mid-dialogue", End::Terminate, true, 143},
      {"terminal closed at the prompt", End::TerminalClosed, false, 129},
      {"terminal closed mid-dialogue", End::TerminalClosed, true, 129},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", ""));
    AddAnnLee(c.MidDialogue);
    if (c.How == End::TerminalClosed) {
      close(Program.Master);
      Program.Master = -1;
    } else {
      SignalSession(Program, c.How == End::Hangup ? SIGHUP : SIGTERM);
    }
    ASSERT_TRUE(WaitForExit(Program));
    EXPECT_EQ(Program.ExitCode, c.ExitCode);
    // Bo Kay was never confirmed.
    EXPECT_EQ(Hex(ReadDataFile(Dir, "golf.plr")), Hex(PlayerBytes("Ann", "Lee")));
    EXPECT_EQ(ReadDataFile(Dir, "golf.crs"), "");
    EXPECT_NE(access((Dir + "/golf.jnl").c_str(), F_OK), 0);  // all saved: as after a Quit
    if (c.How == End::TerminalClosed) continue;  // nobody reads it any more
    EXPECT_TRUE(ModesRestored(Program));
    EXPECT_FALSE(Program.AltScreen);
    std::string said = c.How == End::Hangup ? "parvanta: the terminal hung up; golf.plr saved.\r\n"
                                            : "parvanta: asked to terminate; golf.plr saved.\r\n";
    EXPECT_NE(Program.Output.find(said), std::string::npos) << Program.Output;
  }
}

TEST_F(StopSaveSession, AHangupWithNothingChangedWritesNothingAndSaysNothing) {
  ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", PlayerBytes("Bo", "Kay")));
  ASSERT_TRUE(StartProgram());
  SignalSession(Program, SIGHUP);
  ASSERT_TRUE(WaitForExit(Program));
  EXPECT_EQ(Program.ExitCode, 129);
  EXPECT_EQ(Program.Output.find("parvanta:"), std::string::npos) << Program.Output;
  EXPECT_EQ(ReadDataFile(Dir, "golf.plr"), PlayerBytes("Bo", "Kay"));
}

TEST_F(StopSaveSession, CtrlCWritesNothingAndTheNextStartOffersTheChanges) {
  const std::string said =
      "parvanta: ended at Ctrl-C without saving; the changes will be offered at the next start.";
  // By the key under raw mode and by the signal.
  for (bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "SIGINT" : "Ctrl-C");
    ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", ""));
    for (bool changed : {true, false}) {
      SCOPED_TRACE(changed ? "a player added" : "nothing changed");
      ASSERT_TRUE(StartProgram());
      if (changed) {
        ASSERT_TRUE(Type(Program, PlayerSteps("Ann", "Lee")));
      }
      ASSERT_TRUE(Type(Program, {{">  ", ""}}));
      WaitForQuiet(Program);
      if (bySignal)
        SignalSession(Program, SIGINT);
      else
        TypeChar(Program, 3);
      ASSERT_TRUE(WaitForExit(Program));
      EXPECT_EQ(Program.ExitCode, 130);
      EXPECT_TRUE(ModesRestored(Program));
      EXPECT_EQ(ReadDataFile(Dir, "golf.plr"), "");
      EXPECT_EQ(Program.Output.find(said) != std::string::npos, changed) << Program.Output;
      if (!changed) continue;
      // Taken back at the next start, and saved by its Quit.
      SessionOptions options;
      options.WorkDir = Dir;
      ASSERT_TRUE(StartSession(Program, options));
      ASSERT_TRUE(Type(Program, {{"Take them back (Y/N)?  ", "y"}, {">  ", "qy"}}));
      ASSERT_TRUE(WaitForExit(Program));
      EXPECT_EQ(Program.ExitCode, 0);
      EXPECT_EQ(Hex(ReadDataFile(Dir, "golf.plr")), Hex(PlayerBytes("Ann", "Lee")));
      ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", ""));
    }
  }
}
}  // namespace
