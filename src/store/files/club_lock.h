// One Parvanta per set of data files: a write lock on each data file, taken
// through a descriptor opened for writing, so that only a user who may
// write the files can take it. It is on the file itself, whatever name or
// link reaches it, so two folders that share files through links are one
// club; it dies with the process and leaves nothing on disk. Its
// descriptors are held until the process ends.
//
// A reader's read lock on a file is never a session's: it keeps no session
// out (and, while it is held, that file's lock cannot keep a second one
// out either).
#pragma once

#include <string>

// True when this process now holds the locks of the data files there are;
// otherwise message says why (naming the other process where it can be
// told). A file that is missing or cannot be opened for writing is left to
// the loading to report. Taken again after a start replaces files, it locks
// the files now at the names.
bool LockClubFiles(std::string& message);
// The process that holds a session's lock on one of the data files: its
// number, -1 when the lock is held but the process cannot be told, 0 when
// none is held. Takes no lock.
long DataDirectoryHolder();
// Locks a data file this process has just made (created at start, or the
// new image of a save), which the locks taken at start do not cover.
void LockNewDataFile(int fd);
// Lets go of every lock (tests).
void ReleaseClubLocks();
