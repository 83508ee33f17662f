// Loading and saving the data files: exact images, unchanged files left
// alone, order and duplicates on loading, the first run, and the stops.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "app/state.h"
#include "shell/console/stop.h"
#include "store/files/club_folder.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/read_only.h"
#include "store/lists/lists.h"

namespace {
using DataFilesTest = DataDirTest;

// A prompt-window row as the screen holds it: 77 columns.
std::string PadRight(std::string text) {
  text.resize(77, ' ');
  return text;
}

const char* const FileNames[] = {"golf.crs", "golf.gam", "golf.plr"};

std::vector<std::string> PlayerNames() {
  std::vector<std::string> names;
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
    names.push_back(PlayerFullName(p->FirstName, p->LastName));
  return names;
}

TEST_F(DataFilesTest, SavedFilesAreTheListImagesAndLoadBack) {
  AddTestPlayer("Zoe", "Adams");
  AddTestPlayer("Al", "Brown");
  AddTestCourse("Links", 71.5);
  AddTestCourse("Hills", 68.2);
  AddTestGame("Al", "Brown", "Links", 5, 1, 2024, 90, 18.5, 3, 17);
  AddTestGame("Zoe", "Adams", "Hills", 4, 30, 2024, 80, 11.8);
  PlayersChanged = CoursesChanged = GamesChanged = true;
  ASSERT_TRUE(SavedAll());

  // Exact bytes: zeros in the links and after the names, list order.
  EXPECT_EQ(ReadBytes("golf.plr"), Concat({PlayerImage("Zoe", "Adams"), PlayerImage("Al", "Brown")}));
  EXPECT_EQ(ReadBytes("golf.crs"), Concat({CourseImage("Hills", 68.2), CourseImage("Links", 71.5)}));
  Bytes games = ReadBytes("golf.gam");
  ASSERT_EQ(games.size(), 2 * 64u);
  EXPECT_EQ(games, GameListImage());
  EXPECT_EQ(games[43], 0xE8);  // 2024, low byte first: the earlier game first
  EXPECT_EQ(games[44], 0x07);
  EXPECT_EQ(games[39], 4);
  EXPECT_EQ(DirEntries(), std::vector<std::string>(std::begin(FileNames), std::end(FileNames)));

  Bytes players = PlayerListImage(), courses = CourseListImage();
  InitState();
  LoadDataFilesOrStop();
  EXPECT_EQ(PlayerCount, 2);
  EXPECT_EQ(CourseCount, 2);
  EXPECT_EQ(GameCount, 2);
  EXPECT_FALSE(PlayersChanged || CoursesChanged || GamesChanged);
  EXPECT_EQ(PlayerListImage(), players);
  EXPECT_EQ(CourseListImage(), courses);
  EXPECT_EQ(GameListImage(), games);
  EXPECT_EQ(GameList.Prev->Handicap, 17);
  EXPECT_EQ(GameList.Prev->HcpStatus, 3);
}

TEST_F(DataFilesTest, OnlyChangedListsAreRewritten) {
  // Bytes a reader ignores, which an untouched file must keep.
  Bytes players = PlayerImage("Ann", "Lee");
  players[30] = 0x77;
  players[10] = 'x';
  Bytes courses = CourseImage("Dunes", 70.1);
  courses[20] = 0x55;
  WriteBytes("golf.plr", players);
  WriteBytes("golf.crs", courses);
  WriteBytes("golf.gam", GameImage("Ann", "Lee", "Dunes", 1, 2, 2020, 88));
  chmod("golf.gam", 0640);
  // Old times, so that any rewrite shows in the modification time.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const char* name : FileNames) utimensat(AT_FDCWD, name, old, 0);
  struct stat plrBefore = StatOf("golf.plr"), crsBefore = StatOf("golf.crs");
  struct stat gamBefore = StatOf("golf.gam");

  LoadDataFilesOrStop();
  AddTestGame("Ann", "Lee", "Dunes", 1, 3, 2020, 85, 14.9);
  GamesChanged = true;
  ASSERT_TRUE(SavedAll());

  EXPECT_EQ(ReadBytes("golf.plr"), players);
  EXPECT_EQ(ReadBytes("golf.crs"), courses);
  for (auto [name, before] : {std::pair{"golf.plr", plrBefore}, std::pair{"golf.crs", crsBefore}}) {
    SCOPED_TRACE(name);
    struct stat after = StatOf(name);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  }
  struct stat gamAfter = StatOf("golf.gam");
  EXPECT_NE(gamAfter.st_ino, gamBefore.st_ino);
  EXPECT_EQ(gamAfter.st_mode & 07777, 0640u);  // the old file's mode
  EXPECT_EQ(ReadBytes("golf.gam"), GameListImage());
  EXPECT_EQ(GameCount, 2);
}

TEST_F(DataFilesTest, LoadedPlayerKeepsSpareAndLosesOtherIgnoredBytes) {
  Bytes file = PlayerImage("Bo", "Kay");
  file[26] = 0xA5;
  file[27] = 0x5A;
  file[5] = '!';       // after "Bo"
  file[28] = 0x10;     // link fields
  file[35] = 0xFF;
  WriteBytes("golf.plr", file);
  LoadDataFilesOrStop();
  AddTestPlayer("Cy", "Abe");
  PlayersChanged = true;
  ASSERT_TRUE(SavedAll());
  Bytes expected = PlayerImage("Bo", "Kay");
  expected[26] = 0xA5;
  expected[27] = 0x5A;
  EXPECT_EQ(ReadBytes("golf.plr"), Concat({PlayerImage("Cy", "Abe"), expected}));
}

TEST_F(DataFilesTest, FilesOutOfOrderLoadIntoOrderAndDuplicates) {
  WriteBytes("golf.plr", Concat({PlayerImage("Mo", "Zed"), PlayerImage("Al", "Bee"),
                                 PlayerImage("Mo", "Zed"), PlayerImage("Cat", "Bee")}));
  WriteBytes("golf.crs", Concat({CourseImage("Oaks", 70.0), CourseImage("Oaks", 72.0),
                                 CourseImage("Bay", 69.0)}));
  Bytes game = GameImage("Al", "Bee", "Bay", 6, 1, 2021, 90);
  WriteBytes("golf.gam", Concat({GameImage("Al", "Bee", "Oaks", 6, 2, 2021, 91), game, game}));
  LoadDataFilesOrStop();

  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Al Bee", "Cat Bee", "Mo Zed"}));
  EXPECT_EQ(PlayerCount, 3);
  EXPECT_EQ(CourseCount, 2);  // the second Oaks is dropped, the first kept
  EXPECT_EQ(Real48ToDouble(CourseList.Prev->Rating), Real48ToDouble(DoubleToReal48(70.0)));
  EXPECT_EQ(GameCount, 3);    // identical games are both kept

  PlayersChanged = CoursesChanged = GamesChanged = true;
  ASSERT_TRUE(SavedAll());
  EXPECT_EQ(ReadBytes("golf.plr"), Concat({PlayerImage("Al", "Bee"), PlayerImage("Cat", "Bee"),
                                           PlayerImage("Mo", "Zed")}));
  EXPECT_EQ(ReadBytes("golf.crs"), Concat({CourseImage("Bay", 69.0), CourseImage("Oaks", 70.0)}));
  EXPECT_EQ(ReadBytes("golf.gam"),
            Concat({game, game, GameImage("Al", "Bee", "Oaks", 6, 2, 2021, 91)}));
}

TEST_F(DataFilesTest, FirstRunCreatesThreeEmptyFilesWithTheirMessages) {
  DrawStartScreen();
  WriteText("  Wait, loading... ");
  LoadDataFilesOrStop();
  EXPECT_EQ(PromptRow(1), PadRight("  Wait, loading...   File GOLF.PLR does't exist -- creating GOLF.PLR"));
  EXPECT_EQ(PromptRow(2), PadRight("  File GOLF.CRS does't exist -- creating GOLF.CRS"));
  EXPECT_EQ(PromptRow(3), PadRight("  File GOLF.GAM does't exist -- creating GOLF.GAM"));
  EXPECT_EQ(CursorRow(), 4);  // each message ends its line
  EXPECT_EQ(DirEntries(), std::vector<std::string>(std::begin(FileNames), std::end(FileNames)));
  for (const char* name : FileNames) EXPECT_EQ(StatOf(name).st_size, 0) << name;
  EXPECT_EQ(PlayerCount + CourseCount + GameCount, 0);
}

TEST_F(DataFilesTest, StartUpShowsOkOnTheLineAfterTheLastMessage) {
  StartUp();
  EXPECT_EQ(PromptRow(1), PadRight("  File GOLF.GAM does't exist -- creating GOLF.GAM"));
  EXPECT_EQ(PromptRow(2), PadRight("  OK"));
}

TEST_F(DataFilesTest, EmptyFilesGiveEmptyListsAndNoMessage) {
  for (const char* name : FileNames) WriteBytes(name, {});
  DrawStartScreen();
  WriteText("  Wait, loading... ");
  LoadDataFilesOrStop();
  EXPECT_EQ(PromptRow(1), PadRight("  Wait, loading... "));
  EXPECT_EQ(PromptRow(2), PadRight(""));
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(PlayerCount + CourseCount + GameCount, 0);
  // Every course deleted: the changed empty list is written as an empty file.
  CoursesChanged = true;
  ASSERT_TRUE(SavedAll());
  EXPECT_EQ(StatOf("golf.crs").st_size, 0);
}

TEST_F(DataFilesTest, FragmentAfterWholeRecordsStopsWith100) {
  Bytes file = Concat({PlayerImage("A", "One"), PlayerImage("B", "Two"), PlayerImage("C", "Six")});
  file.push_back(0x01);  // 36 x 3 + 1 bytes
  WriteBytes("golf.plr", file);
  ChildResult child = RunInChild([] {
    LoadDataFilesOrStop();
  });
  EXPECT_EQ(child.ExitCode, 100);
  EXPECT_EQ(child.Output, "Runtime error 100 at read golf.plr (a record cut short).\n");
  EXPECT_EQ(ReadBytes("golf.plr"), file);
  EXPECT_FALSE(Exists("golf.crs"));  // the stop comes before the next file

  // The whole records before the fragment were loaded.
  child = RunInChild([] {
    SetStopHook([](int code) {
      std::printf("%d players\n", PlayerCount);
      std::fflush(stdout);
      _exit(code);
    });
    LoadDataFilesOrStop();
  });
  EXPECT_EQ(child.ExitCode, 100);
  EXPECT_EQ(child.Output, "Runtime error 100 at read golf.plr (a record cut short).\n3 players\n");
}

TEST_F(DataFilesTest, OpenFailuresOtherThanMissingStopAndCreateNothing) {
  WriteBytes("golf.plr", PlayerImage("A", "One"));
  mkdir("golf.crs", 0755);  // a directory in the file's place
  ChildResult child = RunInChild([] { LoadDataFilesOrStop(); });
  EXPECT_EQ(child.ExitCode, EISDIR);
  EXPECT_EQ(child.Output, "Runtime error 21 at open golf.crs (Is a directory).\n");
  rmdir("golf.crs");

  // Access denied (injected: root ignores permission bits) stops, and
  // nothing is created in the file's place.
  InjectFault(FileOp::Open, 1, EACCES);
  child = RunInChild([] { LoadDataFilesOrStop(); });
  EXPECT_EQ(child.ExitCode, EACCES);
  // The file can still be read: the report names the way to look at it.
  EXPECT_EQ(child.Output,
            "Runtime error 13 at open golf.plr (Permission denied).\n"
            "parvanta: to look at these data files without changing them: parvanta --read-only\n");
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"golf.plr"});
  EXPECT_EQ(ReadBytes("golf.plr"), PlayerImage("A", "One"));
}

