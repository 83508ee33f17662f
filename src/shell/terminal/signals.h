// Stops and crashes on a terminal. The stop signals (SIGINT, SIGTERM,
// SIGHUP) only set a flag, so the blocked key read returns and the main path
// ends the program (saving first at a hang-up or terminate); a crash restores the terminal's modes and dies of the
// same signal. Nothing here calls curses.
#pragma once

#include <string_view>

// Saves the modes of the terminal on fd (as found at start) and installs the
// handlers. REQUIRES: before curses starts, so curses keeps its hands off
// SIGINT and SIGTERM.
void InstallSignalHandlers(int fd);

// The bytes the crash handler writes to the terminal after restoring its
// modes (leave the alternate screen, keypad mode off, cursor shown). At
// most 255 bytes are kept.
void SetCrashRestoreSequence(std::string_view bytes);

// The stop signal that has arrived, or 0.
int PendingStopSignal();
// Becomes readable when a stop signal arrives, so a wait for the terminal
// can wait for both (closes the gap between a check and a blocking read).
int StopSignalFd();

// Puts back the modes saved by InstallSignalHandlers (a no-op before).
void RestoreSavedModes();
