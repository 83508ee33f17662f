// One data file as the program holds it from loading to the end of the run:
// the file actually used (a link followed to its target) and a descriptor
// open for reading and writing (a copy in place goes through it, and it
// carries the file's lock once a save renamed a new file in; for reading
// only in a read-only view, read_only.h).
#pragma once

#include <string>

#include "store/files/store_failure.h"

struct HeldFile {
  const char* Name = nullptr;  // as the user knows it: "golf.plr"
  std::string Path;            // the file actually used; empty until opened
  int Fd = -1;                 // -1 while the file does not exist
};

// Opens the regular file Name leads to, if there is one (Fd stays -1 when
// it is missing), following links as the kernel does and, in a shared
// sticky folder, only links the kernel's protection would follow
// (link_target.h). A directory, FIFO, device or socket
// in its place, or a failed open, is a failure (noting whether the file could
// have been opened for reading). Nothing is created, nothing changed, and
// opening never waits.
bool OpenExisting(HeldFile& file, StoreFailure& failure);
// Creates the missing file empty, exclusively (REQUIRES: OpenExisting; not
// in a read-only view).
bool CreateMissing(HeldFile& file, StoreFailure& failure);
// Lets go of the descriptors; the file is opened afresh next time.
void ReleaseHeld(HeldFile& file);
