// The test back end.
#include "shell/console/queued_keys.h"

// Hands keys out in the order queued; the unsigned char step keeps bytes 128-255 positive.
int QueuedKeys::ReadKey() {
  if (Keys.empty()) {
    ++ReadsPastEnd;
    return 27;
  }
  int key = Keys.front();
  Keys.pop_front();
  return key;
}

void QueuedKeys::Type(std::string_view text) {
  for (char ch : text) Keys.push_back(static_cast<unsigned char>(ch));
}
