// The program killed with SIGKILL at each system call of a confirmed Quit in
// turn (strace attached at the Quit question injects the signal at the n-th
// call of one kind), then started afresh: every file holds its old image or
// its new one, and the start either offers the journal (the save was not
// committed) or finishes the save, so that the three are all new.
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
using namespace data_files;

const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};

// Every call of a save that creates, writes, syncs, renames, closes or
// removes a file or reads its attributes: a kill between two of them is a
// kill at the next.
const char* const SaveCalls[] = {"openat", "newfstatat", "fstat",  "flock",     "fchmod",
                                 "fchown", "pwrite64",   "fsync",  "rename",    "renameat2",
                                 "close",  "unlink",     "syncfs", "getrandom", "link",
                                 "linkat"};

// The process tracing pid, from its status; 0 when none.
int TracerOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10));
  return 0;
}

struct QuitKillSession : SessionTest {
  std::string Old[3], New[3];

  void SetUp() override {
    SessionTest::SetUp();
    Old[0] = PlayerBytes("Bo", "Kay");
    Old[1] = CourseBytes("Elm", 68);
    Old[2] = GameBytes({"Bo", "Kay", "Elm", 4, 1, 1990, 90, 0, 22, 0});
  }

  void WriteOld() {
    for (const std::string& name : file_obstacles::Entries(Dir)) unlink((Dir + "/" + name).c_str());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WriteDataFile(Dir, Names[i], Old[i]));
  }

  // Starts on the old files and types a player, a course, a game and q.
  ::testing::AssertionResult TypeUpToTheQuitQuestion() {
    WriteOld();
    SessionOptions options;
    // The leak checker cannot run under a tracer and would turn the exit
    // code of a Quit left alone into 1.
    options.Environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    if (!StartProgram(options)) return ::testing::AssertionFailure() << "no first prompt";
    std::vector<Step> steps = PlayerSteps("Ann", "Lee");
    for (const auto& more : {CourseSteps("Oak", "71.5"), GameSteps({"5", "3", "90", "1", "1", "85"})})
      steps.insert(steps.end(), more.begin(), more.end());
    steps.push_back({">  ", "q"});
    steps.push_back({"Quit (Y/N)?  ", ""});
    return Type(Program, steps);
  }

  // strace on the program, to kill it at the n-th call of syscall; -1 when
  // it cannot attach.
  pid_t AttachKiller(const char* syscall, int n) {
    std::string trace = std::string("trace=") + syscall;
    std::string inject = std::string("inject=") + syscall + ":signal=KILL:when=" + std::to_string(n);
    std::string pid = std::to_string(Program.Pid);
    pid_t tracer = fork();
    if (tracer == 0) {
      execlp("strace", "strace", "-q", "-o", "/dev/null", "-e", trace.c_str(), "-e", inject.c_str(),
             "-p", pid.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int waited = 0; waited < 5000; waited += 2) {
      if (TracerOf(Program.Pid) == tracer) return tracer;
      int status = 0;
      if (waitpid(tracer, &status, WNOHANG) == tracer) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(tracer, SIGKILL);
    waitpid(tracer, nullptr, 0);
    return -1;
  }
};

TEST_F(QuitKillSession, AKillAtAnyCallOfAQuitLeavesFilesThatLoadOldOrNew) {
  // The new images, from a Quit left alone.
  ASSERT_TRUE(TypeUpToTheQuitQuestion());
  TypeText(Program, "y");
  ASSERT_TRUE(WaitForExit(Program));
  ASSERT_EQ(Program.ExitCode, 0);
  for (int i = 0; i < 3; ++i) {
    New[i] = ReadDataFile(Dir, Names[i]);
    ASSERT_NE(New[i], Old[i]);
  }

  int kills = 0, finished = 0;
  for (const char* syscall : SaveCalls) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(syscall) + " call " + std::to_string(n));
      ASSERT_TRUE(TypeUpToTheQuitQuestion());
      pid_t tracer = AttachKiller(syscall, n);
      if (tracer < 0) GTEST_SKIP() << "strace cannot attach to the program here";
      TypeText(Program, "y");
      ASSERT_TRUE(WaitForExit(Program));
      waitpid(tracer, nullptr, 0);
      bool killed = Program.ExitCode == 128 + SIGKILL;
      EXPECT_TRUE(killed || Program.ExitCode == 0) << Program.ExitCode;

      int replaced = 0;
      for (int i = 0; i < 3; ++i) {
        std::string now = ReadDataFile(Dir, Names[i]);
        EXPECT_TRUE(now == Old[i] || now == New[i]) << Names[i];
        replaced += now == New[i];
      }
      if (!killed) {
        EXPECT_EQ(replaced, 3);
        break;
      }
      ++kills;
      // A fresh start finishes a save that was committed, or offers the
      // journal of one that was not: taken back, the next Quit writes the
      // very files of the Quit left alone.
      SessionOptions options;
      options.WorkDir = Dir;
      ASSERT_TRUE(StartSession(Program, options));
      ASSERT_TRUE(WaitUntil(Program, [this] {
        std::string screen = ScreenText(Program);
        return screen.find(">  ") != std::string::npos ||
               screen.find("Take them back (Y/N)?") != std::string::npos;
      })) << ScreenText(Program);
      WaitForQuiet(Program);
      bool offered = ScreenText(Program).find("Take them back") != std::string::npos;
      EXPECT_EQ(ScreenText(Program).find("not taken back"), std::string::npos) << ScreenText(Program);
      if (offered) {
        ASSERT_TRUE(Type(Program, {{"(Y/N)?  ", "y"}, {">  ", "q"}, {"Quit (Y/N)?  ", "y"}}));
        ASSERT_TRUE(WaitForExit(Program));
        EXPECT_EQ(Program.ExitCode, 0);
      } else {
        ++finished;
        ASSERT_TRUE(WaitForText(Program, ">  ")) << ScreenText(Program);
        EXPECT_EQ(ScreenText(Program).find("Runtime error"), std::string::npos);
        EndSession(Program);
      }
      for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadDataFile(Dir, Names[i]), New[i]) << Names[i];
      EXPECT_EQ(file_obstacles::Entries(Dir), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
      if (n > 40) FAIL() << "the Quit never ends";
    }
  }
  // At least each file's create, write, sync and rename, and the commit's
  // write and sync; the kills after the commit, at each rename at least,
  // are finished by the start.
  EXPECT_GE(kills, 14);
  EXPECT_GE(finished, 4);
}
}  // namespace
