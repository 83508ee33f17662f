// The real program killed with SIGKILL in the middle of a session (at the
// prompt between changes, inside a dialogue, and at each system call of a
// journal append), or broken off with Ctrl-C, then started again: Yes takes the journal back, the rest
// of the session is typed, and after Quit the files equal, byte for byte,
// those of the same session run to its end without a kill.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "data_files.h"
#include "file_obstacles.h"
#include "record_bytes.h"
#include "session_fixture.h"

namespace {
using namespace record_bytes;
using Group = std::vector<Step>;  // one change, from the prompt to its confirming key

const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};

std::vector<Group> Changes() {
  return {PlayerSteps("Ann", "Lee"),
          PlayerSteps("Bo", "Kay"),
          CourseSteps("Oak", "71.5"),
          GameSteps({"5", "3", "2026", "1", "1", "85"}),
          GameSteps({"5", "4", "/", "2", "/", "90"}),
          {{">  ", "d"}, {"(P/C/G/N):  ", "g"}, {"Game (number):  ", "1\r"},
           {"Is this correct (Y/N)?  ", "y"}},
          {{">  ", "h"}, {"(number/A/N):  ", "a\r"}},
          GameSteps({"6", "1", "2026", "1", "1", "99"})};
}

struct Files {
  std::string Bytes[3];
  bool operator==(const Files&) const = default;
};

// The process tracing pid, from its status; 0 when none.
int TracerOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10));
  return 0;
}

struct JournalKillSession : SessionTest {
  SessionOptions Options() {
    SessionOptions options;
    options.WorkDir = Dir;
    // The leak checker cannot run under a tracer.
    options.Environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    return options;
  }

  void Fresh() {
    for (const std::string& name : file_obstacles::Entries(Dir)) unlink((Dir + "/" + name).c_str());
    for (const char* name : Names) ASSERT_TRUE(data_files::WriteDataFile(Dir, name, ""));
  }

  Files Now() {
    Files files;
    for (int i = 0; i < 3; ++i) files.Bytes[i] = data_files::ReadDataFile(Dir, Names[i]);
    return files;
  }

  ::testing::AssertionResult TypeGroups(std::size_t from, std::size_t to) {
    std::vector<Group> changes = Changes();
    for (std::size_t i = from; i < to; ++i)
      if (auto typed = Type(Program, changes[i]); !typed) return typed;
    return ::testing::AssertionSuccess();
  }

