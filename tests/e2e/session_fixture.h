// The fixture of the whole-session tests: a fresh working directory per
// test (with the three data files present but empty, so start-up writes no
// file messages), one Session, and checks of the fixed screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "harness.h"

struct SessionTest : ::testing::Test {
  std::string Dir;
  Session Program;

  void SetUp() override;
  void TearDown() override;

  // Starts the program in Dir and waits for the first prompt (false when the
  // prompt does not come).
  bool StartProgram(SessionOptions options = {});
  // Presses one key and waits until its bell has rung.
  bool TypeAndBeep(char32_t ch);
};

// Cells of the frame, the headings, the label and the command bar that
// differ from the fixed screen, as "column,row: got X want Y" lines (empty
// when the screen is intact). ascii: the ASCII frame is expected instead.
// colours: also check the intensities as the terminal shows them (white is
// bold, grey plain) and that no colour is painted.
std::string FrameDifferences(const Session& session, bool ascii = false, bool colours = true);
