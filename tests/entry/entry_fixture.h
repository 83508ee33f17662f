// The dialogue fixture of the entry tests: the start-up screen with the list
// windows placed, and the prompt window read as trimmed lines.
#pragma once

#include <string>
#include <vector>

#include "support/fixture.h"

struct EntryTest : ConsoleTest {
  void SetUp() override;

  // Places and draws the three list windows as start-up does; call after
  // building the lists.
  static void ShowLists();
  // The n prompt-window rows just above the cursor's row (at most 3, as the
  // window has 4 rows), trailing blanks removed: what a dialogue wrote last.
  static std::vector<std::string> PromptTail(int n);
  // The cursor's row of the prompt window, trailing blanks removed.
  static std::string CursorLine();
};

std::string TrimRight(std::string text);
