// The changed flags the entry dialogues set stay set through later dialogues
// that are cancelled or refused, and they are what the exit save reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/command_loop.h"
#include "app/save_on_quit.h"
#include "entry/add_game.h"
#include "entry/add_record.h"
#include "entry/delete_record.h"
#include "entry/entry_fixture.h"
#include "store/files/datafiles.h"

namespace {
// Types scripted keys into the add and delete dialogues and checks that PlayersChanged,
// CoursesChanged and GamesChanged, once set, survive later dialogues that alter nothing. Tests
// drive the dialogues through Run, which queues the keys before the dialogue starts and fails if
// it asks for more than it was given. Lists, counts and flags are globals, so each step in a test
// builds on the ones before it.
struct ChangedFlagsTest : EntryTest {
  void Run(void (*dialogue)(), const char* keys) {
    Keys.Type(keys);
    dialogue();
    EXPECT_EQ(Keys.ReadsPastEnd, 0) << keys;
  }
  // Callers must leave exactly Ann Lee, Oak and one game: that makes the two scripts with "y"
  // duplicates, gives p1 a record to cancel on, and puts player 9 and course 5 out of range.
  void RunLaterDialoguesThatChangeNothing() {
    Run(AddPlayer, "\x1b");
    Run(AddPlayer, "Ann\rLee\ry");  // a duplicate
    Run(AddPlayer, "\r\r");
    Run(AddCourse, "Oak\r71.\r\x1b");
    Run(AddCourse, "Oak\r70\ry");  // a duplicate
    Run(AddCourse, "Elm\r70\rnc");
    Run(AddGame, "5\r3\r88\r9\r\x1b");
    Run(AddGame, "5\r3\r88\r1\r1\r80\rnc");
    Run(DeleteCommand, "p1\rnc");
    Run(DeleteCommand, "c5\r\x1b");
    Run(DeleteCommand, "g1\r\x1b");
    Run(DeleteCommand, "n");
  }
};

// A missing file gives -1, so it can't pass for the empty file that a test expects as 0.
long FileSize(const char* name) {
  struct stat info {};
  return stat(name, &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

TEST_F(ChangedFlagsTest, AddedRecordsStayMarkedAfterLaterCancelledDialogues) {
  Run(AddPlayer, "Ann\rLee\ry");
  EXPECT_TRUE(PlayersChanged);
  EXPECT_FALSE(CoursesChanged || GamesChanged);
  Run(AddCourse, "Oak\r71.5\ry");
  EXPECT_TRUE(CoursesChanged);
  EXPECT_FALSE(GamesChanged);
  Run(AddGame, "5\r3\r88\r1\r1\r85\ry");
  EXPECT_TRUE(GamesChanged);
  RunLaterDialoguesThatChangeNothing();
  EXPECT_TRUE(PlayersChanged && CoursesChanged && GamesChanged);
  EXPECT_EQ(PlayerCount, 1);
  EXPECT_EQ(CourseCount, 1);
  EXPECT_EQ(GameCount, 1);
}

TEST_F(ChangedFlagsTest, DeletionsStayMarkedAfterLaterCancelledDialogues) {
  AddTestPlayer("Ann", "Lee");
  AddTestPlayer("Bob", "Kay");
  AddTestCourse("Oak", 71.5);
  AddTestCourse("Pine", 72);
  AddTestGame("Ann", "Lee", "Oak", 5, 3, 1988, 85, 13.5);
  AddTestGame("Ann", "Lee", "Oak", 5, 4, 1988, 85, 13.5);
  ShowLists();
  // Number 1 is Bob Kay, as Kay sorts before Lee. Ann Lee therefore remains and the later "Ann
  // Lee" script still meets a duplicate.
  Run(DeleteCommand, "p1\ry");
  Run(DeleteCommand, "c2\ry");
  Run(DeleteCommand, "g2\ry");
  RunLaterDialoguesThatChangeNothing();
  EXPECT_TRUE(PlayersChanged && CoursesChanged && GamesChanged);
  EXPECT_EQ(PlayerCount, 1);
  EXPECT_EQ(CourseCount, 1);
  EXPECT_EQ(GameCount, 1);
}

TEST_F(ChangedFlagsTest, ExitSaveWritesExactlyTheChangedLists) {
  TempWorkDirectory directory;
  LoadDataFilesOrStop();  // creates the three empty files
  Run(AddPlayer, "Ann\rLee\ry");
  Run(AddGame, "\x1b");  // refused: no courses yet
  Run(AddPlayer, "\x1b");
  ASSERT_TRUE(SaveOnQuit());
  // Only the player list was marked, so its one record reaches the disk while the other two files
  // keep the zero length they were created with.
  EXPECT_EQ(FileSize("golf.plr"), 36);
  EXPECT_EQ(FileSize("golf.crs"), 0);
  EXPECT_EQ(FileSize("golf.gam"), 0);
}
}  // namespace
