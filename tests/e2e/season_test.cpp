// A small club's season on the real program, over three runs in one
// directory: players and courses set up, thirty games entered with the
// repeat mark where a secretary would use it, handicaps updated for one
// player and then for all, a listing on the screen and one printed through
// a scheduler of the test's own, a deletion. After each run the data files
// are read back with the test's own decoder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "data_files.h"
#include "record_bytes.h"
#include "session_fixture.h"
#include "support/private_cupsd.h"

namespace {
using namespace record_bytes;

// Positions as the windows number them: players by last name, courses by name.
struct Person {
  const char *First, *Last;
};
const Person Players[] = {{"Bob", "Hart"}, {"Ann", "Lee"}, {"Cy", "Moss"}};
struct Ground {
  const char* Name;
  double Rating;
};
const Ground Courses[] = {{"Elm", 68}, {"Oak", 71.5}, {"Pine", 70}};
constexpr int Bob = 1, Ann = 2, Cy = 3, Elm = 1, Oak = 2, Pine = 3;

struct Planned {
  int Month, Day, Player, Course, Score;
};

// Ann's differentials in date order: 12 10 11.5 8 | 16 9 7 13 | 11 6 14 13.5.
const std::vector<Planned> FirstRun = {
    {4, 7, Ann, Elm, 80},  {4, 7, Bob, Elm, 88},  {4, 7, Cy, Elm, 95},   {4, 14, Ann, Elm, 78},
    {4, 14, Bob, Elm, 90}, {4, 21, Ann, Oak, 83}, {4, 21, Cy, Oak, 99},  {4, 28, Ann, Elm, 76},
    {4, 28, Bob, Elm, 86}, {4, 28, Cy, Elm, 92}};
const std::vector<Planned> SecondRun = {
    {5, 5, Ann, Elm, 84},  {5, 5, Bob, Elm, 89},   {5, 5, Cy, Elm, 97},   {5, 12, Ann, Elm, 77},
    {5, 12, Bob, Elm, 91}, {5, 19, Cy, Pine, 96},  {5, 19, Bob, Pine, 87}, {5, 26, Cy, Pine, 94},
    {5, 26, Ann, Elm, 75}, {5, 27, Ann, Elm, 81}};
// The last club day is entered first, as when a card turns up early.
const std::vector<Planned> ThirdRun = {
    {6, 23, Ann, Oak, 85}, {6, 23, Bob, Oak, 93}, {6, 23, Cy, Oak, 100}, {6, 2, Ann, Elm, 79},
    {6, 2, Bob, Elm, 88},  {6, 2, Cy, Elm, 93},   {6, 9, Ann, Elm, 74},  {6, 9, Bob, Elm, 92},
    {6, 16, Ann, Elm, 82}, {6, 16, Cy, Elm, 95}};

// Ann's handicaps by the rule (n lowest of the last c differentials, mean
// times 0.96 just short, halves away from zero): games 1-4 too few; game 5
// and 6: n=1, 8 -> 7.68 -> 8; 7 and 8: n=2, (7+8)/2 -> 7.2 -> 7; 9: n=3,
// (7+8+9)/3 -> 7.68 -> 8; 10: n=3, (6+7+8)/3 -> 6.72 -> 7; 11 and 12: n=4,
// (6+7+8+9)/4 -> 7.2 -> 7.
const int AnnHandicaps[12] = {0, 0, 0, 0, 8, 8, 7, 7, 8, 7, 7, 7};

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

bool ListedBefore(const GameRow& a, const GameRow& b) {
  return std::make_tuple(a.Year, a.Month, a.Day, Upper(a.Course), Upper(a.Last), Upper(a.First)) <
         std::make_tuple(b.Year, b.Month, b.Day, Upper(b.Course), Upper(b.Last), Upper(b.First));
}

std::string Describe(const GameRow& g) {
  char text[128];
  std::snprintf(text, sizeof text, "%s %s %s %d/%d/%d score %d diff %g status %d hcp %d", g.First.c_str(),
                g.Last.c_str(), g.Course.c_str(), g.Month, g.Day, g.Year, g.Score, g.Differential, g.HcpStatus,
                g.Handicap);
  return text;
}

std::vector<std::string> Describe(const std::vector<GameRow>& games) {
  std::vector<std::string> lines;
  for (const GameRow& g : games) lines.push_back(Describe(g));
  return lines;
}

// The keys for a run's games: the repeat mark where the value is the last
// entry's, 0 for a repeated year; the first game of a run has nothing to repeat.
std::vector<Step> GameEntries(const std::vector<Planned>& games) {
  std::vector<Step> steps;
  const Planned* last = nullptr;
  for (const Planned& g : games) {
    auto same = [&](int a, int b) { return last != nullptr && a == b; };
    GameKeys keys{same(g.Month, last ? last->Month : 0) ? "/" : std::to_string(g.Month),
                  same(g.Day, last ? last->Day : 0) ? "/" : std::to_string(g.Day),
                  last != nullptr ? "0" : "90",
                  same(g.Player, last ? last->Player : 0) ? "/" : std::to_string(g.Player),
                  same(g.Course, last ? last->Course : 0) ? "/" : std::to_string(g.Course),
                  same(g.Score, last ? last->Score : 0) ? "/" : std::to_string(g.Score)};
    for (const Step& step : GameSteps(keys)) steps.push_back(step);
    last = &g;
  }
  return steps;
}

void AddExpected(std::vector<GameRow>& expected, const std::vector<Planned>& games) {
  for (const Planned& g : games) {
    const Person& p = Players[g.Player - 1];
    const Ground& c = Courses[g.Course - 1];
    expected.push_back({p.First, p.Last, c.Name, g.Month, g.Day, 1990, g.Score, 0, g.Score - c.Rating, 0});
  }
  std::stable_sort(expected.begin(), expected.end(), ListedBefore);
}

// Ann's first count games get their handicaps; her later ones stay uncomputed.
void ComputeAnn(std::vector<GameRow>& expected, int count) {
  int k = 0;
  for (GameRow& g : expected)
    if (g.Last == "Lee" && k < count) {
      g.HcpStatus = k < 4 ? 1 : 2;
      g.Handicap = AnnHandicaps[k++];
    }
}

std::string PlayerBytes(std::initializer_list<int> positions) {
  std::string bytes;
  for (int pos : positions)
    bytes += Name13(Players[pos - 1].First) + Name13(Players[pos - 1].Last) + std::string(10, '\0');
  return bytes;
}

// Elm 68 = 64 x (1 + 1/16), Oak 71.5 = 64 x (1 + 15/128), Pine 70 = 64 x (1 + 3/32).
const std::string CourseFile = Name13("Elm") + Bytes({0x87, 0, 0, 0, 0, 0x08}) + std::string(8, '\0') +
                               Name13("Oak") + Bytes({0x87, 0, 0, 0, 0, 0x0F}) + std::string(8, '\0') +
                               Name13("Pine") + Bytes({0x87, 0, 0, 0, 0, 0x0C}) + std::string(8, '\0');

const std::string PrintHeading =
    "        Date        Player              Course    Score    Diff    H'cap";

struct FileStamp {
  long Seconds = 0, Nanoseconds = 0;
  ino_t Inode = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return {static_cast<long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec, info.st_ino};
}

struct SeasonTest : SessionTest {
  PrivateCupsd Cupsd;
  std::string NoPrinter;  // why nothing is printed, empty when a scheduler runs

