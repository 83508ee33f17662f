// Read-only viewing with the real program: beside a running session, and on
// files of mode 444 in a directory of mode 555 under an ordinary user. The
// view shows what it is, refuses adding and deleting with a beep, works out
// handicaps on the screen, and writes, creates and locks nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "command_run.h"
#include "data_files.h"
#include "file_obstacles.h"
#include "record_bytes.h"
#include "session_fixture.h"

namespace {
using namespace data_files;

struct ReadOnlyTest : SessionTest {
  std::string Bytes[3];  // golf.plr, golf.crs, golf.gam as written
  std::vector<std::string> Before;

  void WriteClub() {
    Bytes[0] = PlayerBytes("Ann", "Lee") + PlayerBytes("Bob", "Zed");
    Bytes[1] = CourseBytes("Oak Hill", 71.5);
    for (int day = 1; day <= 6; ++day)
      Bytes[2] += GameBytes({"Ann", "Lee", "Oak Hill", 5, day, 2026, 80 + day, 0, 8.5 + day});
    ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", Bytes[0]));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.crs", Bytes[1]));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.gam", Bytes[2]));
    Before = file_obstacles::Entries(Dir);
  }
  // Also beside a session that has confirmed no change: it has no journal.
  void ExpectClubUntouched() {
    EXPECT_EQ(ReadDataFile(Dir, "golf.plr"), Bytes[0]);
    EXPECT_EQ(ReadDataFile(Dir, "golf.crs"), Bytes[1]);
    EXPECT_EQ(ReadDataFile(Dir, "golf.gam"), Bytes[2]);
    // No journal of a view, no temporary file.
    EXPECT_EQ(file_obstacles::Entries(Dir), Before);
  }
};

// A whole view: the title says what it is, the row under it what the view
// leaves out (note; the title stands there when nothing is left out),
// every command that adds or deletes is refused with a beep, Update
// handicaps fills the H'cap column, and a confirmed Quit ends with 0.
void ViewAndQuit(Session& view, const std::string& note = "") {
  ASSERT_TRUE(WaitForText(view, "(read-only view: nothing is saved)")) << ScreenText(view);
  ASSERT_TRUE(WaitForText(view, ">  "));
  WaitForQuiet(view);
  const std::string underTitle = note.empty() ? "(read-only view: nothing is saved)" : note;
  EXPECT_NE(RowText(view, 12).find(underTitle), std::string::npos) << ScreenText(view);
  EXPECT_EQ(CellsText(view, 2, 3, 16), "  1. Ann Lee    ");
  for (char32_t key : {U'p', U'C', U'g', U'd'}) {
    int bells = view.Bells;
    TypeChar(view, key);
    EXPECT_TRUE(WaitForBell(view, bells)) << static_cast<char>(key);
    EXPECT_TRUE(WaitForText(view, "Read-only view: nothing can be added or deleted"));
    WaitForQuiet(view);
    EXPECT_EQ(CellsText(view, 2, 13, 3), ">  ") << static_cast<char>(key);
  }
  const std::string uncomputed = RowText(view, 20);
  TypeText(view, "hA\r");
  EXPECT_TRUE(WaitUntil(view, [&] { return RowText(view, 20) != uncomputed; })) << ScreenText(view);
  WaitForQuiet(view);
  TypeText(view, "qy");
  ASSERT_TRUE(WaitForExit(view));
  EXPECT_EQ(view.ExitCode, 0);
  EXPECT_TRUE(ModesRestored(view));
}

TEST_F(ReadOnlyTest, AViewBesideARunningSessionTakesNoLockAndWritesNothing) {
  WriteClub();
  Session view;
  SessionOptions options;
  options.WorkDir = Dir;
  options.Arguments = {"--read-only"};
  ASSERT_TRUE(StartSession(view, options));
  ASSERT_TRUE(WaitForText(view, ">  "));
  // The view holds no lock: a session starts beside it, and a second view
  // (-r) beside both.
  ASSERT_TRUE(StartProgram()) << ScreenText(Program);
  Session second;
  options.Arguments = {"-r"};
  ASSERT_TRUE(StartSession(second, options));
  ViewAndQuit(second, "A session is running on these files: its unsaved changes are not shown");
  ViewAndQuit(view);  // started before the session
  ExpectClubUntouched();
  EXPECT_TRUE(Running(Program));
  TypeText(Program, "qy");
  ASSERT_TRUE(WaitForExit(Program));
  EXPECT_EQ(Program.ExitCode, 0);
  ExpectClubUntouched();
}

TEST_F(ReadOnlyTest, FilesOfMode444InADirectoryOfMode555AreViewedByAnOrdinaryUser) {
  WriteClub();
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"})
    ASSERT_EQ(chmod((Dir + "/" + name).c_str(), 0444), 0);
  ASSERT_EQ(chmod(Dir.c_str(), 0555), 0);
  auto body = [this] {
    // Without the view the start is refused, and the refusal names it.
    CommandRunOptions start;
    start.WorkDir = Dir;
    start.OnTerminal = true;
    CommandRun refused = RunCommand(start);
    EXPECT_EQ(refused.ExitCode, 13);
    EXPECT_EQ(refused.Error,
              "Runtime error 13 at open golf.plr (Permission denied).\n"
              "parvanta: to look at these data files without changing them: parvanta --read-only\n");
    Session view;
    SessionOptions options;
    options.WorkDir = Dir;
    options.Arguments = {"--read-only"};
    ASSERT_TRUE(StartSession(view, options));
    ViewAndQuit(view);
  };
  if (geteuid() == 0)
    EXPECT_TRUE(file_obstacles::PassesAsNobody(body));  // root would ignore the modes
  else
    body();
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  ExpectClubUntouched();
}

// After a kill the journal keeps a session's changes; the view shows the
// files without them, and says so.
TEST_F(ReadOnlyTest, AViewAfterAKillSaysTheJournalsChangesAreNotShown) {
  WriteClub();
  ASSERT_TRUE(StartProgram()) << ScreenText(Program);
  ASSERT_TRUE(record_bytes::Type(Program, record_bytes::PlayerSteps("Cy", "Moss")));
  ASSERT_TRUE(record_bytes::Type(Program, {{">  ", ""}}));  // journaled before the prompt
  kill(Program.Pid, SIGKILL);
  ASSERT_TRUE(WaitForExit(Program));
  Session view;
  SessionOptions options;
  options.WorkDir = Dir;
  options.Arguments = {"-r"};
  ASSERT_TRUE(StartSession(view, options));
  ViewAndQuit(view, "A session ended without saving its changes: they are not shown");
  EXPECT_EQ(ReadDataFile(Dir, "golf.plr"), Bytes[0]);
}
}  // namespace
