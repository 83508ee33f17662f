// Times one run of a full-screen program on a pseudo-terminal of 80x25,
// driven directly (forkpty), in the directory given. A screen counts as
// drawn at the last byte before a quiet spell (QUIET-MS, 40 by default).
//
// By default it prints "first-screen-us key-us peak-kb exit-code": the time
// from the start to the first full screen (once MARKER has been seen), the
// peak resident memory then, and with -t the time from typing KEYS-TIMED
// (after SETUP-KEYS were typed and answered) to the screen they bring; then
// the closing keys (-k, "qy" by default) are typed and the program waited for.
// With -a the closing keys are typed ahead at the start instead, and it
// prints "whole-run-us exit-code": start to exit, no quiet spell in it.
// Keys are given as bytes; the shell's printf makes escapes.
// Usage: pty_clock [-a] [-m MARKER] [-s SETUP-KEYS] [-t KEYS-TIMED] [-k KEYS]
//                  [-q QUIET-MS] DIR PROGRAM [ARG...]
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {
using Clock = std::chrono::steady_clock;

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

// Reads output until marker has been seen and a quiet spell has followed;
// the time of the last byte read (from when nothing came at all).
Clock::time_point WaitForScreen(int master, const std::string& marker, int quietMs,
                                Clock::time_point from) {
  char buffer[65536];
  std::string seen;
  Clock::time_point last = from;
  bool marked = marker.empty(), any = false;
  for (;;) {
    pollfd in{master, POLLIN, 0};
    int ready = poll(&in, 1, marked && any ? quietMs : marker.empty() ? 5000 : 20000);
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
  return last;
}

// Reads the terminal until the program has gone and reaps it; its exit code.
int Drain(int master, pid_t pid) {
  char buffer[65536];
  for (;;) {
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

int Usage() {
  std::fprintf(stderr,
               "usage: pty_clock [-a] [-m MARKER] [-s SETUP-KEYS] [-t KEYS-TIMED] [-k KEYS]\n"
               "                 [-q QUIET-MS] DIR PROGRAM [ARG...]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string marker, setup, timed, keys = "qy";
  int quietMs = 40;
  bool ahead = false;
  int opt;
  while ((opt = getopt(argc, argv, "+am:s:t:k:q:")) != -1) {
    switch (opt) {
      case 'a':
        ahead = true;
        break;
      case 'm':
        marker = optarg;
        break;
      case 's':
        setup = optarg;
        break;
      case 't':
        timed = optarg;
        break;
      case 'k':
        keys = optarg;
        break;
      case 'q':
        quietMs = std::atoi(optarg);
        break;
      default:
        return Usage();
    }
  }
  if (argc - optind < 2) return Usage();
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

  if (ahead) {
    Type(master, keys);
    int code = Drain(master, pid);
    std::printf("%ld %d\n", Micros(start, Clock::now()), code);
    return 0;
  }

  long firstScreen = Micros(start, WaitForScreen(master, marker, quietMs, start));
  long peak = PeakKb(pid);
  long key = -1;
  if (!setup.empty()) {
    Type(master, setup);
    WaitForScreen(master, "", quietMs, Clock::now());
  }
  if (!timed.empty()) {
    Clock::time_point typed = Clock::now();
    Type(master, timed);
    key = Micros(typed, WaitForScreen(master, "", quietMs, typed));
  }
  Type(master, keys);
  int code = Drain(master, pid);
  std::printf("%ld %ld %ld %d\n", firstScreen, key, peak, code);
  return 0;
}
