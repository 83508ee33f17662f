// Ending the program at once: the run-time error stop and the break key.
// Both leave the terminal as it was found before anything is printed.
#pragma once

#include <string_view>

// Prints "Runtime error N at PLACE." on standard error after the terminal is
// restored and exits with code N. PLACE names the operation, the file
// actually used and the reason: "open golf.plr (Is a directory)". A
// non-empty advice follows on a line of its own.
[[noreturn]] void RuntimeErrorStop(int code, std::string_view place,
                                   std::string_view advice = {});

// Ends without saving (Ctrl-C, SIGTERM, SIGHUP) with the given exit code.
[[noreturn]] void BreakStop(int exitCode);

// Tests replace the exit with their own (which must not return either).
using StopHook = void (*)(int code);
void SetStopHook(StopHook hook);
