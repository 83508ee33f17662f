// A finished session of typing and a Quit, where the save meets a full disk,
// a directory of mode 555 or 333 (as an unprivileged user, also one made so
// during the session), an immutable file, a symbolic or hard link, names of
// ours that hold other files, or a FIFO in a data file's place: nothing
// typed is lost, no other file changes, the prompt window says what was not
// saved and why, and once the cause is mended a Quit saves everything and
// ends with 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "data_files.h"
#include "file_obstacles.h"
#include "record_bytes.h"
#include "session_fixture.h"

namespace {
using namespace record_bytes;
using namespace file_obstacles;

const std::string WaysOut =
    "Changes kept: mend the cause and quit again, or Ctrl-C to end without saving";

struct SaveFaultsSession : SessionTest {
  std::vector<std::function<void()>> Mends;  // undone in TearDown, whatever happened

  void TearDown() override {
    EndSession(Program);
    for (auto mend = Mends.rbegin(); mend != Mends.rend(); ++mend) (*mend)();
    SessionTest::TearDown();
  }

  bool StartIn(const std::string& dir) {
    SessionOptions options;
    options.WorkDir = dir;
    return StartSession(Program, options) && WaitForText(Program, ">  ") && WaitForQuiet(Program);
  }

  // A player, a course and a game, as the secretary types them.
  ::testing::AssertionResult TypeSession() {
    std::vector<Step> steps = PlayerSteps("Ann", "Lee");
    for (const auto& more : {CourseSteps("Oak", "71.5"), GameSteps({"5", "3", "90", "1", "1", "85"})})
      steps.insert(steps.end(), more.begin(), more.end());
    return Type(Program, steps);
  }

  ::testing::AssertionResult Quit() { return Type(Program, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}); }

  // The prompt window's row (1 to 4) without the blanks after it.
  std::string PromptLine(int row) {
    std::string text = Cells(Program, 9 + row, 2, 78);
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  // A Quit whose save fails: the lines, the ways out and one beep, then the
  // prompt again, and the program goes on.
  void QuitAndExpectKept(const std::vector<std::string>& lines) {
    int bells = Program.Bells;
    ASSERT_TRUE(Quit());
    ASSERT_TRUE(WaitForText(Program, WaysOut)) << ScreenText(Program);
    ASSERT_TRUE(WaitUntil(Program, [&] { return AtPrompt(Program, ">  "); })) << ScreenText(Program);
    WaitForQuiet(Program);
    EXPECT_TRUE(Running(Program));
    EXPECT_EQ(Program.Bells, bells + 1);
    ASSERT_LE(lines.size(), 2u);
    int row = 3 - static_cast<int>(lines.size());
    for (const std::string& line : lines) EXPECT_EQ(PromptLine(row++), line);
    EXPECT_EQ(PromptLine(3), WaysOut);
    EXPECT_EQ(PromptLine(4), ">");
  }

  void QuitAndExpectExit() {
    ASSERT_TRUE(Quit());
    ASSERT_TRUE(WaitForExit(Program)) << ScreenText(Program);
    EXPECT_EQ(Program.ExitCode, 0);
  }

  // Kills the program after a Quit that failed on the immutable file, clears
  // the flag, starts again and takes the journal back.
  void KillAndTakeBack(const std::string& immutable) {
    kill(Program.Pid, SIGKILL);
    ASSERT_TRUE(WaitForExit(Program));
    ASSERT_TRUE(SetImmutable(immutable, false));
    SessionOptions options;
    options.WorkDir = Dir;
    ASSERT_TRUE(StartSession(Program, options));
    ASSERT_TRUE(Type(Program, {{"Take them back (Y/N)?  ", "y"}})) << ScreenText(Program);
    ASSERT_TRUE(WaitForText(Program, "Changes taken back: Quit saves them")) << ScreenText(Program);
  }

  // The typed records, whole, in the files of dir (through their links).
  static void ExpectTypedRecords(const std::string& dir) {
    auto players = DecodePlayers(data_files::ReadDataFile(dir, "golf.plr"));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].First + " " + players[0].Last, "Ann Lee");
    auto courses = DecodeCourses(data_files::ReadDataFile(dir, "golf.crs"));
    ASSERT_EQ(courses.size(), 1u);
    EXPECT_EQ(courses[0].Name, "Oak");
    EXPECT_EQ(courses[0].Rating, 71.5);
    auto games = DecodeGames(data_files::ReadDataFile(dir, "golf.gam"));
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(GameLine(games[0]), GameLine({"Ann", "Lee", "Oak", 5, 3, 1990, 85, 0, 13.5, 0}));
  }

  static std::vector<std::string> DataFiles() { return {"golf.crs", "golf.gam", "golf.plr"}; }
};

