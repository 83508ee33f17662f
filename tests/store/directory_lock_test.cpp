// One Parvanta per directory: a second process is refused and told which
// process holds the directory; the first one's save goes on unharmed, and
// the lock ends with its process, leaving no file.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_loop.h"
#include "store/data_dir.h"
#include "store/datafiles.h"
#include "store/directory_lock.h"
#include "store/lists.h"

namespace {
using DirectoryLockTest = DataDirTest;

// Tries the lock in a child; returns "yes" or "no: <message>".
std::string TryLockInChild() {
  ChildResult child = RunInChild([] {
    std::string message;
    bool locked = LockDataDirectory(message);
    std::printf("%s%s", locked ? "yes" : "no: ", message.c_str());
  });
  return child.Output;
}

TEST_F(DirectoryLockTest, SecondProcessIsRefusedAndTheFirstSaves) {
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t first = fork();
  if (first == 0) {
    std::string message;
    char answer = LockDataDirectory(message) ? 'L' : 'R';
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
}  // namespace
