// One Parvanta per set of data files: a second process is refused and told
// which process holds the files (also when another folder reaches them
// through links); the first one's save goes on unharmed, and the lock ends
// with its process, leaving no file. A user who may only read the files
// cannot keep a session out.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

#include "app/command_loop.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/club_lock.h"
#include "store/lists/lists.h"

namespace {
using ClubLockTest = DataDirTest;

// Tries the lock in a child in dir; returns "yes" or "no: <message>".
std::string TryLockInChild(const char* dir = ".") {
  ChildResult child = RunInChild([dir] {
    if (chdir(dir) != 0) return;
    std::string message;
    bool locked = LockClubFiles(message);
    std::printf("%s%s", locked ? "yes" : "no: ", message.c_str());
  });
  return child.Output;
}

TEST_F(ClubLockTest, SecondProcessIsRefusedAndTheFirstSaves) {
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) WriteBytes(name, {});
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t first = fork();
  if (first == 0) {
    std::string message;
    char answer = LockClubFiles(message) ? 'L' : 'R';
    if (write(ready[1], &answer, 1) != 1 || read(go[0], &answer, 1) != 1) _exit(2);
    LoadDataFilesOrStop();
    AddTestPlayer("Ann", "Lee");
    PlayersChanged = true;
    if (!SavedAll()) _exit(3);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'L');

  std::string second = TryLockInChild();
  EXPECT_EQ(second.rfind("no: parvanta: already running in this directory", 0), 0u) << second;
  EXPECT_NE(second.find("(process " + std::to_string(first) + ")"), std::string::npos) << second;

  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadBytes("golf.plr"), PlayerImage("Ann", "Lee"));
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

  // The lock ended with its process and left nothing behind.
  EXPECT_EQ(TryLockInChild(), "yes");
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
}
// Waits for one byte from fd; false when the other side is gone.
bool Await(int fd) {
  char byte = 0;
  return read(fd, &byte, 1) == 1;
}

TEST_F(ClubLockTest, DirectoriesThatReachTheSameFilesThroughLinksAreOneSet) {
  for (const char* dir : {"club", "linked", "hard"}) mkdir(dir, 0755);
  for (const char* name : {"club/golf.plr", "club/golf.crs", "club/golf.gam"}) WriteBytes(name, {});
  ASSERT_EQ(symlink("../club/golf.plr", "linked/golf.plr"), 0);
  ASSERT_EQ(link("club/golf.gam", "hard/golf.gam"), 0);
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t first = fork();
  if (first == 0) {
    std::string message;
    if (chdir("club") != 0 || !LockClubFiles(message)) _exit(2);
    LoadDataFilesOrStop();
    if (write(ready[1], "L", 1) != 1 || !Await(go[0])) _exit(2);
    AddTestPlayer("Ann", "Lee");
    PlayersChanged = true;  // golf.plr is replaced by a new file
    if (!SavedAll() || write(ready[1], "S", 1) != 1 || !Await(go[0])) _exit(3);
    _exit(0);
  }
  ASSERT_TRUE(Await(ready[0]));
  const std::string holder = " (process " + std::to_string(first) + ")";
  const std::string rest =
      "; only one Parvanta may use its data files at a time.\n"
      "parvanta: to look at them meanwhile without changing them: parvanta --read-only";
  EXPECT_EQ(TryLockInChild("linked"), "no: parvanta: already running on golf.plr" + holder + rest);
  EXPECT_EQ(TryLockInChild("hard"), "no: parvanta: already running on golf.gam" + holder + rest);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  ASSERT_TRUE(Await(ready[0]));
  // The saved file is a new one, and it is locked as the old one was.
  EXPECT_EQ(ReadBytes("club/golf.plr"), PlayerImage("Ann", "Lee"));
  EXPECT_EQ(TryLockInChild("linked").rfind("no: parvanta: already running on golf.plr", 0), 0u);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  EXPECT_EQ(TryLockInChild("linked"), "yes");
}

// Only a user who may write the files can take the lock; one who may only
// read them holds every lock a reader can, and a session still starts.
TEST_F(ClubLockTest, AReaderCannotKeepASessionOut) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) WriteBytes(name, {});
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t reader = fork();
  if (reader == 0) {
    if (!BecomeNobody()) _exit(2);
    for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) {
      int fd = open(name, O_RDONLY);
      struct flock lock {};
      lock.l_type = F_RDLCK;
      lock.l_whence = SEEK_SET;
      if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0) _exit(3);
      lock.l_type = F_WRLCK;  // a write lock needs a descriptor open for writing
      if (fcntl(fd, F_OFD_SETLK, &lock) == 0 || errno != EBADF) _exit(4);
    }
    if (write(ready[1], "L", 1) != 1 || !Await(go[0])) _exit(2);
    _exit(0);
  }
  ASSERT_TRUE(Await(ready[0]));
  EXPECT_EQ(TryLockInChild(), "yes");
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}
}  // namespace
