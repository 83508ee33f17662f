// Loading and saving the three data files golf.plr, golf.crs and golf.gam.
// Failures come back as values; the caller decides whether to stop or to
// carry on. Nothing here ends the process.
#pragma once

#include <string>
#include <string_view>

#include "store/files/store_failure.h"

// Receives a message for the user, such as a missing file's.
using LoadNote = void (*)(std::string_view message);

// Reads the three files into the empty lists (a missing file is created
// empty, its message passed to note; in a read-only view it is only
// noted, an empty list). All three are opened and checked
// before any is created: anything but a regular file, or a failed open,
// fails with nothing created or changed. False with failure set when a file
// cannot be read; the files after it are not tried. Changed flags stay
// false. The files stay open until the next load or the end of the process.
// A null note leaves a missing file missing, its list empty (a save creates
// it), so that a run which saves nothing writes nothing.
bool LoadDataFiles(StoreFailure& failure, LoadNote note);

// Lets go of the files held since loading (a fresh start in tests).
void ReleaseDataFiles();

// The file actually used for golf.plr, golf.crs or golf.gam (0, 1, 2): a
// link followed to its target once loaded, else the name itself.
const std::string& DataFileUsed(int file);

// A changed file that could not be saved.
struct SaveFailure {
  const char* File = nullptr;  // "golf.gam"
  int Code = 0;                // the system's error number
  bool Incomplete = false;     // rewritten in place and cut short
};

struct SaveReport {
  int Count = 0;  // files not saved
  SaveFailure Failed[3];
};

// Saves each file whose list changed, each on its own: a failure with one
// never stops the others from being tried. A file saved clears its list's
// changed flag; one not saved keeps its old image on disk (or, rewritten in
// place and cut short, is reported incomplete) and its flag, so a later
// save writes it whole. Unchanged files are not touched. True when every
// changed file was saved. A read-only view writes nothing and is true.
bool SaveDataFiles(SaveReport& report);
