// A power loss at any moment of an import, in the model of a page cache
// (support/crash_states.h): players into a plain golf.plr and into one of
// two names (rewritten in place), and games. The import keeps a journal
// for its own save, so every state starts with each list old or new, and
// the journal never offers anything: an import confirms no change of its
// own before its save is committed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/exchange_run.h"
#include "store/files/club_folder.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/lists/lists.h"
#include "support/crash_states.h"

namespace {
struct ImportCrashTest : DataDirTest {
  Bytes Old[3], New[3];

  void Club(bool twoNames) {
    for (const std::string& name : DirEntries()) unlink(name.c_str());
    WriteBytes("golf.plr", Concat({PlayerImage("Bo", "Kay"), PlayerImage("Cy", "Moe")}));
    WriteBytes("golf.crs", CourseImage("Elm", 68));
    WriteBytes("golf.gam", GameImage("Bo", "Kay", "Elm", 4, 1, 1990, 90));
    if (twoNames) {
      ASSERT_EQ(link("golf.plr", "club.plr"), 0);
    }
    WriteBytes("players.csv", Text("first_name,last_name\r\nAnn,Lee\r\nDi,Ray\r\n"));
    WriteBytes("games.csv", Text("date,first_name,last_name,course,score\r\n"
                                 "1990-04-02,Bo,Kay,Elm,88\r\n1990-04-03,Cy,Moe,Elm,95\r\n"));
  }
  static Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

  // The three lists as a start loads them.
  ::testing::AssertionResult Start(Bytes (&lists)[3]) {
    InitState();
    StoreFailure failure;
    FoundJournal waiting;
    if (!OpenClubFolder(ClubUse::Import, [](std::string_view) {}, waiting, failure))
      return ::testing::AssertionFailure() << failure.Place;
    if (!waiting.Path.empty()) return ::testing::AssertionFailure() << "offers " << waiting.Path;
    lists[0] = PlayerListImage();
    lists[1] = CourseListImage();
    lists[2] = GameListImage();
    return ::testing::AssertionSuccess();
  }

  void ImportAndRecord(ExchangeKind kind, const char* csv) {
    ASSERT_TRUE(Start(Old));
    InitState();
    StartCrashRecording({Dir});
    ASSERT_EQ(RunImport(kind, csv), 0);
    StopCrashRecording();
    ASSERT_TRUE(Start(New));
    ASSERT_NE(New[kind == ExchangeKind::Games ? 2 : 0], Old[kind == ExchangeKind::Games ? 2 : 0]);
  }
};

TEST_F(ImportCrashTest, EveryCrashStateOfAnImportStartsWithEveryListOldOrNew) {
  struct Case {
    const char* What;
    ExchangeKind Kind;
    const char* Csv;
    bool TwoNames;
  } cases[] = {
      {"players into a plain file", ExchangeKind::Players, "players.csv", false},
      {"players into a file of two names", ExchangeKind::Players, "players.csv", true},
      {"games", ExchangeKind::Games, "games.csv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Club(c.TwoNames);
    ImportAndRecord(c.Kind, c.Csv);
    const std::vector<CrashState> states = CrashStates();
    int old = 0, saved = 0;
    for (std::size_t s = 0; s < states.size(); ++s) {
      SCOPED_TRACE("crash state " + std::to_string(s));
      WriteCrashState(states[s]);
      Bytes lists[3];
      ASSERT_TRUE(Start(lists));
      const bool isOld = lists[0] == Old[0] && lists[1] == Old[1] && lists[2] == Old[2];
      const bool isNew = lists[0] == New[0] && lists[1] == New[1] && lists[2] == New[2];
      EXPECT_TRUE(isOld || isNew);
      old += isOld;
      saved += isNew;
      if (c.TwoNames) {
        EXPECT_EQ(StatOf("club.plr").st_ino, StatOf("golf.plr").st_ino);
      }
      // Nothing of the import's own is left once a start has been.
      for (const std::string& name : DirEntries())
        EXPECT_TRUE(name.rfind("golf.", 0) != 0 || name.size() == 8) << name;
    }
    EXPECT_GT(old, 0);
    EXPECT_GT(saved, 0);
  }
}
}  // namespace
