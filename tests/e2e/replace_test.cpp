// Correcting a club through its sheets on the real program: export --all,
// mend a score, a date, a course's rating and a player's name in the CSV
// files, import --replace; the club is then the one those records make,
// with the files it replaced kept beside it. A refused replacement changes
// nothing, and a sheet that LibreOffice has opened and saved comes back as
// the same club.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_run.h"
#include "data_files.h"
#include "harness.h"

namespace {
using data_files::CourseBytes;
using data_files::GameBytes;
using data_files::PlayerBytes;
using data_files::ReadDataFile;
using data_files::WriteDataFile;

constexpr const char* DataFiles[] = {"golf.plr", "golf.crs", "golf.gam"};
constexpr const char* KeptFiles[] = {"golf.plr.before-replace", "golf.crs.before-replace",
                                     "golf.gam.before-replace"};

// text with `from` put as `to`, where from must be found `times` times.
std::string Mended(std::string text, const std::string& from, const std::string& to, int times) {
  int found = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
    ++found;
  }
  EXPECT_EQ(found, times) << from;
  return text;
}

struct ReplaceTest : ::testing::Test {
  std::string Dir;
  void SetUp() override {
    Dir = MakeTempDir();
    ASSERT_FALSE(Dir.empty());
  }
  void TearDown() override { RemoveTree(Dir); }

  CommandRun Run(std::vector<std::string> arguments, const std::string& in = "") {
    CommandRunOptions options;
    options.WorkDir = in.empty() ? Dir : Dir + "/" + in;
    options.Arguments = std::move(arguments);
    options.TimeoutMs = 30000;
    return RunCommand(options);
  }

  // Three players (José's name in code page 437), two courses and 13 games,
  // their figures as an older program could have left them: all stale.
  void WriteClub() {
    ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", PlayerBytes("Bob", "Kay") +
                                                   PlayerBytes("Ann", "Lee") +
                                                   PlayerBytes("Jos\x82", "Ruiz")));
    ASSERT_TRUE(WriteDataFile(Dir, "golf.crs", CourseBytes("Oak", 70.5) + CourseBytes("Pine", 72.3)));
    std::string games;
    for (int i = 0; i < 13; ++i) {
      const char* first = i % 5 < 3 ? "Ann" : i % 5 == 3 ? "Bob" : "Jos\x82";
      const char* last = i % 5 < 3 ? "Lee" : i % 5 == 3 ? "Kay" : "Ruiz";
      const bool oak = i % 2 == 0;
      const int score = 80 + i * 7 % 13;
      games += GameBytes({first, last, oak ? "Oak" : "Pine", 5, 1 + 2 * i, 2026, score, 9,
                          score - (oak ? 70.5 : 72.3), 2});
    }
    ASSERT_TRUE(WriteDataFile(Dir, "golf.gam", games));
  }
  std::vector<std::string> Files(const std::string& in = "") const {
    std::vector<std::string> files;
    for (const char* name : DataFiles) files.push_back(ReadDataFile(in.empty() ? Dir : Dir + "/" + in, name));
    return files;
  }
  bool AnyKept() const {
    for (const char* name : KeptFiles)
      if (std::filesystem::exists(Dir + "/" + name)) return true;
    return false;
  }
};

// A file's bytes and its time of last change, for each data file.
std::vector<std::pair<std::string, long long>> States(const std::string& dir) {
  std::vector<std::pair<std::string, long long>> states;
  for (const char* name : DataFiles) {
    struct stat info {};
    stat((dir + "/" + name).c_str(), &info);
    states.push_back({ReadDataFile(dir, name), info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec});
  }
  return states;
}
}  // namespace

