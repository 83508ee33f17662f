// Saving under faults: whatever fails before the save is committed, every
// data file keeps its old image, the report names each changed file with
// the reason, nothing of the save is left behind and the next save writes
// everything whole; whatever fails after, the save stands and the next
// start finishes it. A kill at any call of a save, and a start after it,
// leave the three files all old or all new.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "store/files/club_folder.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/lists/lists.h"

namespace {
const char* const SaveOrder[] = {"golf.plr", "golf.crs", "golf.gam"};
bool* const ChangedFlags[] = {&PlayersChanged, &CoursesChanged, &GamesChanged};

struct SaveFaultsTest : DataDirTest {
  Bytes Old[3], New[3];
  // Each file has a second name under links/, so every save is in place.
  bool Linked = false;
  int ExtraGames = 3;

  void SetUp() override {
    DataDirTest::SetUp();
    Old[0] = Concat({PlayerImage("Ann", "Lee"), PlayerImage("Bo", "Kay")});
    Old[1] = CourseImage("Dunes", 70.1);
    Old[2] = Concat({GameImage("Ann", "Lee", "Dunes", 1, 2, 2020, 88),
                     GameImage("Bo", "Kay", "Dunes", 1, 2, 2020, 95)});
  }

  static std::string LinkOf(int i) { return std::string("links/") + SaveOrder[i]; }

  // Puts the old images on disk, loads them afresh and changes all three
  // lists: 4 players, 3 courses, 2 + ExtraGames games.
  void Reload() {
    if (Linked) mkdir("links", 0755);
    for (int i = 0; i < 3; ++i) {
      unlink(SaveOrder[i]);
      WriteBytes(SaveOrder[i], Old[i]);
      if (Linked) {
        unlink(LinkOf(i).c_str());
        ASSERT_EQ(link(SaveOrder[i], LinkOf(i).c_str()), 0);
      }
    }
    InitState();
    StoreFailure failure;
    ASSERT_TRUE(LoadDataFiles(failure, [](std::string_view) {})) << failure.Place;
    AddTestPlayer("Cy", "Abe");
    AddTestPlayer("Di", "Fox");
    AddTestCourse("Moor", 69.3);
    AddTestCourse("Glen", 72.0);
    for (int i = 0; i < ExtraGames; ++i)
      AddTestGame("Cy", "Abe", "Moor", 3, 1 + i % 28, 2021 + i / 28, 80 + i % 20, 10.7);
    PlayersChanged = CoursesChanged = GamesChanged = true;
    New[0] = PlayerListImage();
    New[1] = CourseListImage();
    New[2] = GameListImage();
    ResetFileFaults();  // calls are counted from the save on
  }

  std::vector<std::string> ExpectedEntries() const {
    std::vector<std::string> names = {"golf.crs", "golf.gam", "golf.plr"};
    if (Linked) names.push_back("links");
    return names;
  }

  // A start as an import makes it: a committed save is finished.
  void Start() {
    InitState();
    StoreFailure failure;
    FoundJournal waiting;
    ASSERT_TRUE(OpenClubFolder(ClubUse::Import, [](std::string_view) {}, waiting, failure))
        << failure.Place;
    EXPECT_TRUE(waiting.Path.empty());
  }

  bool All(const Bytes (&images)[3]) {
    for (int i = 0; i < 3; ++i)
      if (ReadBytes(SaveOrder[i]) != images[i]) return false;
    return true;
  }

  // After a save that may have failed with error: not saved, every file
  // old, each changed file reported and still changed; or saved, and every
  // file new once a start has finished what was left. Nothing else stays in
  // the folder. Returns whether it was saved.
  bool ExpectOutcome(bool saved, const SaveReport& report, int error) {
    if (!saved) {
      EXPECT_EQ(report.Count, 3) << ReportText(report);
      for (int i = 0; i < report.Count; ++i) EXPECT_EQ(report.Failed[i].Code, error) << ReportText(report);
      EXPECT_TRUE(All(Old));
      for (bool* flag : ChangedFlags) EXPECT_TRUE(*flag);
    } else {
      for (bool* flag : ChangedFlags) EXPECT_FALSE(*flag) << "a saved list counts as unchanged";
      if (report.Unfinished > 0) Start();
      EXPECT_TRUE(All(New)) << ReportText(report);
    }
    for (int i = 0; i < 3 && Linked; ++i) {
      EXPECT_EQ(StatOf(SaveOrder[i]).st_ino, StatOf(LinkOf(i)).st_ino);
      EXPECT_EQ(StatOf(SaveOrder[i]).st_nlink, 2u);
    }
    EXPECT_EQ(DirEntries(), ExpectedEntries()) << "something of the save was left";
    return saved;
  }

