// The terminal around the program: sizes, the break key, signals, crashes,
// and starts without a usable terminal.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "session_fixture.h"

namespace {
// Each test calls this after WaitForExit, because the program gives the terminal back on its way
// out. While it still runs, its own modes and screen would be found here instead.
void ExpectTerminalAsFound(const Session& session) {
  EXPECT_TRUE(ModesRestored(session));
  EXPECT_FALSE(session.AltScreen);
  EXPECT_TRUE(session.CursorVisible);
}
}  // namespace

TEST_F(SessionTest, SmallTerminalShowsItsSizeUntilItIsBigEnough) {
  SessionOptions options;
  // Both sizes lie below the 80x24 the program asks for. The options and ResizeSession take rows
  // before columns, while the message names columns first, so 20 rows and 60 columns read as
  // "60x20".
  options.Rows = 20;
  options.Columns = 60;
  options.WorkDir = Dir;
  ASSERT_TRUE(StartSession(Program, options));
  // One refresh may reach the terminal in more than one read, so each
  // line is waited for.
  ASSERT_TRUE(WaitForText(Program, "The terminal is 60x20."));
  EXPECT_TRUE(WaitForText(Program, "Parvanta needs 80x24."));
  WaitForQuiet(Program);
  TypeText(Program, "qy");  // keys typed at the size message are dropped
  WaitForQuiet(Program);
  // Had the two keys been acted on, q would have asked to quit and y confirmed it, so a program
  // still running shows they were ignored. The quiet wait before this gives it time to handle
  // them.
  EXPECT_TRUE(Running(Program));

  // Exactly 24 rows by 80 columns, so the limit itself must count as big enough.
  ResizeSession(Program, 24, 80);
  ASSERT_TRUE(WaitForText(Program, "Scroll with Cursor keys"));
  WaitForQuiet(Program);
  EXPECT_EQ(ScreenText(Program).find("The terminal is"), std::string::npos);
  // Only the session's own field changes here; no resize is sent to the program. It goes back to
  // 24 before row 13 is read.
  Program.Rows = 25;  // row 25 reads blank in FrameDifferences' check
  EXPECT_EQ(FrameDifferences(Program).find(",2"), std::string::npos) << FrameDifferences(Program);
  Program.Rows = 24;
  EXPECT_EQ(RowText(Program, 13).substr(3, 3), ">  ");
}

TEST_F(SessionTest, ResizeWhileAPromptWaitsRedrawsAtOnce) {
  ASSERT_TRUE(StartProgram());
  TypeText(Program, "q");
  ASSERT_TRUE(WaitForText(Program, "Quit (Y/N)?  "));
  // 25 rows would do, but 70 columns fall short of 80: one side too small is enough to bring up
  // the size message.
  ResizeSession(Program, 25, 70);
  ASSERT_TRUE(WaitForText(Program, "The terminal is 70x25."));
  ResizeSession(Program, 30, 100);
  ASSERT_TRUE(WaitForText(Program, "Scroll with Cursor keys"));
  WaitForQuiet(Program);
  EXPECT_EQ(FrameDifferences(Program), "");
  EXPECT_EQ(RowText(Program, 13).substr(3, 16), ">  Quit (Y/N)?  ");  // where it was
  // This answers the question asked before both resizes, so the dialogue must have kept its state
  // while the size message covered it.
  TypeText(Program, "y");
  ASSERT_TRUE(WaitForExit(Program));
  EXPECT_EQ(Program.ExitCode, 0);
}

TEST_F(SessionTest, CtrlCEndsAtOnceWithoutSaving) {
  ASSERT_TRUE(StartProgram());
  TypeText(Program, "q");
  ASSERT_TRUE(WaitForText(Program, "Quit (Y/N)?  "));
  // Byte 3 is Ctrl-C, sent while the program waits for Y or N.
  TypeChar(Program, 3);
  ASSERT_TRUE(WaitForExit(Program));
  // 128 plus 2, the number of SIGINT; the next test expects the same code from the signal itself.
  EXPECT_EQ(Program.ExitCode, 130);
  ExpectTerminalAsFound(Program);
}

