// The whole screen of a fixed club, cell by cell, against the reference
// picture kept in golden/ (the README's picture is the same screen). With
// PARVANTA_UPDATE_GOLDEN=1 the test writes the picture it sees instead, for
// a deliberate change of the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "data_files.h"
#include "session_fixture.h"

namespace {
using namespace data_files;

std::string GoldenPath(const char* name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/golden/" + name;
}

// Two players, two courses and six games: one of John Smith's, then five of
// Ann Lee's on one day, the fifth of which gets her first handicap.
void WriteClub(const std::string& dir) {
  WriteDataFile(dir, "golf.plr", PlayerBytes("Ann", "Lee") + PlayerBytes("John", "Smith"));
  WriteDataFile(dir, "golf.crs", CourseBytes("Oak", 71.5) + CourseBytes("Pine Valley", 72.3));
  std::string games = GameBytes({"John", "Smith", "Pine Valley", 5, 3, 2026, 95, 0, 22.7, 0});
  for (int score : {85, 88, 90, 84, 87})
    games += GameBytes({"Ann", "Lee", "Oak", 5, 10, 2026, score, 0, score - 71.5, 0});
  WriteDataFile(dir, "golf.gam", games);
}

// The screen as text rows, then the same rows with every high-intensity
// glyph marked '#' (bold, or the bright white of a colour terminal) and
// every other glyph '.': blanks show no intensity and read as blanks.
std::string Picture(const Session& session) {
  std::string text, marks;
  for (int row = 1; row <= 25; ++row) {
    text += RowText(session, row) + "\n";
    for (int column = 1; column <= 80; ++column) {
      ScreenCell cell = CellAt(session, column, row);
      marks += cell.Ch == U' ' ? ' ' : (cell.Bold || cell.Foreground == 15 ? '#' : '.');
    }
    marks += "\n";
  }
  return text + "\n" + marks;
}

TEST_F(SessionTest, UpdatedClubMatchesTheReferencePicture) {
  WriteClub(Dir);
  ASSERT_TRUE(StartProgram());
  // The game window one row down, then the player window active again.
  PressKey(Program, VTERM_KEY_RIGHT);
  PressKey(Program, VTERM_KEY_RIGHT);
  PressKey(Program, VTERM_KEY_DOWN);
  PressKey(Program, VTERM_KEY_RIGHT);
  ASSERT_TRUE(WaitForText(Program, "Player window"));
  TypeText(Program, "ha\r");
  ASSERT_TRUE(WaitForText(Program, "Wait ..."));
  ASSERT_TRUE(WaitForQuiet(Program));
  std::string seen = Picture(Program);

  if (std::getenv("PARVANTA_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(GoldenPath("updated_club.txt")) << seen;
    GTEST_SKIP() << "wrote " << GoldenPath("updated_club.txt");
  }
  std::ifstream in(GoldenPath("updated_club.txt"));
  ASSERT_TRUE(in) << "no reference picture";
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(seen, golden.str());
  int column = 0, row = 0;
  CursorAt(Program, column, row);
  EXPECT_EQ(column, 5);  // after ">  " on the prompt window's last row
  EXPECT_EQ(row, 13);
  EXPECT_EQ(Program.Bells, 0);
}
}  // namespace
