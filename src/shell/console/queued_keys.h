// The test back end: keys come from a queue and bells are counted. When the
// queue runs dry it answers Esc, which ends every dialogue, and counts the
// reads past the end so a test can tell a dialogue that never stops.
#pragma once

#include <deque>
#include <string_view>

#include "shell/console/console.h"

struct QueuedKeys : ConsoleBackEnd {
  std::deque<int> Keys;
  int Bells = 0;
  int ReadsPastEnd = 0;

  int ReadKey() override;
  void Bell() override { ++Bells; }

  // Queues each character of text as a key ("\r" for Enter, "\x1b" for Esc).
  void Type(std::string_view text);
  // Queues one extended key by its scan code.
  void Extended(int scanCode) { Keys.push_back(ExtendedKey + scanCode); }
  bool Empty() const { return Keys.empty(); }
};