// A FIFO, socket, device or directory in a data file's place stops the
// start at once (an open of a FIFO would wait for a writer forever), and
// nothing is created, not even the files before it.
TEST_F(DataFilesTest, OnlyRegularFilesAreDataFilesAndNothingIsCreatedBeforeTheStop) {
  struct Case {
    const char* Title;
    bool (*Make)();
    int Code;
    const char* Report;
  } cases[] = {
      {"FIFO", [] { return mkfifo("golf.crs", 0644) == 0; }, ENXIO,
       "Runtime error 6 at open golf.crs (not a regular file).\n"},
      {"socket",
       [] {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "golf.crs");
         bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         close(fd);
         return bound;
       },
       ENXIO, "Runtime error 6 at open golf.crs (not a regular file).\n"},
      {"device", [] { return mknod("golf.crs", S_IFCHR | 0666, makedev(1, 3)) == 0; }, ENXIO,
       "Runtime error 6 at open golf.crs (not a regular file).\n"},
      {"directory", [] { return mkdir("golf.crs", 0755) == 0; }, EISDIR,
       "Runtime error 21 at open golf.crs (Is a directory).\n"},
      {"link to a FIFO", [] { return mkfifo("pipe", 0644) == 0 && symlink("pipe", "golf.crs") == 0; },
       ENXIO, "Runtime error 6 at open pipe (not a regular file).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    for (const std::string& name : DirEntries()) std::filesystem::remove(name);
    if (!c.Make()) {
      EXPECT_STREQ(c.Title, "device") << "only a device needs root";
      continue;
    }
    std::vector<std::string> before = DirEntries();
    ChildResult child = RunInChild([] { LoadDataFilesOrStop(); });
    EXPECT_EQ(child.ExitCode, c.Code);
    EXPECT_EQ(child.Output, c.Report);
    EXPECT_EQ(DirEntries(), before);  // golf.plr and golf.gam were not created
  }
}

