// Suspending to the shell.
#include "shell/terminal/suspend.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {
// Turns SIGTSTP into a flag and a byte in a pipe, which TakeSuspendRequest clears on the main path
// before StopForShell does the actual stop.
volatile sig_atomic_t SuspendSignal = 0;
int WakeFds[2] = {-1, -1};

void OnSuspend(int) {
  SuspendSignal = 1;
  if (WakeFds[1] >= 0) {
    char byte = 1;
    // A full pipe drops the byte instead of blocking the handler; it is readable already.
    ssize_t ignored = write(WakeFds[1], &byte, 1);
    (void)ignored;
  }
}

void Handle(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait for a key must return
  sigaction(SIGTSTP, &action, nullptr);
}
}  // namespace

void InstallSuspendHandler() {
  if (WakeFds[0] < 0 && pipe2(WakeFds, O_NONBLOCK | O_CLOEXEC) != 0) WakeFds[0] = WakeFds[1] = -1;
  Handle(OnSuspend);
}

bool TakeSuspendRequest() {
  if (SuspendSignal == 0) return false;
  // Cleared before the pipe is drained: a signal landing in between sets it again, so the next
  // call reports it even if its byte is drained here.
  SuspendSignal = 0;
  char drained[64];
  while (WakeFds[0] >= 0 && read(WakeFds[0], drained, sizeof drained) > 0) {
  }
  return true;
}

int SuspendSignalFd() { return WakeFds[0]; }

void StopForShell() {
  Handle(SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  // Were SIGTSTP blocked, raise would only leave it pending and the process would run on.
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT
  Handle(OnSuspend);
}
