// The names of the program's files: the state folder, the name the club's
// folder has there, and the names of a save's images, made and recognised
// by the same rules.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "store/files/data_dir.h"
#include "store/files/file_names.h"

namespace {
struct FileNamesTest : DataDirTest {
  std::string SavedXdg, SavedHome;
  bool HadXdg = false, HadHome = false;

  void SetUp() override {
    DataDirTest::SetUp();
    if (const char* v = std::getenv("XDG_STATE_HOME")) HadXdg = true, SavedXdg = v;
    if (const char* v = std::getenv("HOME")) HadHome = true, SavedHome = v;
  }
  void TearDown() override {
    if (HadXdg) setenv("XDG_STATE_HOME", SavedXdg.c_str(), 1); else unsetenv("XDG_STATE_HOME");
    if (HadHome) setenv("HOME", SavedHome.c_str(), 1); else unsetenv("HOME");
    DataDirTest::TearDown();
  }
};

TEST_F(FileNamesTest, TheStateFolderFollowsXdgThenHome) {
  setenv("XDG_STATE_HOME", "/srv/state", 1);
  EXPECT_EQ(StateFolder(), "/srv/state/parvanta");
  setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
  setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(StateFolder(), "/home/ann/.local/state/parvanta");
  unsetenv("XDG_STATE_HOME");
  unsetenv("HOME");
  EXPECT_EQ(StateFolder(), "");
  EXPECT_EQ(StateJournalPath(), "");
}

// Named after the folder's path, never its device or inode: a folder copied
// or restored elsewhere is another folder, one renamed back is the same.
TEST_F(FileNamesTest, TheClubIsNamedAfterItsPath) {
  setenv("XDG_STATE_HOME", "/srv/state", 1);
  ASSERT_EQ(mkdir("Club 1%", 0700), 0);
  ASSERT_EQ(chdir("Club 1%"), 0);
  std::string encoded;
  for (char c : Dir) encoded += c == '/' ? std::string("%2F") : std::string(1, c);
  EXPECT_EQ(ClubStem(), encoded + "%2FClub%201%25");
  EXPECT_EQ(StateJournalPath(), "/srv/state/parvanta/" + ClubStem() + ".jnl");
  // A path too long for a file name keeps its end and a hash of the whole.
  std::string deep = std::string(120, 'a');
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    ASSERT_EQ(chdir(deep.c_str()), 0);
  }
  const std::string stem = ClubStem();
  EXPECT_EQ(stem.size(), 200u);
  EXPECT_EQ(stem.substr(stem.size() - 120), deep);
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_NE(ClubStem().substr(0, 16), stem.substr(0, 16));
}

TEST_F(FileNamesTest, AnImageNameIsRecognisedOnlyInTheFormsASaveMakes) {
  EXPECT_EQ(ImageName("golf.plr", 0), "golf.plr.tmp");
  for (int attempt = 1; attempt < 5; ++attempt) {
    const std::string name = ImageName("golf.plr", attempt);
    EXPECT_EQ(name.substr(0, 13), "golf.plr.tmp-");
    EXPECT_TRUE(IsImageName(name, "golf.plr")) << name;
    EXPECT_FALSE(IsImageName(name, "golf.gam")) << name;
  }
  const struct {
    const char* Entry;
    bool Image;
  } cases[] = {
      {"golf.plr.tmp", true},      {"golf.plr.tmp-ab12cd", true},  {"golf.plr.tmp-AB12CD", false},
      {"golf.plr.tmp-ab12c", false}, {"golf.plr.tmpx", false},     {"golf.plr", false},
      {"xgolf.plr.tmp", false},    {"golf.plr.tmp-ab12cd.x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsImageName(c.Entry, "golf.plr"), c.Image) << c.Entry;
  EXPECT_EQ(ImageBase(ImagePlace::Club, 2, "golf.gam"), "golf.gam");
  EXPECT_EQ(ImageBase(ImagePlace::Target, 0, "../shared/players"), "players");
  EXPECT_EQ(ImageFolder(ImagePlace::Target, "../shared/players"), "../shared");
  EXPECT_EQ(ImageBase(ImagePlace::State, 1, "golf.crs"), ClubStem() + ".golf.crs");
  EXPECT_EQ(SetAsideName("golf.jnl", 3), "golf.jnl.3");
}
}  // namespace
