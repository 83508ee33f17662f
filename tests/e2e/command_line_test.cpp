// The real program's command line and its messages outside the screen:
// --help, -h and --version answer with or without a terminal and touch no
// file, an unknown argument is refused, and every message and report goes
// to standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "command_run.h"
#include "data_files.h"
#include "file_obstacles.h"
#include "harness.h"

namespace {
// Each test gets a fresh temporary directory as the program's current one, so whatever the program
// creates shows up in Dir, and TearDown removes the tree with it.
struct CommandLineTest : ::testing::Test {
  std::string Dir;
  void SetUp() override { Dir = MakeTempDir(); ASSERT_FALSE(Dir.empty()); }
  void TearDown() override { RemoveTree(Dir); }

  // The environment and the 5000 ms limit stay at the defaults of CommandRunOptions. A run that
  // does not end in time has ExitCode -1, so the exit code checks below also catch a program that
  // hangs.
  CommandRun Run(std::vector<std::string> arguments, bool onTerminal) {
    CommandRunOptions options;
    options.WorkDir = Dir;
    options.Arguments = std::move(arguments);
    options.OnTerminal = onTerminal;
    return RunCommand(options);
  }
  // is_empty counts hidden entries too, so a stray lock or journal file would also be noticed.
  bool DirectoryEmpty() const { return std::filesystem::is_empty(Dir); }
};

// What a terminal receives for text written with plain line ends.
std::string AsOnTerminal(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // A terminal's usual output processing sends a line feed as carriage return and line feed:
    // "a\n" arrives as "a\r\n".
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

std::string Where(bool onTerminal) { return onTerminal ? " on a terminal" : " without a terminal"; }

bool StartsWith(const std::string& text, const std::string& start) {
  // compare clamps the count to the length of text, so a text shorter than start is simply unequal
  // and nothing is thrown.
  return text.compare(0, start.size(), start) == 0;
}
}  // namespace

TEST_F(CommandLineTest, HelpAndVersionAnswerOnStandardOutputAndTouchNothing) {
  const std::string version = std::string("parvanta ") + PARVANTA_VERSION + "\n";
  CommandRun help = Run({"--help"}, false);
  // Only the usage line and the pointer to the man page are pinned here. The rest of this output
  // becomes the expected text for --help and -h in the loop below, so the help can be reworded
  // without touching the test.
  EXPECT_TRUE(StartsWith(help.Output, "Usage: parvanta [-r] [-C DIR] [--]\n")) << help.Output;
  EXPECT_NE(help.Output.find("man parvanta"), std::string::npos);
  struct Case {
    const char* Argument;
    std::string Text;
  } cases[] = {{"--help", help.Output}, {"-h", help.Output}, {"--version", version}};
  for (bool onTerminal : {false, true}) {
    for (const Case& c : cases) {
      std::string what = c.Argument + Where(onTerminal);
      CommandRun run = Run({c.Argument}, onTerminal);
      EXPECT_EQ(run.ExitCode, 0) << what;
      // On a terminal the bytes are the text alone: the screen never started.
      EXPECT_EQ(run.Output, onTerminal ? AsOnTerminal(c.Text) : c.Text) << what;
      EXPECT_EQ(run.Error, "") << what;
      EXPECT_TRUE(DirectoryEmpty()) << what;
    }
  }
}

TEST_F(CommandLineTest, AnUnknownArgumentIsRefusedOnStandardErrorAndTouchesNothing) {
  for (bool onTerminal : {false, true}) {
    // An unknown option, the name of a data file and a lone dash. The dash means standard input to
    // import, but it is no argument on its own.
    for (const char* argument : {"--bogus", "golf.plr", "-"}) {
      CommandRun run = Run({argument}, onTerminal);
      std::string what = std::string(argument) + Where(onTerminal);
      // A wrong command line ends with 2, while a start or command that fails for another reason
      // ends with 1.
      EXPECT_EQ(run.ExitCode, 2) << what;
      EXPECT_EQ(run.Error, std::string("parvanta: unknown argument '") + argument +
                               "'\nTry 'parvanta --help' for more information.\n")
          << what;
      // On a terminal this also shows that the screen was never started, since its first bytes
      // would land in Output.
      EXPECT_EQ(run.Output, "") << what;
      EXPECT_TRUE(DirectoryEmpty()) << what;
    }
  }
  // An answer does not hide a wrong argument beside it.
  CommandRun both = Run({"--help", "--bogus"}, false);
  // The whole command line is checked before anything is answered: with the help printed first,
  // Output would not be empty.
  EXPECT_EQ(both.ExitCode, 2);
  EXPECT_EQ(both.Output, "");
  EXPECT_TRUE(StartsWith(both.Error, "parvanta: unknown argument '--bogus'")) << both.Error;
}

TEST_F(CommandLineTest, AnAnswerThatCannotBeWrittenEndsWithAnError) {
  CommandRunOptions options;
  options.WorkDir = Dir;
  options.Arguments = {"--help"};
  // /dev/full opens normally and fails every write with ENOSPC, so the error can only be noticed
  // when the text is written or flushed. OutputPath counts only without a terminal, hence
  // OnTerminal stays false.
  options.OutputPath = "/dev/full";
  CommandRun run = RunCommand(options);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Error, "parvanta: cannot write to standard output: No space left on device\n");
}

