// The full club under a memory limit (as `ulimit -v` sets it). In a
// session, a limit set just above what it holds at the prompt: Update
// handicaps for all players cannot get its memory, says so, and the session
// goes on; Quit then saves the change made before. Export and import under
// limits from too small to load the files to enough for everything end
// with a message, never abort. A sanitized build maps far more than any
// limit could allow, so a sanitized test build runs the program of a plain
// build that PARVANTA_PLAIN_PROGRAM names (the test command builds one),
// and is skipped without it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "command_run.h"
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

// The program that can run under a limit; false when there is none.
bool ProgramForALimit(std::string& program) {
#ifdef PARVANTA_SANITIZED
  const char* plain = std::getenv("PARVANTA_PLAIN_PROGRAM");
  if (plain == nullptr || access(plain, X_OK) != 0) return false;
  program = plain;
#else
  program.clear();  // the program under test
#endif
  return true;
}

constexpr const char* NoPlainProgram =
    "a sanitized program cannot run under an address-space limit, and "
    "PARVANTA_PLAIN_PROGRAM names no plain build of it";

TEST_F(SessionTest, UpdateForAllUnderAMemoryLimitSaysSoAndQuitStillSaves) {
  SessionOptions options;
  if (!ProgramForALimit(options.Program)) GTEST_SKIP() << NoPlainProgram;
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

TEST_F(SessionTest, ExportAndImportUnderAnyMemoryLimitEndWithAMessage) {
  std::string program;
  if (!ProgramForALimit(program)) GTEST_SKIP() << NoPlainProgram;
  // A club of 1000 players and courses and 32767 games to export, and the
  // same players and courses in a folder of their own, where the games'
  // CSV goes in.
  std::string players, courses, games, csv = "date,first_name,last_name,course,score\n";
  for (int i = 0; i < 1000; ++i) {
    players += PlayerBytes("P" + std::to_string(1000 + i), "Club");
    courses += CourseBytes("C" + std::to_string(1000 + i), 71.5);
  }
  for (int i = 0; i < 32767; ++i) {
    const std::string first = "P" + std::to_string(1000 + i % 1000),
                      course = "C" + std::to_string(1000 + i % 1000);
    games += GameBytes({first, "Club", course, 1 + i / 28 % 12, 1 + i % 28, 1950 + i / 336, 80,
                        0, 8.5});
    csv += "2026-05-10," + first + ",Club," + course + ",80\n";
  }
  const std::string club = Dir + "/club", fresh = Dir + "/fresh";
  ASSERT_EQ(mkdir(club.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(fresh.c_str(), 0755), 0);
  for (const std::string& dir : {club, fresh}) {
    ASSERT_TRUE(WriteDataFile(dir, "golf.plr", players));
    ASSERT_TRUE(WriteDataFile(dir, "golf.crs", courses));
  }
  ASSERT_TRUE(WriteDataFile(club, "golf.gam", games));
  ASSERT_TRUE(WriteDataFile(Dir, "games.csv", csv));

  // At the bottom the loader cannot map the shared libraries, or the C++
  // run-time has no room for even the exception that says memory ran out.
  // Below the first limit at which a mode answers, a run of either kind is
  // not the program's own: true when the run counts.
  const auto counts = [](const CommandRun& run, bool& answered) {
    const bool underRunTime =
        (run.ExitCode == 127 &&
         run.Error.find("error while loading shared libraries") != std::string::npos) ||
        (run.ExitCode == 128 + SIGABRT &&
         run.Error == "terminate called without an active exception\n");
    if (!answered && underRunTime) return false;
    answered = true;
    return true;
  };
  bool exportAnswered = false, importAnswered = false;
  bool exportSaidSo = false, importSaidSo = false, imported = false;
  for (unsigned long limit = 4ul << 20; limit <= 32ul << 20 && !imported; limit += 1ul << 20) {
    CommandRunOptions options;
    options.Program = program;
    options.AddressSpaceLimit = limit;
    options.TimeoutMs = 30000;
    options.WorkDir = club;
    options.Arguments = {"export", "games"};
    const CommandRun exported = RunCommand(options);
    if (counts(exported, exportAnswered)) {
      ASSERT_TRUE(exported.ExitCode == 0 || exported.ExitCode == 1)
          << "limit " << limit << ": exit " << exported.ExitCode << "\n" << exported.Error;
      if (exported.ExitCode == 1) {
        EXPECT_EQ(exported.Output, "") << "limit " << limit;
      }
      exportSaidSo |= exported.Error == "parvanta: not enough memory for the export\n";
    }

    options.WorkDir = fresh;
    options.Arguments = {"import", "games", "../games.csv"};
    const CommandRun import = RunCommand(options);
    if (!counts(import, importAnswered)) continue;
    ASSERT_TRUE(import.ExitCode == 0 || import.ExitCode == 1)
        << "limit " << limit << ": exit " << import.ExitCode << "\n" << import.Error;
    imported = import.ExitCode == 0;
    if (imported) {
      EXPECT_EQ(ReadDataFile(fresh, "golf.gam").size(), 32767u * 64) << "limit " << limit;
    } else {
      EXPECT_NE(import.Error.find("parvanta: nothing imported\n"), std::string::npos)
          << "limit " << limit << ": " << import.Error;
      EXPECT_NE(access((fresh + "/golf.gam").c_str(), F_OK), 0) << "limit " << limit;
    }
    importSaidSo |= import.Error.find("not enough memory to import ../games.csv\n") !=
                    std::string::npos;
  }
  EXPECT_TRUE(imported) << "no limit up to 32 MB let the import through";
  EXPECT_TRUE(exportSaidSo);
  EXPECT_TRUE(importSaidSo);
}