  // Quits with a save and waits for the end.
  ::testing::AssertionResult Quit() {
    if (auto typed = Type(Program, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}); !typed) return typed;
    if (!WaitForExit(Program) || Program.ExitCode != 0)
      return ::testing::AssertionFailure() << "exit " << Program.ExitCode;
    return ::testing::AssertionSuccess();
  }

  // The files of the session's first count changes, typed and saved.
  Files Reference(std::size_t count) {
    Fresh();
    EXPECT_TRUE(StartSession(Program, Options()));
    EXPECT_TRUE(TypeGroups(0, count));
    EXPECT_TRUE(Quit());
    EndSession(Program);
    return Now();
  }

  // SIGKILL, or Ctrl-C, which ends at once and writes no data file.
  void Kill(bool breakKey) {
    Files before = Now();
    if (breakKey) SendBytes(Program, "\x03");
    else kill(Program.Pid, SIGKILL);
    ASSERT_TRUE(WaitForExit(Program));
    ASSERT_EQ(Program.ExitCode, breakKey ? 130 : 128 + SIGKILL);
    EXPECT_EQ(Now(), before);
    EndSession(Program);
  }

  // Starts again on what the kill left and answers Yes.
  ::testing::AssertionResult TakeBack() {
    if (!StartSession(Program, Options())) return ::testing::AssertionFailure() << "no start";
    return Type(Program, {{"Take them back (Y/N)?  ", "y"}, {">  ", ""}});
  }

  // strace on the program, to kill it at the n-th call of syscall on the
  // journal; -1 when it cannot attach.
  pid_t AttachKiller(const char* syscall, int n) {
    std::string inject = std::string("inject=") + syscall + ":signal=KILL:when=" + std::to_string(n);
    std::string path = Dir + "/golf.jnl", pid = std::to_string(Program.Pid);
    pid_t tracer = fork();
    if (tracer == 0) {
      execlp("strace", "strace", "-q", "-o", "/dev/null", "-P", path.c_str(), "-e", inject.c_str(),
             "-p", pid.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int waited = 0; waited < 5000; waited += 2) {
      if (TracerOf(Program.Pid) == tracer) return tracer;
      if (waitpid(tracer, nullptr, WNOHANG) == tracer) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(tracer, SIGKILL);
    waitpid(tracer, nullptr, 0);
    return -1;
  }
};

TEST_F(JournalKillSession, AKillBetweenChangesOrInsideADialogueLosesNoConfirmedChange) {
  const std::size_t all = Changes().size();
  Files whole = Reference(all);
  ASSERT_FALSE(whole.Bytes[2].empty());

  struct KillPoint {
    std::size_t Done;     // changes confirmed before the kill
    std::size_t Steps;    // steps of the next change typed before it (0: at the prompt)
    bool BreakKey = false;  // Ctrl-C instead of SIGKILL
  };
  const KillPoint points[] = {{1, 0},    {3, 0}, {3, 5}, {5, 3},         {6, 0},
                              {7, 7},    {all, 0}, {2, 0, true}, {4, 2, true}};
  for (const KillPoint& point : points) {
    SCOPED_TRACE("after " + std::to_string(point.Done) + " changes and " +
                 std::to_string(point.Steps) + " steps" + (point.BreakKey ? ", Ctrl-C" : ""));
    Fresh();
    ASSERT_TRUE(StartSession(Program, Options()));
    ASSERT_TRUE(TypeGroups(0, point.Done));
    Group next = point.Done < all ? Changes()[point.Done] : Group{{">  ", ""}};
    ASSERT_TRUE(Type(Program, Group(next.begin(), next.begin() + point.Steps)));
    // Waits for the prompt the kill comes at.
    ASSERT_TRUE(Type(Program, {{point.Steps == 0 ? ">  " : next[point.Steps].Prompt, ""}}));
    Kill(point.BreakKey);

    ASSERT_TRUE(TakeBack()) << ScreenText(Program);
    ASSERT_TRUE(TypeGroups(point.Done, all));
    ASSERT_TRUE(Quit());
    EXPECT_EQ(Now(), whole);
    EXPECT_EQ(file_obstacles::Entries(Dir), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
    EndSession(Program);
  }
}

TEST_F(JournalKillSession, AKillAtAnyCallOfAnAppendKeepsTheChangeOrLeavesItOut) {
  const std::size_t all = Changes().size();
  Files before = Reference(all - 1), after = Reference(all);
  int kills = 0;
  // An append writes the entry and syncs it.
  for (const char* syscall : {"pwrite64", "fsync"}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(syscall) + " call " + std::to_string(n));
      Fresh();
      ASSERT_TRUE(StartSession(Program, Options()));
      ASSERT_TRUE(TypeGroups(0, all - 1));
      Group last = Changes().back();
      ASSERT_TRUE(Type(Program, Group(last.begin(), last.end() - 1)));
      ASSERT_TRUE(Type(Program, {{last.back().Prompt, ""}}));
      pid_t tracer = AttachKiller(syscall, n);
      if (tracer < 0) GTEST_SKIP() << "strace cannot attach to the program here";
      TypeText(Program, last.back().Keys);
      bool killed = WaitForExit(Program, 1000) && Program.ExitCode == 128 + SIGKILL;
      kill(tracer, SIGTERM);
      waitpid(tracer, nullptr, 0);
      EndSession(Program);
      if (!killed) break;
      ++kills;
      ASSERT_TRUE(TakeBack()) << ScreenText(Program);
      ASSERT_TRUE(Quit());
      // Killed before its write, the change is left out; after it, the
      // entry is in the page cache, whole, and taken back.
      EXPECT_TRUE(Now() == (std::string(syscall) == "pwrite64" ? before : after));
      EndSession(Program);
      if (n > 20) FAIL() << "the append never ends";
    }
  }
  // Its write and its sync at least.
  EXPECT_GE(kills, 2);
}
}  // namespace
