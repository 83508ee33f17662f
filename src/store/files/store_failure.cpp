// Filling in a store failure.
#include "store/files/store_failure.h"

#include <cstring>
#include <new>

bool SetStoreFailure(StoreFailure& failure, int code, const char* operation,
                     const std::string& path, const char* reason) {
  failure.Code = code;
  // Where memory has run out, as in a load that stops with 203, the place
  // is the operation alone: a text that short takes no memory.
  try {
    failure.Place = std::string(operation) + " " + path + " (" +
                    (reason != nullptr ? reason : std::strerror(code)) + ")";
  } catch (const std::bad_alloc&) {
    failure.Place = operation;
  }
  return false;
}
