// What a start makes of a save cut short after its commit: each file not yet
// as the commit has it gets its image, renamed over it or copied into it,
// and the journal goes; an image that is gone or spoilt leaves its file as
// it was and the journal aside; a view loads the images and writes nothing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "store/files/club_folder.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/read_only.h"
#include "store/lists/lists.h"

namespace {
const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};

struct SaveLeftoversTest : DataDirTest {
  Bytes Old[3], New[3];
  std::string Said;

  static SaveLeftoversTest* Current;
  static void Note(std::string_view message) { Current->Said += std::string(message) + "\n"; }

  void SetUp() override {
    DataDirTest::SetUp();
    Current = this;
    Old[0] = PlayerImage("Bo", "Kay");
    Old[1] = CourseImage("Elm", 68);
    Old[2] = GameImage("Bo", "Kay", "Elm", 4, 1, 1990, 90);
    for (int i = 0; i < 3; ++i) WriteBytes(Names[i], Old[i]);
  }
  void TearDown() override {
    ReadOnlyView = false;
    DataDirTest::TearDown();
  }

  // A save of all three lists whose replacing fails at a call of op after
  // the commit: it stands, and is left for the next start.
  void SaveLeftUnfinished(FileOp op, int call, int error) {
    InitState();
    StoreFailure failure;
    ASSERT_TRUE(LoadDataFiles(failure, nullptr)) << failure.Place;
    AddTestPlayer("Ann", "Lee");
    AddTestCourse("Oak", 71.5);
    AddTestGame("Ann", "Lee", "Oak", 3, 5, 1990, 85, 13.5);
    PlayersChanged = CoursesChanged = GamesChanged = true;
    New[0] = PlayerListImage();
    New[1] = CourseListImage();
    New[2] = GameListImage();
    ResetFileFaults();
    InjectFault(op, call, error);
    SaveReport report;
    ASSERT_TRUE(SaveDataFiles(report));
    ASSERT_GT(report.Unfinished, 0) << ReportText(report);
    InitState();
  }

  ::testing::AssertionResult Start(ClubUse use) {
    InitState();
    Said.clear();
    StoreFailure failure;
    FoundJournal waiting;
    if (!OpenClubFolder(use, Note, waiting, failure))
      return ::testing::AssertionFailure() << failure.Place;
    if (!waiting.Path.empty()) return ::testing::AssertionFailure() << "offers " << waiting.Path;
    return ::testing::AssertionSuccess();
  }

  bool Lists(const Bytes (&images)[3]) {
    return PlayerListImage() == images[0] && CourseListImage() == images[1] &&
           GameListImage() == images[2];
  }
  bool Files(const Bytes (&images)[3]) {
    for (int i = 0; i < 3; ++i)
      if (ReadBytes(Names[i]) != images[i]) return false;
    return true;
  }
};
SaveLeftoversTest* SaveLeftoversTest::Current = nullptr;

TEST_F(SaveLeftoversTest, AStartFinishesACommittedSaveByRenameOrInPlace) {
  for (bool twoNames : {false, true}) {
    SCOPED_TRACE(twoNames ? "golf.gam of two names, in place" : "every file renamed");
    for (int i = 0; i < 3; ++i) {
      unlink(Names[i]);
      WriteBytes(Names[i], Old[i]);
    }
    unlink("games.bak");
    if (twoNames) {
      ASSERT_EQ(link("golf.gam", "games.bak"), 0);
    }
    // The first rename fails: golf.plr is left to the start (and, in place,
    // golf.gam's copy is cut short too).
    SaveLeftUnfinished(FileOp::Rename, 1, EIO);
    EXPECT_EQ(ReadBytes("golf.plr"), Old[0]);
    ASSERT_TRUE(Start(ClubUse::Session));
    EXPECT_TRUE(Files(New));
    EXPECT_TRUE(Lists(New));
    EXPECT_EQ(Said, "  Finished the interrupted save of golf.plr\n");
    std::vector<std::string> entries = {"golf.crs", "golf.gam", "golf.plr"};
    if (twoNames) entries.insert(entries.begin(), "games.bak");
    EXPECT_EQ(DirEntries(), entries);
    if (twoNames) {
      EXPECT_EQ(StatOf("games.bak").st_ino, StatOf("golf.gam").st_ino);
    }
  }
  // A copy in place cut short is copied again.
  ASSERT_EQ(link("golf.gam", "games.bak2"), 0);
  unlink("games.bak");
  for (int i = 0; i < 3; ++i) WriteBytes(Names[i], Old[i]);
  // The three images, the journal's header with the commit, then the copy.
  SaveLeftUnfinished(FileOp::Write, 5, EIO);
  EXPECT_NE(ReadBytes("games.bak2"), New[2]);
  ASSERT_TRUE(Start(ClubUse::Import));
  EXPECT_EQ(ReadBytes("games.bak2"), New[2]);
  EXPECT_EQ(Said, "  Finished the interrupted save of golf.gam\n");
}

TEST_F(SaveLeftoversTest, AViewShowsTheCommittedSaveAndWritesNothing) {
  SaveLeftUnfinished(FileOp::Rename, 2, EIO);  // golf.crs left to the start
  std::vector<std::string> before = DirEntries();
  const Bytes courses = ReadBytes("golf.crs");
  ReadOnlyView = true;
  ASSERT_TRUE(Start(ClubUse::View));
  EXPECT_TRUE(Lists(New));
  EXPECT_EQ(Said, "");
  EXPECT_EQ(ReadBytes("golf.crs"), courses);
  EXPECT_EQ(DirEntries(), before);
}

TEST_F(SaveLeftoversTest, AnImageGoneOrSpoiltLeavesItsFileAndTheJournalAside) {
  for (bool gone : {true, false}) {
    SCOPED_TRACE(gone ? "gone" : "spoilt");
    for (const std::string& name : DirEntries()) unlink(name.c_str());
    for (int i = 0; i < 3; ++i) WriteBytes(Names[i], Old[i]);
    SaveLeftUnfinished(FileOp::Rename, 1, EIO);
    if (gone) {
      ASSERT_EQ(unlink("golf.plr.tmp"), 0);
    } else {
      Bytes spoilt = ReadBytes("golf.plr.tmp");
      spoilt[3] ^= 1;
      WriteBytes("golf.plr.tmp", spoilt);
    }
    ASSERT_TRUE(Start(ClubUse::Session));
    EXPECT_EQ(ReadBytes("golf.plr"), Old[0]);  // never a spoilt image
    EXPECT_EQ(ReadBytes("golf.crs"), New[1]);
    EXPECT_EQ(Said, "  The interrupted save could not be finished: its new files are gone\n");
    EXPECT_TRUE(Exists("golf.jnl.1"));
    EXPECT_FALSE(Exists("golf.jnl") || Exists("golf.plr.tmp"));
  }
}
}  // namespace
