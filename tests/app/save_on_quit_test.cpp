// A confirmed Quit whose save fails: a line naming the files not saved, the
// room a full disk lacks, the two ways out and a beep; the session goes on
// with every record, and the next Quit saves everything. A save committed
// and left unfinished ends the session all the same. And a stop signal while
// the files load.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

TEST_F(SaveOnQuitTest, AFailedSaveKeepsTheSessionAndTheNextQuitSavesEverything) {
  AddTestPlayer("Ann", "Lee");
  AddTestCourse("Oak", 71.5);
  AddTestGame("Ann", "Lee", "Oak", 5, 3, 1990, 85, 13.5);
  PlayersChanged = CoursesChanged = GamesChanged = true;
  InjectFault(FileOp::Create, 3, ENOSPC);  // golf.crs's image (after the journal's and golf.plr's)
  Quit();
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(Keys.Bells, 1);
  // The Quit question has scrolled away above the messages.
  EXPECT_EQ(PromptRow(1), Padded("golf.plr, golf.crs and golf.gam not saved: No space left on device"));
  EXPECT_EQ(PromptRow(2), Padded("The save needs 1 kB of free disk space"));
  EXPECT_EQ(PromptRow(3), Padded(WaysOut));
  EXPECT_EQ(PromptRow(4), Padded(""));
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 4);
  // Nothing was replaced; every list waits, in memory.
  EXPECT_TRUE(PlayersChanged && CoursesChanged && GamesChanged);
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) EXPECT_TRUE(ReadBytes(name).empty());
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
  EXPECT_EQ(PlayerCount + CourseCount + GameCount, 3);

  Keys.Bells = 0;
  Quit();
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(Keys.Bells, 0);
  EXPECT_EQ(ReadBytes("golf.plr"), PlayerListImage());
  EXPECT_EQ(ReadBytes("golf.crs"), CourseListImage());
  EXPECT_EQ(ReadBytes("golf.gam"), GameListImage());
  EXPECT_FALSE(PlayersChanged || CoursesChanged || GamesChanged);
  EXPECT_TRUE(UnfinishedSaveNote().empty());
}

// Every changed file is named on one line with the reason, cut to the
// window's width, so that the ways out and the next prompt stay in view.
TEST_F(SaveOnQuitTest, TheFilesNotSavedShareALineThatFits) {
  struct Case {
    bool Changed[3];
    int Error;  // of golf.plr's image
    const char* Line;
  } cases[] = {
      {{true, false, true}, EROFS, "golf.plr and golf.gam not saved: Read-only file system"},
      {{true, true, true}, ESHUTDOWN, nullptr},  // a reason longer than the rest of the line
  };
  for (const Case& c : cases) {
    ClearWindow();
    ResetFileFaults();
    PlayersChanged = c.Changed[0];
    CoursesChanged = c.Changed[1];
    GamesChanged = c.Changed[2];
    InjectFault(FileOp::Create, 2, c.Error);
    Quit();
    EXPECT_FALSE(QuitRequested);
    std::string line = c.Line != nullptr ? c.Line
                                         : "golf.plr, golf.crs and golf.gam not saved: " +
                                               std::string(std::strerror(ESHUTDOWN));
    SCOPED_TRACE(line);
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(PromptRow(2), Padded(line.substr(0, 76)));
    EXPECT_EQ(PromptRow(3), Padded(WaysOut));
    EXPECT_EQ(PromptRow(4), Padded(""));
  }
}

// A save that is committed but cannot put a file in place (its copy fails
// after the commit) still ends the session: the line for standard error
// says that the next start finishes it, and it does.
TEST_F(SaveOnQuitTest, ASaveLeftUnfinishedEndsTheSessionAndTheNextStartFinishesIt) {
  ASSERT_EQ(link("golf.gam", "golf.gam.bak"), 0);  // a second name: rewritten in place
  AddTestGame("Ann", "Lee", "Oak", 5, 3, 1990, 85, 13.5);
  GamesChanged = true;
  const Bytes games = GameListImage();
  // The image, the journal's header and the commit, then the copy into golf.gam.
  InjectFault(FileOp::Write, 3, EIO);
  Quit();
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(UnfinishedSaveNote(),
            "parvanta: saved, but golf.gam could not be put in place (Input/output error); the "
            "next start finishes the save from the journal.");
  EXPECT_NE(ReadBytes("golf.gam.bak"), games);
  InitState();
  DrawStartScreen();
  LoadDataFilesOrStop();
  EXPECT_EQ(ReadBytes("golf.gam.bak"), games);
  EXPECT_EQ(GameListImage(), games);
  bool said = false;
  for (int row = 1; row <= 4; ++row)
    said |= PromptRow(row) == Padded("  Finished the interrupted save of golf.gam");
  EXPECT_TRUE(said);
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.gam.bak", "golf.plr"}));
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
