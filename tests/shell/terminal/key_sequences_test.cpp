// Key sequences as terminals send them, through the real terminal back end
// (curses with the sequences it was taught, then the decoder), once for
// each terminal type this machine has a description of.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/console/console.h"
#include "shell/terminal/terminal.h"

namespace {
constexpr int Unknown = ExtendedKey + ScanUnknown;
constexpr int Home = ExtendedKey + ScanHome, End = ExtendedKey + ScanEnd,
              PgUp = ExtendedKey + ScanPgUp, PgDn = ExtendedKey + ScanPgDn,
              Up = ExtendedKey + ScanUp, Down = ExtendedKey + ScanDown,
              Left = ExtendedKey + ScanLeft, Right = ExtendedKey + ScanRight;
constexpr int NotStarted = -100;

// The back end on a pseudo-terminal of its own, in a child process that
// reports every key it reads through a pipe.
struct KeyReader {
  pid_t Pid = -1;
  int Master = -1;
  int Keys = -1;

  bool Start(const char* term) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    struct winsize size = {25, 80, 0, 0};
    Pid = forkpty(&Master, nullptr, nullptr, &size);
    if (Pid < 0) return false;
    if (Pid == 0) {
      close(pipeFds[0]);
      setenv("TERM", term, 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      std::string message;
      ConsoleBackEnd* backEnd = StartTerminal(message);
      int key = NotStarted;
      if (backEnd == nullptr) {
        ssize_t ignored = write(pipeFds[1], &key, sizeof key);
        (void)ignored;
        _exit(0);
      }
      for (;;) {
        key = backEnd->ReadKey();
        if (write(pipeFds[1], &key, sizeof key) != sizeof key) _exit(1);
      }
    }
    close(pipeFds[1]);
    Keys = pipeFds[0];
    fcntl(Master, F_SETFL, O_NONBLOCK);
    return true;
  }

  // The next key the back end read, or 0 when none came in timeoutMs. The
  // program's screen output is read away meanwhile.
  int NextKey(int timeoutMs = 3000) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
      struct pollfd fds[2] = {{Keys, POLLIN, 0}, {Master, POLLIN, 0}};
      poll(fds, 2, 10);
      char junk[4096];
      while (read(Master, junk, sizeof junk) > 0) {
      }
      if (fds[0].revents & POLLIN) {
        int key = 0;
        if (read(Keys, &key, sizeof key) == sizeof key) return key;
        return 0;
      }
    }
    return 0;
  }

  void Send(const std::string& bytes) {
    ssize_t ignored = write(Master, bytes.data(), bytes.size());
    (void)ignored;
  }

  ~KeyReader() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (Master >= 0) close(Master);
    if (Keys >= 0) close(Keys);
  }
};

struct SequenceCase {
  const char* Bytes;
  int Key;
};

// Every sequence for Home, End, PgUp, PgDn and the arrows that terminals
// commonly send. On vt220 and rxvt-unicode ESC [ 1 ~ and ESC [ 4 ~ are the
// Find and Select keys of their descriptions, which stand where Home and End
// do (tmux sends them for Home and End whatever the type).
std::vector<SequenceCase> CasesFor(const std::string&) {
  return {
      {"\033[1~", Home},                        {"\033[H", Home},  {"\033OH", Home},
      {"\033[7~", Home},                        {"\033[4~", End},
      {"\033[F", End},                          {"\033OF", End},   {"\033[8~", End},
      {"\033[5~", PgUp},                        {"\033[6~", PgDn}, {"\033[A", Up},
      {"\033OA", Up},                           {"\033[B", Down},  {"\033OB", Down},
      {"\033[C", Right},                        {"\033OC", Right}, {"\033[D", Left},
      {"\033OD", Left},
      // No description knows these: one unknown key, nothing left over.
      {"\033[99~", Unknown},                    {"\033[1;9Z", Unknown}, {"\033x", Unknown},
      {"\033", 27},                             {"a", 'a'},        {"\x7f", 8},
  };
}

std::string Shown(const std::string& bytes) {
  std::string text;
  for (char ch : bytes) text += ch == '\033' ? std::string("ESC ") : std::string(1, ch) + " ";
  return text;
}

TEST(KeySequences, EveryCommonSequenceOnEveryTerminalType) {
  const char* terms[] = {"xterm",  "xterm-256color", "screen-256color", "tmux-256color",
                         "linux",  "vt100",          "vt220",           "rxvt-unicode"};
  int tested = 0;
  for (const char* term : terms) {
    SCOPED_TRACE(term);
    KeyReader reader;
    ASSERT_TRUE(reader.Start(term));
    for (const SequenceCase& c : CasesFor(term)) {
      reader.Send(c.Bytes);
      int key = reader.NextKey();
      if (key == NotStarted) break;  // this machine has no description of it
      EXPECT_EQ(key, c.Key) << Shown(c.Bytes);
      // Nothing of the sequence is left for the next key.
      reader.Send("z");
      EXPECT_EQ(reader.NextKey(), 'z') << "after " << Shown(c.Bytes);
      ++tested;
    }
  }
  EXPECT_GT(tested, 0);
}

TEST(KeySequences, CtrlLRepaintsAndTypesNothing) {
  KeyReader reader;
  ASSERT_TRUE(reader.Start("xterm-256color"));
  reader.Send("\x0c");
  reader.Send("q");
  EXPECT_EQ(reader.NextKey(), 'q');
  // An Esc followed at once by a known key: Esc, then the key itself.
  reader.Send("\033\033[A");
  EXPECT_EQ(reader.NextKey(), 27);
  EXPECT_EQ(reader.NextKey(), Up);
}
}  // namespace
