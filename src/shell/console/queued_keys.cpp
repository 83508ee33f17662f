// The test back end.
#include "shell/console/queued_keys.h"

#include "shell/console/waiting_work.h"

int QueuedKeys::ReadKey() {
  // As a terminal does when no key has come yet; the queue stands for keys
  // typed after the screen was shown.
  RunWaitingWork();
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
