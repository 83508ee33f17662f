// Ending the program at once: the run-time error stop, the break key, and a
// hang-up or terminate. Each leaves the terminal as it was found before
// anything is printed.
#pragma once

#include <string>
#include <string_view>

// Prints "Runtime error N at PLACE." on standard error after the terminal is
// restored and exits with code N. PLACE names the operation, the file
// actually used and the reason: "open golf.plr (Is a directory)". A
// non-empty advice follows on a line of its own.
[[noreturn]] void RuntimeErrorStop(int code, std::string_view place,
                                   std::string_view advice = {});

// The break key (Ctrl-C, or SIGINT): ends at once, writes no data file,
// exit 130.
[[noreturn]] void BreakStop();
// A hang-up (also the terminal going away) or a terminate signal: the
// changed lists are saved as a confirmed Quit saves them, then the program
// exits with 128 + signo.
[[noreturn]] void HangupStop(int signo);
// The stop a stop signal asks for: SIGINT the break, any other a hang-up.
[[noreturn]] void StopForSignal(int signo);

enum class StopKind { Break, Hangup, Terminate };
// What becomes of the session's unsaved changes at a stop: the spine saves
// them at a hang-up or terminate and leaves them at the break. Called while
// the screen is still up (a terminal that has gone away may not take its
// restoring), it returns the one line for standard error, without its line
// end; empty says nothing (nothing was changed).
using UnsavedChangesHook = std::string (*)(StopKind kind);
void SetUnsavedChangesHook(UnsavedChangesHook hook);

// Tests replace the exit with their own (which must not return either).
using StopHook = void (*)(int code);
void SetStopHook(StopHook hook);
