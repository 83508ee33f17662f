// A club's folder copied with `cp -a` while something waits in it behaves as
// the folder itself: a journal of unsaved changes is offered in the copy and
// Y gives the very lists it gives in place; a save killed after its commit,
// in the middle of rewriting a hard-linked golf.gam in place, is finished by
// a start of the copy and of the folder alike, and a read-only view of the
// cut-short folder shows the saved lists and writes nothing.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "app/save_on_quit.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/journal.h"
#include "store/files/journal_format.h"
#include "store/files/read_only.h"
#include "store/lists/lists.h"

namespace {
const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};

// Two players, a course, three games deleted down to one, and both updates:
// every list changes, and golf.gam gets shorter.
constexpr const char* Session =
    "pAnn\rLee\ry"
    "cOak\r71.5\ry"
    "dg1\ry"
    "dg1\ry"
    "h1\r"
    "ha\r";

struct CopiedFolderTest : DataDirTest {
  std::string Club, Copy;
  Bytes Old[3];

  void SetUp() override {
    DataDirTest::SetUp();
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", (Dir + "/home").c_str(), 1);
    Club = Dir + "/club";
    Copy = Dir + "/copy";
    ASSERT_EQ(mkdir(Club.c_str(), 0755), 0);
    ASSERT_EQ(chdir(Club.c_str()), 0);
    Old[0] = PlayerImage("Cy", "Moe");
    Old[1] = CourseImage("Elm", 68);
    Old[2] = Concat({GameImage("Cy", "Moe", "Elm", 4, 1, 1990, 90),
                     GameImage("Cy", "Moe", "Elm", 4, 2, 1990, 95),
                     GameImage("Cy", "Moe", "Elm", 4, 3, 1990, 99)});
    for (int i = 0; i < 3; ++i) WriteBytes(Names[i], Old[i]);
  }
  void TearDown() override {
    ReadOnlyView = false;
    DataDirTest::TearDown();
  }

  // Copies the club's folder, as a backup would, to folder.
  ::testing::AssertionResult CopyClubTo(const std::string& folder) {
    const std::string command = "cp -a '" + Club + "' '" + folder + "'";
    if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << command;
  }
  static void In(const std::string& folder) { ASSERT_EQ(chdir(folder.c_str()), 0); }

  void Run(const std::string& keys) {
    InitState();
    Keys.Type(keys);
    StartUp();
    while (!Keys.Empty() && !QuitRequested) CommandStep();
  }
  bool PromptShows(const std::string& text) {
    for (int row = 1; row <= 4; ++row)
      if (PromptRow(row).find(text) != std::string::npos) return true;
    return false;
  }
  static std::vector<Bytes> Lists() {
    return {PlayerListImage(), CourseListImage(), GameListImage()};
  }
  static std::vector<Bytes> Files() {
    return {ReadBytes(Names[0]), ReadBytes(Names[1]), ReadBytes(Names[2])};
  }
  // Every name in the current folder with its bytes.
  static std::map<std::string, Bytes> Contents() {
    std::map<std::string, Bytes> contents;
    for (const std::string& name : DirEntries()) contents[name] = ReadBytes(name);
    return contents;
  }
};

TEST_F(CopiedFolderTest, AJournalOfUnsavedChangesIsTakenBackInTheCopyAsInPlace) {
  Run(Session);
  const std::vector<Bytes> lists = Lists();
  CloseJournal();  // as a kill leaves it
  ASSERT_TRUE(CopyClubTo(Copy));
  for (const std::string& folder : {Copy, Club}) {
    SCOPED_TRACE(folder);
    In(folder);
    Run("y");
    EXPECT_TRUE(PromptShows("Changes taken back: Quit saves them"));
    EXPECT_EQ(Lists(), lists);
    ASSERT_TRUE(SaveOnQuit());
    EXPECT_EQ(Files(), lists);
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
  }
}

