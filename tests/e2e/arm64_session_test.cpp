// The arm64 program keeps a club's files exactly as the program built here
// does: one whole session, typed as a user types it and waiting for each
// prompt, runs once on this machine's program and once on the arm64 one
// under user-mode emulation, each in a directory of its own that starts with
// the same files, and the three data files must come out byte for byte the
// same. scripts/check-arm64 names the
// arm64 program (PARVANTA_ARM64_PROGRAM) and the emulator
// (PARVANTA_ARM64_EMULATOR); without them the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data_files.h"
#include "record_bytes.h"

namespace {
using namespace record_bytes;

// Names of the files that came before, with letters beyond ASCII (code
// page 437 bytes above 127, where the sign of a char differs between the
// two processors), written out of order; a course and a player typed
// before and after them, ratings and differentials that are no whole
// binary fractions, games enough for handicaps, a deletion, and handicaps
// updated for all.
const std::string SeedPlayers =
    data_files::PlayerBytes("Al", "\x9A" "ber") + data_files::PlayerBytes("Cy", "Moss");  // Über
const std::string SeedCourses = data_files::CourseBytes("\x8E" "bo", 70.1);             // Äbo

::testing::AssertionResult TypeSession(Session& session) {
  std::vector<Step> steps;
  auto add = [&](const std::vector<Step>& more) { steps.insert(steps.end(), more.begin(), more.end()); };
  add(PlayerSteps("Ann", "Lee"));
  add(PlayerSteps("bob", "Hart"));
  add(CourseSteps("Oak", "71.5"));
  add(CourseSteps("Pine Valley", "72.3"));
  add(CourseSteps("Elm", "69.9"));
  // Players 1 bob Hart, 2 Ann Lee, 3 Cy Moss, 4 Al Über; courses 1 Elm,
  // 2 Oak, 3 Pine Valley, 4 Äbo.
  const char* scores[] = {"85", "91", "78", "88", "102", "84", "90"};
  for (int i = 0; i < 7; ++i)
    add(GameSteps({std::to_string(4 + i % 3), std::to_string(3 + 4 * i), "2026", "2",
                   std::to_string(1 + i % 3), scores[i]}));
  add(GameSteps({"5", "1", "2026", "1", "3", "97"}));
  add(GameSteps({"/", "9", "0", "/", "/", "93"}));
  add(GameSteps({"6", "20", "2026", "4", "4", "99"}));
  add(GameSteps({"6", "21", "2026", "3", "4", "81"}));
  add({{">  ", "d"},
       {"Delete player, course, game, or none (P/C/G/N):  ", "g"},
       {"Game (number):  ", "3\r"},
       {"Is this correct (Y/N)?  ", "y"},
       {">  ", "h"},
       {"Player to update, all players, or none (number/A/N):  ", "a\r"},
       {">  ", "q"},
       {"Quit (Y/N)?  ", "y"}});
  return Type(session, steps);
}

// Runs the session in a new directory that holds the players and courses
// of before (the program creates the game file), and gives the directory.
::testing::AssertionResult RunSession(std::string& dir, const std::string& program,
                                      const std::vector<std::string>& arguments) {
  dir = MakeTempDir();
  if (!data_files::WriteDataFile(dir, "golf.plr", SeedPlayers) ||
      !data_files::WriteDataFile(dir, "golf.crs", SeedCourses))
    return ::testing::AssertionFailure() << "cannot write the files of before in " << dir;
  Session session;
  SessionOptions options;
  options.Program = program;
  options.Arguments = arguments;
  options.WorkDir = dir;
  if (!StartSession(session, options)) return ::testing::AssertionFailure() << "cannot start " << program;
  ::testing::AssertionResult typed = TypeSession(session);
  if (!typed) return typed;
  if (!WaitForExit(session, 20000)) return ::testing::AssertionFailure() << "no exit after Quit";
  if (session.ExitCode != 0) return ::testing::AssertionFailure() << "exit code " << session.ExitCode;
  if (session.Bells != 0) return ::testing::AssertionFailure() << session.Bells << " keys refused:\n" << ScreenText(session);
  return ::testing::AssertionSuccess();
}

TEST(Arm64SessionTest, LeavesTheSameDataFilesAsTheProgramBuiltHere) {
  const char* arm64 = std::getenv("PARVANTA_ARM64_PROGRAM");
  const char* emulator = std::getenv("PARVANTA_ARM64_EMULATOR");
  if (arm64 == nullptr || emulator == nullptr)
    GTEST_SKIP() << "PARVANTA_ARM64_PROGRAM and PARVANTA_ARM64_EMULATOR name no arm64 program "
                    "(scripts/check-arm64 sets them)";
  std::string here, there;
  ASSERT_TRUE(RunSession(here, ProgramPath(), {}));
  ASSERT_TRUE(RunSession(there, emulator, {arm64}));

  // The session did what it says: every record kept, handicaps worked out.
  std::vector<GameRow> games = DecodeGames(data_files::ReadDataFile(here, "golf.gam"));
  ASSERT_EQ(games.size(), 10u);
  int worked = 0;
  for (const GameRow& game : games) worked += game.HcpStatus >= 2;
  EXPECT_GT(worked, 0) << "the session works out some handicaps";
  std::vector<PlayerRow> players = DecodePlayers(data_files::ReadDataFile(here, "golf.plr"));
  ASSERT_EQ(players.size(), 4u);
  EXPECT_EQ(players[3].Last, "\x9A" "ber") << "a byte above 127 sorts after every letter";
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Hex(data_files::ReadDataFile(there, name)), Hex(data_files::ReadDataFile(here, name)));
  }
  RemoveTree(here);
  RemoveTree(there);
}
}  // namespace
