// The full club under a memory limit set on the running program (as
// `ulimit -v` would, just above what it holds at the prompt): Update
// handicaps for all players cannot get its memory, says so, and the session
// goes on; Quit then saves the change made before. A sanitized build maps
// far more than any limit could allow, so a sanitized test build runs the
// program of a plain build that PARVANTA_PLAIN_PROGRAM names (the test
// command builds one), and is skipped without it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "data_files.h"
#include "record_bytes.h"
#include "session_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define PARVANTA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARVANTA_SANITIZED 1
#endif
#endif

namespace {
using namespace data_files;
using namespace record_bytes;

// The program's mapped memory now, in bytes (VmSize).
long MappedBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7)) * 1024;
  return -1;
}

TEST_F(SessionTest, UpdateForAllUnderAMemoryLimitSaysSoAndQuitStillSaves) {
  SessionOptions options;
#ifdef PARVANTA_SANITIZED
  const char* plain = std::getenv("PARVANTA_PLAIN_PROGRAM");
  if (plain == nullptr || access(plain, X_OK) != 0)
    GTEST_SKIP() << "a sanitized program cannot run under an address-space limit, and "
                    "PARVANTA_PLAIN_PROGRAM names no plain build of it";
  options.Program = plain;
#endif
  // 1000 players and 32767 games, as many as a file holds.
  std::string players, games;
  for (int p = 0; p < 1000; ++p) players += PlayerBytes("P" + std::to_string(1000 + p), "Club");
  for (int g = 0; g < 32767; ++g)
    games += GameBytes({"P" + std::to_string(1000 + g % 1000), "Club", "Oak", 1 + g / 28 % 12,
                        1 + g % 28, 1950 + g / 336, 80, 0, 8.5});
  ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", players));
  ASSERT_TRUE(WriteDataFile(Dir, "golf.crs", CourseBytes("Oak", 71.5)));
  ASSERT_TRUE(WriteDataFile(Dir, "golf.gam", games));
  ASSERT_TRUE(StartProgram(options));
  ASSERT_TRUE(Type(Program, PlayerSteps("Zed", "Zulu")));
  ASSERT_TRUE(Type(Program, {{">  ", ""}}));
  WaitForQuiet(Program);

  long mapped = MappedBytes(Program.Pid);
  ASSERT_GT(mapped, 0);
  struct rlimit limit {};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(mapped + 256 * 1024);
  ASSERT_EQ(prlimit(Program.Pid, RLIMIT_AS, &limit, nullptr), 0);

  ASSERT_TRUE(Type(Program, {{">  ", "h"}, {"(number/A/N):  ", "a\r"}}));
  ASSERT_TRUE(WaitForText(Program, "Not enough memory for this command")) << ScreenText(Program);
  ASSERT_TRUE(Type(Program, {{">  ", "qy"}}));
  ASSERT_TRUE(WaitForExit(Program));
  EXPECT_EQ(Program.ExitCode, 0);
  std::string saved = ReadDataFile(Dir, "golf.plr");
  EXPECT_EQ(saved.size(), players.size() + 36);
  EXPECT_NE(saved.find(PlayerBytes("Zed", "Zulu")), std::string::npos);
  EXPECT_EQ(ReadDataFile(Dir, "golf.gam"), games);  // no handicap was worked out
}
}  // namespace
