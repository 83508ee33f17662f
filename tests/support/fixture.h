// The common test fixture, with the program-wide state every test reads:
// clean program state, a blank console in the queued-keys back end, and
// helpers to build lists and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/state.h"
#include "shell/console/console.h"
#include "shell/console/queued_keys.h"
#include "shell/keyboard.h"
#include "store/lists/lists.h"
#include "store/lists/records.h"
#include "windows/list_windows.h"

struct ConsoleTest : ::testing::Test {
  QueuedKeys Keys;

  void SetUp() override;
  void TearDown() override;
  long LiveAtStart = 0;  // records alive after SetUp

  // The screen as a user sees it, laid out like the program's start-up
  // (frame, prompt window current), without loading any file.
  void DrawStartScreen();

  // Row text (1-based screen row), 80 columns, code page 437 bytes.
  static std::string Row(int row);
  // Row text of the prompt window's row (1 to 4), 77 columns.
  static std::string PromptRow(int row);
  // Columns [first, first+width) of a screen row.
  static std::string RowSpan(int row, int first, int width);
  static std::uint8_t AttrAt(int column, int row);
};

// A fresh temporary directory made the working directory for the test's
// lifetime, and removed with its files afterwards.
struct TempWorkDirectory {
  TempWorkDirectory();
  ~TempWorkDirectory();
  TempWorkDirectory(const TempWorkDirectory&) = delete;
  TempWorkDirectory& operator=(const TempWorkDirectory&) = delete;
  std::string Path;
  std::string Previous;
};

// Link records into the program-wide lists, counting them as the loader does.
PlayerRec* AddTestPlayer(std::string_view first, std::string_view last);
CourseRec* AddTestCourse(std::string_view name, double rating);
GameRec* AddTestGame(std::string_view first, std::string_view last, std::string_view course,
                     int month, int day, int year, int score, double differential,
                     int hcpStatus = 0, int handicap = 0);