  // A second save with no fault left writes every file whole.
  void ExpectRetrySavesAll() {
    ResetFileFaults();
    EXPECT_TRUE(SavedAll());
    EXPECT_TRUE(All(New));
    EXPECT_EQ(DirEntries(), ExpectedEntries());
  }
};

struct FailingCall {
  const char* Title;
  FileOp Op;
  int Error;
  bool RefusesAtFirst;  // its first call fails the save; otherwise the save stands
};

// Through a new file beside each old one.
const FailingCall ReplacingCalls[] = {
    {"new file cannot be created", FileOp::Create, ENOSPC, true},
    {"input/output error on create", FileOp::Create, EIO, true},
    {"write fails", FileOp::Write, EIO, true},
    {"write finds the disk full", FileOp::Write, ENOSPC, true},
    {"fsync fails", FileOp::Fsync, EIO, true},
    {"folder sync fails", FileOp::SyncDirectory, EIO, true},
    // After the commit: finished at the next start.
    {"rename fails", FileOp::Rename, EIO, false},
    // A mode a new file cannot take: rewritten in place instead.
    {"chmod or chown refused", FileOp::Attributes, EPERM, false},
    // The folder refuses the rename now: copied in place instead.
    {"rename refused", FileOp::Rename, EACCES, false},
    {"folder sync unsupported", FileOp::SyncDirectory, EINVAL, false},
    {"closing the replaced file fails", FileOp::Close, EIO, false},
};

// In place, from images beside the journal.
const FailingCall InPlaceCalls[] = {
    {"no room to reserve", FileOp::Allocate, ENOSPC, true},
    {"write fails", FileOp::Write, EIO, true},
    {"write finds the disk full", FileOp::Write, ENOSPC, true},
    {"truncate fails", FileOp::Truncate, EIO, false},
    {"fsync fails", FileOp::Fsync, EIO, true},
};

// The k-th call of each failing operation in turn, for every k of a save:
// the sweep ends at the first k past the save's last call of that kind.
void Sweep(SaveFaultsTest& test, const FailingCall* calls, std::size_t count, int leastCalls) {
  WriteBlockBytes = 64;  // one or two records a write
  for (std::size_t c = 0; c < count; ++c) {
    const FailingCall& call = calls[c];
    SCOPED_TRACE(call.Title);
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE("call " + std::to_string(k));
      test.Reload();
      InjectFault(call.Op, k, call.Error);
      SaveReport report;
      const bool saved = SaveDataFiles(report);
      if (FileCalls(call.Op) < k) {  // no call left to fail
        EXPECT_TRUE(saved) << ReportText(report);
        EXPECT_EQ(report.Unfinished, 0);
        test.ExpectOutcome(saved, report, 0);
        break;
      }
      test.ExpectOutcome(saved, report, call.Error);
      if (k == 1) {
        EXPECT_EQ(saved, !call.RefusesAtFirst) << ReportText(report);
      }
      test.ExpectRetrySavesAll();
      if (k > 80) FAIL() << "the save never ends";
    }
    EXPECT_GT(k, leastCalls);
  }
}

TEST_F(SaveFaultsTest, EveryCallOfASaveFailingLosesNothing) {
  Sweep(*this, ReplacingCalls, std::size(ReplacingCalls), 1);
}

