// The line a stop leaves on standard error, and what it saved: a hang-up or
// terminate saves each changed list as a Quit would and names what was and
// was not saved; the break saves nothing; no change, no line. What is said
// of the changes not saved depends on the journal that holds them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/command_loop.h"
#include "app/save_on_stop.h"
#include "store/files/data_dir.h"
#include "store/files/file_layer.h"
#include "store/files/journal.h"
#include "store/files/journal_place.h"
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
  // A journal holding the player's addition, or none.
  void Journal(bool kept) {
    CloseJournal();
    for (const char* name : {JournalFileName, "golf.plr.base", "golf.crs.base", "golf.gam.base"})
      ::unlink(name);
    int error = 0;
    if (kept) {
      ASSERT_TRUE(StartJournal(error)) << error;
      JournalChange(PlayerAddedEntry(*PlayerList.Next));
    }
  }
};

TEST_F(SaveOnStopTest, AHangupOrTerminateSavesWhatChangedAndSaysWhatCouldNotBe) {
  struct Case {
    StopKind Kind;
    bool Changed[3];
    int CreateError;  // of the first file's new file, or 0
    bool Journal;
    bool NoBase;   // golf.crs, saved, cannot keep its base
    bool CrsBase;  // golf.crs saved and kept as loaded for the journal
    const char* Line;
  } cases[] = {
      {StopKind::Hangup, {true, false, true}, 0, true, false, false,
       "parvanta: the terminal hung up; golf.plr and golf.gam saved."},
      {StopKind::Terminate, {true, true, true}, ENOSPC, true, false, true,
       "parvanta: asked to terminate; golf.crs and golf.gam saved; golf.plr not saved (No space "
       "left on device); the changes will be offered at the next start."},
      {StopKind::Terminate, {true, true, true}, ENOSPC, true, true, false,
       "parvanta: asked to terminate; golf.crs and golf.gam saved; golf.plr not saved (No space "
       "left on device); the journal keeps the changes but no longer matches the files saved, "
       "so the next start sets it aside."},
      {StopKind::Terminate, {false, true, false}, EIO, true, false, false,
       "parvanta: asked to terminate; golf.crs not saved (Input/output error); the changes will "
       "be offered at the next start."},
      {StopKind::Hangup, {false, true, false}, EIO, false, false, false,
       "parvanta: the terminal hung up; golf.crs not saved (Input/output error); with no journal "
       "kept, their changes are lost."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) WriteBytes(name, {});
    Journal(c.Journal);
    ResetFileFaults();
    if (c.CreateError != 0) InjectFault(FileOp::Create, 1, c.CreateError);
    if (c.NoBase) InjectFault(FileOp::Link, 1, EPERM);
    PlayersChanged = c.Changed[0];
    CoursesChanged = c.Changed[1];
    GamesChanged = c.Changed[2];
    EXPECT_EQ(SaveOnStop(c.Kind), c.Line);
    bool failedFirst = c.CreateError != 0;
    EXPECT_EQ(ReadBytes("golf.plr"), c.Changed[0] && !failedFirst ? PlayerListImage() : Bytes{});
    EXPECT_EQ(ReadBytes("golf.gam"), c.Changed[2] ? GameListImage() : Bytes{});
    // A file not saved keeps its flag, and the journal stays for the next
    // start; once all is saved it goes, as after a Quit.
    EXPECT_EQ(PlayersChanged || CoursesChanged || GamesChanged, failedFirst);
    EXPECT_EQ(Exists(JournalFileName), c.Journal && failedFirst);
    // The saved files' bases stay with the journal that needs them.
    EXPECT_EQ(Exists("golf.crs.base"), c.CrsBase);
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
  // A save that wrote some files and not others, without keeping them as
  // loaded, has left the journal behind the files: the break no longer
  // promises it.
  PlayersChanged = true;
  ResetFileFaults();
  InjectFault(FileOp::Create, 1, ENOSPC);
  InjectFault(FileOp::Link, 1, EPERM);
  EXPECT_EQ(SaveOnStop(StopKind::Terminate),
            "parvanta: asked to terminate; golf.gam saved; golf.plr not saved (No space left on "
            "device); the journal keeps the changes but no longer matches the files saved, so the "
            "next start sets it aside.");
  ASSERT_TRUE(PlayersChanged);
  EXPECT_EQ(SaveOnStop(StopKind::Break),
            "parvanta: ended at Ctrl-C without saving; the journal keeps the changes but no "
            "longer matches the files saved, so the next start sets it aside.");
  Journal(false);
  EXPECT_EQ(SaveOnStop(StopKind::Break),
            "parvanta: ended at Ctrl-C without saving; with no journal kept, the changes are lost.");
}
}  // namespace
