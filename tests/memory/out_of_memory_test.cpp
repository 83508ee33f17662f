// Running out of memory in the middle of a command never ends the session:
// each command is run with its k-th allocation failing (alone, or with
// every one after it, as at a memory limit), for every k the command makes.
// The command either finishes or leaves the lists and their flags as they
// were, and says so; the files on disk stay old or new; the next command
// runs as ever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_loop.h"
#include "memory/failing_new.h"
#include "shell/layout.h"
#include "store/files/data_dir.h"
#include "store/lists/lists.h"
#include "windows/scrolling.h"

namespace {
const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};
const std::string NoMemory = "Not enough memory for this command";

struct Lists {
  Bytes Images[3];
  bool Changed[3];
  bool operator==(const Lists&) const = default;
};

Lists Now() {
  return {{PlayerListImage(), CourseListImage(), GameListImage()},
          {PlayersChanged, CoursesChanged, GamesChanged}};
}

struct OutOfMemoryTest : DataDirTest {
  Bytes Files[3];

  void SetUp() override {
    DataDirTest::SetUp();
    // A small club: two players, two courses, seven games of one player.
    Files[0] = Concat({PlayerImage("Ann", "Lee"), PlayerImage("Bo", "Kay")});
    Files[1] = Concat({CourseImage("Elm", 68), CourseImage("Oak", 71.5)});
    for (int day = 1; day <= 7; ++day)
      Files[2] = Concat({Files[2], GameImage("Ann", "Lee", "Oak", 4, day, 2021, 80 + day)});
  }

  // The program as it stands at its first prompt.
  void Start() {
    for (int i = 0; i < 3; ++i) WriteBytes(Names[i], Files[i]);
    InitState();
    ResetConsole();
    DrawStartScreen();
    LoadDataFilesOrStop();
    FillWindows();
  }

  bool MessageShown() {
    for (int row = 1; row <= 4; ++row)
      if (PromptRow(row).starts_with(NoMemory)) return true;
    return false;
  }

  // Each file as it was or as the command's own Quit saved it.
  void ExpectFilesOldOrNew(const Lists& saved) {
    for (int i = 0; i < 3; ++i) {
      Bytes now = ReadBytes(Names[i]);
      EXPECT_TRUE(now == Files[i] || now == saved.Images[i]) << Names[i];
    }
    for (const std::string& name : DirEntries()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
};

TEST_F(OutOfMemoryTest, ACommandWithoutMemoryChangesNothingHalfAndTheSessionGoesOn) {
  struct Script {
    const char* What;
    const char* Keys;
  } scripts[] = {
      {"new player", "pCy\rAbe\ry"},
      {"new course", "cMoor\r69.3\ry"},
      {"new game", "g4\r8\r2021\r2\r1\r85\ry"},
      {"delete a game", "dg3\ry"},
      {"update all players", "ha\r"},
      {"update one player", "h1\r"},
      {"list games on the screen", "l1\rbs"},
      {"quit", "pCy\rAbe\ryqy"},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.What);
    // The command with all the memory it wants.
    Start();
    const Lists before = Now();
    Keys.Type(script.Keys);
    CountAllocations();
    while (!Keys.Empty() && !QuitRequested) CommandStep();
    const long made = AllocationsMade();
    const Lists after = Now();
    const Lists saved = {{PlayerListImage(), CourseListImage(), GameListImage()}, {}};
    ASSERT_FALSE(MessageShown());

    for (bool only : {true, false})
      for (long k = 1; k <= made; ++k) {
        SCOPED_TRACE((only ? "allocation " : "allocations from ") + std::to_string(k));
        Start();
        Keys.Type(script.Keys);
        FailAllocationsFrom(k, only);
        EXPECT_NO_THROW(while (!Keys.Empty() && !QuitRequested) CommandStep());
        CountAllocations();
        Lists now = Now();
        bool unchanged = now == before;
        EXPECT_TRUE(unchanged || now == after);
        EXPECT_FALSE(!unchanged && MessageShown()) << "said it had no memory for it, but did it";
        ExpectFilesOldOrNew(saved);
        EXPECT_TRUE(WindowCurrent(PromptPane));
        // The session goes on: the next command finds memory again.
        Keys.Keys.clear();
        Keys.Type("pDi\rEve\ry");
        CommandStep();
        EXPECT_EQ(PlayerListImage().size(), now.Images[0].size() + 36);
      }
  }
}
}  // namespace
