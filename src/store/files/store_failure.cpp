// Filling in a store failure.
#include "store/files/store_failure.h"

#include <cstring>

bool SetStoreFailure(StoreFailure& failure, int code, const char* operation,
                     const std::string& path, const char* reason) {
  failure.Code = code;
  failure.Place = std::string(operation) + " " + path + " (" +
                  (reason != nullptr ? reason : std::strerror(code)) + ")";
  return false;
}
