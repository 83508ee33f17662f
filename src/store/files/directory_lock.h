// One Parvanta per set of data files: a lock on the current directory and on
// each data file (so two directories that reach the same files through links
// are one set), that dies with the process and leaves no file behind.
#pragma once

#include <string>

// True when this process now holds the locks; otherwise message says why
// (naming the other process where it can be told).
bool LockDataDirectory(std::string& message);
// The process that holds a session's lock on the current directory or one
// of its data files, or 0 when none does. Looks the locks up without taking
// one, so a session starting meanwhile is never refused because of it.
long DataDirectoryHolder();
// Locks a data file this process has just made (created at start, or the
// new image of a save), which the locks taken at start do not cover.
void LockNewDataFile(int fd);
