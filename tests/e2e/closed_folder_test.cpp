// A club's folder that stops taking new files during a session: started
// writable as an unprivileged user (65534), a player typed and journalled,
// then the folder made 0555 from outside while the files stay writable. A
// Quit saves (the files rewritten in place, from images in the state folder
// where there is one, else straight over) and ends with 0. The journal,
// which a 0555 folder does not let go, stays emptied: nothing to offer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data_files.h"
#include "file_obstacles.h"
#include "record_bytes.h"
#include "session_fixture.h"

namespace {
using namespace file_obstacles;
using namespace record_bytes;

struct ClosedFolderSession : SessionTest {
  std::string State;  // a state folder of the user's, outside the club's

  void TearDown() override {
    EndSession(Program);
    chmod(Dir.c_str(), 0755);
    RemoveTree(State);
    SessionTest::TearDown();
  }
};

TEST_F(ClosedFolderSession, AFolderMade555DuringTheSessionIsSavedAtQuit) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  State = MakeTempDir();
  ASSERT_FALSE(State.empty());
  for (bool stateFolder : {true, false}) {
    SCOPED_TRACE(stateFolder ? "with a state folder" : "without a state folder");
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    for (const std::string& name : Entries(Dir)) unlink((Dir + "/" + name).c_str());
    RemoveTree(State + "/parvanta");
    for (const char* name : {"golf.plr", "golf.crs", "golf.gam"})
      ASSERT_TRUE(data_files::WriteDataFile(Dir, name, ""));
    ASSERT_TRUE(GiveToNobody(Dir));
    ASSERT_TRUE(GiveToNobody(State));
    const auto session = [&] {
      SessionOptions options;
      if (stateFolder) options.Environment.push_back("XDG_STATE_HOME=" + State);
      ASSERT_TRUE(StartProgram(options));
      ASSERT_TRUE(Type(Program, PlayerSteps("Ann", "Lee")));
      ASSERT_TRUE(Type(Program, {{">  ", ""}}));  // journalled before the prompt came back
      ASSERT_EQ(chmod(Dir.c_str(), 0555), 0);
      ASSERT_TRUE(Type(Program, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}));
      ASSERT_TRUE(WaitForExit(Program)) << ScreenText(Program);
      EXPECT_EQ(Program.ExitCode, 0) << ScreenText(Program);
      EndSession(Program);
    };
    EXPECT_TRUE(PassesAsNobody(session));
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    auto players = DecodePlayers(data_files::ReadDataFile(Dir, "golf.plr"));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].First + " " + players[0].Last, "Ann Lee");
    EXPECT_EQ(LinkStat(Dir + "/golf.plr").st_uid, Nobody);
    EXPECT_EQ(Entries(Dir),
              (std::vector<std::string>{"golf.crs", "golf.gam", "golf.jnl", "golf.plr"}));
    EXPECT_EQ(LinkStat(Dir + "/golf.jnl").st_size, 0);
    if (stateFolder) {
      EXPECT_EQ(Entries(State + "/parvanta"), std::vector<std::string>{});
    }
  }
}
}  // namespace
