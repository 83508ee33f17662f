// The dialogue fixture of the entry tests.
#include "entry/entry_fixture.h"

#include "shell/console/console.h"
#include "windows/scrolling.h"

// Prepares the console with the start screen and reads the prompt window back as text, counting
// rows from the cursor so that tests need no fixed positions.
void EntryTest::SetUp() {
  ConsoleTest::SetUp();
  DrawStartScreen();
}

void EntryTest::ShowLists() { FillWindows(); }

std::vector<std::string> EntryTest::PromptTail(int n) {
  std::vector<std::string> lines;
  int cursorRow = CursorRow();
  for (int row = cursorRow - n; row < cursorRow; ++row)
    lines.push_back(row >= 1 ? TrimRight(PromptRow(row)) : "<above the window>");
  return lines;
}

std::string EntryTest::CursorLine() { return TrimRight(PromptRow(CursorRow())); }

std::string TrimRight(std::string text) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
