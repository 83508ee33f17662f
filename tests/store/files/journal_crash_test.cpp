// A power loss during the journal's first change (its header, the file's
// name) and during a later append, in the model of a page cache that had
// not written everything back (support/crash_states.h): every crash state
// leaves a journal the start can read, holding every change whose append
// had returned and at most the one under way, whole; the data files are
// never touched.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "store/files/data_dir.h"
#include "store/files/club_folder.h"
#include "store/files/datafiles.h"
#include "store/files/journal.h"
#include "store/files/journal_format.h"
#include "store/files/file_names.h"
#include "store/lists/lists.h"
#include "support/crash_states.h"

namespace {
const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};

struct JournalCrashTest : DataDirTest {
  Bytes Files[3];
  std::vector<JournalEntryRec> Changes;

  void SetUp() override {
    DataDirTest::SetUp();
    Files[0] = PlayerImage("Bo", "Kay");
    Files[1] = CourseImage("Elm", 68);
    Files[2] = GameImage("Bo", "Kay", "Elm", 4, 1, 1990, 90);
    for (int i = 0; i < 3; ++i) WriteBytes(Names[i], Files[i]);
    InitState();
    StoreFailure failure;
    ASSERT_TRUE(LoadDataFiles(failure, [](std::string_view) {})) << failure.Place;
    BeginJournal(LoadedTies());
    Changes = {PlayerAddedEntry(*AddTestPlayer("Ann", "Lee")), DeletedEntry('G', 1)};
  }

  // Checks every state a crash while change is journalled can leave: the
  // journal reads with the changes before it and perhaps change itself.
  void ExpectEveryCrashReadable(std::size_t change) {
    StartCrashRecording({Dir});
    JournalChange(Changes[change]);
    StopCrashRecording();
    ASSERT_TRUE(JournalKept());
    int torn = 0, offered = 0;
    for (const CrashState& state : CrashStates()) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(state.at(Dir + "/" + Names[i]).Contents, Files[i]);
      auto journal = state.find(Dir + "/" + JournalFileName);
      ASSERT_TRUE(change == 0 || journal != state.end()) << "a confirmed change lost with its journal";
      if (journal == state.end()) continue;  // the first change was never confirmed
      // What the start makes of it: the one answer to whether it holds changes.
      FoundJournal found;
      found.Path = JournalFileName;
      const CrashBytes& bytes = journal->second.Contents;
      found.Size = bytes.size();
      found.Read = ParseJournal(bytes.data(), bytes.size(), found.Contents);
      if (!JournalHoldsChanges(found)) {
        EXPECT_EQ(change, 0u) << "a confirmed change is not offered";
        continue;
      }
      ++offered;
      EXPECT_NE(found.Read, JournalRead::Damaged);
      torn += found.Read == JournalRead::TornTail;
      const JournalContents& contents = found.Contents;
      ASSERT_GE(contents.Entries.size(), std::max<std::size_t>(change, 1));
      ASSERT_LE(contents.Entries.size(), change + 1);
      for (std::size_t e = 0; e < contents.Entries.size(); ++e) {
        EXPECT_EQ(contents.Entries[e].Kind, Changes[e].Kind);
        EXPECT_EQ(contents.Entries[e].Number, Changes[e].Number);
      }
      // Over the files as they were loaded, so the start offers it.
      EXPECT_TRUE(LoadedTies() == contents.Header);
    }
    // The model reached the change on disk, and an append cut short.
    EXPECT_GT(offered, 0);
    if (change > 0) {
      EXPECT_GT(torn, 0);
    }
  }
};

TEST_F(JournalCrashTest, ACrashDuringTheFirstChangeOrALaterAppendLeavesAReadableJournal) {
  ExpectEveryCrashReadable(0);  // the header, the first entry, the folder's sync
  ExpectEveryCrashReadable(1);  // an append to a journal on disk
}
}  // namespace
