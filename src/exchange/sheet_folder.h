// The three sheets of export --all (players.csv, courses.csv, games.csv,
// file_names.h) written into a folder of the user's. A name may be free or
// hold a regular file of the user's own, which the sheet replaces; a link,
// a folder or another user's file there stops the export before anything is
// written, so that no link is ever followed and nothing of anyone else's is
// replaced. Each sheet goes whole into a new file beside its name, synced,
// and is renamed over the name once all three are written: a sheet is old
// or new, never part of each. A sheet that replaces a file keeps that
// file's mode; a new one gets the mode of any new file (0666 less the
// umask).
#pragma once

#include <string>

struct SheetFailure {
  std::string Path;  // the folder or the file, as the folder was given
  int Code = 0;      // the system's error number; 0: a name not ours to replace
  int InPlace = 0;   // sheets renamed into place before the failure
};

// The path of a sheet in folder.
std::string SheetPath(const std::string& folder, int list);

// Writes sheets[list] as SheetNames[list] into folder, which must exist.
// False with failure set; InPlace is 0 unless a rename failed after others
// were made (the folder's own sync failing is said with InPlace 3).
bool WriteSheets(const std::string& folder, const std::string (&sheets)[3], SheetFailure& failure);
