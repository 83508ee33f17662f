// A power loss at any moment of a save, in the model of a page cache that
// had not written everything back (support/crash_states.h): with the image
// kept beside the journal, every crash state starts, and after the start's
// mending each data file is old or new. Without it, a file rewritten in
// place can be left neither, which is what the image is for.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/journal_place.h"
#include "store/files/rewrite_image.h"
#include "store/lists/lists.h"
#include "support/crash_states.h"

namespace {
const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};

struct InPlaceCrashTest : DataDirTest {
  Bytes Old[3], New[3];

  void SetUp() override {
    DataDirTest::SetUp();
    ASSERT_EQ(setenv("XDG_STATE_HOME", (Dir + "/state").c_str(), 1), 0);
  }
  void TearDown() override {
    HoldJournalPath("");
    unsetenv("XDG_STATE_HOME");
    DataDirTest::TearDown();
  }

  // Every list changed. Beside: golf.gam has a second name, so it is
  // rewritten in place, and the other two are replaced through a temporary
  // file. InStateFolder: the directory takes no new file (as one of mode
  // 555 under an ordinary user), so all three are rewritten in place and
  // the journal, with the images, is in the state folder. Each write takes
  // one record, so a file's data reaches the disk in pieces.
  enum class Place { Beside, InStateFolder, NoJournal };
  std::string State;

  void SaveAndRecord(Place place) {
    Old[0] = PlayerImage("Bo", "Kay");
    Old[1] = CourseImage("Elm", 68);
    Old[2] = Concat({GameImage("Bo", "Kay", "Elm", 4, 1, 1990, 90),
                     GameImage("Bo", "Kay", "Elm", 4, 2, 1990, 91)});
    for (int i = 0; i < 3; ++i) WriteBytes(Names[i], Old[i]);
    if (place != Place::InStateFolder) {
      ASSERT_EQ(link("golf.gam", "games.bak"), 0);
    }
    State = Dir + "/state/parvanta";
    ASSERT_EQ(mkdir((Dir + "/state").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(State.c_str(), 0700), 0);
    InitState();
    HoldJournalPath(place == Place::Beside          ? JournalFileName
                    : place == Place::InStateFolder ? StateJournalPath()
                                                    : "");
    StoreFailure failure;
    ASSERT_TRUE(LoadDataFiles(failure, [](std::string_view) {})) << failure.Place;
    AddTestPlayer("Ann", "Lee");
    AddTestCourse("Oak", 71.5);
    AddTestGame("Ann", "Lee", "Oak", 3, 5, 1990, 85, 13.5);  // first in the list
    PlayersChanged = CoursesChanged = GamesChanged = true;
    WriteBlockBytes = 1;
    if (place == Place::InStateFolder)
      for (int call : {1, 3, 5}) InjectFault(FileOp::Create, call, EACCES);  // each temporary file
    StartCrashRecording({Dir, State});
    EXPECT_TRUE(SavedAll());
    StopCrashRecording();
    for (int i = 0; i < 3; ++i) New[i] = ReadBytes(Names[i]);
    ReleaseDataFiles();
  }

  // Starts on the crash state as the program does: mends, then loads.
  ::testing::AssertionResult StartOn(const CrashState& state) {
    WriteCrashState(state);
    InitState();
    StoreFailure failure;
    if (!MendInterruptedRewrites(failure, [](std::string_view) {}) ||
        !LoadDataFiles(failure, [](std::string_view) {}))
      return ::testing::AssertionFailure() << "the start stops: " << failure.Place;
    ReleaseDataFiles();
    return ::testing::AssertionSuccess();
  }

  bool OldOrNew(int i) {
    Bytes now = ReadBytes(Names[i]);
    return now == Old[i] || now == New[i];
  }
};

TEST_F(InPlaceCrashTest, EveryCrashOfASaveStartsWithEachFileOldOrNew) {
  SaveAndRecord(Place::Beside);
  std::vector<CrashState> states = CrashStates();
  int tornBeforeTheStart = 0;
  for (std::size_t s = 0; s < states.size(); ++s) {
    SCOPED_TRACE("crash state " + std::to_string(s));
    const CrashFile& games = states[s].at(Dir + "/golf.gam");
    tornBeforeTheStart += games.Contents != Old[2] && games.Contents != New[2];
    ASSERT_TRUE(StartOn(states[s]));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(OldOrNew(i)) << Names[i];
    EXPECT_EQ(ReadBytes("games.bak"), ReadBytes("golf.gam"));  // still one file
    EXPECT_FALSE(Exists("golf.gam.img"));
  }
  // The model did reach the moments the image is for.
  EXPECT_GT(tornBeforeTheStart, 0);
}

TEST_F(InPlaceCrashTest, WithTheImagesInTheStateFolderEveryFileIsOldOrNewToo) {
  SaveAndRecord(Place::InStateFolder);
  std::string stem = StateJournalPath().substr(0, StateJournalPath().size() - 4);
  int tornBeforeTheStart[3] = {};
  for (const CrashState& state : CrashStates()) {
    for (int i = 0; i < 3; ++i) {
      const CrashBytes& bytes = state.at(Dir + "/" + Names[i]).Contents;
      tornBeforeTheStart[i] += bytes != Old[i] && bytes != New[i];
    }
    ASSERT_TRUE(StartOn(state));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(OldOrNew(i)) << Names[i];
    for (const char* kind : {".plr.img", ".crs.img", ".gam.img"}) EXPECT_FALSE(Exists(stem + kind));
  }
  for (int i = 0; i < 3; ++i) EXPECT_GT(tornBeforeTheStart[i], 0) << Names[i];
}

TEST_F(InPlaceCrashTest, WithoutTheImageARewriteInPlaceCanBeLeftNeitherOldNorNew) {
  SaveAndRecord(Place::NoJournal);
  int mixed = 0, stopped = 0;
  for (const CrashState& state : CrashStates()) {
    if (!StartOn(state)) {
      ++stopped;  // a record cut short
      continue;
    }
    mixed += !OldOrNew(2);  // loaded without a word
    EXPECT_TRUE(OldOrNew(0) && OldOrNew(1));  // the renamed files are safe either way
  }
  EXPECT_GT(mixed, 0);
  EXPECT_GT(stopped, 0);
}
}  // namespace
