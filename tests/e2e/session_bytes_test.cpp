// One whole session typed on the real program, and the exact bytes it leaves
// in the three data files: names with zeros after them, little-endian
// integers, zero links and the 6-byte reals worked out by hand.
#include <gtest/gtest.h>

#include "data_files.h"
#include "record_bytes.h"
#include "session_fixture.h"

namespace {
using namespace record_bytes;

// 6-byte reals: exponent 129 + e, then the fraction bits below the leading 1,
// low byte first, so the top fraction bits sit in the last byte.
const std::string Rating68 = Bytes({0x87, 0, 0, 0, 0, 0x08});    // 64 x (1 + 1/16)
const std::string Rating71_5 = Bytes({0x87, 0, 0, 0, 0, 0x0F});  // 64 x (1 + 15/128)
const std::string Diff13_5 = Bytes({0x84, 0, 0, 0, 0, 0x58});    // 8 x (1 + 1/2 + 1/8 + 1/16)
const std::string Diff22 = Bytes({0x85, 0, 0, 0, 0, 0x30});      // 16 x (1 + 1/4 + 1/8)
const std::string Links(8, '\0');

std::string Player(const char* first, const char* last) {
  return Name13(first) + Name13(last) + std::string(2, '\0') + Links;
}

std::string Course(const char* name, const std::string& rating) { return Name13(name) + rating + Links; }

std::string Game(const char* first, const char* last, const char* course, int month, int day, int year, int score,
                 const std::string& differential) {
  return Name13(first) + Name13(last) + Name13(course) + Int16(month) + Int16(day) + Int16(year) + Int16(score) +
         Int16(0) + differential + std::string(1, '\0') + Links;
}
}  // namespace

TEST_F(SessionTest, ATypedSessionLeavesExactlyTheExpectedBytes) {
  ASSERT_TRUE(StartProgram());
  std::vector<Step> session;
  auto add = [&](const std::vector<Step>& steps) { session.insert(session.end(), steps.begin(), steps.end()); };
  add(PlayerSteps("Ann", "Lee"));
  add(PlayerSteps("Bob", "Hart"));  // sorts first: 1 Bob Hart, 2 Ann Lee
  add(CourseSteps("Oak", "71.5"));
  add(CourseSteps("Elm", "68"));  // 1 Elm, 2 Oak
  add(GameSteps({"5", "3", "90", "2", "2", "85"}));
  add(GameSteps({"6", "10", "1991", "1", "1", "90"}));
  // The same game again, every value repeated with the mark or with 0.
  add(GameSteps({"/", "/", "0", "/", "0", "/"}));
  // Bob Hart goes; his two games stay.
  add({{">  ", "d"},
       {"Delete player, course, game, or none (P/C/G/N):  ", "p"},
       {"Player (number):  ", "1\r"},
       {"Delete Bob Hart.  Is this correct (Y/N)?  ", "y"},
       {">  ", "q"},
       {"Quit (Y/N)?  ", "y"}});
  ASSERT_TRUE(Type(Program, session));
  ASSERT_TRUE(WaitForExit(Program, 10000));
  EXPECT_EQ(Program.ExitCode, 0);
  EXPECT_EQ(Program.Bells, 0) << "no key of the session was refused";

  std::string players = Player("Ann", "Lee");
  std::string courses = Course("Elm", Rating68) + Course("Oak", Rating71_5);
  std::string bobsGame = Game("Bob", "Hart", "Elm", 6, 10, 1991, 90, Diff22);
  std::string games = Game("Ann", "Lee", "Oak", 5, 3, 1990, 85, Diff13_5) + bobsGame + bobsGame;
  ASSERT_EQ(players.size(), 36u);
  ASSERT_EQ(courses.size(), 2 * 27u);
  ASSERT_EQ(games.size(), 3 * 64u);
  EXPECT_EQ(Hex(data_files::ReadDataFile(Dir, "golf.plr")), Hex(players));
  EXPECT_EQ(Hex(data_files::ReadDataFile(Dir, "golf.crs")), Hex(courses));
  EXPECT_EQ(Hex(data_files::ReadDataFile(Dir, "golf.gam")), Hex(games));
}
