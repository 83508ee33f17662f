// Work the program can do while the user reads the screen and types, such
// as readying memory a command is about to need: a back end runs it once,
// after it has shown the screen and found no key waiting, just before it
// would wait for one. Keys typed meanwhile wait for it in the terminal.
// Only for work that shows nothing and that the program would otherwise do
// itself when it needs it: work still pending when a key is already there
// is run at a later wait, or never.
#pragma once

using WaitingWork = void (*)();

// Replaces the pending work; nullptr drops it.
void DoWhileWaiting(WaitingWork work);
// For back ends: runs the pending work, if any, and drops it; true when
// there was work to run. Work that runs out of memory is simply dropped.
bool RunWaitingWork();
