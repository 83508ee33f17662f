// An import killed with SIGKILL (strace injects the signal) at each system
// call of the program that touches the club's folder, in turn: into a plain
// golf.plr, into one with a second name in another folder (rewritten in
// place), and an import of games. After each kill every list loads old or
// new, all of one import's lists together, as an export shows them; the
// next start finishes the save or forgets it and leaves nothing of ours
// behind. And the kill in the middle of rewriting a hard-linked golf.plr
// of 3000 players, as it was first reported.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "command_run.h"
#include "data_files.h"
#include "file_obstacles.h"
#include "harness.h"
#include "record_bytes.h"

namespace {
using namespace data_files;

const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};
constexpr const char* Strace = "/usr/bin/strace";

struct ImportKillTest : ::testing::Test {
  std::string Dir, Other;  // the club's folder; another that may hold a second name

  void SetUp() override {
    Dir = MakeTempDir();
    Other = MakeTempDir();
    ASSERT_FALSE(Dir.empty() || Other.empty());
  }
  void TearDown() override {
    RemoveTree(Dir);
    RemoveTree(Other);
  }

  // The program with arguments in the club's folder, under strace when
  // traced names its options.
  CommandRun Run(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& traced = {}) {
    CommandRunOptions options;
    options.WorkDir = Dir;
    options.TimeoutMs = 30000;
    // The leak checker cannot run under a tracer.
    options.Environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    options.Arguments = arguments;
    if (!traced.empty()) {
      options.Program = Strace;
      options.Arguments = traced;
      options.Arguments.push_back("--");
      options.Arguments.push_back(ProgramPath());
      options.Arguments.insert(options.Arguments.end(), arguments.begin(), arguments.end());
    }
    return RunCommand(options);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const char* name : Names) files.push_back(ReadDataFile(Dir, name));
    return files;
  }
  // The three lists as an export shows them (a committed save's images in
  // place of files not yet replaced).
  std::vector<std::string> Exported() {
    std::vector<std::string> tables;
    for (const char* kind : {"players", "courses", "games"}) {
      CommandRun run = Run({"export", kind});
      EXPECT_EQ(run.ExitCode, 0) << run.Error;
      tables.push_back(run.Output);
    }
    return tables;
  }
  std::vector<std::string> Entries() const { return file_obstacles::Entries(Dir); }
};

struct ClubCase {
  const char* What;
  std::vector<std::string> Import;
  bool TwoNames;  // golf.plr has a second name in the other folder
};

void PrintTo(const ClubCase& club, std::ostream* out) { *out << club.What; }

// The calls of a traced run (strace -y) that touch the club's folder or a
// name of ours, each as its system call and its number among that call's.
std::vector<std::pair<std::string, int>> ClubCalls(const std::string& log, const std::string& dir) {
  std::ifstream in(log);
  std::map<std::string, int> counts;
  std::vector<std::pair<std::string, int>> calls;
  const std::string cwd = "AT_FDCWD<" + dir + ">";
  for (std::string line; std::getline(in, line);) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos || line.rfind("+++", 0) == 0 || line.rfind("---", 0) == 0)
      continue;
    const std::string call = line.substr(0, paren);
    const int number = ++counts[call];
    for (std::size_t at; (at = line.find(cwd)) != std::string::npos;) line.erase(at, cwd.size());
    if (line.find(dir + ">") != std::string::npos ||
        line.find(dir + "/golf.") != std::string::npos || line.find("\"golf.") != std::string::npos)
      calls.emplace_back(call, number);
  }
  return calls;
}

struct ImportKillEach : ImportKillTest, ::testing::WithParamInterface<ClubCase> {
  void WriteClub() {
    for (const std::string& dir : {Dir, Other})
      for (const std::string& name : file_obstacles::Entries(dir))
        unlink((dir + "/" + name).c_str());
    ASSERT_TRUE(
        WriteDataFile(Dir, "golf.plr", PlayerBytes("Bo", "Kay") + PlayerBytes("Cy", "Moe")));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.crs", CourseBytes("Elm", 68)));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.gam", GameBytes({"Bo", "Kay", "Elm", 4, 1, 1990, 90})));
    ASSERT_TRUE(WriteDataFile(Dir, "players.csv", "first_name,last_name\nAnn,Lee\nDi,Ray\n"));
    ASSERT_TRUE(WriteDataFile(Dir, "games.csv",
                              "date,first_name,last_name,course,score\n"
                              "1990-04-02,Bo,Kay,Elm,88\n1990-04-03,Cy,Moe,Elm,95\n"));
    ASSERT_TRUE(WriteDataFile(Dir, "none.csv", "first_name,last_name\n"));
    if (GetParam().TwoNames) {
      ASSERT_EQ(link((Dir + "/golf.plr").c_str(), (Other + "/golf.plr").c_str()), 0);
    }
  }
};

