// Times one session of a full-screen program on a pseudo-terminal of 80x25,
// driven directly (forkpty), in the directory given. A screen counts as
// settled at the last byte before a quiet spell (QUIET-MS, 40 by default)
// at whose end the program is asleep, waiting for a key.
//
// The steps run in the order given on the command line:
//   -s KEYS        type KEYS and wait until the screen settles, untimed
//   -t LABEL:KEYS  after the pause (-p), type KEYS and time them to the
//                  settled screen they bring
//   -x LABEL:KEYS  after the pause, type KEYS and time them to the
//                  program's exit; the last step
// Without -x the session ends with KEYS of -k ("qy", a Quit, by default).
// It prints one "LABEL VALUE" line per figure: "screen" (microseconds from
// the start to the first screen, once MARKER has been seen), one line per
// -t and -x, "peak-kb" (the program's peak resident memory, read before the
// session ends) and "exit" (its exit code). A screen that does not come
// within ten seconds ends the session: its step prints -1, the program is
// killed and "exit stuck" printed (exit status 1). Keys are given as bytes;
// the shell's printf makes escapes.
// Usage: pty_clock [-m MARKER] [-q QUIET-MS] [-p PAUSE-MS] [-k KEYS]
//                  [-s KEYS | -t LABEL:KEYS]... [-x LABEL:KEYS] DIR PROGRAM [ARG...]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// How long a screen or the exit may keep the clock waiting before the
// session counts as stuck (keys out of step with the dialogues).
constexpr int WaitLimitMs = 10000;

long Micros(Clock::time_point from, Clock::time_point to) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::microseconds>(to - from).count());
}

// VmHWM of a running process, in kB; -1 when it cannot be read.
long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

void Type(int master, const std::string& keys) {
  if (!keys.empty() && write(master, keys.data(), keys.size()) < 0) std::perror("write");
}

// Whether a process is running or waiting for its disk rather than asleep,
// as it is while it waits for a key.
bool Busy(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t close = line.rfind(')');  // the name in brackets may hold spaces
  if (close == std::string::npos || close + 2 >= line.size()) return false;
  char state = line[close + 2];
  return state == 'R' || state == 'D';
}

// Reads output until marker has been seen and a quiet spell has followed
// with the program asleep, so that work after a first part of the answer
// (a letter echoed before Enter does its work) is waited for;
// microseconds from `from` to the last byte read, -1 when nothing came.
long WaitForScreen(int master, pid_t pid, const std::string& marker, int quietMs,
                   Clock::time_point from) {
  char buffer[65536];
  std::string seen;
  Clock::time_point last = from;
  bool marked = marker.empty(), any = false;
  for (;;) {
    pollfd in{master, POLLIN, 0};
    bool settling = marked && any;
    int ready = poll(&in, 1, settling ? quietMs : WaitLimitMs);
    if (ready == 0 && settling && Busy(pid) && Micros(last, Clock::now()) < WaitLimitMs * 1000L)
      continue;
    if (ready == 0) break;
    if (ready < 0 && errno == EINTR) continue;
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    last = Clock::now();
    any = true;
    if (!marked) {
      seen.append(buffer, static_cast<std::size_t>(got));
      marked = seen.find(marker) != std::string::npos;
    }
  }
  return any && marked ? Micros(from, last) : -1;
}

// Reads the terminal until the program has gone and reaps it; its exit code.
// A program still there after the wait limit is killed (exit 128 + 9).
int Drain(int master, pid_t pid) {
  char buffer[65536];
  for (;;) {
    pollfd in{master, POLLIN, 0};
    int ready = poll(&in, 1, WaitLimitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      kill(pid, SIGKILL);
      continue;
    }
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    break;  // EIO once the last holder of the terminal has closed it
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct StepArg {
  char Kind;  // 's', 't' or 'x'
  std::string Label, Keys;
};

int Usage() {
  std::fprintf(stderr,
               "usage: pty_clock [-m MARKER] [-q QUIET-MS] [-p PAUSE-MS] [-k KEYS]\n"
               "                 [-s KEYS | -t LABEL:KEYS]... [-x LABEL:KEYS] DIR PROGRAM [ARG...]\n");
  return 2;
}

// LABEL:KEYS into its two parts; false without a colon.
bool SplitLabel(const char* text, StepArg& step) {
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr || colon == text) return false;
  step.Label.assign(text, colon);
  step.Keys = colon + 1;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::string marker, closing = "qy";
  int quietMs = 40, pauseMs = 0;
  std::vector<StepArg> steps;
  int opt;
  while ((opt = getopt(argc, argv, "+m:q:p:k:s:t:x:")) != -1) {
    StepArg step{static_cast<char>(opt), "", ""};
    switch (opt) {
      case 'm':
        marker = optarg;
        break;
      case 'q':
        quietMs = std::atoi(optarg);
        break;
      case 'p':
        pauseMs = std::atoi(optarg);
        break;
      case 'k':
        closing = optarg;
        break;
      case 's':
        step.Keys = optarg;
        steps.push_back(step);
        break;
      case 't':
      case 'x':
        if (!SplitLabel(optarg, step)) return Usage();
        steps.push_back(step);
        break;
      default:
        return Usage();
    }
  }
  if (argc - optind < 2) return Usage();
  for (std::size_t i = 0; i + 1 < steps.size(); ++i)
    if (steps[i].Kind == 'x') return Usage();
  const char* dir = argv[optind];
  char** command = argv + optind + 1;

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  Clock::time_point start = Clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    if (chdir(dir) != 0) _exit(126);
    execvp(command[0], command);
    _exit(127);
  }

  long screen = WaitForScreen(master, pid, marker, quietMs, start);
  std::printf("screen %ld\n", screen);
  bool exited = false, stuck = screen < 0;
  int code = 0;
  for (const StepArg& step : steps) {
    if (stuck) break;
    if (step.Kind == 's') {
      Type(master, step.Keys);
      stuck = WaitForScreen(master, pid, "", quietMs, Clock::now()) < 0;
      if (stuck) std::printf("no screen after %s\n", step.Keys.c_str());
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    if (step.Kind == 'x') std::printf("peak-kb %ld\n", PeakKb(pid));
    Clock::time_point typed = Clock::now();
    Type(master, step.Keys);
    if (step.Kind == 't') {
      long took = WaitForScreen(master, pid, "", quietMs, typed);
      std::printf("%s %ld\n", step.Label.c_str(), took);
      stuck = took < 0;
      continue;
    }
    code = Drain(master, pid);
    std::printf("%s %ld\n", step.Label.c_str(), Micros(typed, Clock::now()));
    exited = true;
  }
  if (stuck) {
    kill(pid, SIGKILL);
    Drain(master, pid);
    std::printf("exit stuck\n");
    return 1;
  }
  if (!exited) {
    std::printf("peak-kb %ld\n", PeakKb(pid));
    Type(master, closing);
    code = Drain(master, pid);
  }
  std::printf("exit %d\n", code);
  return 0;
}
