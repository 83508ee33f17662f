// Saving under faults: whatever fails, each data file is its old image or its
// new one (or, rewritten in place and cut short, reported incomplete), every
// changed file is tried, the report names exactly the files not saved, no
// temporary file is left, and a second save writes what is left whole. A
// kill at any call of a save leaves files that load, each old or new.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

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

  // After a save that may have failed with error: the report names exactly
  // the files that do not hold their new image; each of those is old unless
  // reported incomplete (only in place) and keeps its changed flag. Returns
  // how many files failed.
  int ExpectOutcome(const SaveReport& report, int error) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(SaveOrder[i]);
      const SaveFailure* failed = nullptr;
      for (int f = 0; f < report.Count; ++f)
        if (std::string(report.Failed[f].File) == SaveOrder[i]) failed = &report.Failed[f];
      Bytes now = ReadBytes(SaveOrder[i]);
      if (failed == nullptr) {
        EXPECT_EQ(now, New[i]);
        EXPECT_FALSE(*ChangedFlags[i]) << "a saved list counts as unchanged";
      } else {
        EXPECT_EQ(failed->Code, error);
        if (!failed->Incomplete) {
          EXPECT_EQ(now, Old[i]);
        }
        EXPECT_TRUE(!failed->Incomplete || Linked) << "only an in-place rewrite is cut short";
        EXPECT_TRUE(*ChangedFlags[i]);
      }
      if (Linked) {
        EXPECT_EQ(StatOf(SaveOrder[i]).st_ino, StatOf(LinkOf(i)).st_ino);
        EXPECT_EQ(StatOf(SaveOrder[i]).st_nlink, 2u);
      }
    }
    EXPECT_EQ(DirEntries(), ExpectedEntries()) << "a temporary file was left";
    return report.Count;
  }

  // A second save with no fault left writes every file whole.
  void ExpectRetrySavesAll() {
    ResetFileFaults();
    EXPECT_TRUE(SavedAll());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadBytes(SaveOrder[i]), New[i]) << SaveOrder[i];
    EXPECT_EQ(DirEntries(), ExpectedEntries());
  }
};

struct FailingCall {
  const char* Title;
  FileOp Op;
  int Error;
  bool Fails;  // false: the save succeeds all the same
};

// Through a temporary file: a failure leaves the old file.
const FailingCall ReplacingCalls[] = {
    {"temporary file cannot be created", FileOp::Create, ENOSPC, true},
    {"input/output error on create", FileOp::Create, EIO, true},
    {"write fails", FileOp::Write, EIO, true},
    {"write finds the disk full", FileOp::Write, ENOSPC, true},
    {"fsync fails", FileOp::Fsync, EIO, true},
    {"rename fails", FileOp::Rename, EIO, true},
    // A mode a new file cannot take: rewritten in place instead.
    {"chmod or chown refused", FileOp::Attributes, EPERM, false},
    // The directory refuses a rename there: rewritten in place instead.
    {"rename refused", FileOp::Rename, EACCES, false},
    {"directory sync unsupported", FileOp::SyncDirectory, EINVAL, false},
    {"directory sync fails after the rename", FileOp::SyncDirectory, EIO, false},
    {"closing the replaced file fails", FileOp::Close, EIO, false},
};

// In place: a failure before the first byte leaves the old file; after it,
// the file is reported incomplete.
const FailingCall InPlaceCalls[] = {
    {"no room to reserve", FileOp::Allocate, ENOSPC, true},
    {"write fails", FileOp::Write, EIO, true},
    {"write finds the disk full", FileOp::Write, ENOSPC, true},
    {"truncate fails", FileOp::Truncate, EIO, true},
    {"fsync fails", FileOp::Fsync, EIO, true},
};

// The k-th call of each failing operation in turn, for every k of a save:
// the sweep ends at the first k past the save's last call of that kind.
void Sweep(SaveFaultsTest& test, const FailingCall* calls, std::size_t count, int leastCalls) {
  WriteBlockBytes = 64;  // one or two records a write: 11 writes a save
  for (std::size_t c = 0; c < count; ++c) {
    const FailingCall& call = calls[c];
    SCOPED_TRACE(call.Title);
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE("call " + std::to_string(k));
      test.Reload();
      InjectFault(call.Op, k, call.Error);
      SaveReport report;
      bool saved = SaveDataFiles(report);
      if (FileCalls(call.Op) < k) {  // no call left to fail
        EXPECT_TRUE(saved) << ReportText(report);
        test.ExpectOutcome(report, 0);
        break;
      }
      int failed = test.ExpectOutcome(report, call.Error);
      EXPECT_EQ(failed, call.Fails ? 1 : 0) << ReportText(report);
      test.ExpectRetrySavesAll();
      if (k > 60) FAIL() << "the save never ends";
    }
    EXPECT_GT(k, call.Op == FileOp::Write ? 11 : leastCalls);
  }
}