TEST_F(CommandLineTest, StartsRefusedBeforeTheScreenAreParvantasOwnMessagesOnStandardError) {
  // Environment replaces the default list as a whole, which is how the second case comes to have
  // no TERM. The first case keeps a valid TERM, so the missing terminal is the only reason left to
  // refuse.
  struct Case {
    const char* Name;
    bool OnTerminal;
    std::vector<std::string> Environment;
    const char* Message;
  } cases[] = {
      {"no terminal", false, {"TERM=xterm-256color", "LANG=C.UTF-8"},
       "parvanta: standard input and output must be a terminal."},
      {"TERM not set", true, {"LANG=C.UTF-8"}, "parvanta: TERM is not set"},
      {"unknown TERM", true, {"TERM=no-such-terminal", "LANG=C.UTF-8"},
       "parvanta: unknown terminal type \"no-such-terminal\""},
  };
  for (const Case& c : cases) {
    CommandRunOptions options;
    options.WorkDir = Dir;
    options.OnTerminal = c.OnTerminal;
    options.Environment = c.Environment;
    CommandRun run = RunCommand(options);
    EXPECT_EQ(run.ExitCode, 1) << c.Name;
    EXPECT_TRUE(StartsWith(run.Error, c.Message)) << c.Name << ": " << run.Error;
    // On a terminal, Output holds what was sent to the screen, so a message printed there instead
    // of to standard error would be found here.
    EXPECT_EQ(run.Output.find("parvanta:"), std::string::npos) << c.Name;
    EXPECT_TRUE(DirectoryEmpty()) << c.Name;
  }
}

// Another Parvanta, as far as the program can tell: a process working in
// the file's folder that holds a session's lock on the data file at path,
// until it is killed. -1 when it cannot.
pid_t HoldSessionLock(const std::string& path) {
  // The child writes one byte into this pipe once it holds the lock and has changed folder. The
  // parent waits for that byte, so the lock is in place when the function returns.
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t holder = fork();
  if (holder == 0) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    // The zeroed start and length make the lock cover the whole file, and open file description
    // locks require l_pid to be 0. A write lock also needs a descriptor open for writing, hence
    // O_RDWR above.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The path needs a folder part: without a slash, substr yields the whole path, chdir fails and
    // the caller gets -1.
    const std::string folder = path.substr(0, path.rfind('/'));
    // F_OFD_SETLK does not wait, so a lock held elsewhere ends the child at once. _exit leaves
    // without running the exit handlers and buffered output copied from the test process.
    if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0 || chdir(folder.c_str()) != 0) _exit(1);
    if (write(ready[1], "L", 1) != 1) _exit(1);
    // The child must never return into the test runner. pause comes back after a handled signal,
    // hence the loop.
    for (;;) pause();
  }
  char answer = 0;
  // The parent's own write end has to be closed before the read: while it is open, a child that
  // failed would leave the read waiting instead of giving end of file.
  close(ready[1]);
  const bool held = holder > 0 && read(ready[0], &answer, 1) == 1;
  close(ready[0]);
  if (!held && holder > 0) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  }
  return held ? holder : -1;
}

