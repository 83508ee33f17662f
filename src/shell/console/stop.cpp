// Ending the program at once.
#include "shell/console/stop.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/console/console.h"

namespace {
StopHook Hook = nullptr;
UnsavedChangesHook Unsaved = nullptr;

[[noreturn]] void EndWith(int code) {
  if (Hook) Hook(code);
  std::exit(code);
}

void RestoreTerminal() {
  if (ConsoleBackEnd* backEnd = CurrentBackEnd()) backEnd->Shutdown();
}

// The changes are dealt with before the terminal is restored: restoring a
// terminal that has gone away might never finish, and the save must not
// wait for it.
[[noreturn]] void EndAfterChanges(StopKind kind, int code) {
  std::string line = Unsaved != nullptr ? Unsaved(kind) : std::string();
  RestoreTerminal();
  if (!line.empty()) {
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
  EndWith(code);
}
}  // namespace

void SetStopHook(StopHook hook) { Hook = hook; }

void SetUnsavedChangesHook(UnsavedChangesHook hook) { Unsaved = hook; }

void RuntimeErrorStop(int code, std::string_view place, std::string_view advice) {
  RestoreTerminal();
  std::string report = "Runtime error " + std::to_string(code) + " at " + std::string(place) + ".\n";
  if (!advice.empty()) report += std::string(advice) + "\n";
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  EndWith(code);
}

void BreakStop() { EndAfterChanges(StopKind::Break, 128 + SIGINT); }

void HangupStop(int signo) {
  EndAfterChanges(signo == SIGTERM ? StopKind::Terminate : StopKind::Hangup, 128 + signo);
}

void StopForSignal(int signo) {
  if (signo == SIGINT) BreakStop();
  HangupStop(signo);
}