// A stop signal while the files load: the read gives up at once instead of
// going on, and no file is created after it.
TEST_F(DataFilesTest, AStopRequestEndsTheLoadingAtOnce) {
  WriteBytes("golf.plr", Concat({PlayerImage("A", "One"), PlayerImage("B", "Two")}));
  SetFileStopCheck([] { return true; });
  StoreFailure failure;
  EXPECT_FALSE(LoadDataFiles(failure, [](std::string_view) {}));
  SetFileStopCheck(nullptr);
  EXPECT_EQ(failure.Code, 100);
  EXPECT_EQ(failure.Place, "read golf.plr (Interrupted system call)");
  EXPECT_EQ(PlayerCount, 0);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"golf.plr"});
}

TEST_F(DataFilesTest, ListLimit) {
  // 32767 identical games load (in order: one comparison each); one more
  // record stops with 203 before anything of that file is taken.
  int fd = open("golf.gam", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 32767 * 64), 0);
  close(fd);
  ChildResult child = RunInChild([] {
    LoadDataFilesOrStop();
    std::printf("%d games\n", GameCount);
  });
  EXPECT_EQ(child.ExitCode, 0);
  EXPECT_EQ(child.Output, "32767 games\n");

  ASSERT_EQ(truncate("golf.gam", 32768 * 64), 0);
  child = RunInChild([] { LoadDataFilesOrStop(); });
  EXPECT_EQ(child.ExitCode, 203);
  EXPECT_EQ(child.Output, "Runtime error 203 at load golf.gam (more than 32767 records).\n");
  EXPECT_EQ(StatOf("golf.gam").st_size, 32768 * 64);
}
}  // namespace

