// The printed listing through a print scheduler of the test's own: the exact
// bytes of each job, the printer that is not available, a job that cannot
// be sent, and the pages CUPS's own text filter makes of a listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "listing/list_games.h"
#include "listing/printer_listing.h"
#include "shell/console/console.h"
#include "shell/printer/printer.h"
#include "support/fixture.h"
#include "support/private_cupsd.h"
#include "windows/list_windows.h"

namespace {
const std::string Heading =
    "        Date        Player              Course    Score    Diff    H'cap";

// The job a listing of these games must be: the probe's blank, then pages of
// four empty lines, the heading, an empty line and up to 54 numbered lines.
std::string ExpectedJob(const std::vector<GameRec*>& games) {
  std::string job = " ";
  for (std::size_t i = 0; i < games.size(); ++i) {
    if (i % 54 == 0) job += "\r\n\r\n\r\n\r\n" + Heading + "\r\n\r\n";
    char number[8];
    std::snprintf(number, sizeof number, "%3d. ", static_cast<int>(i + 1));
    job += number + GameLineText(*games[i]) + "\r\n";
    if (i % 54 == 53 || i + 1 == games.size()) job += "\f";
  }
  return job;
}

// Games of one player on ever later dates (so insertion order is list order).
std::vector<GameRec*> AddDatedGames(const char* first, const char* last, int count, int from = 0) {
  std::vector<GameRec*> games;
  for (int i = from; i < from + count; ++i)
    games.push_back(AddTestGame(first, last, "Oak Hill", 1 + (i / 28) % 12, 1 + i % 28,
                                2000 + i / 336, 72 + i % 20, 1.5 + i % 20, 2, 3 + i % 9));
  return games;
}

std::string TrimmedPromptRow(int row) {
  std::string text = ConsoleTest::PromptRow(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The message stands on the prompt window's last written row, with the
// cursor on the row below it.
std::string LastMessage() { return TrimmedPromptRow(CursorRow() - 1); }

// One scheduler for the suite: a pass-through default queue, a PDF queue
// behind the text filter, and a queue that rejects jobs.
struct PrinterListingTest : ConsoleTest {
  static PrivateCupsd Cupsd;
  static std::string SkipReason, StartFailure;
  static std::string PassFile() { return Cupsd.Dir + "/pass.out"; }
  static std::string PdfFile() { return Cupsd.Dir + "/listing.pdf"; }

  static void SetUpTestSuite() {
    if (!CupsdInstalled(SkipReason)) return;
    std::string reason;
    if (!StartPrivateCupsd(Cupsd, reason) ||
        !AddQueue(Cupsd, "pass", QueueKind::PassThrough, PassFile(), reason) ||
        !AddQueue(Cupsd, "pdf", QueueKind::TextToPdf, PdfFile(), reason) ||
        !AddQueue(Cupsd, "refuse", QueueKind::PassThrough, Cupsd.Dir + "/refuse.out", reason) ||
        !SetQueueAccepting("refuse", false, reason))
      StartFailure = "private scheduler: " + reason;
  }
  static void TearDownTestSuite() { StopPrivateCupsd(Cupsd); }

  void SetUp() override {
    ConsoleTest::SetUp();
    if (!SkipReason.empty()) GTEST_SKIP() << SkipReason;
    ASSERT_EQ(StartFailure, "");
    UseDefault("pass");
    std::remove(PassFile().c_str());
    DrawStartScreen();
    AddTestPlayer("Ann", "Lee");  // 1
    AddTestPlayer("Bob", "Ray");  // 2
    AddTestCourse("Oak Hill", 70.5);
  }

  void UseDefault(const std::string& queue) {
    std::string reason;
    ASSERT_TRUE(SetDefaultQueue(queue, reason)) << reason;
  }

  // Runs the command and waits for the jobs it made; returns the new jobs.
  int RunCommand(const std::string& typed) {
    int jobsBefore = JobCount();
    Keys.Type(typed);
    ListGamesCommand();
    EXPECT_TRUE(WaitForJobs(60)) << "a job did not end";
    EXPECT_EQ(Keys.ReadsPastEnd, 0);
    return JobCount() - jobsBefore;
  }
};
PrivateCupsd PrinterListingTest::Cupsd;
std::string PrinterListingTest::SkipReason, PrinterListingTest::StartFailure;

TEST_F(PrinterListingTest, JobHoldsTheListingPagesExactly) {
  ASSERT_EQ(Heading.size(), 72u);
  for (int count : {1, 54, 55, 108}) {
    SCOPED_TRACE(count);
    InitState();
    AddTestPlayer("Ann", "Lee");
    AddTestPlayer("Bob", "Ray");
    std::vector<GameRec*> ann = AddDatedGames("Ann", "Lee", count);
    AddDatedGames("Bob", "Ray", 3);  // not Ann's: left out
    EXPECT_EQ(RunCommand("1\rBP"), 1);
    std::string job = ReadWholeFile(PassFile());
    EXPECT_EQ(job, ExpectedJob(ann));
    int formFeeds = 0;
    for (char ch : job) formFeeds += ch == '\f';
    EXPECT_EQ(formFeeds, (count + 53) / 54);
    EXPECT_EQ(Keys.Bells, 0);
  }
}

TEST_F(PrinterListingTest, AllPlayersInGameListOrderNumberedFromOne) {
  // Same date: the course orders first, then the names.
  std::vector<GameRec*> games;
  games.push_back(AddTestGame("Bob", "Ray", "Elm", 5, 1, 2023, 88, 17.5));
  games.push_back(AddTestGame("Ann", "Lee", "Oak Hill", 5, 1, 2023, 80, 9.5));
  games.push_back(AddTestGame("Bob", "Ray", "Oak Hill", 5, 1, 2023, 85, 14.5));
  games.push_back(AddTestGame("Ann", "Lee", "Elm", 6, 2, 2023, 79, 8.5, 2, 7));
  games.push_back(AddTestGame("Cy", "Tan", "Elm", 7, 3, 2024, 99, 28.5));  // no player record
  EXPECT_EQ(RunCommand("A\rbp"), 1);
  EXPECT_EQ(ReadWholeFile(PassFile()), ExpectedJob(games));
}

TEST_F(PrinterListingTest, RecentGamesFromADate) {
  std::vector<GameRec*> ann = AddDatedGames("Ann", "Lee", 10);  // January 1 to 10, 2000
  EXPECT_EQ(RunCommand("1\rR1\r6\r2000\rp"), 1);
  EXPECT_EQ(ReadWholeFile(PassFile()), ExpectedJob({ann.begin() + 5, ann.end()}));
}

TEST_F(PrinterListingTest, NoListedGamePrintsOnlyTheProbeBlank) {
  AddDatedGames("Ann", "Lee", 4);
  EXPECT_EQ(RunCommand("2\rBP"), 1);
  EXPECT_EQ(ReadWholeFile(PassFile()), " ");
  EXPECT_EQ(RunCommand("A\rR1\r1\r2001\rP"), 1);  // after every game
  EXPECT_EQ(ReadWholeFile(PassFile()), " ");
}

TEST_F(PrinterListingTest, RejectingQueueIsNotAvailable) {
  AddDatedGames("Ann", "Lee", 4);
  UseDefault("refuse");
  EXPECT_EQ(RunCommand("1\rBP"), 0);
  EXPECT_EQ(LastMessage(), "Printer is not available");
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(ReadWholeFile(Cupsd.Dir + "/refuse.out"), "");
}

// The queue stops taking jobs between the probe and the job: the user is
// told, and the session goes on with its unsaved changes.
TEST_F(PrinterListingTest, JobThatCannotBeSentIsReportedAndTheProgramGoesOn) {
  std::vector<GameRec*> ann = AddDatedGames("Ann", "Lee", 4);
  GamesChanged = true;  // as if the games were entered in this session
  int jobsBefore = JobCount();
  ASSERT_TRUE(PrinterAvailable());
  std::string reason;
  ASSERT_TRUE(SetQueueAccepting("pass", false, reason)) << reason;
  PrintGameListing(*PlayerList.Next, DateRec{}, true, false);
  ASSERT_TRUE(SetQueueAccepting("pass", true, reason)) << reason;
  EXPECT_TRUE(LastMessage().starts_with("Listing not printed: ")) << LastMessage();
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(JobCount(), jobsBefore);
  EXPECT_TRUE(GamesChanged);
  EXPECT_EQ(GameCount, 4);
  EXPECT_EQ(GameList.Next, ann[0]);
  // The next listing prints as usual.
  EXPECT_EQ(RunCommand("1\rBP"), 1);
  EXPECT_EQ(ReadWholeFile(PassFile()), ExpectedJob(ann));
}

// CUPS's text filter sets 60 lines on a Letter page; a listing page is 60
// lines and a form feed. No blank sheets may come between the pages.
TEST_F(PrinterListingTest, TextFilterMakesOneSheetPerListingPage) {
  std::string output;
  if (RunTool({"pdfinfo", "-v"}, output) < 0) GTEST_SKIP() << "pdfinfo is not installed";
  UseDefault("pdf");
  for (auto [games, pages] : {std::pair{108, 2}, std::pair{109, 3}}) {
    SCOPED_TRACE(games);
    InitState();
    AddTestPlayer("Ann", "Lee");
    AddDatedGames("Ann", "Lee", games);
    std::remove(PdfFile().c_str());
    EXPECT_EQ(RunCommand("1\rBP"), 1);
    ASSERT_EQ(RunTool({"pdfinfo", PdfFile()}, output), 0) << output;
    EXPECT_NE(output.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos)
        << output;
  }
}

// Each test points the client at a scheduler that cannot print (none at
// all, or one without a default destination), or the printer at a library
// that is not installed.
struct NoPrinterTest : ConsoleTest {
  PrivateCupsd Cupsd;
  std::vector<GameRec*> Games;
  void SetUp() override {
    ConsoleTest::SetUp();
    DrawStartScreen();
    AddTestPlayer("Ann", "Lee");
    Games = AddDatedGames("Ann", "Lee", 3);
  }
  void TearDown() override {
    StopPrivateCupsd(Cupsd);
    UsePrintingLibrary(CupsLibrary);
    ConsoleTest::TearDown();
  }
  // Only the missing library adds a line after the message.
  void ExpectNotAvailable() {
    Keys.Type("1\rBP");
    ListGamesCommand();
    EXPECT_EQ(LastMessage(), "Printer is not available");
    EXPECT_EQ(Keys.Bells, 1);
    EXPECT_EQ(Keys.ReadsPastEnd, 0);
  }
};

TEST_F(NoPrinterTest, NoSchedulerRunning) {
  UseAbsentCupsd(Cupsd);
  ExpectNotAvailable();
}

TEST_F(NoPrinterTest, NoDefaultDestination) {
  std::string reason;
  if (!CupsdInstalled(reason)) GTEST_SKIP() << reason;
  ASSERT_TRUE(StartPrivateCupsd(Cupsd, reason)) << reason;
  std::string output = Cupsd.Dir + "/pass.out";
  ASSERT_TRUE(AddQueue(Cupsd, "pass", QueueKind::PassThrough, output, reason)) << reason;
  ExpectNotAvailable();
  EXPECT_EQ(JobCount(), 0);
  EXPECT_EQ(ReadWholeFile(output), "");
}

// Whatever the scheduler, a library that cannot be opened is named by its
// package, under the usual message and its one beep; the next listing
// tries the library again.
TEST_F(NoPrinterTest, PrintingLibraryNotInstalled) {
  std::string reason;
  if (!CupsdInstalled(reason)) GTEST_SKIP() << reason;
  ASSERT_TRUE(StartPrivateCupsd(Cupsd, reason)) << reason;
  std::string output = Cupsd.Dir + "/pass.out";
  ASSERT_TRUE(AddQueue(Cupsd, "pass", QueueKind::PassThrough, output, reason)) << reason;
  ASSERT_TRUE(SetDefaultQueue("pass", reason)) << reason;
  UsePrintingLibrary("libparvanta-not-installed.so.2");
  Keys.Type("1\rBP");
  ListGamesCommand();
  EXPECT_EQ(TrimmedPromptRow(CursorRow() - 2), "Printer is not available");
  EXPECT_EQ(LastMessage(), "Install the package libcups2 to print");
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(Keys.ReadsPastEnd, 0);
  EXPECT_EQ(ReadWholeFile(output), "");

  UsePrintingLibrary(CupsLibrary);
  Keys.Type("1\rBP");
  ListGamesCommand();
  EXPECT_TRUE(WaitForJobs(60)) << "a job did not end";
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(ReadWholeFile(output), ExpectedJob(Games));
}
}  // namespace