TEST_F(SaveFaultsTest, EveryCallOfAnInPlaceRewriteFailingLosesNothing) {
  Linked = true;
  Sweep(*this, InPlaceCalls, std::size(InPlaceCalls), 2);
  // A write into the file itself failing, after the commit: the save stands
  // and the next start copies the image in.
  Reload();
  // The three images a block of 64 bytes at a time, the journal's header
  // with the commit; then golf.plr's copy.
  const int committed = 11 + 1;
  InjectFault(FileOp::Write, committed + 1, EIO);
  SaveReport report;
  EXPECT_TRUE(SaveDataFiles(report));
  EXPECT_EQ(ReportText(report), "golf.plr 5 not in place\n");
  EXPECT_NE(ReadBytes("golf.plr"), New[0]);
  Start();
  EXPECT_TRUE(All(New));
}

TEST_F(SaveFaultsTest, ShortWritesAreCompletedOrReportedWithTheDiskFull) {
  WriteBlockBytes = 64;
  for (bool linked : {false, true}) {
    Linked = linked;
    for (int k = 1; k <= 11; ++k) {
      SCOPED_TRACE("call " + std::to_string(k) + (linked ? " in place" : ""));
      // A short write alone: the layer writes the rest.
      Reload();
      InjectFault(FileOp::Write, k, 0, 7);
      EXPECT_TRUE(SavedAll());
      ExpectOutcome(true, {}, 0);
      // A short write and then no room, as on a disk filling up.
      Reload();
      InjectFault(FileOp::Write, k, 0, 7);
      InjectFault(FileOp::Write, k + 1, ENOSPC);
      SaveReport report;
      EXPECT_FALSE(ExpectOutcome(SaveDataFiles(report), report, ENOSPC));
      EXPECT_EQ(report.BytesNeeded, New[0].size() + New[1].size() + New[2].size());
      ExpectRetrySavesAll();
    }
  }
}

// No folder takes a journal or an image (the club's folder refuses new
// files, and there is no state folder): the files are written straight
// over, and a write that fails there is a save not made, which the next one
// makes whole.
TEST_F(SaveFaultsTest, AFileWrittenStraightOverThatFailsIsNotSavedAndTheNextSaveWritesItWhole) {
  const char* home = std::getenv("HOME");
  const std::string savedHome = home != nullptr ? home : "";
  unsetenv("HOME");
  unsetenv("XDG_STATE_HOME");
  WriteBlockBytes = 64;
  Reload();
  for (int call = 1; call <= 4; ++call) InjectFault(FileOp::Create, call, EACCES);  // journal, images
  InjectFault(FileOp::Write, 2, EIO);  // golf.plr's second block
  SaveReport report;
  EXPECT_FALSE(SaveDataFiles(report));
  EXPECT_EQ(ReportText(report), "golf.plr 5\n");
  for (bool* flag : ChangedFlags) EXPECT_TRUE(*flag);
  EXPECT_EQ(DirEntries(), ExpectedEntries());
  ResetFileFaults();
  for (int call = 1; call <= 4; ++call) InjectFault(FileOp::Create, call, EACCES);
  EXPECT_TRUE(SavedAll());
  EXPECT_TRUE(All(New));
  EXPECT_EQ(DirEntries(), ExpectedEntries());
  if (home != nullptr) setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(SaveFaultsTest, InterruptedCallsAreRetried) {
  WriteBlockBytes = 64;
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "in place" : "replaced");
    Linked = linked;
    Reload();
    for (FileOp op : {FileOp::Create, FileOp::Write, FileOp::Fsync, FileOp::Rename,
                      FileOp::Allocate, FileOp::Truncate, FileOp::Attributes})
      for (int call : {1, 2}) InjectFault(op, call, EINTR);
    EXPECT_TRUE(SavedAll());
    ExpectOutcome(true, {}, 0);
  }
}

int KillAt = 0;

