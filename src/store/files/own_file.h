// The files the program reads back, applies or removes beside the data
// files (a journal, an image of a save) are taken only when they are its
// own: a regular file owned by the effective user, of one name, that group
// and others may not write. In a folder others may write (a shared sticky
// folder) anyone can put a file at those names; anything that is not ours
// is never opened for what it holds, applied, followed or removed. The
// checks are made on the open file (fstat), not on the name alone.
#pragma once

#include <string>

enum class OwnFile {
  Opened,   // ours, opened
  Missing,  // no file at that name
  Foreign,  // something else is there: left alone
};

// Opens path with flags (O_RDONLY or O_RDWR) when it is ours. It never
// follows a link, never blocks, and never opens a FIFO, device or socket.
OwnFile OpenOwnFile(const std::string& path, int flags, int& fd);
// Removes path when it is ours; a foreign file stays.
OwnFile RemoveOwnFile(const std::string& path);
// Creates path, which must not exist, as a file of ours (mode 0600), never
// through a link. -1 with errno set.
int CreateOwnFile(const std::string& path);
// A folder of ours that no one else may write: made as needed (mode 0700,
// the parents too), as the state folder is. False with errno set.
bool MakeOwnFolder(const std::string& path);
