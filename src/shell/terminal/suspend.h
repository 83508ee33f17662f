// Handing the terminal back to the shell: Ctrl-Z (a byte in raw mode) and a
// SIGTSTP from outside stop the program as the signal's default action
// would, and `fg` carries on where it was. The handler only notes the
// signal; the key read, on the main path, does the stopping.
#pragma once

// Installs the handler of SIGTSTP. REQUIRES: before curses starts, so that
// curses installs no handler of its own.
void InstallSuspendHandler();

// True when a SIGTSTP has arrived since the last call (several count as one).
bool TakeSuspendRequest();
// Becomes readable when a SIGTSTP arrives, so a wait for the terminal can
// wait for it too.
int SuspendSignalFd();

// Stops the process with SIGTSTP's default action and returns once it is
// continued (at once where nobody could continue it: a process group that
// no shell controls ignores the stop). REQUIRES: the terminal handed back.
void StopForShell();
