// How the store reports a failure to its caller: the run-time error number
// and the place, which names the operation, the file actually used and the
// reason ("open golf.plr (Is a directory)"). Only the shell decides to stop.
#pragma once

#include <string>

struct StoreFailure {
  int Code = 0;  // 0: nothing failed
  std::string Place;
  // The files could still be looked at: the one that failed can be read
  // though not written, or a missing one could not be created.
  bool ViewableReadOnly = false;
};

// Sets failure to code at "operation path (reason)"; reason defaults to the
// system's text for code. Always false, so a caller can return it.
bool SetStoreFailure(StoreFailure& failure, int code, const char* operation,
                     const std::string& path, const char* reason = nullptr);