TEST_F(SaveFaultsTest, EveryCallOfASaveFailingLosesNothing) {
  Sweep(*this, ReplacingCalls, std::size(ReplacingCalls), 1);
}

TEST_F(SaveFaultsTest, EveryCallOfAnInPlaceRewriteFailingIsReportedAndRetriedWhole) {
  Linked = true;
  Sweep(*this, InPlaceCalls, std::size(InPlaceCalls), 3);
  // Each write after the first of a file leaves it incomplete, and says so.
  Reload();
  InjectFault(FileOp::Write, 2, EIO);
  SaveReport report;
  EXPECT_FALSE(SaveDataFiles(report));
  EXPECT_EQ(ReportText(report), "golf.plr 5 incomplete\n");
  EXPECT_NE(ReadBytes("golf.plr"), Old[0]);
  ExpectRetrySavesAll();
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
      ExpectOutcome({}, 0);
      // A short write and then no room, as on a disk filling up.
      Reload();
      InjectFault(FileOp::Write, k, 0, 7);
      InjectFault(FileOp::Write, k + 1, ENOSPC);
      SaveReport report;
      EXPECT_FALSE(SaveDataFiles(report));
      EXPECT_EQ(ExpectOutcome(report, ENOSPC), 1);
      ExpectRetrySavesAll();
    }
  }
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
    ExpectOutcome({}, 0);
  }
}

int KillAt = 0;

// The process killed at the n-th call of a save, for every n, and then a
// fresh start: every file loads, and each is its old image or its new one.
TEST_F(SaveFaultsTest, AKillAtAnyCallOfASaveLeavesFilesThatLoadOldOrNew) {
  WriteBlockBytes = 64;
  for (KillAt = 1;; ++KillAt) {
    SCOPED_TRACE("killed at call " + std::to_string(KillAt));
    Reload();
    ChildResult child = RunInChild([] {
      SetFileCallHook([](FileOp, int call) {
        if (call == KillAt) raise(SIGKILL);
      });
      SaveReport report;
      SaveDataFiles(report);
    });
    InitState();
    StoreFailure failure;
    EXPECT_TRUE(LoadDataFiles(failure, [](std::string_view) {})) << failure.Place;
    int replaced = 0;
    for (int i = 0; i < 3; ++i) {
      Bytes now = ReadBytes(SaveOrder[i]);
      EXPECT_TRUE(now == Old[i] || now == New[i]) << SaveOrder[i];
      if (now == New[i]) {
        EXPECT_EQ(replaced, i) << "saved out of order";
        ++replaced;
      }
    }
    // A killed save may leave its temporary file; nothing else.
    for (const std::string& name : DirEntries())
      if (name.find(".tmp") != std::string::npos)
        unlink(name.c_str());
      else
        EXPECT_TRUE(name == "golf.plr" || name == "golf.crs" || name == "golf.gam") << name;
    if (child.ExitCode == 0) {
      EXPECT_EQ(replaced, 3);
      break;
    }
    EXPECT_EQ(child.ExitCode, -1) << "not killed: " << child.Output;
    if (KillAt > 200) FAIL() << "the save never ends";
  }
  EXPECT_GT(KillAt, 11 + 3 * 3);  // writes, and create, fsync, rename for each file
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

TEST_F(MountedDirTest, FullDiskKeepsTheOldGameFileAndTheOthersAreSaved) {
  if (!MountTmpfs("size=32k")) GTEST_SKIP() << "mounting a small tmpfs needs root";
  ExtraGames = 1000;  // 64000 bytes of games: more than the disk holds
  Reload();
  SaveReport report;
  EXPECT_FALSE(SaveDataFiles(report));
  EXPECT_EQ(ReportText(report), "golf.gam 28\n");
  EXPECT_EQ(ExpectOutcome(report, ENOSPC), 1);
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
  EXPECT_FALSE(SaveDataFiles(report));
  // Never rewritten in place through the descriptors that could still write.
  EXPECT_EQ(ReportText(report), "golf.plr 30\ngolf.crs 30\ngolf.gam 30\n");
  EXPECT_EQ(ExpectOutcome(report, EROFS), 3);
}
}  // namespace
