// A file-size limit (as `ulimit -f` sets it) set on a running session, small
// enough for the journal's header alone: the append of the next change and
// then the save at Quit fail as writes fail, with their messages, and the
// session goes on; SIGXFSZ never ends it. With the limit lifted, Quit saves.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data_files.h"
#include "file_obstacles.h"
#include "record_bytes.h"
#include "session_fixture.h"

namespace {
using namespace data_files;
using namespace record_bytes;

// Sets the soft limit; the hard one stays, so that it can be lifted again.
bool LimitFileSize(pid_t pid, rlim_t bytes) {
  struct rlimit limit {};
  if (prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
  limit.rlim_cur = bytes;
  return prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

TEST_F(SessionTest, AFileSizeLimitFailsTheAppendAndTheSaveAndTheSessionGoesOn) {
  std::string players;
  for (int i = 0; i < 100; ++i) players += PlayerBytes("P" + std::to_string(100 + i), "Club");
  ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", players));
  ASSERT_TRUE(StartProgram());
  // The journal's header (48 bytes) fits; its first change does not.
  ASSERT_TRUE(LimitFileSize(Program.Pid, 60));

  ASSERT_TRUE(Type(Program, PlayerSteps("Ann", "Lee")));
  ASSERT_TRUE(WaitForText(Program, "Journal not written (File too large): only Quit saves changes"))
      << ScreenText(Program);
  ASSERT_TRUE(Type(Program, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}));
  ASSERT_TRUE(WaitForText(Program, "golf.plr not saved: File too large")) << ScreenText(Program);
  ASSERT_TRUE(Type(Program, {{">  ", ""}}));
  EXPECT_TRUE(Running(Program)) << "ended with " << Program.ExitCode;
  EXPECT_EQ(ReadDataFile(Dir, "golf.plr"), players);

  ASSERT_TRUE(LimitFileSize(Program.Pid, RLIM_INFINITY));
  ASSERT_TRUE(Type(Program, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}));
  ASSERT_TRUE(WaitForExit(Program)) << ScreenText(Program);
  EXPECT_EQ(Program.ExitCode, 0);
  const std::string saved = ReadDataFile(Dir, "golf.plr");
  EXPECT_EQ(saved.size(), players.size() + 36);
  EXPECT_NE(saved.find(PlayerBytes("Ann", "Lee")), std::string::npos);
  EXPECT_EQ(file_obstacles::Entries(Dir),
            (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
}
}  // namespace
