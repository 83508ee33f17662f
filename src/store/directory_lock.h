// One Parvanta per directory: a lock on the current directory that dies with
// the process and leaves no file behind.
#pragma once

#include <string>

// True when this process now holds the lock; otherwise message says why
// (naming the other process where it can be told).
bool LockDataDirectory(std::string& message);
