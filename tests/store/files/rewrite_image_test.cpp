// The new image kept while a file is rewritten in place: a save in place
// keeps it beside the journal until the rewrite is synced, and a start that
// finds one mends its file when it is whole and drops it when it is torn.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/state.h"
#include "exchange/exchange_run.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/journal_place.h"
#include "store/files/rewrite_image.h"
#include "store/lists/lists.h"

namespace {
std::vector<std::string> Notes;

struct RewriteImageTest : DataDirTest {
  Bytes Old, New;

  void SetUp() override {
    DataDirTest::SetUp();
    ASSERT_EQ(setenv("XDG_STATE_HOME", (Dir + "/state").c_str(), 1), 0);
    Notes.clear();
    Old = Concat({GameImage("Bo", "Kay", "Elm", 4, 1, 1990, 90)});
    for (const char* name : {"golf.plr", "golf.crs"}) WriteBytes(name, {});
    WriteBytes("golf.gam", Old);
    ASSERT_EQ(link("golf.gam", "games.bak"), 0);  // a second name: saved in place
  }
  void TearDown() override {
    HoldJournalPath("");
    unsetenv("XDG_STATE_HOME");
    DataDirTest::TearDown();
  }

  // Loads the files, adds a game and keeps the list's new image in New.
  void LoadAndAddAGame() {
    InitState();
    HoldJournalPath(JournalFileName);  // the journal's folder takes the image
    StoreFailure failure;
    ASSERT_TRUE(LoadDataFiles(failure, [](std::string_view) {})) << failure.Place;
    AddTestGame("Ann", "Lee", "Oak", 3, 5, 1990, 85, 13.5);  // first in the list
    GamesChanged = true;
    New = GameListImage();
  }

  // The image a save in place of the new list leaves when its rewrite is
  // cut short after its first write: the file on disk is then neither.
  Bytes ImageOfAnInterruptedSave() {
    LoadAndAddAGame();
    WriteBlockBytes = 64;
    InjectFault(FileOp::Write, 5, EIO);  // the image's two and its trailer, the file's first
    SaveReport report;
    EXPECT_FALSE(SaveDataFiles(report));
    EXPECT_EQ(ReportText(report), "golf.gam 5 incomplete\n");
    ResetFileFaults();
    ReleaseDataFiles();
    return ReadBytes("golf.gam.img");
  }