TEST_F(ReplaceTest, MendedSheetsMakeTheClubTheirRecordsMakeWithTheOldFilesKept) {
  WriteClub();
  const std::vector<std::string> original = Files();
  std::filesystem::create_directory(Dir + "/sheets");
  CommandRun exported = Run({"export", "--all", "sheets"});
  EXPECT_EQ(exported.ExitCode, 0);
  EXPECT_EQ(exported.Error,
            "parvanta: wrote 3 players to sheets/players.csv, 2 courses to sheets/courses.csv and "
            "13 games to sheets/games.csv\n");
  EXPECT_EQ(exported.Output, "");
  // Each sheet holds exactly what its own export writes.
  for (const char* kind : {"players", "courses", "games"})
    EXPECT_EQ(ReadDataFile(Dir + "/sheets", (std::string(kind) + ".csv").c_str()),
              Run({"export", kind}).Output);

  const std::string sheets = Dir + "/sheets";
  std::string players = Mended(ReadDataFile(sheets, "players.csv"), "\nAnn,Lee\r", "\nAnne,Lee\r", 1);
  std::string courses = Mended(ReadDataFile(sheets, "courses.csv"), "\nPine,72.3\r", "\nPine,71.0\r", 1);
  std::string games = Mended(ReadDataFile(sheets, "games.csv"), ",Ann,Lee,", ",Anne,Lee,", 9);
  games = Mended(games, "\n2026-05-01,Anne,Lee,Oak,80,", "\n2026-05-01,Anne,Lee,Oak,95,", 1);
  games = Mended(games, "\n2026-05-07,Bob,Kay,Pine,88,", "\n2026-06-30,Bob,Kay,Pine,88,", 1);
  ASSERT_TRUE(WriteDataFile(sheets, "players.csv", players));
  ASSERT_TRUE(WriteDataFile(sheets, "courses.csv", courses));
  ASSERT_TRUE(WriteDataFile(sheets, "games.csv", games));

  CommandRun replaced = Run({"import", "--replace", "sheets"});
  EXPECT_EQ(replaced.ExitCode, 0);
  EXPECT_EQ(replaced.Error,
            "parvanta: the club now lists the 3 players of sheets/players.csv, the 2 courses of "
            "sheets/courses.csv and the 13 games of sheets/games.csv\n"
            "parvanta: kept golf.plr as it was in golf.plr.before-replace\n"
            "parvanta: kept golf.crs as it was in golf.crs.before-replace\n"
            "parvanta: kept golf.gam as it was in golf.gam.before-replace\n"
            "parvanta: every handicap worked out again from each player's first game; no game "
            "waits for Update handicaps\n");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ReadDataFile(Dir, KeptFiles[i]) == original[i]) << i;

  // The same records imported into an empty folder, then worked out.
  std::filesystem::create_directory(Dir + "/fresh");
  for (const char* kind : {"players", "courses", "games"})
    ASSERT_EQ(Run({"import", kind, "../sheets/" + std::string(kind) + ".csv"}, "fresh").ExitCode, 0);
  ASSERT_EQ(Run({"recompute"}, "fresh").ExitCode, 0);
  const std::vector<std::string> fresh = Files("fresh"), club = Files();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(club[i] == fresh[i]) << DataFiles[i];
  // Anne Lee has every game Ann Lee had.
  const std::string after = Run({"export", "games"}).Output;
  EXPECT_EQ(after.find(",Ann,Lee,"), std::string::npos);
  EXPECT_NE(after.find("\r\n2026-05-01,Anne,Lee,Oak,95,24.5,,too_few_games\r\n"), std::string::npos)
      << after;

  // Undone by hand: the kept copies put back.
  for (int i = 0; i < 3; ++i)
    std::filesystem::copy_file(Dir + "/" + KeptFiles[i], Dir + "/" + DataFiles[i],
                               std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(Files() == original);
}