TEST_F(DataFilesTest, AStartRemovesTheTemporaryFilesOfASaveCutShortAndNothingElse) {
  for (const char* name : FileNames) WriteBytes(name, {});
  // What a save cut short leaves.
  for (const char* name : {"golf.gam.tmp", "golf.plr.tmp", "golf.plr.tmp-x7k2q9"})
    WriteBytes(name, {1, 2});
  // Names a save never makes, and files that are not a save's own.
  for (const char* name : {"golf.gam.tmp-ABCDEF", "golf.gam.tmpx", "golf.plr.tmp-abc12", "notes",
                           "other.tmp"})
    WriteBytes(name, {1});
  ASSERT_EQ(link("notes", "golf.crs.tmp"), 0);  // another file's second name
  ASSERT_EQ(mkdir("golf.plr.tmp-dir000", 0700), 0);
  const std::vector<std::string> kept = {"golf.crs.tmp",  "golf.gam.tmp-ABCDEF", "golf.gam.tmpx",
                                         "golf.plr.tmp-abc12", "golf.plr.tmp-dir000", "notes",
                                         "other.tmp"};

  ReadOnlyView = true;  // a view takes no lock, so it leaves them alone
  StoreFailure failure;
  FoundJournal waiting;
  static std::string Said;
  const LoadNote note = [](std::string_view message) { Said += std::string(message) + "\n"; };
  const bool viewed = OpenClubFolder(ClubUse::View, note, waiting, failure);
  ReadOnlyView = false;
  ASSERT_TRUE(viewed);
  EXPECT_TRUE(Exists("golf.gam.tmp"));
  EXPECT_EQ(Said, "");
  ReleaseDataFiles();

  ASSERT_TRUE(OpenClubFolder(ClubUse::Import, note, waiting, failure)) << failure.Place;
  std::vector<std::string> expected(std::begin(FileNames), std::end(FileNames));
  expected.insert(expected.end(), kept.begin(), kept.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(DirEntries(), expected);
  // What is at a name of ours but is not a file of ours is said, and stays.
  EXPECT_NE(Said.find("  golf.crs.tmp is not this user's own file: left alone\n"), std::string::npos) << Said;
  EXPECT_NE(Said.find("  golf.plr.tmp-dir000 is not this user's own file: left alone\n"), std::string::npos);
  EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 2);
}