  void SetUp() override {
    SessionTest::SetUp();
    std::string reason;
    if (!CupsdInstalled(reason)) {
      NoPrinter = reason;
      return;
    }
    ASSERT_TRUE(StartPrivateCupsd(Cupsd, reason)) << reason;
    ASSERT_TRUE(AddQueue(Cupsd, "club", QueueKind::PassThrough, JobFile(), reason)) << reason;
    ASSERT_TRUE(SetDefaultQueue("club", reason)) << reason;
  }
  void TearDown() override {
    SessionTest::TearDown();
    StopPrivateCupsd(Cupsd);
  }
  std::string JobFile() const { return Cupsd.Dir + "/club.out"; }

  ::testing::AssertionResult StartRun(Session& run) {
    SessionOptions options;
    options.WorkDir = Dir;
    options.Environment.push_back("HOME=" + Dir);
    if (NoPrinter.empty()) {
      options.Environment.push_back("CUPS_SERVER=" + Cupsd.Socket);
      options.Environment.push_back("CUPS_SERVERROOT=" + Cupsd.Dir);
    }
    if (!StartSession(run, options)) return ::testing::AssertionFailure() << "the program did not start";
    return Type(run, {{">  ", ""}});
  }

  ::testing::AssertionResult Quit(Session& run) {
    if (auto typed = Type(run, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}); !typed) return typed;
    if (!WaitForExit(run, 10000)) return ::testing::AssertionFailure() << "no exit after Quit";
    if (run.ExitCode != 0) return ::testing::AssertionFailure() << "exit code " << run.ExitCode;
    return ::testing::AssertionSuccess();
  }

  std::vector<GameRow> GameFile() const {
    std::string bytes = data_files::ReadDataFile(Dir, "golf.gam");
    EXPECT_EQ(bytes.size() % 64, 0u);
    return DecodeGames(bytes);
  }
};

