// What a confirmed Quit does with the changed lists: it saves them, and a
// save that fails never ends the session.
#pragma once

#include <string>

#include "store/files/save_lists.h"

// Saves every changed list in one save. True when everything is saved and
// the program may end (the journal is then removed). Otherwise nothing was
// replaced: the prompt window shows a line naming the files not saved and
// the system's reason, the room the save needs when a disk is full, then
// the two ways out, with a beep; every record and the journal stay, so the
// next confirmed Quit saves again.
bool SaveOnQuit();

// What a save could not do: the files not saved and why, and the room it
// needs. lines: each a line of its own ("golf.plr and golf.gam not saved: No
// space left on device"), else parts of one sentence ("golf.plr not saved
// (No space left on device); the save ...").
std::string NotSavedText(const SaveReport& report, bool lines);

// After a save that was made but could not put every file in place (the
// next start finishes it), the line for standard error once the terminal
// is given back; empty otherwise.
const std::string& UnfinishedSaveNote();
// That line for report, or empty when everything is in place.
std::string UnfinishedText(const SaveReport& report);