// The holder must be a real process id, because kill with -1 would signal every process the user
// may reach; callers assert that it is above 0 first. waitpid returns once the process is gone and
// its lock with it.
void Release(pid_t holder) {
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

TEST_F(CommandLineTest, TheLockMessageIsOnStandardError) {
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"})
    ASSERT_TRUE(data_files::WriteDataFile(Dir, name, ""));
  // Only golf.crs is locked: one of the three files being held is enough to refuse the start.
  const pid_t held = HoldSessionLock(Dir + "/golf.crs");
  ASSERT_GT(held, 0);
  CommandRun run = Run({}, true);
  Release(held);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(StartsWith(run.Error, "parvanta: already running in this directory")) << run.Error;
  EXPECT_EQ(run.Output, "");  // refused before the terminal was touched
  EXPECT_EQ(file_obstacles::Entries(Dir), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
}

TEST_F(CommandLineTest, TheRuntimeErrorReportIsOnStandardErrorAfterTheScreen) {
  ASSERT_EQ(mkdir((Dir + "/golf.crs").c_str(), 0755), 0);  // a data file that cannot be opened
  CommandRun run = Run({}, true);
  EXPECT_EQ(run.ExitCode, 21);
  EXPECT_TRUE(StartsWith(run.Error, "Runtime error 21 at open golf.crs")) << run.Error;
  // The first line feed must be the last character. For an empty Error both sides would be npos,
  // which the check above already rules out.
  EXPECT_EQ(run.Error.find('\n'), run.Error.size() - 1) << run.Error;  // one line
  EXPECT_NE(run.Output, "");  // the screen was up before the load failed
  EXPECT_EQ(run.Output.find("Runtime error"), std::string::npos);
}

TEST_F(CommandLineTest, DashCWorksInItsDirectoryAndNeverCreatesOne) {
  ASSERT_EQ(mkdir((Dir + "/club").c_str(), 0755), 0);
  // A regular file, to get "Not a directory" where a missing name gets "No such file or
  // directory".
  ASSERT_TRUE(data_files::WriteDataFile(Dir, "plain", "x"));
  struct Case {
    std::vector<std::string> Arguments;
    std::string Error;
  } refused[] = {
      {{"-C", "missing"}, "parvanta: cannot work in 'missing': No such file or directory\n"},
      {{"-C", "missing", "export", "players"},
       "parvanta: cannot work in 'missing': No such file or directory\n"},
      {{"--directory=plain", "import", "players", "-"},
       "parvanta: cannot work in 'plain': Not a directory\n"},
      {{"-C", "club", "-C", "missing", "export", "games"},  // each -C within the one before
       "parvanta: cannot work in 'club/missing': No such file or directory\n"},
      {{"-C", "mis\x1B]0;sing\x07"},  // a name from outside is shown escaped
       "parvanta: cannot work in 'mis\\x1b]0;sing\\x07': No such file or directory\n"},
  };
  for (const Case& c : refused) {
    // There is no terminal here, so the cases that name no command also show that the folder is
    // entered before a terminal is asked for; otherwise that message would come first.
    CommandRun run = Run(c.Arguments, false);
    EXPECT_EQ(run.ExitCode, 1) << c.Arguments[1];
    EXPECT_EQ(run.Error, c.Error);
    EXPECT_EQ(run.Output, "");
  }
  EXPECT_FALSE(std::filesystem::exists(Dir + "/missing"));
  EXPECT_FALSE(std::filesystem::exists(Dir + "/club/missing"));
  EXPECT_TRUE(std::filesystem::is_empty(Dir + "/club"));

  // The files, the lock and a FILE named relative to it are all DIR's.
  ASSERT_TRUE(data_files::WriteDataFile(Dir + "/club", "golf.plr", data_files::PlayerBytes("Ann", "Lee")));
  ASSERT_TRUE(data_files::WriteDataFile(Dir + "/club", "new.csv", "first_name,last_name\nBo,Ek\n"));
  CommandRun import = Run({"-C", "club", "import", "players", "new.csv"}, false);
  EXPECT_EQ(import.ExitCode, 0) << import.Error;
  // Its messages name the folder the file was looked for in.
  EXPECT_EQ(import.Error, "parvanta: added 1 player from club/new.csv\n");
  CommandRun missing = Run({"-C", "club", "import", "players", "players.csv"}, false);
  EXPECT_EQ(missing.Error, "parvanta: cannot read club/players.csv: No such file or directory\n");
  CommandRun exported = Run({"--directory", "club", "export", "players"}, false);
  // Bo Ek stands before Ann Lee although added later: the import puts a player in place by last
  // name, and Ek sorts before Lee.
  EXPECT_EQ(exported.Output, "first_name,last_name\r\nBo,Ek\r\nAnn,Lee\r\n");
  // Nothing went to the folder the program was started from.
  EXPECT_FALSE(std::filesystem::exists(Dir + "/golf.plr"));
  const pid_t held = HoldSessionLock(Dir + "/club/golf.plr");
  ASSERT_GT(held, 0);
  CommandRun session = Run({"-C", "club"}, true);
  Release(held);
  EXPECT_EQ(session.ExitCode, 1);
  EXPECT_TRUE(StartsWith(session.Error, "parvanta: already running in this directory"))
      << session.Error;
}

TEST_F(CommandLineTest, DoubleDashEndsTheOptions) {
  // The session starts (and is refused only for want of a terminal).
  CommandRun session = Run({"--"}, false);
  // Ending with 1 rather than 2 shows that "--" itself was accepted.
  EXPECT_EQ(session.ExitCode, 1);
  EXPECT_TRUE(StartsWith(session.Error, "parvanta: standard input and output must be a terminal"))
      << session.Error;
  // -r is an option of the program, yet behind "--" it counts as a plain argument and is refused
  // like an unknown one.
  CommandRun option = Run({"--", "-r"}, false);
  EXPECT_EQ(option.ExitCode, 2);
  EXPECT_EQ(option.Error, "parvanta: unknown argument '-r'\nTry 'parvanta --help' for more information.\n");
  // Without the "--" before it, this name would look like an option because of its leading dash.
  ASSERT_TRUE(data_files::WriteDataFile(Dir, "-odd.csv", "name,rating\nOak,70\n"));
  CommandRun import = Run({"import", "courses", "--", "-odd.csv"}, false);
  EXPECT_EQ(import.ExitCode, 0) << import.Error;
  EXPECT_EQ(import.Error, "parvanta: added 1 course from -odd.csv\n");
}