// Every row of the game window that shows a game shows it as expected;
// reports how many rows show a computed handicap.
int ExpectGameWindow(const Session& run, const std::vector<GameRow>& expected) {
  int computed = 0;
  for (int row = 16; row <= 20; ++row) {
    std::string text = Cells(run, row, 2, 77);
    if (text.rfind(" ....", 0) == 0) continue;  // filler
    int number = std::atoi(text.substr(0, 4).c_str());
    if (number < 1 || number > static_cast<int>(expected.size())) {
      ADD_FAILURE() << "game window row " << row << ": " << text;
      continue;
    }
    char head[16];
    std::snprintf(head, sizeof head, "%4d. ", number);
    const GameRow& g = expected[number - 1];
    EXPECT_EQ(text, head + GameLine(g)) << "game window row " << row;
    computed += g.HcpStatus >= 2;
  }
  return computed;
}
}  // namespace

TEST_F(SeasonTest, AClubSeasonOverThreeRuns) {
  std::vector<GameRow> expected;

  // First run: the club is set up and April's games are entered.
  {
    Session run;
    ASSERT_TRUE(StartRun(run));
    std::vector<Step> steps;
    for (auto [first, last] : {std::pair{"Ann", "Lee"}, {"Bob", "Hart"}, {"Cy", "Moss"}})
      for (const Step& s : PlayerSteps(first, last)) steps.push_back(s);
    for (auto [name, rating] : {std::pair{"Oak", "71.5"}, {"Pine", "7E1"}, {"Elm", "68"}})
      for (const Step& s : CourseSteps(name, rating)) steps.push_back(s);
    for (const Step& s : GameEntries(FirstRun)) steps.push_back(s);
    ASSERT_TRUE(Type(run, steps));
    ASSERT_TRUE(Quit(run));
    EXPECT_EQ(run.Bells, 0);
  }
  AddExpected(expected, FirstRun);
  EXPECT_EQ(Hex(data_files::ReadDataFile(Dir, "golf.plr")), Hex(PlayerBytes({Bob, Ann, Cy})));
  EXPECT_EQ(Hex(data_files::ReadDataFile(Dir, "golf.crs")), Hex(CourseFile));
  EXPECT_EQ(Describe(GameFile()), Describe(expected));
  FileStamp players = StampOf(Dir + "/golf.plr"), courses = StampOf(Dir + "/golf.crs");

  // Second run: May's games, Ann's handicaps by her number, her games on the screen.
  {
    Session run;
    ASSERT_TRUE(StartRun(run));
    EXPECT_NE(ScreenText(run).find("1. Bob Hart"), std::string::npos) << ScreenText(run);
    EXPECT_NE(ScreenText(run).find("3. Pine         70.0"), std::string::npos) << ScreenText(run);
    ASSERT_TRUE(Type(run, GameEntries(SecondRun)));
    ASSERT_TRUE(Type(run, {{">  ", "h"}, {"Player to update, all players, or none (number/A/N):  ", "2\r"},
                           {">  ", ""}}));
    AddExpected(expected, SecondRun);
    ComputeAnn(expected, 8);
    // The secretary makes the game window the active one and goes to its end.
    PressKey(run, VTERM_KEY_RIGHT);
    PressKey(run, VTERM_KEY_RIGHT);
    PressKey(run, VTERM_KEY_END);
    ASSERT_TRUE(WaitUntil(run, [&] {
      for (int row = 16; row <= 20; ++row)
        if (Cells(run, row, 2, 6) == "  20.") return true;
      return false;
    })) << ScreenText(run);
    ASSERT_TRUE(WaitForQuiet(run));
    EXPECT_GT(ExpectGameWindow(run, expected), 0) << "no computed handicap in view:\n" << ScreenText(run);
    std::string window;
    for (int row = 16; row <= 20; ++row) window += Cells(run, row, 2, 78) + "\n";

    // Ann's eight games, four to a page, each page closed by a pause.
    ASSERT_TRUE(Type(run, {{">  ", "l"}, {"Player to display, all players, or none (number/A/N):  ", "2\r"},
                           {"From beginning of list or recent games (B/R):  ", "b"},
                           {"Display on screen or printer (S/P)?  ", "s"}}));
    std::vector<GameRow> anns;
    for (const GameRow& g : expected)
      if (g.Last == "Lee") anns.push_back(g);
    for (int page = 0; page < 2; ++page) {
      // The page as it stands once the listing waits (scrolling passes
      // through mixed pictures on its way).
      std::string want;
      for (int line = 0; line < 4; ++line) {
        char head[16];
        std::snprintf(head, sizeof head, "%4d. ", 4 * page + line + 1);
        want += head + GameLine(anns[4 * page + line]) + "\n";
      }
      want += "          Press any key" + std::string(53, ' ') + "\n";
      std::string shown;
      EXPECT_TRUE(WaitUntil(run, [&] {
        shown.clear();
        for (int row = 16; row <= 20; ++row) shown += Cells(run, row, 2, 77) + "\n";
        return shown == want;
      })) << "page " << page + 1 << " shows\n" << shown << "instead of\n" << want;
      TypeText(run, " ");
    }
    ASSERT_TRUE(Type(run, {{">  ", ""}}));
    ASSERT_TRUE(WaitForQuiet(run));
    std::string after;
    for (int row = 16; row <= 20; ++row) after += Cells(run, row, 2, 78) + "\n";
    EXPECT_EQ(after, window) << "the game window is put back after the listing";
    ASSERT_TRUE(Quit(run));
    EXPECT_EQ(run.Bells, 0);
  }
  // Only games changed: the other two files keep their bytes and their times.
  EXPECT_EQ(Hex(data_files::ReadDataFile(Dir, "golf.plr")), Hex(PlayerBytes({Bob, Ann, Cy})));
  EXPECT_EQ(Hex(data_files::ReadDataFile(Dir, "golf.crs")), Hex(CourseFile));
  EXPECT_TRUE(StampOf(Dir + "/golf.plr") == players);
  EXPECT_TRUE(StampOf(Dir + "/golf.crs") == courses);
  EXPECT_EQ(Describe(GameFile()), Describe(expected)) << "Bob's and Cy's games wait uncomputed";

  // Third run: June's games, everyone's handicaps, the season printed, Cy leaves.
  std::string job;
  {
    Session run;
    ASSERT_TRUE(StartRun(run));
    ASSERT_TRUE(Type(run, GameEntries(ThirdRun)));
    ASSERT_TRUE(Type(run, {{">  ", "h"}, {"Player to update, all players, or none (number/A/N):  ", "a\r"},
                           {">  ", ""}}));
    AddExpected(expected, ThirdRun);
    ComputeAnn(expected, 12);
    if (NoPrinter.empty()) {
      std::remove(JobFile().c_str());
      ASSERT_TRUE(Type(run, {{">  ", "l"}, {"Player to display, all players, or none (number/A/N):  ", "A\r"},
                             {"From beginning of list or recent games (B/R):  ", "b"},
                             {"List to printer or cancel (P/C)?  ", "p"},
                             {">  ", ""}}));
      EXPECT_TRUE(WaitForJobs(30));
      job = ReadWholeFile(JobFile());
    }
    ASSERT_TRUE(Type(run, {{">  ", "d"}, {"Delete player, course, game, or none (P/C/G/N):  ", "p"},
                           {"Player (number):  ", "3\r"}, {"Delete Cy Moss.  Is this correct (Y/N)?  ", "y"}}));
    ASSERT_TRUE(Quit(run));
    EXPECT_EQ(run.Bells, 0);
  }
  EXPECT_EQ(Hex(data_files::ReadDataFile(Dir, "golf.plr")), Hex(PlayerBytes({Bob, Ann})));
  EXPECT_EQ(Hex(data_files::ReadDataFile(Dir, "golf.crs")), Hex(CourseFile));
  EXPECT_TRUE(StampOf(Dir + "/golf.crs") == courses);
  std::vector<GameRow> games = GameFile();
  ASSERT_EQ(games.size(), expected.size()) << "Cy's games stay after he is deleted";
  // Bob's and Cy's handicaps are not worked out here, only their statuses:
  // too few for each one's first four games, from fewer than 20 after.
  int bobs = 0, cys = 0;
  for (std::size_t i = 0; i < games.size(); ++i) {
    GameRow& want = expected[i];
    if (want.Last == "Lee") continue;
    int& k = want.Last == "Hart" ? bobs : cys;
    want.HcpStatus = ++k <= 4 ? 1 : 2;
    if (want.HcpStatus == 2) want.Handicap = games[i].Handicap;
  }
  EXPECT_EQ(Describe(games), Describe(expected));
  EXPECT_EQ(bobs, 9);
  EXPECT_EQ(cys, 9);

  if (!NoPrinter.empty()) GTEST_SKIP() << "season not printed: " << NoPrinter;
  // The probe's blank, four empty lines, the heading, an empty line, every
  // game of the season numbered from 1, and the page's form feed.
  std::string printed = " \r\n\r\n\r\n\r\n" + PrintHeading + "\r\n\r\n";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "%3d. ", static_cast<int>(i + 1));
    printed += head + GameLine(expected[i]) + "\r\n";
  }
  printed += "\f";
  EXPECT_EQ(job, printed);
}
