// print handicaps through a print scheduler of the test's own: the job holds
// the table in the game listing's pages, a heading on each, and nothing is
// printed when no printer is there.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "exchange/exchange_run.h"
#include "exchange/shown_text.h"
#include "store/files/data_dir.h"
#include "store/files/read_only.h"
#include "support/private_cupsd.h"

namespace {
const std::string Title = "Handicap table, made 2026-05-10";
const std::string PageTop = "\r\n\r\n\r\n\r\n" + Title + "\r\n\r\n" +
                            "Player                     H'cap  Games  Latest game\r\n" +
                            "-------------------------  -----  -----  -----------\r\n";

// The job's pages: what stands between its form feeds.
std::vector<std::string> Pages(const std::string& job) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t end; (end = job.find('\f', start)) != std::string::npos; start = end + 1)
    pages.push_back(job.substr(start, end - start));
  EXPECT_EQ(start, job.size()) << "the job ends with a form feed";
  return pages;
}

int Lines(const std::string& page) {
  int lines = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] != '\n') continue;
    ++lines;
    EXPECT_TRUE(i > 0 && page[i - 1] == '\r') << "a line end without CR";
  }
  return lines;
}

// One scheduler for the suite: a pass-through default queue and a queue
// behind the text filter.
struct PrintHandicapsTest : DataDirTest {
  static PrivateCupsd Cupsd;
  static std::string SkipReason, StartFailure;
  static std::string PassFile() { return Cupsd.Dir + "/pass.out"; }
  static std::string PdfFile() { return Cupsd.Dir + "/table.pdf"; }

  static void SetUpTestSuite() {
    if (!CupsdInstalled(SkipReason)) return;
    std::string reason;
    if (!StartPrivateCupsd(Cupsd, reason) ||
        !AddQueue(Cupsd, "pass", QueueKind::PassThrough, PassFile(), reason) ||
        !AddQueue(Cupsd, "pdf", QueueKind::TextToPdf, PdfFile(), reason))
      StartFailure = "private scheduler: " + reason;
  }
  static void TearDownTestSuite() { StopPrivateCupsd(Cupsd); }
  void TearDown() override {
    ReadOnlyView = false;  // the mode reads as a read-only view does
    DataDirTest::TearDown();
  }

  void SetUp() override {
    DataDirTest::SetUp();
    if (!SkipReason.empty()) GTEST_SKIP() << SkipReason;
    ASSERT_EQ(StartFailure, "");
    UseDefault("pass");
    std::remove(PassFile().c_str());
    ShownFolder.clear();
  }

  void UseDefault(const std::string& queue) {
    std::string reason;
    ASSERT_TRUE(SetDefaultQueue(queue, reason)) << reason;
  }

  // players numbered players, the first with a game that waits.
  void WriteClub(int players) {
    Bytes plr;
    for (int i = 0; i < players; ++i)
      plr = Concat({plr, PlayerImage("Ann", ("Lee" + std::to_string(100 + i)).c_str())});
    WriteBytes("golf.plr", plr);
    WriteBytes("golf.crs", CourseImage("Oak", 70.5));
    WriteBytes("golf.gam", GameImage("Ann", "Lee100", "Oak", 5, 1, 2026, 90));
  }

  // Runs the mode and waits for its job; its exit code and standard error.
  int Print(std::string& error) {
    InitState();
    int jobsBefore = JobCount();
    ::testing::internal::CaptureStderr();
    int code = RunPrint("2026-05-10");
    error = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(WaitForJobs(60)) << "a job did not end";
    EXPECT_EQ(JobCount() - jobsBefore, code == 0 ? 1 : 0);
    return code;
  }
};
PrivateCupsd PrintHandicapsTest::Cupsd;
std::string PrintHandicapsTest::SkipReason, PrintHandicapsTest::StartFailure;

TEST_F(PrintHandicapsTest, SixtyPlayersMakeTwoPagesEachUnderTheHeading) {
  WriteClub(60);
  std::string error;
  ASSERT_EQ(Print(error), 0) << error;
  EXPECT_EQ(error, "parvanta: the handicap table went to the printer: 2 pages\n");
  const std::string job = ReadWholeFile(PassFile());
  ASSERT_EQ(job.substr(0, 1), " ");  // the probe's blank opens the job
  const std::vector<std::string> pages = Pages(job.substr(1));
  ASSERT_EQ(pages.size(), 2u);
  for (const std::string& page : pages) {
    EXPECT_EQ(page.substr(0, PageTop.size()), PageTop);
    EXPECT_LE(Lines(page), 60);  // as a page of the game listing
  }
  EXPECT_EQ(Lines(pages[0]), 60);
  EXPECT_NE(pages[0].find(PageTop + "Ann Lee100                            1  2026-05-01  "
                                    "not worked out yet\r\nAnn Lee101 "),
            std::string::npos);
  EXPECT_NE(pages[0].find("\r\nAnn Lee151                            0\r\n"), std::string::npos);
  EXPECT_EQ(pages[1].find("Ann Lee151"), std::string::npos);
  EXPECT_NE(pages[1].find(PageTop + "Ann Lee152 "), std::string::npos);
  EXPECT_NE(pages[1].find("\r\nAnn Lee159                            0\r\n\r\nH'cap: "),
            std::string::npos);
}

// CUPS's text filter puts each page of the table on a sheet of its own, as
// it does with the game listing's.
TEST_F(PrintHandicapsTest, TheTextFilterMakesOneSheetAPage) {
  std::string output;
  if (RunTool({"pdfinfo", "-v"}, output) < 0) GTEST_SKIP() << "pdfinfo is not installed";
  UseDefault("pdf");
  WriteClub(60);
  std::remove(PdfFile().c_str());
  std::string error;
  ASSERT_EQ(Print(error), 0) << error;
  ASSERT_EQ(RunTool({"pdfinfo", PdfFile()}, output), 0) << output;
  EXPECT_NE(output.find("Pages:           2\n"), std::string::npos) << output;
}

// No printer: nothing sent, 1, and standard error says so.
struct PrintWithoutPrinterTest : DataDirTest {
  void TearDown() override {
    ReadOnlyView = false;
    DataDirTest::TearDown();
  }
};

TEST_F(PrintWithoutPrinterTest, NothingIsPrintedAndStandardErrorSaysWhy) {
  PrivateCupsd absent;
  UseAbsentCupsd(absent);
  WriteBytes("golf.plr", PlayerImage("Ann", "Lee"));
  InitState();
  ::testing::internal::CaptureStderr();
  const int code = RunPrint("2026-05-10");
  const std::string error = ::testing::internal::GetCapturedStderr();
  StopPrivateCupsd(absent);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error,
            "parvanta: printer is not available: no default destination (lpstat -d), no print "
            "scheduler, or a destination that refuses jobs; nothing printed\n");
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"golf.plr"});
}
}  // namespace
