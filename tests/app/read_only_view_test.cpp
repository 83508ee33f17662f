// A read-only view at the command prompt: it says what it is at start,
// refuses the commands that add or delete with a message and a beep, works
// out handicaps on the screen only, and its Quit writes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/command_loop.h"
#include "app/state.h"
#include "store/files/data_dir.h"
#include "store/files/read_only.h"

namespace {
struct ReadOnlyViewTest : DataDirTest {
  void TearDown() override {
    ReadOnlyView = false;
    DataDirTest::TearDown();
  }
};

TEST_F(ReadOnlyViewTest, AddingAndDeletingAreRefusedAndQuitWritesNothing) {
  const Bytes players = PlayerImage("Ann", "Lee");
  const Bytes courses = CourseImage("Oak Hill", 71.5);
  Bytes games;
  for (int day = 1; day <= 6; ++day)
    games = Concat({games, GameImage("Ann", "Lee", "Oak Hill", 5, day, 2026, 80 + day)});
  WriteBytes("golf.plr", players);
  WriteBytes("golf.crs", courses);
  WriteBytes("golf.gam", games);
  ReadOnlyView = true;
  InitState();
  ResetConsole();
  StartUp();
  EXPECT_EQ(PromptRow(3).substr(0, 75),
            "  Parvanta  golf records and handicaps  (read-only view: nothing is saved) ");

  struct Case {
    const char* Keys;
    const char* Echo;
  } cases[] = {{"p", "New player"}, {"C", "New course"}, {"g", "New game"}, {"d", "Delete"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    int bells = Keys.Bells;
    Keys.Type(c.Keys);
    CommandStep();
    EXPECT_EQ(Keys.Bells, bells + 1);
    EXPECT_TRUE(Keys.Empty());  // no question was asked
    EXPECT_EQ(Keys.ReadsPastEnd, 0);
    // The echo, the refusal, and the cursor on the empty row below.
    std::string echo = std::string(">  ") + c.Echo;
    EXPECT_EQ(PromptRow(2), echo + std::string(77 - echo.size(), ' '));
    EXPECT_EQ(PromptRow(3).substr(0, 48), "Read-only view: nothing can be added or deleted ");
    EXPECT_EQ(CursorRow(), 4);
  }
  EXPECT_EQ(PlayerCount + CourseCount + GameCount, 8);
  EXPECT_FALSE(PlayersChanged || CoursesChanged || GamesChanged);

  // Handicaps are worked out for the screen.
  Keys.Type("hA\r");
  CommandStep();
  EXPECT_NE(GameList.Prev->HcpStatus, 0);
  EXPECT_TRUE(GamesChanged);

  Keys.Type("qy");
  CommandStep();
  EXPECT_TRUE(QuitRequested);
  ShutDown();
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
  EXPECT_EQ(ReadBytes("golf.plr"), players);
  EXPECT_EQ(ReadBytes("golf.crs"), courses);
  EXPECT_EQ(ReadBytes("golf.gam"), games);
}
// A missing file's message stays on the loading row, and nothing is made.
TEST_F(ReadOnlyViewTest, AMissingFileIsShownOnTheLoadingRowAndNotCreated) {
  WriteBytes("golf.crs", {});
  WriteBytes("golf.gam", {});
  ReadOnlyView = true;
  InitState();
  ResetConsole();
  StartUp();
  auto trimmed = [](std::string row) { return row.erase(row.find_last_not_of(' ') + 1); };
  // The title's line end scrolled the first, blank row away.
  EXPECT_EQ(trimmed(PromptRow(1)),
            "  Wait, loading...   File GOLF.PLR doesn't exist -- empty, not created");
  EXPECT_EQ(trimmed(PromptRow(2)), "  OK");
  EXPECT_EQ(trimmed(PromptRow(3)),
            "  Parvanta  golf records and handicaps  (read-only view: nothing is saved)");
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam"}));
}

// A view shows the files as last saved; its first screen says so, under
// the title, when a session holds changes they lack or a journal of one
// that ended unsaved waits. Every other row stays as it is.
TEST_F(ReadOnlyViewTest, TheFirstScreenSaysWhenChangesAreLeftOut) {
  WriteBytes("golf.plr", PlayerImage("Ann", "Lee"));
  WriteBytes("golf.crs", {});
  WriteBytes("golf.gam", {});
  auto trimmed = [](std::string row) { return row.erase(row.find_last_not_of(' ') + 1); };
  const std::string title =
      "  Parvanta  golf records and handicaps  (read-only view: nothing is saved)";
  auto start = [&] {
    ReadOnlyView = true;
    InitState();
    ResetConsole();
    StartUp();
    return std::vector<std::string>{trimmed(PromptRow(1)), trimmed(PromptRow(2)),
                                    trimmed(PromptRow(3)), trimmed(PromptRow(4))};
  };
  using Rows = std::vector<std::string>;
  EXPECT_EQ(start(), (Rows{"", "  Wait, loading...   OK", title, ""}));

  // The journal of a session that ended unsaved: more than its header.
  WriteBytes("golf.jnl", Bytes(200, 1));
  EXPECT_EQ(start(), (Rows{"  Wait, loading...   OK", title,
                           "  A session ended without saving its changes: they are not shown", ""}));

  // A session holds the files (here a child holding a session's lock);
  // its journal waits too, and the running session is what is said.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = open("golf.plr", O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0 || write(ready[1], "x", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  const Rows rows = start();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(rows, (Rows{"  Wait, loading...   OK", title,
                        "  A session is running on these files: its unsaved changes are not shown",
                        ""}));
  EXPECT_EQ(CursorRow(), 4);
}
}  // namespace
