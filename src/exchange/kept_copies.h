// The data files as a replacement from sheets found them, kept in the
// club's folder under KeptCopyNames (file_names.h) until the next
// replacement, so that a wrong sheet is undone by copying them back. Each
// copy is a file of the user's own (own_file.h) holding exactly the bytes
// the load read (checked against the file's tie), synced with its name
// before the replacement's save begins, so that no crash leaves the club
// replaced without a copy of what it was.
#pragma once

#include <string>

struct KeepFailure {
  const char* Name = nullptr;  // the kept copy's name, or the data file's
  int Code = 0;                // the system's error number; 0: not ours
  bool Changed = false;        // a data file that no longer holds what was read
};

// First checks that no kept name holds anything but a file of ours (a
// foreign one stops it with nothing done); then removes the copies of the
// last replacement, all three, and copies each data file whose keep is set.
// False with failure set.
bool KeepCopies(const bool (&keep)[3], KeepFailure& failure);
