// What becomes of the session's unsaved changes when it ends outside the
// screen: a hang-up or terminate saves them as a confirmed Quit would, the
// break key leaves them. The one line on standard error that says so.
#pragma once

#include <string>

#include "shell/console/stop.h"

// The stop's unsaved-changes hook (stop.h), installed by InitState. With no
// list changed it saves nothing and says nothing. At a hang-up or terminate
// it saves the changed lists in one save and names the files saved, or
// those not saved with the system's reason (their changes then wait in the
// journal); at the break it says that the changes were not saved and will
// be offered at the next start (or, with no journal kept, are lost).
std::string SaveOnStop(StopKind kind);
