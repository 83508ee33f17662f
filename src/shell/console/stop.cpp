// Ending the program at once.
#include "shell/console/stop.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/console/console.h"

namespace {
StopHook Hook = nullptr;

[[noreturn]] void EndWith(int code) {
  if (Hook) Hook(code);
  std::exit(code);
}

void RestoreTerminal() {
  if (ConsoleBackEnd* backEnd = CurrentBackEnd()) backEnd->Shutdown();
}
}  // namespace

void SetStopHook(StopHook hook) { Hook = hook; }

void RuntimeErrorStop(int code, std::string_view place, std::string_view advice) {
  RestoreTerminal();
  std::string report = "Runtime error " + std::to_string(code) + " at " + std::string(place) + ".\n";
  if (!advice.empty()) report += std::string(advice) + "\n";
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
  EndWith(code);
}

void BreakStop(int exitCode) {
  RestoreTerminal();
  EndWith(exitCode);
}