TEST_F(SessionTest, StopSignalsEndTheProgramAndRestoreTheTerminal) {
  // Each code is 128 plus the signal number: SIGTERM 15 gives 143, SIGHUP 1 gives 129, SIGINT 2
  // gives 130.
  const std::pair<int, int> cases[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}};
  for (auto [signo, code] : cases) {
    Session session;
    SessionOptions options;
    options.WorkDir = Dir;
    ASSERT_TRUE(StartSession(session, options));
    // The signal has to meet a program that has finished starting. Sent earlier, it could arrive
    // before the terminal was changed at all, and the restore would go untested.
    ASSERT_TRUE(WaitForText(session, ">  "));
    WaitForQuiet(session);
    SignalSession(session, signo);
    ASSERT_TRUE(WaitForExit(session)) << "signal " << signo;
    EXPECT_EQ(session.ExitCode, code) << "signal " << signo;
    ExpectTerminalAsFound(session);
  }
}

TEST_F(SessionTest, ACrashRestoresTheTerminalAndDiesOfItsSignal) {
  for (int signo : {SIGSEGV, SIGABRT}) {
    Session session;
    SessionOptions options;
    options.WorkDir = Dir;
    // The sanitizers would catch the crash themselves and exit instead.
    options.Environment.push_back("ASAN_OPTIONS=handle_segv=0:handle_abort=0");
    ASSERT_TRUE(StartSession(session, options));
    ASSERT_TRUE(WaitForText(session, ">  "));
    WaitForQuiet(session);
    SignalSession(session, signo);
    ASSERT_TRUE(WaitForExit(session)) << "signal " << signo;
    // 139 for SIGSEGV (11) and 134 for SIGABRT (6).
    EXPECT_EQ(session.ExitCode, 128 + signo);
    ExpectTerminalAsFound(session);
    // ESC[?1h switches the cursor keys to application mode and ESC[?1l switches them back. Left
    // on, the arrow keys would send other sequences to whatever runs next in the terminal.
    EXPECT_FALSE(ModeLeftOn(session, "\x1b[?1h", "\x1b[?1l"));
  }
}

TEST_F(SessionTest, ATerminalThatGoesAwayEndsTheProgram) {
  ASSERT_TRUE(StartProgram());
  close(Program.Master);  // the terminal window is closed
  // The closed descriptor number may be given to another file, so the session must not go on using
  // it.
  Program.Master = -1;
  ASSERT_TRUE(WaitForExit(Program));
  // 128 plus SIGHUP (1), the signal that goes with a terminal hanging up.
  EXPECT_EQ(Program.ExitCode, 129);
}

TEST_F(SessionTest, UnknownTermIsReportedAndEndsNonZero) {
  SessionOptions options;
  options.WorkDir = Dir;
  // Assigned as a whole rather than appended, so these two entries are all that the options name.
  options.Environment = {"TERM=no-such-terminal", "LANG=C.UTF-8"};
  ASSERT_TRUE(StartSession(Program, options));
  ASSERT_TRUE(WaitForExit(Program));
  EXPECT_NE(Program.ExitCode, 0);
  EXPECT_NE(Program.Output.find("unknown terminal type \"no-such-terminal\""), std::string::npos)
      << Program.Output;
  EXPECT_TRUE(ModesRestored(Program));
}

TEST_F(SessionTest, NoTerminalIsReportedPromptly) {
  SessionOptions options;
  options.WorkDir = Dir;
  // Neither is a terminal, but they fail differently when read: /dev/null ends at once, while
  // /dev/zero delivers bytes without end and could keep a reading program busy forever.
  for (const char* input : {"/dev/null", "/dev/zero"}) {
    std::string output;
    int code = RunDetached(options, input, output, 5000);
    // Checked apart from the next line because -1, the result for a program still running, is also
    // non-zero and would pass there.
    EXPECT_NE(code, -1) << "still running with stdin " << input;
    EXPECT_NE(code, 0);
    EXPECT_NE(output.find("must be a terminal"), std::string::npos) << output;
  }
}
