// The line a stop leaves on standard error, and what it saved: a hang-up or
// terminate saves the changed lists as a Quit would and names what was
// saved, or what was not and why; the break saves nothing; no change, no
// line. What is said of the changes not saved depends on the journal that
// holds them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/command_loop.h"
#include "app/save_on_stop.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/file_names.h"
#include "store/files/journal.h"
#include "store/lists/lists.h"

namespace {
struct SaveOnStopTest : DataDirTest {
  void SetUp() override {
    DataDirTest::SetUp();
    for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) WriteBytes(name, {});
    DrawStartScreen();
    LoadDataFilesOrStop();
    AddTestPlayer("Ann", "Lee");
    AddTestCourse("Oak", 71.5);
    AddTestGame("Ann", "Lee", "Oak", 5, 3, 1990, 85, 13.5);
  }
  // A journal holding the player's addition, or none kept.
  void Journal(bool kept) {
    CloseJournal();
    ::unlink(JournalFileName);
    BeginJournal(LoadedTies(), kept);
    if (kept) JournalChange(PlayerAddedEntry(*PlayerList.Next));
  }
};

TEST_F(SaveOnStopTest, AHangupOrTerminateSavesWhatChangedAndSaysWhatCouldNotBe) {
  struct Case {
    StopKind Kind;
    bool Changed[3];
    int CreateError;  // of the save's first new file, or 0
    bool Journal;
    const char* Line;
  } cases[] = {
      {StopKind::Hangup, {true, false, true}, 0, true,
       "parvanta: the terminal hung up; golf.plr and golf.gam saved."},
      {StopKind::Terminate, {true, true, true}, ENOSPC, true,
       "parvanta: asked to terminate; golf.plr, golf.crs and golf.gam not saved (No space left "
       "on device); the save needs 1 kB of free disk space; the changes will be offered at the "
       "next start."},
      {StopKind::Terminate, {false, true, false}, EIO, true,
       "parvanta: asked to terminate; golf.crs not saved (Input/output error); the changes will "
       "be offered at the next start."},
      {StopKind::Hangup, {false, true, false}, EIO, false,
       "parvanta: the terminal hung up; golf.crs not saved (Input/output error); with no journal "
       "kept, the changes are lost."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) WriteBytes(name, {});
    Journal(c.Journal);
    ResetFileFaults();
    if (c.CreateError != 0) InjectFault(FileOp::Create, 1, c.CreateError);
    PlayersChanged = c.Changed[0];
    CoursesChanged = c.Changed[1];
    GamesChanged = c.Changed[2];
    EXPECT_EQ(SaveOnStop(c.Kind), c.Line);
    const bool saved = c.CreateError == 0;
    EXPECT_EQ(ReadBytes("golf.plr"), c.Changed[0] && saved ? PlayerListImage() : Bytes{});
    EXPECT_EQ(ReadBytes("golf.gam"), c.Changed[2] && saved ? GameListImage() : Bytes{});
    // Nothing saved: every flag stays, and so does the journal for the next
    // start; once all is saved it goes, as after a Quit.
    EXPECT_EQ(PlayersChanged || CoursesChanged || GamesChanged, !saved);
    EXPECT_EQ(Exists(JournalFileName), c.Journal && !saved);
    EXPECT_EQ(DirEntries().size(), 3u + (c.Journal && !saved));
  }
}

TEST_F(SaveOnStopTest, TheBreakSavesNothingAndSpeaksOnlyOfChanges) {
  Journal(true);
  ResetFileFaults();
  for (StopKind kind : {StopKind::Break, StopKind::Hangup, StopKind::Terminate})
    EXPECT_EQ(SaveOnStop(kind), "");
  GamesChanged = true;
  EXPECT_EQ(SaveOnStop(StopKind::Break),
            "parvanta: ended at Ctrl-C without saving; the changes will be offered at the next "
            "start.");
  EXPECT_EQ(FileCalls(FileOp::Create) + FileCalls(FileOp::Write), 0);
  EXPECT_TRUE(GamesChanged);
  EXPECT_TRUE(Exists(JournalFileName));
  Journal(false);
  EXPECT_EQ(SaveOnStop(StopKind::Break),
            "parvanta: ended at Ctrl-C without saving; with no journal kept, the changes are lost.");
}
}  // namespace
