// What counts as a file of ours: a regular file of one name, owned by the
// effective user, that group and others may not write. Anything else at the
// name is never opened for what it holds, and never removed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "store/files/data_dir.h"
#include "store/files/own_file.h"

namespace {
using OwnFileTest = DataDirTest;

TEST_F(OwnFileTest, OnlyARegularFileOfOursOfOneNameThatNoOneElseMayWriteIsOurs) {
  struct Case {
    const char* What;
    void (*Make)();  // puts something at "x"
    OwnFile Expected;
  } cases[] = {
      {"a file of ours", [] { WriteBytes("x", {1}); }, OwnFile::Opened},
      {"nothing", [] {}, OwnFile::Missing},
      {"a second name of another file", [] {
         WriteBytes("other", {1});
         link("other", "x");
       },
       OwnFile::Foreign},
      {"a file the group may write", [] {
         WriteBytes("x", {1});
         chmod("x", 0660);
       },
       OwnFile::Foreign},
      {"a file others may write", [] {
         WriteBytes("x", {1});
         chmod("x", 0602);
       },
       OwnFile::Foreign},
      {"a link to a file of ours", [] {
         WriteBytes("other", {1});
         symlink("other", "x");
       },
       OwnFile::Foreign},
      {"a directory", [] { mkdir("x", 0700); }, OwnFile::Foreign},
      // Opening it for reading would wait for a writer.
      {"a FIFO", [] { mkfifo("x", 0600); }, OwnFile::Foreign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const std::string& name : DirEntries()) {
      unlink(name.c_str());
      rmdir(name.c_str());
    }
    c.Make();
    int fd = -1;
    EXPECT_EQ(OpenOwnFile("x", O_RDONLY, fd), c.Expected);
    EXPECT_EQ(fd >= 0, c.Expected == OwnFile::Opened);
    if (fd >= 0) close(fd);
    const bool there = access("x", F_OK) == 0 || c.Expected == OwnFile::Foreign;
    EXPECT_EQ(RemoveOwnFile("x"), c.Expected);
    // Removed only when ours; anything else stays as it was.
    struct stat info {};
    EXPECT_EQ(lstat("x", &info) == 0, there && c.Expected == OwnFile::Foreign);
  }
}

TEST_F(OwnFileTest, AFileOfAnotherUserIsNotOurs) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  WriteBytes("x", {1});
  ASSERT_EQ(chown("x", NobodyId, NobodyId), 0);
  int fd = -1;
  EXPECT_EQ(OpenOwnFile("x", O_RDONLY, fd), OwnFile::Foreign);
  EXPECT_EQ(RemoveOwnFile("x"), OwnFile::Foreign);
  EXPECT_TRUE(Exists("x"));
}

TEST_F(OwnFileTest, AFileOfOursIsMadeForUsAloneAndNeverThroughAName) {
  int fd = CreateOwnFile("made");
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(StatOf("made").st_mode & 07777, 0600u);
  // Never over an existing name, not even a link to nowhere.
  ASSERT_EQ(symlink("nowhere", "link"), 0);
  EXPECT_EQ(CreateOwnFile("link"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(Exists("nowhere"));
  // The folders are made as needed, for us alone; one that others may
  // write is refused.
  EXPECT_TRUE(MakeOwnFolder(Dir + "/a/b/c"));
  EXPECT_EQ(StatOf("a/b/c").st_mode & 07777, 0700u);
  ASSERT_EQ(chmod("a/b/c", 0777), 0);
  EXPECT_FALSE(MakeOwnFolder(Dir + "/a/b/c"));
}
}  // namespace
