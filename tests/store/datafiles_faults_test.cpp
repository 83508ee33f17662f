// Saving under faults: whatever fails, each data file is its old image or its
// new one, the files replaced form a prefix of the save order, no temporary
// file is left, and the stop reports the failure.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "store/data_dir.h"
#include "store/datafiles.h"
#include "store/file_layer.h"
#include "store/lists.h"

namespace {
const char* const SaveOrder[] = {"golf.plr", "golf.crs", "golf.gam"};

struct SaveFaultsTest : DataDirTest {
  Bytes Old[3], New[3];

  // Writes the old images, loads them and changes all three lists.
  void SetUpFiles(int extraGames = 3) {
    Old[0] = Concat({PlayerImage("Ann", "Lee"), PlayerImage("Bo", "Kay")});
    Old[1] = CourseImage("Dunes", 70.1);
    Old[2] = Concat({GameImage("Ann", "Lee", "Dunes", 1, 2, 2020, 88),
                     GameImage("Bo", "Kay", "Dunes", 1, 2, 2020, 95)});
    WriteOld();
    LoadDataFilesOrStop();
    AddTestPlayer("Cy", "Abe");
    AddTestPlayer("Di", "Fox");
    AddTestCourse("Moor", 69.3);
    AddTestCourse("Glen", 72.0);
    for (int i = 0; i < extraGames; ++i)
      AddTestGame("Cy", "Abe", "Moor", 3, 1 + i % 28, 2021 + i / 28, 80 + i % 20, 10.7);
    PlayersChanged = CoursesChanged = GamesChanged = true;
    New[0] = PlayerListImage();
    New[1] = CourseListImage();
    New[2] = GameListImage();
  }

  void WriteOld() {
    for (int i = 0; i < 3; ++i) WriteBytes(SaveOrder[i], Old[i]);
  }

  // Old or new image, new ones first; how many files hold the new image.
  int ExpectOldOrNew() {
    int replaced = 0;
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(SaveOrder[i]);
      Bytes now = ReadBytes(SaveOrder[i]);
      bool isNew = now == New[i];
      EXPECT_TRUE(isNew || now == Old[i]);
      if (isNew) {
        EXPECT_EQ(replaced, i) << "a file replaced after one left alone";
        ++replaced;
      }
    }
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
    return replaced;
  }

  ChildResult SaveWith(void (*plan)(int k), int k) {
    return RunInChild([plan, k] {
      ResetFileFaults();
      plan(k);
      SaveDataFilesOrStop();
    });
  }
};

struct FailingCall {
  const char* Title;
  FileOp Op;
  int Error;
  int ExitCode;
  const char* Report;  // the start of the stop report
};

const FailingCall FailingCalls[] = {
    {"write fails", FileOp::Write, EIO, 101, "Runtime error 101 at write golf."},
    {"write finds the disk full", FileOp::Write, ENOSPC, 101, "Runtime error 101 at write golf."},
    {"fsync fails", FileOp::Fsync, EIO, EIO, "Runtime error 5 at fsync "},
    {"rename fails", FileOp::Rename, EXDEV, EXDEV, "Runtime error 18 at rename golf."},
    {"temporary file cannot be created", FileOp::Create, ENOSPC, ENOSPC,
     "Runtime error 28 at create golf."},
    {"close fails", FileOp::Close, EIO, EIO, "Runtime error 5 at close golf."},
};

FileOp PlannedOp;
int PlannedError;

