// What a save keeps of the file it replaces: a symbolic link stays a link
// and its target gets the new contents, the owner, group and mode stay, a
// file that a new one could not stand in for (another owner, others may
// write it, a directory that refuses new files) is rewritten in place, and
// names of ours that hold what is not ours are passed by untouched.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/lists/lists.h"

namespace {
struct SaveLinksTest : DataDirTest {
  // Loads what is there and changes all three lists.
  void LoadAndChange() {
    InitState();
    StoreFailure failure;
    ASSERT_TRUE(LoadDataFiles(failure, [](std::string_view) {})) << failure.Place;
    AddTestPlayer("Cy", "Abe");
    AddTestCourse("Moor", 69.3);
    AddTestGame("Cy", "Abe", "Moor", 3, 1, 2021, 80, 10.7);
    PlayersChanged = CoursesChanged = GamesChanged = true;
  }
};

std::string LinkTarget(const char* name) {
  char target[PATH_MAX];
  ssize_t length = readlink(name, target, sizeof target);
  return length < 0 ? "(no link)" : std::string(target, static_cast<std::size_t>(length));
}

TEST_F(SaveLinksTest, ASymbolicLinkStaysALinkAndItsTargetGetsTheNewImage) {
  mkdir("club", 0755);
  mkdir("club/data", 0755);
  WriteBytes("club/data/players", PlayerImage("Ann", "Lee"));
  WriteBytes("club/data/courses", CourseImage("Dunes", 70.1));
  // A chain of two relative links, and an absolute one.
  ASSERT_EQ(symlink("data/players", "club/players"), 0);
  ASSERT_EQ(symlink("club/players", "golf.plr"), 0);
  ASSERT_EQ(symlink((Dir + "/club/data/courses").c_str(), "golf.crs"), 0);
  LoadAndChange();
  EXPECT_EQ(PlayerCount, 2);
  EXPECT_TRUE(SavedAll());

  EXPECT_EQ(LinkTarget("golf.plr"), "club/players");
  EXPECT_EQ(LinkTarget("club/players"), "data/players");
  EXPECT_EQ(LinkTarget("golf.crs"), Dir + "/club/data/courses");
  EXPECT_EQ(ReadBytes("club/data/players"), PlayerListImage());
  EXPECT_EQ(ReadBytes("club/data/courses"), CourseListImage());
  EXPECT_EQ(ReadBytes("golf.gam"), GameListImage());
  ASSERT_EQ(chdir("club/data"), 0);  // the temporary files were beside the targets
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"courses", "players"}));
  ASSERT_EQ(chdir(Dir.c_str()), 0);
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"club", "golf.crs", "golf.gam", "golf.plr"}));

  // A stop report names the file actually used.
  WriteBytes("club/data/players", Concat({PlayerImage("Ann", "Lee"), Bytes{1}}));
  ChildResult child = RunInChild([] {
    StoreFailure failure;
    if (!LoadDataFiles(failure, [](std::string_view) {})) std::printf("%s", failure.Place.c_str());
  });
  EXPECT_EQ(child.Output, "read club/data/players (a record cut short)");
}

// A file that a new one can stand in for (this user's, of one name, that no
// one else may write) is replaced, taking its mode and group; one of
// another owner, or that others may write, is rewritten in place. Either
// way owner, group and mode stay as they were.
TEST_F(SaveLinksTest, TheOwnerGroupAndModeOfASavedFileStay) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) WriteBytes(name, {});
  ASSERT_EQ(chown("golf.plr", 0, NobodyId), 0);
  ASSERT_EQ(chmod("golf.plr", 0640), 0);
  ASSERT_EQ(chown("golf.crs", NobodyId, NobodyId), 0);
  ASSERT_EQ(chmod("golf.crs", 0604), 0);
  ASSERT_EQ(chmod("golf.gam", 0664), 0);
  struct Expected {
    const char* Name;
    bool Replaced;
    uid_t Owner;
    gid_t Group;
    mode_t Mode;
  } expected[] = {
      {"golf.plr", true, 0, NobodyId, 0640},
      {"golf.crs", false, NobodyId, NobodyId, 0604},
      {"golf.gam", false, 0, 0, 0664},
  };
  ino_t before[3];
  for (int i = 0; i < 3; ++i) before[i] = StatOf(expected[i].Name).st_ino;
  LoadAndChange();
  EXPECT_TRUE(SavedAll());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].Name);
    struct stat after = StatOf(expected[i].Name);
    EXPECT_EQ(after.st_ino != before[i], expected[i].Replaced);
    EXPECT_EQ(after.st_uid, expected[i].Owner);
    EXPECT_EQ(after.st_gid, expected[i].Group);
    EXPECT_EQ(after.st_mode & 07777, expected[i].Mode);
  }
  EXPECT_EQ(ReadBytes("golf.plr"), PlayerListImage());
  EXPECT_EQ(ReadBytes("golf.crs"), CourseListImage());
  EXPECT_EQ(ReadBytes("golf.gam"), GameListImage());
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
}

