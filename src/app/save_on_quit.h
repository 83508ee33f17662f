// What a confirmed Quit does with the changed lists: it saves them, and a
// save that fails never ends the session.
#pragma once

// Saves every changed list, each file on its own. True when everything is
// saved and the program may end; the session journal is then removed. Otherwise the prompt window shows a line
// for each file not saved (its name and the system's reason; files that
// failed alike share a line), then the two ways out, with a beep; every record stays in memory and the files saved
// count as unchanged, so the next confirmed Quit saves what is left; the
// journal stays.
bool SaveOnQuit();