TEST_F(CopiedFolderTest, ASaveKilledAfterItsCommitIsFinishedInTheCopyAsInPlace) {
  ASSERT_EQ(link("golf.gam", "club.gam"), 0);
  // What the Quit saves when nothing cuts it short.
  const std::string plain = Dir + "/plain";
  ASSERT_TRUE(CopyClubTo(plain));
  In(plain);
  Run(Session);
  ASSERT_TRUE(SaveOnQuit());
  const std::vector<Bytes> saved = Files();
  In(Club);

  // Killed in golf.gam's copy in place, before it is cut to its length:
  // golf.plr and golf.crs are renamed into place, golf.gam is torn.
  ChildResult child = RunInChild([this] {
    Run(Session);
    SetFileCallHook([](FileOp op, int) {
      if (op == FileOp::Truncate) raise(SIGKILL);
    });
    SaveOnQuit();
  });
  ASSERT_EQ(child.ExitCode, -1) << "not killed: " << child.Output;
  const Bytes journal = ReadBytes("golf.jnl");
  JournalContents contents;
  ParseJournal(journal.data(), journal.size(), contents);
  ASSERT_TRUE(contents.Committed);
  const Bytes torn = ReadBytes("golf.gam");
  ASSERT_NE(torn, Old[2]);
  ASSERT_NE(torn, saved[2]);
  ASSERT_TRUE(CopyClubTo(Copy));

  // A view of the folder cut short: the saved lists, and nothing written.
  const std::map<std::string, Bytes> before = Contents();
  ReadOnlyView = true;
  Run("");
  EXPECT_EQ(Lists(), saved);
  ReadOnlyView = false;
  EXPECT_EQ(Contents(), before);

  for (const std::string& folder : {Copy, Club}) {
    SCOPED_TRACE(folder);
    In(folder);
    Run("");
    EXPECT_TRUE(PromptShows("Finished the interrupted save of golf.gam"));
    EXPECT_EQ(Lists(), saved);
    EXPECT_EQ(Files(), saved);
    EXPECT_EQ(ReadBytes("club.gam"), saved[2]);
    EXPECT_EQ(StatOf("club.gam").st_ino, StatOf("golf.gam").st_ino);
    EXPECT_EQ(DirEntries(),
              (std::vector<std::string>{"club.gam", "golf.crs", "golf.gam", "golf.plr"}));
  }
}

int KillAtWrite = 0;

// The folder refused golf.plr's image (beside it and beside the journal), so
// it was kept in the state folder, outside the folder and so outside its
// copy; the save was killed after its commit, before golf.plr was
// rewritten. A start of the copy finishes the save from that image, and so
// does a start of the folder itself afterwards.
TEST_F(CopiedFolderTest, AnImageInTheStateFolderFinishesTheCopyAndTheFolderAlike) {
  ChildResult child = RunInChild([this] {
    Run("pAnn\rLee\ry");
    ResetFileFaults();
    InjectFault(FileOp::Create, 1, EACCES);  // beside golf.plr
    InjectFault(FileOp::Create, 2, EACCES);  // beside the journal
    // golf.plr's image, the commit, then golf.plr's copy in place.
    KillAtWrite = 3;
    SetFileCallHook([](FileOp op, int) {
      if (op == FileOp::Write && FileCalls(FileOp::Write) == KillAtWrite) raise(SIGKILL);
    });
    SaveOnQuit();
  });
  ASSERT_EQ(child.ExitCode, -1) << "not killed: " << child.Output;
  ASSERT_EQ(ReadBytes("golf.plr"), Old[0]);
  const Bytes journal = ReadBytes("golf.jnl");
  JournalContents contents;
  ParseJournal(journal.data(), journal.size(), contents);
  ASSERT_TRUE(contents.Committed);
  ASSERT_EQ(contents.Commit.Files[0].Place, ImagePlace::State);
  ASSERT_TRUE(CopyClubTo(Copy));

  for (const std::string& folder : {Copy, Club}) {
    SCOPED_TRACE(folder);
    In(folder);
    Run("");
    EXPECT_TRUE(PromptShows("Finished the interrupted save of golf.plr"));
    EXPECT_EQ(PlayerCount, 2);
    EXPECT_EQ(ReadBytes("golf.plr"), PlayerListImage());
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
  }
}
}  // namespace