// Run as an unprivileged user (root ignores permissions): golf.plr belongs
// to root (writable by all), the others and the directory to the user.
TEST_F(SaveLinksTest, AFileANewOneCouldNotKeepIsRewrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  struct Case {
    mode_t DirMode;
    bool CoursesInPlace;  // golf.crs and golf.gam
  } cases[] = {
      {0755, false},  // only the file of another owner is rewritten in place
      {0555, true},   // the directory refuses new files: all in place
      {0333, false},  // the directory cannot be read: its sync needs no read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.DirMode));
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) {
      unlink(name);
      WriteBytes(name, {});
      ASSERT_EQ(chown(name, name[5] == 'p' ? 0 : NobodyId, name[5] == 'p' ? 0 : NobodyId), 0);
    }
    ASSERT_EQ(chmod("golf.plr", 0666), 0);
    ASSERT_EQ(chown(Dir.c_str(), NobodyId, NobodyId), 0);
    ASSERT_EQ(chmod(Dir.c_str(), c.DirMode), 0);
    ino_t plr = StatOf("golf.plr").st_ino, crs = StatOf("golf.crs").st_ino;
    Bytes players, courses;
    ChildResult child = RunInChild([&] {
      if (!BecomeNobody()) {
        std::printf("still root");
        return;
      }
      LoadAndChange();
      SaveReport report;
      SaveDataFiles(report);
      std::printf("%s", ReportText(report).c_str());
    });
    EXPECT_EQ(child.ExitCode, 0);
    EXPECT_EQ(child.Output, "");  // everything saved
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    EXPECT_EQ(StatOf("golf.plr").st_ino, plr);
    EXPECT_EQ(StatOf("golf.plr").st_uid, 0u);
    EXPECT_EQ(StatOf("golf.plr").st_size, 36);
    EXPECT_EQ(StatOf("golf.crs").st_ino == crs, c.CoursesInPlace);
    EXPECT_EQ(StatOf("golf.crs").st_uid, NobodyId);
    EXPECT_EQ(StatOf("golf.crs").st_size, 27);
    EXPECT_EQ(StatOf("golf.gam").st_size, 64);
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
  }
}

TEST_F(SaveLinksTest, StaleTemporaryNamesOfACrashedRunArePassedBy) {
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) WriteBytes(name, {});
  WriteBytes("notes", {'k', 'e', 'e', 'p'});
  ASSERT_EQ(link("notes", "golf.gam.tmp"), 0);      // another file's second name
  ASSERT_EQ(mkdir("golf.plr.tmp", 0755), 0);        // a directory
  WriteBytes("golf.plr.tmp/inside", {'x'});
  ASSERT_EQ(symlink("victim", "golf.crs.tmp"), 0);  // a link to nowhere
  LoadAndChange();
  EXPECT_TRUE(SavedAll());
  EXPECT_EQ(ReadBytes("golf.gam"), GameListImage());
  EXPECT_EQ(ReadBytes("golf.plr"), PlayerListImage());
  EXPECT_EQ(ReadBytes("golf.crs"), CourseListImage());
  EXPECT_EQ(ReadBytes("notes"), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(StatOf("notes").st_nlink, 2u);
  EXPECT_EQ(ReadBytes("golf.plr.tmp/inside"), Bytes{'x'});
  EXPECT_EQ(LinkTarget("golf.crs.tmp"), "victim");
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.crs.tmp", "golf.gam",
                                                    "golf.gam.tmp", "golf.plr", "golf.plr.tmp",
                                                    "notes"}));
}
}  // namespace
