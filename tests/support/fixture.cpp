// The common test fixture.
#include "support/fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "shell/layout.h"
#include "store/lists/lists.h"
#include "store/lists/record_arena.h"

namespace {
// Puts the program-wide state in order around a test, builds list records for it and reads the
// screen back. SetUp counts the live records right after InitState and TearDown counts them again
// after another InitState, so a record that no list released shows up as a difference. The AddTest
// functions make a record, insert it and raise the matching count themselves. The screen readers
// take 1-based rows and columns and turn them into zero-based offsets.
long LiveRecordsOfAllKinds() {
  return LiveRecords(RecordKind::Player) + LiveRecords(RecordKind::Course) +
         LiveRecords(RecordKind::Game);
}
}  // namespace

void ConsoleTest::SetUp() {
  InitState();
  LiveAtStart = LiveRecordsOfAllKinds();
  ResetConsole();
  UseConsoleBackEnd(&Keys);
}

// The records come from arenas that LeakSanitizer cannot see into: every
// record the test made is gone again once the lists are.
void ConsoleTest::TearDown() {
  // Keys is a member of the fixture and dies with it, so the console must let go of it first.
  UseConsoleBackEnd(nullptr);
  InitState();
  EXPECT_EQ(LiveRecordsOfAllKinds(), LiveAtStart) << "records made and never deleted";
}

void ConsoleTest::DrawStartScreen() {
  SetWindow(1, 1, ScreenColumns, ScreenRows);
  SetWhite();
  DrawScreen();
  SelectWindow(PromptPane);
}

std::string ConsoleTest::Row(int row) { return std::string(ScreenRowText(row)); }
// Prompt row 1 is screen row 10; offset 1 skips the frame column, leaving columns 2 to 78.
std::string ConsoleTest::PromptRow(int row) { return Row(9 + row).substr(1, 77); }
std::string ConsoleTest::RowSpan(int row, int first, int width) {
  return Row(row).substr(first - 1, width);
}
std::uint8_t ConsoleTest::AttrAt(int column, int row) {
  return Screen.Cells[row - 1][column - 1].Attr;
}

namespace {
// Links rec in with its list's insert, counting it; a refused duplicate is
// released and gives nullptr.
template <typename Rec, typename Insert>
Rec* LinkCounted(Rec* rec, Insert insert, std::int16_t& count) {
  bool inserted = false;
  std::int16_t pos = 0;
  insert(rec, inserted, pos);
  if (!inserted) {
    delete rec;
    return nullptr;
  }
  ++count;
  return rec;
}
}  // namespace

PlayerRec* AddTestPlayer(std::string_view first, std::string_view last) {
  auto* rec = new PlayerRec;
  rec->FirstName = MakeName(first);
  rec->LastName = MakeName(last);
  return LinkCounted(rec, InsertPlayer, PlayerCount);
}

CourseRec* AddTestCourse(std::string_view name, double rating) {
  auto* rec = new CourseRec;
  rec->Name = MakeName(name);
  rec->Rating = DoubleToReal48(rating);
  return LinkCounted(rec, InsertCourse, CourseCount);
}

GameRec* AddTestGame(std::string_view first, std::string_view last, std::string_view course,
                     int month, int day, int year, int score, double differential, int hcpStatus,
                     int handicap) {
  auto* rec = new GameRec;
  rec->FirstName = MakeName(first);
  rec->LastName = MakeName(last);
  rec->CourseName = MakeName(course);
  rec->Month = static_cast<std::int16_t>(month);
  rec->Day = static_cast<std::int16_t>(day);
  rec->Year = static_cast<std::int16_t>(year);
  rec->Score = static_cast<std::int16_t>(score);
  rec->Differential = DoubleToReal48(differential);
  rec->HcpStatus = static_cast<std::uint8_t>(hcpStatus);
  rec->Handicap = static_cast<std::int16_t>(handicap);
  std::int16_t pos = 0;
  // InsertGame has no way to report a refusal, so a game is counted without a check and the result
  // is not null.
  InsertGame(rec, pos);
  ++GameCount;
  return rec;
}

TempWorkDirectory::TempWorkDirectory() {
  Previous = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "parvanta-test-XXXXXX").string();
  // mkdtemp writes the chosen name into pattern itself, so Path can be set only after it.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  Path = pattern;
  std::filesystem::current_path(Path);
}

TempWorkDirectory::~TempWorkDirectory() {
  // Leave the directory before removing it, so that the process does not stay in a deleted one.
  std::filesystem::current_path(Previous);
  std::error_code ignored;
  std::filesystem::remove_all(Path, ignored);
}
