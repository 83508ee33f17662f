// A confirmed Quit whose save fails: a line for each file not saved, the two
// ways out and a beep, the session goes on with every record, and the next
// Quit saves what is left. And a stop signal while the files load.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/command_loop.h"
#include "app/save_on_quit.h"
#include "shell/console/stop.h"
#include "shell/layout.h"
#include "shell/terminal/signals.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/lists/lists.h"

namespace {
const std::string WaysOut =
    "Changes kept: mend the cause and quit again, or Ctrl-C to end without saving";

struct SaveOnQuitTest : DataDirTest {
  void SetUp() override {
    DataDirTest::SetUp();
    for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) WriteBytes(name, {});
    DrawStartScreen();
    LoadDataFilesOrStop();
    ClearWindow();
  }
  static std::string Padded(std::string text) {
    text.resize(77, ' ');
    return text;
  }
  void Quit() {
    Keys.Type("qy");
    CommandStep();
  }
};

TEST_F(SaveOnQuitTest, AFailedSaveKeepsTheSessionAndTheNextQuitSavesTheRest) {
  AddTestPlayer("Ann", "Lee");
  AddTestCourse("Oak", 71.5);
  AddTestGame("Ann", "Lee", "Oak", 5, 3, 1990, 85, 13.5);
  PlayersChanged = CoursesChanged = GamesChanged = true;
  InjectFault(FileOp::Create, 1, ENOSPC);  // golf.plr's new file
  InjectFault(FileOp::Create, 3, EIO);     // golf.gam's (golf.crs is tried between)
  Quit();
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(Keys.Bells, 1);
  // The Quit question has scrolled away above the messages.
  EXPECT_EQ(PromptRow(1), Padded("golf.plr not saved: No space left on device"));
  EXPECT_EQ(PromptRow(2), Padded("golf.gam not saved: Input/output error"));
  EXPECT_EQ(PromptRow(3), Padded(WaysOut));
  EXPECT_EQ(PromptRow(4), Padded(""));
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 4);
  // golf.crs is saved and counts as unchanged; the others wait, in memory.
  EXPECT_TRUE(PlayersChanged && GamesChanged);
  EXPECT_FALSE(CoursesChanged);
  EXPECT_EQ(ReadBytes("golf.crs"), CourseListImage());
  EXPECT_TRUE(ReadBytes("golf.plr").empty());
  EXPECT_EQ(PlayerCount + CourseCount + GameCount, 3);

  Keys.Bells = 0;
  Quit();
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(Keys.Bells, 0);
  EXPECT_EQ(ReadBytes("golf.plr"), PlayerListImage());
  EXPECT_EQ(ReadBytes("golf.gam"), GameListImage());
  EXPECT_FALSE(PlayersChanged || CoursesChanged || GamesChanged);
}

// Files that failed alike share a line, so that all stay in view with the
// ways out and the next prompt in the window's four rows.
TEST_F(SaveOnQuitTest, FilesThatFailedAlikeShareALine) {
  struct Case {
    int Errors[3];  // of the creates of golf.plr, golf.crs, golf.gam
    const char* Lines[2];
  } cases[] = {
      {{ENOSPC, ENOSPC, ENOSPC}, {"golf.plr, golf.crs and golf.gam not saved: No space left on device"}},
      {{EIO, ENOSPC, EIO},
       {"golf.plr and golf.gam not saved: Input/output error", "golf.crs not saved: No space left on device"}},
      {{0, EROFS, EROFS}, {"golf.crs and golf.gam not saved: Read-only file system"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lines[0]);
    ClearWindow();
    ResetFileFaults();
    PlayersChanged = CoursesChanged = GamesChanged = true;
    for (int i = 0; i < 3; ++i)
      if (c.Errors[i] != 0) InjectFault(FileOp::Create, i + 1, c.Errors[i]);
    Quit();
    EXPECT_FALSE(QuitRequested);
    // Up from the cursor's empty row: the ways out, then the lines.
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(PromptRow(4), Padded(""));
    EXPECT_EQ(PromptRow(3), Padded(WaysOut));
    int lines = c.Lines[1] != nullptr ? 2 : 1;
    for (int i = 0; i < lines; ++i) EXPECT_EQ(PromptRow(3 - lines + i), Padded(c.Lines[i]));
  }
}

TEST_F(SaveOnQuitTest, AFileCutShortInPlaceIsCalledIncompleteOnALineThatFits) {
  ASSERT_EQ(link("golf.gam", "golf.gam.bak"), 0);  // a second name: rewritten in place
  AddTestGame("Ann", "Lee", "Oak", 5, 3, 1990, 85, 13.5);
  AddTestGame("Ann", "Lee", "Oak", 5, 4, 1990, 86, 14.5);
  GamesChanged = true;
  WriteBlockBytes = 64;  // a write a game
  InjectFault(FileOp::Write, 2, ESHUTDOWN);  // a reason longer than the rest of the line
  Quit();
  EXPECT_FALSE(QuitRequested);
  std::string line = "golf.gam not saved, the file on disk is incomplete: " +
                     std::string(std::strerror(ESHUTDOWN));
  ASSERT_GT(line.size(), 76u);
  EXPECT_EQ(PromptRow(2), Padded(line.substr(0, 76)));
  EXPECT_EQ(PromptRow(3), Padded(WaysOut));  // the cut line took one row
  Quit();
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(ReadBytes("golf.gam.bak"), GameListImage());
}

TEST_F(SaveOnQuitTest, NothingChangedQuitsWithoutTouchingAFile) {
  ResetFileFaults();
  Quit();
  EXPECT_TRUE(QuitRequested);
  for (FileOp op : {FileOp::Create, FileOp::Write, FileOp::Rename, FileOp::Truncate})
    EXPECT_EQ(FileCalls(op), 0);
}

// A stop signal that comes while the files load ends the program as the
// signal does at any other moment: 128 + its number, no run-time error.
TEST(LoadStopTest, AStopSignalDuringLoadingEndsTheProgram) {
  TempWorkDirectory dir;
  WriteBytes("golf.plr", PlayerImage("Ann", "Lee"));
  ChildResult child = RunInChild([] {
    InstallSignalHandlers(STDIN_FILENO);
    raise(SIGTERM);
    LoadDataFilesOrStop();
    std::printf("loaded");
  });
  EXPECT_EQ(child.ExitCode, 128 + SIGTERM);
  EXPECT_EQ(child.Output, "");
  EXPECT_FALSE(Exists("golf.crs"));
}
}  // namespace
