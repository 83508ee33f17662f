// Signal handlers for the terminal back end.
#include "shell/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace {
volatile sig_atomic_t StopSignal = 0;
int TerminalFd = -1;
struct termios SavedModes;
bool ModesSaved = false;
char CrashBytes[256];
volatile sig_atomic_t CrashLength = 0;
int WakeFds[2] = {-1, -1};

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void OnStop(int signo) {
  if (StopSignal == 0) StopSignal = signo;
  if (WakeFds[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(WakeFds[1], &byte, 1);
    (void)ignored;
  }
}

// Only async-signal-safe calls: tcsetattr, write, raise.
void OnCrash(int signo) {
  if (ModesSaved) tcsetattr(TerminalFd, TCSANOW, &SavedModes);
  std::size_t done = 0, length = static_cast<std::size_t>(CrashLength);
  while (done < length) {
    ssize_t n = write(STDOUT_FILENO, CrashBytes + done, length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // SA_RESETHAND has put back the default action: the signal, pending until
  // this handler returns, ends the process as it would have.
  raise(signo);
}
}  // namespace

void InstallSignalHandlers(int fd) {
  TerminalFd = fd;
  ModesSaved = tcgetattr(fd, &SavedModes) == 0;
  if (WakeFds[0] < 0 && pipe2(WakeFds, O_NONBLOCK | O_CLOEXEC) != 0) WakeFds[0] = WakeFds[1] = -1;

  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = 0;  // no SA_RESTART: the key read must return
  for (int signo : StopSignals) sigaction(signo, &stop, nullptr);

  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int signo : CrashSignals) sigaction(signo, &crash, nullptr);
}

void SetCrashRestoreSequence(std::string_view bytes) {
  std::size_t length = bytes.size() < sizeof CrashBytes ? bytes.size() : sizeof CrashBytes - 1;
  CrashLength = 0;
  std::memcpy(CrashBytes, bytes.data(), length);
  CrashLength = static_cast<sig_atomic_t>(length);
}

int PendingStopSignal() { return StopSignal; }

int StopSignalFd() { return WakeFds[0]; }

void RestoreSavedModes() {
  if (ModesSaved) tcsetattr(TerminalFd, TCSANOW, &SavedModes);
}