// The k-th call of each failing operation in turn, for every k of a save:
// the sweep ends at the first k past the save's last call of that kind.
TEST_F(SaveFaultsTest, EveryCallOfASaveFailingLosesNothing) {
  WriteBlockBytes = 64;  // one or two records a write: 11 writes a save
  SetUpFiles();
  for (const FailingCall& c : FailingCalls) {
    SCOPED_TRACE(c.Title);
    PlannedOp = c.Op;
    PlannedError = c.Error;
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE("call " + std::to_string(k));
      WriteOld();
      ChildResult child = SaveWith([](int call) { InjectFault(PlannedOp, call, PlannedError); }, k);
      if (child.ExitCode == 0) break;
      EXPECT_EQ(child.ExitCode, c.ExitCode);
      EXPECT_EQ(child.Output.rfind(c.Report, 0), 0u) << child.Output;
      ExpectOldOrNew();
      if (k > 50) FAIL() << "the save never ends";
    }
    EXPECT_EQ(ExpectOldOrNew(), 3);  // with no fault left, all three are new
    EXPECT_GT(k, c.Op == FileOp::Write ? 11 : 3);
  }
}

TEST_F(SaveFaultsTest, ShortWritesAreCompletedOrStopWith101) {
  WriteBlockBytes = 64;
  SetUpFiles();
  for (int k = 1; k <= 11; ++k) {
    SCOPED_TRACE("call " + std::to_string(k));
    WriteOld();
    // A short write alone: the layer writes the rest.
    ChildResult child = SaveWith([](int call) { InjectFault(FileOp::Write, call, 0, 7); }, k);
    EXPECT_EQ(child.ExitCode, 0);
    EXPECT_EQ(ExpectOldOrNew(), 3);
    // A short write and then no room, as on a disk filling up.
    WriteOld();
    child = SaveWith(
        [](int call) {
          InjectFault(FileOp::Write, call, 0, 7);
          InjectFault(FileOp::Write, call + 1, ENOSPC);
        },
        k);
    EXPECT_EQ(child.ExitCode, 101);
    ExpectOldOrNew();
  }
}

TEST_F(SaveFaultsTest, InterruptedCallsAreRetried) {
  WriteBlockBytes = 64;
  SetUpFiles();
  ChildResult child = SaveWith(
      [](int) {
        for (FileOp op : {FileOp::Create, FileOp::Write, FileOp::Fsync, FileOp::Rename})
          for (int call : {1, 2, 4, 6}) InjectFault(op, call, EINTR);
      },
      0);
  EXPECT_EQ(child.ExitCode, 0);
  EXPECT_EQ(ExpectOldOrNew(), 3);
}

// A directory of its own to mount a file system on; only root may mount.
struct MountedDirTest : SaveFaultsTest {
  std::string Mount;
  bool Mounted = false;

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
  std::string ReadOnly;
  bool BoundReadOnly = false;

  void TearDown() override {
    EXPECT_EQ(chdir(Dir.c_str()), 0);
    // Detached at once, gone once the loaded files are closed.
    if (BoundReadOnly) umount2(ReadOnly.c_str(), MNT_DETACH);
    if (Mounted) umount2(Mount.c_str(), MNT_DETACH);
    SaveFaultsTest::TearDown();
  }
};

TEST_F(MountedDirTest, FullDiskKeepsTheOldGameFile) {
  if (!MountTmpfs("size=32k")) GTEST_SKIP() << "mounting a small tmpfs needs root";
  SetUpFiles(1000);  // 64000 bytes of games: more than the disk holds
  ChildResult child = SaveWith([](int) {}, 0);
  EXPECT_EQ(child.ExitCode, 101);
  EXPECT_EQ(child.Output, "Runtime error 101 at write golf.gam.\n");
  EXPECT_EQ(ExpectOldOrNew(), 2);
}

TEST_F(MountedDirTest, ReadOnlyDirectoryKeepsEveryFile) {
  int expected;
  if (MountTmpfs("size=1m")) {
    SetUpFiles();
    ASSERT_TRUE(EnterReadOnlyView());
    expected = EROFS;
  } else {
    SetUpFiles();
    ASSERT_EQ(chmod(Dir.c_str(), 0555), 0);
    expected = EACCES;
  }
  ChildResult child = SaveWith([](int) {}, 0);
  EXPECT_EQ(child.ExitCode, expected);
  EXPECT_EQ(child.Output, "Runtime error " + std::to_string(expected) + " at create golf.plr.\n");
  EXPECT_EQ(ExpectOldOrNew(), 0);
}
}  // namespace