TEST_F(SaveFaultsSession, AFullDiskKeepsTheSessionUntilThereIsRoom) {
  std::string disk = Dir + "/disk";
  if (!MountTmpfs(disk, "64k")) GTEST_SKIP() << "mounting a small tmpfs needs root";
  Mends.push_back([disk] { umount2(disk.c_str(), MNT_DETACH); });
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) data_files::WriteDataFile(disk, name, "");
  ASSERT_TRUE(StartIn(disk));
  ASSERT_TRUE(TypeSession());
  ASSERT_TRUE(FillDisk(disk + "/filler"));

  QuitAndExpectKept({"golf.plr, golf.crs and golf.gam not saved: No space left on device",
                     "The save needs 1 kB of free disk space"});
  // The session's journal stays until a Quit saves everything.
  EXPECT_EQ(Entries(disk),
            (std::vector<std::string>{"filler", "golf.crs", "golf.gam", "golf.jnl", "golf.plr"}));
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"})
    EXPECT_EQ(data_files::ReadDataFile(disk, name), "") << name;

  unlink((disk + "/filler").c_str());
  QuitAndExpectExit();
  ExpectTypedRecords(disk);
  EXPECT_EQ(Entries(disk), DataFiles());
}

// One file that may not be changed keeps the whole save from being made:
// every file stays as it was, and a kill before the next Quit loses nothing.
TEST_F(SaveFaultsSession, AnImmutableFileKeepsEveryFileAsItWasAndAKillAfterLosesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "the immutable flag needs root";
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(TypeSession());
  std::string games = Dir + "/golf.gam";
  if (!SetImmutable(games, true)) GTEST_SKIP() << "this file system has no immutable flag";
  Mends.push_back([games] { SetImmutable(games, false); });

  QuitAndExpectKept({"golf.plr, golf.crs and golf.gam not saved: Operation not permitted"});
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"})
    EXPECT_EQ(data_files::ReadDataFile(Dir, name), "") << name;
  EXPECT_EQ(Entries(Dir), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.jnl", "golf.plr"}));

  ASSERT_NO_FATAL_FAILURE(KillAndTakeBack(games));
  QuitAndExpectExit();
  ExpectTypedRecords(Dir);
  EXPECT_EQ(Entries(Dir), DataFiles());
}

// The same with golf.plr of two names, to be rewritten in place: it is not
// touched before the save can be made whole, and both names stay one file.
TEST_F(SaveFaultsSession, AHardLinkedFileIsNeverTouchedByASaveThatCannotBeMade) {
  if (geteuid() != 0) GTEST_SKIP() << "the immutable flag needs root";
  ASSERT_EQ(mkdir((Dir + "/backup").c_str(), 0755), 0);
  ASSERT_EQ(link((Dir + "/golf.plr").c_str(), (Dir + "/backup/golf.plr").c_str()), 0);
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(TypeSession());
  std::string games = Dir + "/golf.gam";
  if (!SetImmutable(games, true)) GTEST_SKIP() << "this file system has no immutable flag";
  Mends.push_back([games] { SetImmutable(games, false); });

  QuitAndExpectKept({"golf.plr, golf.crs and golf.gam not saved: Operation not permitted"});
  EXPECT_EQ(data_files::ReadDataFile(Dir + "/backup", "golf.plr"), "");
  EXPECT_EQ(Entries(Dir), (std::vector<std::string>{"backup", "golf.crs", "golf.gam", "golf.jnl", "golf.plr"}));

  ASSERT_NO_FATAL_FAILURE(KillAndTakeBack(games));
  QuitAndExpectExit();
  ExpectTypedRecords(Dir);
  EXPECT_EQ(Entries(Dir), (std::vector<std::string>{"backup", "golf.crs", "golf.gam", "golf.plr"}));
  EXPECT_EQ(LinkStat(Dir + "/golf.plr").st_ino, LinkStat(Dir + "/backup/golf.plr").st_ino);
}

// A shared club folder: the files are writable, the directory (mode 555)
// takes no new file, so the files are rewritten in place; or the directory
// (mode 333) cannot be read, and the new files need no read to be synced.
TEST_F(SaveFaultsSession, ADirectoryOfMode555Or333SavesAsAnUnprivilegedUser) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  for (mode_t mode : {0555, 0333}) {
    SCOPED_TRACE(std::to_string(mode));
    chmod(Dir.c_str(), 0755);
    for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) data_files::WriteDataFile(Dir, name, "");
    ASSERT_TRUE(GiveToNobody(Dir));
    ino_t before = LinkStat(Dir + "/golf.gam").st_ino;
    ASSERT_EQ(chmod(Dir.c_str(), mode), 0);
    EXPECT_TRUE(PassesAsNobody([this] {
      ASSERT_TRUE(StartProgram());
      ASSERT_TRUE(TypeSession());
      QuitAndExpectExit();
      EndSession(Program);
    }));
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    ExpectTypedRecords(Dir);
    EXPECT_EQ(Entries(Dir), DataFiles());
    EXPECT_EQ(LinkStat(Dir + "/golf.gam").st_ino == before, mode == 0555);
    EXPECT_EQ(LinkStat(Dir + "/golf.gam").st_uid, Nobody);
  }
}

