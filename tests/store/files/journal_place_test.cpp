// Where the journal goes: beside the data files when the directory takes a
// new file, else in the state folder named after the directory; what
// JournalWaiting and FindJournal see.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "store/files/data_dir.h"
#include "store/files/journal_format.h"
#include "store/files/journal_place.h"

namespace {
// Points XDG_STATE_HOME into the test's own directory, so the state folder of whoever runs the
// tests is not touched, and puts the environment back afterwards. The Had flags tell a variable
// that was unset from one set to an empty string.
struct JournalPlaceTest : DataDirTest {
  std::string SavedXdg, SavedHome;
  bool HadXdg = false, HadHome = false;

  void SetUp() override {
    DataDirTest::SetUp();
    // The value is copied before setenv below, which may invalidate the pointer getenv returned.
    if (const char* v = std::getenv("XDG_STATE_HOME")) HadXdg = true, SavedXdg = v;
    if (const char* v = std::getenv("HOME")) HadHome = true, SavedHome = v;
    setenv("XDG_STATE_HOME", (Dir + "/state").c_str(), 1);
  }
  void TearDown() override {
    // The held path is kept outside the fixture and would otherwise carry over into the next test
    // in this process.
    HoldJournalPath("");
    if (HadXdg) setenv("XDG_STATE_HOME", SavedXdg.c_str(), 1); else unsetenv("XDG_STATE_HOME");
    if (HadHome) setenv("HOME", SavedHome.c_str(), 1); else unsetenv("HOME");
    DataDirTest::TearDown();
  }
};

TEST_F(JournalPlaceTest, StateFolderFollowsXdgThenHome) {
  EXPECT_EQ(StateJournalFolder(), Dir + "/state/parvanta");
  setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
  setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(StateJournalFolder(), "/home/ann/.local/state/parvanta");
  unsetenv("XDG_STATE_HOME");
  unsetenv("HOME");
  // With neither variable there is no state folder, and the path must be empty too rather than a
  // bare file name.
  EXPECT_EQ(StateJournalFolder(), "");
  EXPECT_EQ(StateJournalPath(), "");
}

TEST_F(JournalPlaceTest, StatePathNamesTheDirectory) {
  struct stat here = StatOf(".");
  // Device and inode identify the directory however it was reached: device 5 and inode 77 would
  // give 5-77.jnl.
  EXPECT_EQ(StateJournalPath(), Dir + "/state/parvanta/" + std::to_string(here.st_dev) + "-" +
                                    std::to_string(here.st_ino) + ".jnl");
}

TEST_F(JournalPlaceTest, BesideTheDataFilesWhenTheDirectoryTakesIt) {
  std::string path;
  int fd = CreateJournalFile(path);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(path, "golf.jnl");
  EXPECT_EQ(StatOf("golf.jnl").st_mode & 0777, 0600u);
  EXPECT_FALSE(Exists("state"));
  HoldJournalPath(path);
  EXPECT_EQ(JournalFolder(), ".");
  // Never opened over an existing one.
  EXPECT_EQ(CreateJournalFile(path), -1);
}

TEST_F(JournalPlaceTest, InTheStateFolderWhenTheDirectoryRefuses) {
  // Root is needed to become another user, and the child must stop being root, because mode 0555
  // does not keep root from creating files.
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  // The data directory refuses nobody a new file; the state home takes it.
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir("data", 0555), 0);
  ASSERT_EQ(mkdir("home", 0700), 0);
  // A separate chmod, because the umask may take bits away from the mode given to mkdir.
  ASSERT_EQ(chmod("home", 0777), 0);
  setenv("XDG_STATE_HOME", (Dir + "/home/state").c_str(), 1);
  // Run in a child because the change of user and of directory would otherwise stay with the tests
  // that follow. If either fails, nothing is printed and the comparison below fails.
  ChildResult child = RunInChild([] {
    if (!BecomeNobody() || chdir("data") != 0) return;
    std::string path;
    int fd = CreateJournalFile(path);
    // Zeroed first, so a folder that was not created prints mode 0 instead of leftover bytes.
    struct stat folder {};
    stat(StateJournalFolder().c_str(), &folder);
    std::printf("%d %d %o", fd >= 0, path == StateJournalPath(), folder.st_mode & 0777);
  });
  EXPECT_EQ(child.Output, "1 1 700");
  EXPECT_FALSE(Exists("data/golf.jnl"));
}

TEST_F(JournalPlaceTest, WaitingMeansAJournalWithAChange) {
  EXPECT_FALSE(JournalWaiting());
  EXPECT_EQ(FindJournal(), "");
  WriteBytes("golf.jnl", Bytes(JournalHeaderBytes, 0));
  EXPECT_EQ(FindJournal(), "golf.jnl");
  EXPECT_FALSE(JournalWaiting());  // a header alone: the session changed nothing
  // One zero byte past the header is enough: the size decides here, and the content need not parse
  // as an entry.
  WriteBytes("golf.jnl", Bytes(JournalHeaderBytes + 1, 0));
  EXPECT_TRUE(JournalWaiting());
  // Removed so that the journal in the state folder is the only one left to find.
  ASSERT_EQ(unlink("golf.jnl"), 0);
  std::string path;
  ASSERT_EQ(mkdir("state", 0700), 0);
  ASSERT_EQ(mkdir("state/parvanta", 0700), 0);
  WriteBytes(StateJournalPath(), Bytes(JournalHeaderBytes + 7, 0));
  EXPECT_EQ(FindJournal(), StateJournalPath());
  EXPECT_TRUE(JournalWaiting());
}
}  // namespace
