// Loading and saving the three data files golf.plr, golf.crs and golf.gam.
// Failures come back as values; the caller decides whether to stop or to
// carry on. Nothing here ends the process. A start goes through
// club_folder.h, which opens, mends and loads the files in one step.
#pragma once

#include <string>
#include <string_view>

#include "store/files/held_file.h"
#include "store/files/journal_format.h"
#include "store/files/save_lists.h"
#include "store/files/store_failure.h"

// Receives a message for the user, such as a missing file's.
using LoadNote = void (*)(std::string_view message);

// Opens the three files as they are (links followed, only regular files
// taken; in a read-only view for reading only), creating nothing. False
// with failure set at the first that cannot be used.
bool OpenDataFiles(StoreFailure& failure);
// Reads the three opened files into the empty lists, their ties taken from
// the very bytes read (LoadedTies). A missing file is created empty, its
// message passed to note; in a read-only view, or with a null note, it is
// left missing, an empty list (a save creates it), so that a run which
// saves nothing writes nothing. False with failure set when a file cannot
// be read; the files after it are not tried. Changed flags stay false.
bool ReadDataFiles(StoreFailure& failure, LoadNote note);
// OpenDataFiles and ReadDataFiles together.
bool LoadDataFiles(StoreFailure& failure, LoadNote note);

// The files held since they were opened (0, 1, 2: golf.plr, golf.crs,
// golf.gam), until the next load or the end of the process.
HeldFile& HeldDataFile(int file);
// Lets go of the files held since loading (a fresh start in tests).
void ReleaseDataFiles();

// The file actually used for golf.plr, golf.crs or golf.gam (0, 1, 2): a
// link followed to its target once loaded, else the name itself.
const std::string& DataFileUsed(int file);

// The length and CRC-32 of each file as it was read at load, and after a
// save as saved: what a journal's header ties.
const JournalHeaderRec& LoadedTies();

// Saves each file whose list changed, all in one save (save_lists.h):
// either every changed file is saved, or none is and report says why. A
// list saved clears its changed flag. Unchanged files are not touched. A
// read-only view writes nothing and is true.
bool SaveDataFiles(SaveReport& report);
