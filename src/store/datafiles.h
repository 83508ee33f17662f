// Loading and saving the three data files golf.plr, golf.crs and golf.gam.
// Failures come back as values; the caller decides whether to stop.
#pragma once

#include <string>
#include <string_view>

// What failed: the run-time error number and its place, the operation and
// the file ("open golf.plr").
struct StoreFailure {
  int Code = 0;  // 0: nothing failed
  std::string Place;
};

// Receives a message for the user, such as a missing file's.
using LoadNote = void (*)(std::string_view message);

// Reads the three files into the empty lists (a missing file is created
// empty, its message passed to note). False with failure set when a file
// cannot be read; the files after it are not tried. Changed flags stay false.
bool LoadDataFiles(StoreFailure& failure, LoadNote note);
// Rewrites each file whose list changed, crash-safe; the others are not
// touched. False with failure set at the first file that fails.
bool SaveDataFiles(StoreFailure& failure);
