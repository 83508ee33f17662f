// parvanta recompute on the real program: stale figures are worked out
// again and counted, a second run finds nothing to change and writes
// nothing, and it is refused beside a running session and while a journal
// waits, with the files untouched.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "command_run.h"
#include "data_files.h"
#include "harness.h"
#include "record_bytes.h"

namespace {
using data_files::GameBytes;

constexpr const char* DataFiles[] = {"golf.plr", "golf.crs", "golf.gam"};

// Ann Lee's six games, Bob Kay's two and one of Cy Moe, a player no longer
// listed; figures holds each game's status and handicap.
std::string Games(const std::vector<std::pair<int, int>>& figures) {
  const char* owners[] = {"Ann", "Bob", "Ann", "Ann", "Cy", "Ann", "Bob", "Ann", "Ann"};
  const char* lasts[] = {"Lee", "Kay", "Lee", "Lee", "Moe", "Lee", "Kay", "Lee", "Lee"};
  std::string games;
  for (int i = 0; i < 9; ++i) {
    const int score = 80 + i * 7 % 11;
    games += GameBytes({owners[i], lasts[i], "Oak", 5, 1 + i, 2026, score,
                        figures[static_cast<std::size_t>(i)].second, score - 70.5,
                        figures[static_cast<std::size_t>(i)].first});
  }
  return games;
}

// A file's bytes and its time of last change: what "untouched" means.
std::pair<std::string, long long> StateOf(const std::string& dir, const char* name) {
  struct stat info {};
  if (stat((dir + "/" + name).c_str(), &info) != 0) return {};
  return {data_files::ReadDataFile(dir, name),
          info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

struct RecomputeTest : ::testing::Test {
  std::string Dir;
  void SetUp() override {
    Dir = MakeTempDir();
    ASSERT_FALSE(Dir.empty());
  }
  void TearDown() override { RemoveTree(Dir); }

  CommandRun Run(const std::string& dir, std::vector<std::string> arguments) {
    CommandRunOptions options;
    options.WorkDir = dir;
    options.Arguments = std::move(arguments);
    options.TimeoutMs = 30000;
    return RunCommand(options);
  }
  // The club in dir with the games' figures as given.
  void WriteClub(const std::string& dir, const std::vector<std::pair<int, int>>& figures) {
    ASSERT_TRUE(data_files::WriteDataFile(dir, "golf.plr",
                                          data_files::PlayerBytes("Bob", "Kay") +
                                              data_files::PlayerBytes("Ann", "Lee")));
    ASSERT_TRUE(data_files::WriteDataFile(dir, "golf.crs", data_files::CourseBytes("Oak", 70.5)));
    ASSERT_TRUE(data_files::WriteDataFile(dir, "golf.gam", Games(figures)));
  }
  std::vector<std::pair<std::string, long long>> States() const {
    std::vector<std::pair<std::string, long long>> states;
    for (const char* name : DataFiles) states.push_back(StateOf(Dir, name));
    return states;
  }
};

::testing::AssertionResult StartSessionIn(Session& session, const std::string& dir) {
  SessionOptions options;
  options.WorkDir = dir;
  if (!StartSession(session, options)) return ::testing::AssertionFailure() << "no start";
  return record_bytes::Type(session, {{">  ", ""}});
}

// Ann's games worked out as if a game before them had been deleted after
// the last update: every figure stale. Bob's two are true (too few games);
// Cy's is of no listed player and stays, whatever it holds.
const std::vector<std::pair<int, int>> Stale = {{2, 9}, {1, 0}, {2, 9}, {2, 10}, {2, 7},
                                                {2, 11}, {1, 0}, {2, 12}, {3, 99}};
}  // namespace

TEST_F(RecomputeTest, StaleFiguresAreWorkedOutAgainAndASecondRunWritesNothing) {
  // What the figures must be: the same club with every game just entered,
  // updated for all in a session. Cy's game keeps its own.
  const std::string truth = Dir + "/truth";
  std::filesystem::create_directory(truth);
  std::vector<std::pair<int, int>> entered(9, {0, 0});
  entered[4] = Stale[4];
  WriteClub(truth, entered);
  {
    Session session;
    ASSERT_TRUE(StartSessionIn(session, truth));
    ASSERT_TRUE(record_bytes::Type(
        session, {{">  ", "h"}, {"Player to update, all players, or none (number/A/N):  ", "a\r"},
                  {">  ", "q"}, {"Quit (Y/N)?  ", "y"}}));
    ASSERT_TRUE(WaitForExit(session));
  }

  WriteClub(Dir, Stale);
  const auto before = States();
  CommandRun first = Run(Dir, {"recompute"});
  EXPECT_EQ(first.ExitCode, 0);
  EXPECT_EQ(first.Error,
            "parvanta: every handicap worked out again from each player's first game: 6 games "
            "changed\n");
  EXPECT_EQ(first.Output, "");
  const auto after = States();
  EXPECT_TRUE(after[2].first == data_files::ReadDataFile(truth, "golf.gam"));
  EXPECT_TRUE(after[0] == before[0] && after[1] == before[1]);  // only the games saved
  std::vector<std::string> names;  // nothing left beside the files
  for (const auto& entry : std::filesystem::directory_iterator(Dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr", "truth"}));

  CommandRun second = Run(Dir, {"recompute"});
  EXPECT_EQ(second.ExitCode, 0);
  EXPECT_EQ(second.Error,
            "parvanta: every handicap worked out again from each player's first game: no game "
            "changed, nothing written\n");
  EXPECT_TRUE(States() == after);
}

TEST_F(RecomputeTest, RefusedBesideASessionAndWhileAJournalWaits) {
  WriteClub(Dir, Stale);
  const auto before = States();
  {
    Session session;
    ASSERT_TRUE(StartSessionIn(session, Dir));
    CommandRun run = Run(Dir, {"recompute"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Error.rfind("parvanta: already running in this directory (process " +
                                  std::to_string(session.Pid) + ")",
                              0),
              0u)
        << run.Error;
    EXPECT_TRUE(run.Error.ends_with("\nparvanta: nothing changed\n")) << run.Error;
    // A change journaled, then the session killed: the journal waits.
    ASSERT_TRUE(record_bytes::Type(session, record_bytes::PlayerSteps("Di", "Ray")));
    ASSERT_TRUE(record_bytes::Type(session, {{">  ", ""}}));
    kill(session.Pid, SIGKILL);
    ASSERT_TRUE(WaitForExit(session));
  }
  const auto journal = StateOf(Dir, "golf.jnl");
  ASSERT_GE(journal.second, 0);
  CommandRun run = Run(Dir, {"recompute"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Error,
            "parvanta: the unsaved changes of a session that did not end with a save wait in "
            "golf.jnl;\nstart parvanta here to take them back or set them aside, then "
            "recompute\nparvanta: nothing changed\n");
  EXPECT_TRUE(States() == before);
  EXPECT_TRUE(StateOf(Dir, "golf.jnl") == journal);
}