TEST_F(ReplaceTest, ARefusedReplacementChangesNothingAndSaysWhy) {
  WriteClub();
  std::filesystem::create_directory(Dir + "/sheets");
  ASSERT_EQ(Run({"export", "--all", "sheets"}).ExitCode, 0);
  const std::string sheets = Dir + "/sheets";
  const std::string games = ReadDataFile(sheets, "games.csv");
  ASSERT_TRUE(WriteDataFile(Dir, "bad-games.csv", Mended(games, ",Bob,Kay,Pine,88,", ",Bob,Kay,Pine,x,", 1)));
  ASSERT_TRUE(WriteDataFile(Dir, "no-ann.csv", "first_name,last_name\nBob,Kay\nJos\u00E9,Ruiz\n"));
  const auto before = States(Dir);
  struct Case {
    std::vector<std::string> Arguments;
    std::string Error;
  } cases[] = {
      {{"-C", "sheets", "import", "--replace", "games", "../bad-games.csv"},
       "parvanta: sheets/../bad-games.csv:5: score \"x\" is not a number\n"},
      {{"import", "--replace", "players", "no-ann.csv"},
       "parvanta: the game of \"Ann Lee\" at \"Oak\" on 2026-05-01 would be left naming a player "
       "no-ann.csv does not list (replace the games too)\n"},
      {{"import", "--replace", "."},
       "parvanta: cannot read ./players.csv: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    // -C sheets replaces in the sheets' folder, which holds no club: run
    // it there on a copy of the club's files.
    if (c.Arguments[0] == "-C")
      for (const char* name : DataFiles)
        std::filesystem::copy_file(Dir + "/" + name, sheets + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    CommandRun run = Run(c.Arguments);
    EXPECT_EQ(run.ExitCode, 1) << c.Error;
    EXPECT_EQ(run.Error, c.Error + "parvanta: nothing replaced\n");
  }
  EXPECT_TRUE(States(Dir) == before);
  EXPECT_FALSE(AnyKept());
  EXPECT_FALSE(std::filesystem::exists(sheets + "/golf.plr.before-replace"));

  // export --all never writes through a link, nor in a folder not there.
  std::filesystem::remove(sheets + "/courses.csv");
  ASSERT_EQ(symlink("../golf.crs", (sheets + "/courses.csv").c_str()), 0);
  CommandRun link = Run({"export", "--all", "sheets"});
  EXPECT_EQ(link.ExitCode, 1);
  EXPECT_EQ(link.Error,
            "parvanta: cannot write sheets/courses.csv: something that is not a file of yours is "
            "there (a link, a folder or another user's file); nothing written\n");
  CommandRun missing = Run({"export", "--all", "elsewhere"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Error, "parvanta: cannot write elsewhere: No such file or directory; nothing written\n");
  EXPECT_TRUE(States(Dir) == before);
}

// LibreOffice headless, with the settings the README gives for UTF-8, opens
// the sheets and saves them again (every text quoted, LF line ends): they
// replace the club with itself.
TEST_F(ReplaceTest, SheetsLibreOfficeSavedReplaceTheClubWithItself) {
  const char* soffice = "/usr/bin/soffice";
  if (access(soffice, X_OK) != 0) GTEST_SKIP() << "LibreOffice is not installed";
  WriteClub();
  for (const char* folder : {"sheets", "ods", "saved"}) std::filesystem::create_directory(Dir + "/" + folder);
  // The club replaced with its own sheets first: each differential as an
  // import works it out, and every figure true.
  ASSERT_EQ(Run({"export", "--all", "sheets"}).ExitCode, 0);
  ASSERT_EQ(Run({"import", "--replace", "sheets"}).ExitCode, 0);
  const std::vector<std::string> club = Files();
  ASSERT_EQ(Run({"export", "--all", "sheets"}).ExitCode, 0);
  auto office = [&](std::vector<std::string> arguments) {
    CommandRunOptions options;
    options.WorkDir = Dir;
    options.Program = soffice;
    options.Arguments = {"-env:UserInstallation=file://" + Dir + "/profile", "--headless"};
    options.Arguments.insert(options.Arguments.end(), arguments.begin(), arguments.end());
    options.Environment = {"PATH=/usr/bin:/bin", "HOME=" + Dir, "LANG=C.UTF-8"};
    options.TimeoutMs = 120000;
    return RunCommand(options);
  };
  CommandRun opened = office({"--infilter=CSV:44,34,76,1", "--convert-to", "ods", "--outdir", "ods",
                              "sheets/players.csv", "sheets/courses.csv", "sheets/games.csv"});
  ASSERT_EQ(opened.ExitCode, 0) << opened.Error;
  CommandRun saved = office({"--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                             "--outdir", "saved", "ods/players.ods", "ods/courses.ods", "ods/games.ods"});
  ASSERT_EQ(saved.ExitCode, 0) << saved.Error;
  const std::string players = ReadDataFile(Dir + "/saved", "players.csv");
  EXPECT_EQ(players, "\"first_name\",\"last_name\"\n\"Bob\",\"Kay\"\n\"Ann\",\"Lee\"\n"
                     "\"Jos\u00E9\",\"Ruiz\"\n");
  CommandRun replaced = Run({"import", "--replace", "saved"});
  EXPECT_EQ(replaced.ExitCode, 0) << replaced.Error;
  const std::vector<std::string> after = Files();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(after[i] == club[i]) << DataFiles[i];
}
