// A club exported and imported into an empty directory gives the same
// three files byte for byte once handicaps are updated for all players,
// also when games were deleted after the last update.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include "entry/delete_record.h"
#include "exchange/export_tables.h"
#include "exchange/import_records.h"
#include "handicap/diff_window.h"
#include "handicap/handicap_rule.h"
#include "store/files/datafiles.h"
#include "store/files/file_names.h"
#include "support/fixture.h"

namespace {
// The bytes of the three data files in DataFileNames order; the checks below take index 0 as
// players and 2 as games.
struct Club {
  std::string Files[3];
};

Club SavedFiles() {
  SaveReport report;
  // EXPECT, since ASSERT can't be used in a function that returns a value; a failed save still
  // goes on to read the files.
  EXPECT_TRUE(SaveDataFiles(report));
  Club club;
  for (int i = 0; i < 3; ++i) {
    std::ifstream in(DataFileNames[i], std::ios::binary);
    club.Files[i] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return club;
}

// Turns a running day number into a valid date, with 28 days to every month and 336 to a year: day
// 31 is month 2, day 4, 2000. The differential uses the rating as the record holds it, after
// rounding to a Real48.
void AddGame(const char* first, const char* last, const CourseRec* course, int day, int score) {
  AddTestGame(first, last, NameText(course->Name), 1 + day / 28 % 12, 1 + day % 28,
              2000 + day / 336, score, score - Real48ToDouble(course->Rating));
}

void ImportOrFail(ExchangeKind kind, const std::string& text) {
  CsvFault fault;
  ImportTally tally;
  EXPECT_TRUE(ImportCsv(kind, text, tally, fault))
      << KindWord(kind) << ":" << fault.Line << ": " << fault.What;
}
}  // namespace

TEST(RoundTripTest, AnExportedClubComesBackByteForByte) {
  std::string exported[3];
  Club original;
  {
    InitState();
    TempWorkDirectory dir;
    const char* names[][2] = {{"Anna", "Berg"},
                              {"anna", "berg"},
                              {"ANNA", "BERG"},
                              {"Abcdefghijkl", "Mnopqrstuvwx"},  // 12 and 12
                              {"\x01" "Ace", "\x7F" "Tab\x1F"},   // control bytes
                              {"Zo\x89", "\x99st \xFF"},         // code page 437, a final 0xFF
                              {"", "Solo"}};
    for (auto& name : names) AddTestPlayer(name[0], name[1]);
    const CourseRec* courses[] = {AddTestCourse("Pine, Old", 72.3), AddTestCourse("Oak", 68.25),
                                  AddTestCourse("\"Elm\"", 72.35), AddTestCourse("\x02", -1.5)};
    int day = 0;
    for (int i = 0; i < 26; ++i) AddGame("Anna", "Berg", courses[i % 4], day++, 70 + i * 7 % 23);
    for (int i = 0; i < 5; ++i) AddGame("anna", "berg", courses[(i + 1) % 4], day++, 90 - i);
    AddGame("Abcdefghijkl", "Mnopqrstuvwx", courses[2], day, 101);
    AddGame("\x01" "Ace", "\x7F" "Tab\x1F", courses[3], day, 0);  // the same day, another course
    AddGame("Zo\x89", "\x99st \xFF", courses[0], day++, -5);
    UpdateAllHandicaps(HandicapWindow);
    // Anna Berg's 12th and 1st games (the list's first 26 are hers) deleted
    // after the update: her later games wait for the next one.
    ASSERT_TRUE(DeleteRecordAt('G', 12));
    ASSERT_TRUE(DeleteRecordAt('G', 1));
    exported[0] = ExportCsv(ExchangeKind::Players);
    exported[1] = ExportCsv(ExchangeKind::Courses);
    exported[2] = ExportCsv(ExchangeKind::Games);
    int waiting = 0;  // Anna Berg's rows shown as not worked out
    std::istringstream rows(exported[2]);
    for (std::string row; std::getline(rows, row);)
      waiting += row.find(",Anna,Berg,") != std::string::npos &&
                 row.ends_with(",,not_computed\r");
    ASSERT_EQ(waiting, 24);
    UpdateAllHandicaps(HandicapWindow);
    PlayersChanged = CoursesChanged = GamesChanged = true;
    original = SavedFiles();
  }
  ASSERT_EQ(original.Files[0].size(), 7u * 36);
  ASSERT_NE(original.Files[2].find('\x03'), std::string::npos);  // a handicap from 20 games

  InitState();
  TempWorkDirectory empty;
  StoreFailure failure;
  ASSERT_TRUE(LoadDataFiles(failure, nullptr)) << failure.Place;
  ImportOrFail(ExchangeKind::Players, exported[0]);
  ImportOrFail(ExchangeKind::Courses, exported[1]);
  ImportOrFail(ExchangeKind::Games, exported[2]);
  UpdateAllHandicaps(HandicapWindow);
  Club copy = SavedFiles();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(copy.Files[i] == original.Files[i]) << DataFileNames[i];
}
