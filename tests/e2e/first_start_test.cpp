// The first start in an empty directory: the three data files are created
// and the screen is the one the README shows a newcomer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"

namespace {
// The lines of the first fenced block after heading in the README.
std::string ReadmeBlock(const std::string& heading) {
  std::ifstream readme(std::string(PARVANTA_SOURCE_DIR) + "/README.md");
  std::string line, block;
  bool underHeading = false, inBlock = false;
  while (std::getline(readme, line)) {
    if (line.rfind("## ", 0) == 0) underHeading = line == heading;
    if (!underHeading) continue;
    if (line == "```") {
      if (inBlock) return block;
      inBlock = true;
    } else if (inBlock) {
      block += line + "\n";
    }
  }
  return {};
}
}  // namespace

TEST(FirstStartTest, CreatesAllThreeFilesAndShowsTheScreenTheReadmeShows) {
  std::string dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  Session program;
  SessionOptions options;
  options.WorkDir = dir;
  ASSERT_TRUE(StartSession(program, options));
  ASSERT_TRUE(WaitForText(program, ">  "));
  WaitForQuiet(program);

  std::string shown = ReadmeBlock("## The first start");
  ASSERT_FALSE(shown.empty()) << "no screen under \"## The first start\" in the README";
  std::istringstream readmeRows(shown);
  for (int row = 1; row <= 24; ++row) {
    std::string text = RowText(program, row), readme;
    text.erase(text.find_last_not_of(' ') + 1);
    std::getline(readmeRows, readme);
    EXPECT_TRUE(text == readme) << "row " << row << "\n  screen: " << text << "\n  README: " << readme;
  }
  std::string rest;
  EXPECT_FALSE(std::getline(readmeRows, rest)) << "the README shows more than 24 rows";
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) {
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(dir + "/" + name, error), 0u) << name;
    EXPECT_FALSE(error) << name << ": " << error.message();
  }
  EndSession(program);
  RemoveTree(dir);
}