TEST_P(ImportKillEach, AKillAtAnyCallLeavesEveryListOldOrNewAndTheNextStartClean) {
  const ClubCase& club = GetParam();
  ASSERT_NO_FATAL_FAILURE(WriteClub());
  const std::vector<std::string> oldFiles = Files(), oldLists = Exported();
  const std::vector<std::string> clubEntries = Entries();
  const std::string log = Other + ".log";
  CommandRun traced = Run(club.Import, {"-y", "-o", log, "-e", "trace=all"});
  if (traced.ExitCode != 0) GTEST_SKIP() << "strace cannot run the program here: " << traced.Error;
  const std::vector<std::string> newFiles = Files(), newLists = Exported();
  ASSERT_NE(newFiles, oldFiles);
  const std::vector<std::pair<std::string, int>> calls = ClubCalls(log, Dir);
  unlink(log.c_str());
  ASSERT_GT(calls.size(), 20u);

  int killed = 0, finished = 0;
  for (const auto& [call, number] : calls) {
    SCOPED_TRACE(call + " call " + std::to_string(number));
    ASSERT_NO_FATAL_FAILURE(WriteClub());
    CommandRun run =
        Run(club.Import, {"-o", "/dev/null", "-e", "trace=" + call, "-e",
                          "inject=" + call + ":signal=KILL:when=" + std::to_string(number)});
    ASSERT_TRUE(run.ExitCode == 128 + 9 || run.ExitCode == 0) << run.ExitCode << run.Error;
    killed += run.ExitCode != 0;
    const std::vector<std::string> lists = Exported();
    const bool saved = lists == newLists;
    EXPECT_TRUE(saved || lists == oldLists);

    // A start of its own (an import of nothing) finishes or forgets.
    CommandRun start = Run({"import", "players", "none.csv"});
    EXPECT_EQ(start.ExitCode, 0) << start.Error;
    EXPECT_EQ(start.Error.find("could not be finished"), std::string::npos) << start.Error;
    finished += start.Error.find("Finished the interrupted save") != std::string::npos;
    EXPECT_EQ(Files(), saved ? newFiles : oldFiles);
    EXPECT_EQ(Entries(), clubEntries);
    if (club.TwoNames) {
      EXPECT_EQ(file_obstacles::LinkStat(Dir + "/golf.plr").st_ino,
                file_obstacles::LinkStat(Other + "/golf.plr").st_ino);
      EXPECT_EQ(file_obstacles::Entries(Other), std::vector<std::string>{"golf.plr"});
    }
  }
  // The kills after the commit left the save for the start to finish.
  EXPECT_GT(killed, 20);
  EXPECT_GT(finished, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Imports, ImportKillEach,
    ::testing::Values(ClubCase{"players", {"import", "players", "players.csv"}, false},
                      ClubCase{"players_two_names", {"import", "players", "players.csv"}, true},
                      ClubCase{"games", {"import", "games", "games.csv"}, false}),
    [](const ::testing::TestParamInfo<ClubCase>& info) { return info.param.What; });

// 3000 players imported, golf.plr given a second name elsewhere, then the
// import of one more killed at its second write into golf.plr, in the
// middle of rewriting it in place: an export shows all 3001 players, and a
// session finishes the save under both names.
TEST_F(ImportKillTest, AKillInTheRewriteOfAHardLinkedFileLosesNoPlayer) {
  std::string many = "first_name,last_name\n";
  for (int i = 0; i < 3000; ++i) many += "P" + std::to_string(1000 + i) + ",Club\n";
  ASSERT_TRUE(WriteDataFile(Dir, "many.csv", many));
  ASSERT_TRUE(WriteDataFile(Dir, "one.csv", "first_name,last_name\nZed,New\n"));
  // Present, so that the start has no missing file to tell of.
  ASSERT_TRUE(WriteDataFile(Dir, "golf.crs", ""));
  ASSERT_TRUE(WriteDataFile(Dir, "golf.gam", ""));
  CommandRun first = Run({"import", "players", "many.csv"});
  ASSERT_EQ(first.ExitCode, 0) << first.Error;
  ASSERT_EQ(link((Dir + "/golf.plr").c_str(), (Other + "/golf.plr").c_str()), 0);

  CommandRun killed =
      Run({"import", "players", "one.csv"},
          {"-o", "/dev/null", "-e", "inject=pwrite64:signal=SIGKILL:when=2", "-P", "golf.plr"});
  if (killed.ExitCode != 128 + 9)
    GTEST_SKIP() << "strace cannot kill the program here: " << killed.Error;
  ASSERT_NE(ReadDataFile(Dir, "golf.plr").size(), 3001u * 36) << "not cut short";

  CommandRun exported = Run({"export", "players"});
  EXPECT_EQ(exported.ExitCode, 0);
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < exported.Output.size();) {
    std::size_t end = exported.Output.find("\r\n", at);
    rows.push_back(exported.Output.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(rows.size(), 3002u);
  EXPECT_EQ(rows[0], "first_name,last_name");
  std::vector<std::string> players(rows.begin() + 1, rows.end());
  std::sort(players.begin(), players.end());
  std::vector<std::string> want = {"Zed,New"};
  for (int i = 0; i < 3000; ++i) want.push_back("P" + std::to_string(1000 + i) + ",Club");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(players, want);

  Session session;
  SessionOptions options;
  options.WorkDir = Dir;
  ASSERT_TRUE(StartSession(session, options));
  ASSERT_TRUE(WaitForText(session, "Finished the interrupted save of golf.plr"))
      << ScreenText(session);
  ASSERT_TRUE(record_bytes::Type(session, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}));
  ASSERT_TRUE(WaitForExit(session));
  EXPECT_EQ(session.ExitCode, 0);
  const std::string saved = ReadDataFile(Dir, "golf.plr");
  EXPECT_EQ(saved.size(), 3001u * 36);
  EXPECT_EQ(ReadDataFile(Other, "golf.plr"), saved);
  EXPECT_EQ(file_obstacles::LinkStat(Dir + "/golf.plr").st_ino,
            file_obstacles::LinkStat(Other + "/golf.plr").st_ino);
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr", "many.csv", "one.csv"}));
}
}  // namespace