  static bool Mend(StoreFailure& failure) {
    return MendInterruptedRewrites(failure, [](std::string_view note) { Notes.emplace_back(note); });
  }
};

TEST_F(RewriteImageTest, ASaveInPlaceKeepsTheImageUntilTheRewriteIsSynced) {
  LoadAndAddAGame();
  std::vector<FileOp> order;
  static std::vector<FileOp>* Order = &order;
  SetFileChangeHook([](const FileChange& change) { Order->push_back(change.Op); });
  EXPECT_TRUE(SavedAll());
  SetFileChangeHook(nullptr);
  // The image created, written, synced with its folder; then the file
  // written, cut and synced; then the image removed.
  const std::vector<FileOp> expected = {FileOp::Create, FileOp::Write, FileOp::Write,
                                        FileOp::Fsync,  FileOp::SyncDirectory, FileOp::Write,
                                        FileOp::Truncate, FileOp::Fsync, FileOp::Unlink};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(ReadBytes("games.bak"), New);
  EXPECT_FALSE(Exists("golf.gam.img"));
}

TEST_F(RewriteImageTest, AWholeImageMendsItsFileAndSaysSo) {
  Bytes image = ImageOfAnInterruptedSave();
  ASSERT_EQ(image.size(), New.size() + RewriteTrailerBytes);
  EXPECT_EQ(Bytes(image.begin(), image.begin() + static_cast<long>(New.size())), New);
  ASSERT_NE(ReadBytes("golf.gam"), New);
  ASSERT_NE(ReadBytes("golf.gam"), Old);

  StoreFailure failure;
  ASSERT_TRUE(Mend(failure)) << failure.Place;
  EXPECT_EQ(ReadBytes("games.bak"), New);  // the same file, both names
  EXPECT_EQ(Notes, std::vector<std::string>{"  golf.gam mended after an interrupted save"});
  EXPECT_FALSE(Exists("golf.gam.img"));
}

TEST_F(RewriteImageTest, AnImportMendsTheFileFirstAndAddsToTheWholeFiles) {
  ImageOfAnInterruptedSave();
  WriteBytes("players.csv", {'f', 'i', 'r', 's', 't', '_', 'n', 'a', 'm', 'e', ',', 'l', 'a', 's',
                             't', '_', 'n', 'a', 'm', 'e', '\n', 'C', 'y', ',', 'N', 'g', '\n'});
  // In a child: the import takes the directory's lock for the rest of its
  // process.
  ChildResult child = RunInChild([] {
    InitState();  // as a process of its own starts
    std::fflush(nullptr);
    _exit(RunImport(ExchangeKind::Players, "players.csv"));
  });
  EXPECT_EQ(child.ExitCode, 0) << child.Output;
  EXPECT_NE(child.Output.find("parvanta: golf.gam mended after an interrupted save"),
            std::string::npos)
      << child.Output;
  EXPECT_EQ(ReadBytes("games.bak"), New);
  EXPECT_FALSE(Exists("golf.gam.img"));
  EXPECT_EQ(ReadBytes("golf.plr"), PlayerImage("Cy", "Ng"));
}

TEST_F(RewriteImageTest, ATornImageOrOneForAnotherFileIsDroppedAndTheFileLeftAlone) {
  Bytes image = ImageOfAnInterruptedSave();
  ASSERT_EQ(image.size(), New.size() + RewriteTrailerBytes);
  struct Case {
    const char* What;
    Bytes Image;
  };
  Bytes flipped = image;
  flipped[5] ^= 1;
  Bytes trailerFlipped = image;
  trailerFlipped[image.size() - 20] ^= 1;
  std::vector<Case> cases = {
      {"empty", {}},
      {"no trailer", Bytes(image.begin(), image.end() - RewriteTrailerBytes)},
      {"cut in the trailer", Bytes(image.begin(), image.end() - 1)},
      {"a byte of the image changed", flipped},
      {"a byte of the trailer changed", trailerFlipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Notes.clear();
    WriteBytes("golf.gam", Old);
    WriteBytes("golf.gam.img", c.Image);
    StoreFailure failure;
    ASSERT_TRUE(Mend(failure));
    EXPECT_EQ(ReadBytes("golf.gam"), Old);
    EXPECT_TRUE(Notes.empty());
    EXPECT_FALSE(Exists("golf.gam.img"));
  }
  // Whole, but golf.gam is another file now (the image names its inode).
  ASSERT_EQ(unlink("golf.gam"), 0);
  WriteBytes("golf.gam", Old);
  WriteBytes("golf.gam.img", image);
  StoreFailure failure;
  ASSERT_TRUE(Mend(failure));
  EXPECT_EQ(ReadBytes("golf.gam"), Old);
  EXPECT_FALSE(Exists("golf.gam.img"));
  EXPECT_TRUE(Notes.empty());
}

TEST_F(RewriteImageTest, AnImageEqualToItsFileGoesWithoutAWord) {
  Bytes image = ImageOfAnInterruptedSave();
  WriteBytes("games.bak", New);  // the rewrite was done, the removal lost
  StoreFailure failure;
  ASSERT_TRUE(Mend(failure));
  EXPECT_TRUE(Notes.empty());
  EXPECT_FALSE(Exists("golf.gam.img"));
  EXPECT_EQ(ReadBytes("golf.gam"), New);
}

TEST_F(RewriteImageTest, AnImageInTheStateFolderMendsToo) {
  Bytes image = ImageOfAnInterruptedSave();
  ASSERT_EQ(unlink("golf.gam.img"), 0);
  std::string state = StateJournalPath();
  ASSERT_FALSE(state.empty());
  ASSERT_EQ(mkdir((Dir + "/state").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((Dir + "/state/parvanta").c_str(), 0700), 0);
  std::string path = state.substr(0, state.size() - 4) + ".gam.img";
  WriteBytes(path, image);
  StoreFailure failure;
  ASSERT_TRUE(Mend(failure));
  EXPECT_EQ(ReadBytes("golf.gam"), New);
  EXPECT_EQ(Notes.size(), 1u);
  EXPECT_FALSE(Exists(path));
}

TEST_F(RewriteImageTest, AFileThatCannotBeMendedStopsTheStartAndKeepsTheImage) {
  Bytes image = ImageOfAnInterruptedSave();
  InjectFault(FileOp::Write, 1, EIO);
  StoreFailure failure;
  EXPECT_FALSE(Mend(failure));
  EXPECT_EQ(failure.Code, EIO);
  EXPECT_EQ(failure.Place, "mend golf.gam (Input/output error)");
  EXPECT_EQ(ReadBytes("golf.gam.img"), image);
}

TEST_F(RewriteImageTest, ASaveThatFailsBeforeTouchingTheFileLeavesNoImage) {
  struct Case {
    FileOp Op;
    int Call;
    int Error;
    std::string Report;
  } cases[] = {
      {FileOp::Allocate, 1, ENOSPC, "golf.gam 28\n"},  // refused before anything
      {FileOp::Create, 1, ENOSPC, "golf.gam 28\n"},    // no image: the file is not touched
      {FileOp::Fsync, 1, EIO, "golf.gam 5\n"},         // the image's sync
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Report);
    WriteBytes("golf.gam", Old);
    LoadAndAddAGame();
    InjectFault(c.Op, c.Call, c.Error);
    SaveReport report;
    EXPECT_FALSE(SaveDataFiles(report));
    EXPECT_EQ(ReportText(report), c.Report);
    EXPECT_EQ(ReadBytes("games.bak"), Old);
    EXPECT_FALSE(Exists("golf.gam.img"));
    ResetFileFaults();
  }
}
}  // namespace
