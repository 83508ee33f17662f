// PENDING: the directory lock.
#include "store/directory_lock.h"
bool LockDataDirectory(std::string&) { return true; }
