// Work done while the user types: run once at the next read of a key,
// before the key is taken, and not again; replaced or dropped before then.
#include "shell/console/waiting_work.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/console/console.h"
#include "shell/console/queued_keys.h"

namespace {
std::string Done;  // what the works did, in order

struct WaitingWorkTest : ::testing::Test {
  QueuedKeys Keys;
  void SetUp() override {
    Done.clear();
    DoWhileWaiting(nullptr);
    UseConsoleBackEnd(&Keys);
  }
  void TearDown() override {
    DoWhileWaiting(nullptr);
    UseConsoleBackEnd(nullptr);
  }
  // The key read, after what the works did before it.
  static std::string Read() { return Done + static_cast<char>(ReadRawKey()); }
};

void First() { Done += "1"; }
void Second() { Done += "2"; }
void AsksForMore() {
  Done += "m";
  DoWhileWaiting(First);
}

TEST_F(WaitingWorkTest, RunsOnceBeforeTheNextKey) {
  Keys.Type("ab");
  DoWhileWaiting(First);
  EXPECT_EQ(Read(), "1a");
  EXPECT_EQ(Read(), "1b");  // not run again
  EXPECT_FALSE(RunWaitingWork());
}

TEST_F(WaitingWorkTest, ReplacedOrDroppedBeforeItRuns) {
  Keys.Type("ab");
  DoWhileWaiting(First);
  DoWhileWaiting(Second);
  EXPECT_EQ(Read(), "2a");
  DoWhileWaiting(First);
  DoWhileWaiting(nullptr);
  EXPECT_EQ(Read(), "2b");
}

TEST_F(WaitingWorkTest, WorkMayAskForMoreForTheWaitAfter) {
  Keys.Type("ab");
  DoWhileWaiting(AsksForMore);
  EXPECT_EQ(Read(), "ma");
  EXPECT_EQ(Read(), "m1b");
}
}  // namespace
