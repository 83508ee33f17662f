// Loading for a read-only view: files opened for reading only, nothing
// created, nothing saved; and the start's refusal of files it may not write,
// which names the view as the way to look at them.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/read_only.h"
#include "store/lists/lists.h"

namespace {
struct ReadOnlyLoadTest : DataDirTest {
  void TearDown() override {
    ReadOnlyView = false;
    DataDirTest::TearDown();
  }
};

const char Advice[] =
    "parvanta: to look at these data files without changing them: parvanta --read-only\n";

TEST_F(ReadOnlyLoadTest, MissingFilesAreEmptyListsAndNothingIsCreatedOrSaved) {
  ReadOnlyView = true;
  WriteBytes("golf.crs", CourseImage("Oak Hill", 71.5));
  static std::vector<std::string> notes;
  notes.clear();
  StoreFailure failure;
  ASSERT_TRUE(LoadDataFiles(failure, [](std::string_view note) { notes.emplace_back(note); }));
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "  File GOLF.PLR doesn't exist -- empty, not created",
                       "  File GOLF.GAM doesn't exist -- empty, not created"}));
  EXPECT_EQ(PlayerCount, 0);
  EXPECT_EQ(CourseCount, 1);
  EXPECT_EQ(GameCount, 0);
  // Whatever changed on the screen, a save writes nothing and succeeds.
  AddTestPlayer("Ann", "Lee");
  PlayersChanged = CoursesChanged = GamesChanged = true;
  SaveReport report;
  EXPECT_TRUE(SaveDataFiles(report));
  EXPECT_EQ(report.Count, 0);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"golf.crs"});
  EXPECT_EQ(ReadBytes("golf.crs"), CourseImage("Oak Hill", 71.5));
}

// Under an ordinary user (root ignores the modes): what a start makes of
// files it may not write, with and without the view.
TEST_F(ReadOnlyLoadTest, FilesTheUserMayNotWriteAreViewedAndTheRefusalNamesTheView) {
  const Bytes player = PlayerImage("Ann", "Lee");
  struct Case {
    const char* Title;
    bool PlayersPresent;
    mode_t PlayerMode, OtherMode, DirMode;  // golf.crs and golf.gam have OtherMode
    std::string Refusal;  // a start without the view
    std::string Viewed;   // what the view's child prints
  } cases[] = {
      {"files of mode 444 in a directory of mode 555", true, 0444, 0444, 0555,
       std::string("Runtime error 13 at open golf.plr (Permission denied).\n") + Advice,
       "1 players\n"},
      {"a missing file in a directory of mode 555", false, 0, 0666, 0555,
       std::string("Runtime error 13 at create golf.plr (Permission denied).\n") + Advice,
       "0 players\n"},
      // The view cannot help with a file nobody may read: no advice.
      {"an unreadable file", true, 0000, 0666, 0755,
       "Runtime error 13 at open golf.plr (Permission denied).\n",
       "Runtime error 13 at open golf.plr (Permission denied).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    for (const std::string& name : DirEntries()) ASSERT_EQ(unlink(name.c_str()), 0);
    if (c.PlayersPresent) {
      WriteBytes("golf.plr", player);
      ASSERT_EQ(chmod("golf.plr", c.PlayerMode), 0);
    }
    for (const char* name : {"golf.crs", "golf.gam"}) {
      WriteBytes(name, {});
      ASSERT_EQ(chmod(name, c.OtherMode), 0);
    }
    ASSERT_EQ(chmod(Dir.c_str(), c.DirMode), 0);
    const std::vector<std::string> before = DirEntries();
    for (bool view : {false, true}) {
      SCOPED_TRACE(view ? "viewed" : "started");
      ChildResult child = RunInChild([view] {
        if (geteuid() == 0 && !BecomeNobody()) _exit(99);
        ReadOnlyView = view;
        LoadDataFilesOrStop();
        std::printf("%d players\n", PlayerCount);
      });
      EXPECT_EQ(child.Output, view ? c.Viewed : c.Refusal);
      EXPECT_EQ(DirEntries(), before);
    }
    if (c.PlayersPresent) {
      ASSERT_EQ(chmod("golf.plr", 0644), 0);
      EXPECT_EQ(ReadBytes("golf.plr"), player);
    }
  }
}
// Read-only media (a read-only bind mount of the club's directory): the same
// refusal with the system's EROFS, and the same view.
TEST_F(ReadOnlyLoadTest, ReadOnlyMediaAreViewedAndTheRefusalNamesTheView) {
  if (geteuid() != 0) GTEST_SKIP() << "a read-only bind mount needs root";
  ASSERT_EQ(mkdir("club", 0755), 0);
  ASSERT_EQ(mkdir("media", 0755), 0);
  WriteBytes("club/golf.plr", PlayerImage("Ann", "Lee"));
  WriteBytes("club/golf.crs", {});
  WriteBytes("club/golf.gam", {});
  if (mount("club", "media", nullptr, MS_BIND, nullptr) != 0) GTEST_SKIP() << "no bind mount here";
  bool readOnly = mount(nullptr, "media", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  if (readOnly && chdir("media") == 0) {
    for (bool view : {false, true}) {
      SCOPED_TRACE(view ? "viewed" : "started");
      ChildResult child = RunInChild([view] {
        ReadOnlyView = view;
        LoadDataFilesOrStop();
        std::printf("%d players\n", PlayerCount);
      });
      EXPECT_EQ(child.Output,
                view ? std::string("1 players\n")
                     : std::string("Runtime error 30 at open golf.plr (Read-only file system).\n") +
                           Advice);
    }
    EXPECT_EQ(chdir(Dir.c_str()), 0);
  }
  umount2((Dir + "/media").c_str(), MNT_DETACH);
  ASSERT_TRUE(readOnly) << "the bind mount did not turn read-only";
}
}  // namespace