// The process killed at the n-th call of a save, for every n, and then a
// fresh start: every file loads, and the three are all old or all new.
TEST_F(SaveFaultsTest, AKillAtAnyCallOfASaveLeavesTheFilesAllOldOrAllNew) {
  WriteBlockBytes = 64;
  for (bool linked : {false, true}) {
    Linked = linked;
    int replaced = 0;
    for (KillAt = 1;; ++KillAt) {
      SCOPED_TRACE("killed at call " + std::to_string(KillAt) + (linked ? " in place" : ""));
      Reload();
      ChildResult child = RunInChild([] {
        SetFileCallHook([](FileOp, int call) {
          if (call == KillAt) raise(SIGKILL);
        });
        SaveReport report;
        SaveDataFiles(report);
      });
      Start();
      EXPECT_TRUE(All(Old) || All(New));
      replaced += All(New);
      EXPECT_EQ(DirEntries(), ExpectedEntries());
      if (child.ExitCode == 0) {
        EXPECT_TRUE(All(New));
        break;
      }
      EXPECT_EQ(child.ExitCode, -1) << "not killed: " << child.Output;
      if (KillAt > 200) FAIL() << "the save never ends";
    }
    // The kills after the commit came before the files were in place.
    EXPECT_GT(replaced, 3);
    EXPECT_GT(KillAt, 11 + 3 * 3);  // writes, and create, fsync, rename for each file
  }
}

// A directory of its own to mount a file system on; only root may mount.
struct MountedDirTest : SaveFaultsTest {
  std::string Mount, ReadOnly;
  bool Mounted = false, BoundReadOnly = false;

  bool MountTmpfs(const char* options) {
    if (geteuid() != 0) return false;
    Mount = Dir + "/disk";
    mkdir(Mount.c_str(), 0755);
    if (mount("tmpfs", Mount.c_str(), "tmpfs", 0, options) != 0) return false;
    Mounted = true;
    return chdir(Mount.c_str()) == 0;
  }
  // The same files seen through a read-only bind mount, made current. (The
  // tmpfs itself cannot turn read-only while the loaded files are open.)
  bool EnterReadOnlyView() {
    ReadOnly = Dir + "/ro";
    mkdir(ReadOnly.c_str(), 0755);
    if (mount(Mount.c_str(), ReadOnly.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    BoundReadOnly = true;
    return mount(nullptr, ReadOnly.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 &&
           chdir(ReadOnly.c_str()) == 0;
  }

  void TearDown() override {
    EXPECT_EQ(chdir(Dir.c_str()), 0);
    InitState();  // lets go of the loaded files
    if (BoundReadOnly) umount2(ReadOnly.c_str(), MNT_DETACH);
    if (Mounted) umount2(Mount.c_str(), MNT_DETACH);
    SaveFaultsTest::TearDown();
  }
};

TEST_F(MountedDirTest, AFullDiskSavesNothingAndSaysWhatTheSaveNeeds) {
  if (!MountTmpfs("size=32k")) GTEST_SKIP() << "mounting a small tmpfs needs root";
  ExtraGames = 1000;  // 64000 bytes of games: more than the disk holds
  Reload();
  SaveReport report;
  EXPECT_FALSE(ExpectOutcome(SaveDataFiles(report), report, ENOSPC));
  EXPECT_EQ(ReportText(report), "golf.plr 28\ngolf.crs 28\ngolf.gam 28\n");
  EXPECT_EQ(report.BytesNeeded, New[0].size() + New[1].size() + New[2].size());
  // Room made: the next save writes the games.
  ASSERT_EQ(mount(nullptr, Mount.c_str(), nullptr, MS_REMOUNT, "size=1m"), 0);
  EXPECT_TRUE(SavedAll());
  EXPECT_EQ(ReadBytes("golf.gam"), New[2]);
}

TEST_F(MountedDirTest, ReadOnlyFileSystemKeepsEveryFile) {
  if (!MountTmpfs("size=1m")) GTEST_SKIP() << "mounting a tmpfs needs root";
  Reload();
  ASSERT_TRUE(EnterReadOnlyView());
  SaveReport report;
  // Never rewritten in place through the descriptors that could still write.
  EXPECT_FALSE(ExpectOutcome(SaveDataFiles(report), report, EROFS));
  EXPECT_EQ(ReportText(report), "golf.plr 30\ngolf.crs 30\ngolf.gam 30\n");
}
}  // namespace