TEST_F(SaveFaultsSession, ALinkedPlayerFileStaysALinkAndAHardLinkStaysTheSameFile) {
  ASSERT_EQ(mkdir((Dir + "/shared").c_str(), 0755), 0);
  ASSERT_EQ(rename((Dir + "/golf.plr").c_str(), (Dir + "/shared/players").c_str()), 0);
  ASSERT_EQ(symlink("shared/players", (Dir + "/golf.plr").c_str()), 0);
  ASSERT_EQ(mkdir((Dir + "/backup").c_str(), 0755), 0);
  ASSERT_EQ(link((Dir + "/golf.gam").c_str(), (Dir + "/backup/golf.gam").c_str()), 0);
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(TypeSession());
  QuitAndExpectExit();

  ExpectTypedRecords(Dir);
  EXPECT_TRUE(S_ISLNK(LinkStat(Dir + "/golf.plr").st_mode));
  char target[PATH_MAX] = {};
  EXPECT_GT(readlink((Dir + "/golf.plr").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "shared/players");
  EXPECT_EQ(Entries(Dir + "/shared"), std::vector<std::string>{"players"});
  struct stat games = LinkStat(Dir + "/golf.gam"), backup = LinkStat(Dir + "/backup/golf.gam");
  EXPECT_EQ(games.st_ino, backup.st_ino);
  EXPECT_EQ(games.st_nlink, 2u);
  EXPECT_EQ(Entries(Dir), (std::vector<std::string>{"backup", "golf.crs", "golf.gam", "golf.plr", "shared"}));
}

TEST_F(SaveFaultsSession, StaleTemporaryNamesAreNeverWrittenThrough) {
  const std::string minutes = "Minutes of the club meeting\n";
  ASSERT_TRUE(data_files::WriteDataFile(Dir, "minutes.txt", minutes));
  ASSERT_EQ(link((Dir + "/minutes.txt").c_str(), (Dir + "/golf.gam.tmp").c_str()), 0);
  ASSERT_EQ(mkdir((Dir + "/golf.plr.tmp").c_str(), 0755), 0);
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(TypeSession());
  QuitAndExpectExit();

  ExpectTypedRecords(Dir);
  EXPECT_EQ(data_files::ReadDataFile(Dir, "minutes.txt"), minutes);
  EXPECT_EQ(LinkStat(Dir + "/minutes.txt").st_nlink, 2u);
  EXPECT_TRUE(S_ISDIR(LinkStat(Dir + "/golf.plr.tmp").st_mode));
  EXPECT_EQ(Entries(Dir + "/golf.plr.tmp"), std::vector<std::string>{});
  EXPECT_EQ(Entries(Dir), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.gam.tmp", "golf.plr",
                                                    "golf.plr.tmp", "minutes.txt"}));
}

TEST_F(SaveFaultsSession, AFifoInPlaceOfTheFileStopsTheStartAtOnce) {
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) unlink((Dir + "/" + name).c_str());
  ASSERT_EQ(mkfifo((Dir + "/golf.plr").c_str(), 0644), 0);
  SessionOptions options;
  options.WorkDir = Dir;
  ASSERT_TRUE(StartSession(Program, options));
  ASSERT_TRUE(WaitForExit(Program)) << ScreenText(Program);
  EXPECT_EQ(Program.ExitCode, 6);
  EXPECT_NE(Program.Output.find("Runtime error 6 at open golf.plr (not a regular file).\r\n"), std::string::npos)
      << Program.Output;
  EXPECT_TRUE(ModesRestored(Program));
  EXPECT_EQ(Entries(Dir), std::vector<std::string>{"golf.plr"});  // nothing created

  unlink((Dir + "/golf.plr").c_str());
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(TypeSession());
  QuitAndExpectExit();
  ExpectTypedRecords(Dir);
}
}  // namespace
