// One data file as the program holds it from loading to the end of the run:
// the file actually used (a link followed to its target), a descriptor open
// for reading and writing (an in-place rewrite goes through it; for reading
// only in a read-only view, read_only.h), and its
// directory's descriptor (a rename there is synced through it, so syncing
// needs no read permission later).
#pragma once

#include <string>

#include "store/files/store_failure.h"

struct HeldFile {
  const char* Name = nullptr;  // as the user knows it: "golf.plr"
  std::string Path;            // the file actually used; empty until opened
  int Fd = -1;                 // -1 while the file does not exist
  int DirFd = -1;              // Path's directory; -1 when it cannot be read
};

// Follows Name's links and opens the regular file at their end, if there is
// one (Fd stays -1 when it is missing). A directory, FIFO, device or socket
// in its place, or a failed open, is a failure (noting whether the file could
// have been opened for reading). Nothing is created, nothing changed, and
// opening never waits.
bool OpenExisting(HeldFile& file, StoreFailure& failure);
// Creates the missing file empty, exclusively (REQUIRES: OpenExisting; not
// in a read-only view).
bool CreateMissing(HeldFile& file, StoreFailure& failure);
// Lets go of the descriptors; the file is opened afresh next time.
void ReleaseHeld(HeldFile& file);
