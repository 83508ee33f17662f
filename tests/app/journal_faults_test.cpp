// The journal against what happens to it and to the files around a session:
// a data file replaced between the load and the first change leaves a
// journal that is never replayed over it; a journal removed or moved under
// the session is said and written again with every change, so a kill still
// loses nothing; and a session, an import, an export and a view give the
// one answer to whether a journal holds changes.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "app/save_on_quit.h"
#include "exchange/exchange_run.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/journal.h"
#include "store/files/journal_format.h"
#include "store/files/read_only.h"
#include "store/lists/lists.h"

namespace {
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct JournalFaultsTest : DataDirTest {
  void SetUp() override {
    DataDirTest::SetUp();
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", Dir.c_str(), 1);
    FreshFiles();
  }
  void TearDown() override {
    ReadOnlyView = false;
    DataDirTest::TearDown();
  }
  void FreshFiles() {
    CloseJournal();
    for (const std::string& name : DirEntries()) std::filesystem::remove_all(name);
    WriteBytes("golf.plr", PlayerImage("Cy", "Moe"));
    WriteBytes("golf.crs", CourseImage("Elm", 68));
    WriteBytes("golf.gam", {});
  }

  void Run(const std::string& keys) {
    InitState();
    Keys.Type(keys);
    StartUp();
    while (!Keys.Empty() && !QuitRequested) CommandStep();
  }
  // Starts as the program does, answering N if the start asks: whether it
  // asked.
  bool StartAsks() {
    InitState();
    Keys.Keys.clear();
    Keys.Type("n");
    StartUp();
    const bool asked = Keys.Empty();
    Keys.Keys.clear();
    return asked;
  }
  void Step(const std::string& keys) {
    Keys.Type(keys);
    CommandStep();
  }
  // Ends the run without a save, as a kill does.
  static void Abandon() { CloseJournal(); }

  bool PromptShows(const std::string& text) {
    for (int row = 1; row <= 4; ++row)
      if (PromptRow(row).find(text) != std::string::npos) return true;
    return false;
  }
  static std::vector<Bytes> Lists() {
    return {PlayerListImage(), CourseListImage(), GameListImage()};
  }
};

// golf.plr replaced by another program (one player for another, the same
// length) after the load: the journal of the session's deletion of player 1
// does not match at the next start, is set aside, and the new file keeps
// its player.
TEST_F(JournalFaultsTest, AFileReplacedBetweenTheLoadAndTheFirstChangeIsNeverReplayedOver) {
  Run("");
  const Bytes other = PlayerImage("Ev", "Il");
  WriteBytes("other.plr", other);
  ASSERT_EQ(rename("other.plr", "golf.plr"), 0);
  Step("dp1\ry");
  ASSERT_EQ(PlayerCount, 0);
  Abandon();

  EXPECT_FALSE(StartAsks());
  EXPECT_TRUE(
      PromptShows("A journal of unsaved changes does not match the data files: not taken back"));
  EXPECT_TRUE(PromptShows("Set aside as golf.jnl.1"));
  EXPECT_EQ(PlayerListImage(), other);
  EXPECT_EQ(ReadBytes("golf.plr"), other);
}

// The journal of an undisturbed run is the measure: after the journal was
// removed or renamed, the next change says so, and golf.jnl then holds what
// that run's would, every change of the session; a kill after it loses
// nothing.
TEST_F(JournalFaultsTest, AJournalRemovedOrMovedUnderTheSessionIsWrittenAgainWithEveryChange) {
  const std::string before =
                        "pAnn\rLee\ry"
                        "cOak\r71.5\ry",
                    after = "pBo\rKay\ry";
  Run(before + after);
  const Bytes undisturbed = ReadBytes("golf.jnl");
  const std::vector<Bytes> lists = Lists();
  Abandon();

  struct Case {
    const char* What;
    int (*Take)();
    std::vector<std::string> Left;  // besides the club's files, after a Quit
  } cases[] = {
      {"removed", [] { return unlink("golf.jnl"); }, {}},
      {"moved", [] { return rename("golf.jnl", "moved.jnl"); }, {"moved.jnl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    FreshFiles();
    Run(before);
    ASSERT_EQ(c.Take(), 0);
    const int bells = Keys.Bells;
    Step(after);
    EXPECT_TRUE(PromptShows("The journal was removed or moved: written again with every change"));
    EXPECT_EQ(Keys.Bells, bells + 1);
    EXPECT_TRUE(JournalKept());
    const Bytes journal = ReadBytes("golf.jnl");
    EXPECT_EQ(journal, undisturbed);
    JournalContents contents;
    EXPECT_EQ(ParseJournal(journal.data(), journal.size(), contents), JournalRead::Whole);
    EXPECT_EQ(contents.Entries.size(), 3u);

    Abandon();
    Run("y");
    EXPECT_TRUE(PromptShows("Changes taken back: Quit saves them"));
    EXPECT_EQ(Lists(), lists);
  }
}

// A header and 12 bytes, or a header cut short (a crash in a run's first
// change, which no prompt confirmed), hold no change: a session start removes the journal without a
// word, an import goes on, and an export and a view warn of nothing. One
// whole change is offered, refused by an import, and warned of by an export
// and a view. Neither a view nor an export touches the journal.
TEST_F(JournalFaultsTest, EveryModeGivesTheOneAnswerToWhetherAJournalHoldsChanges) {
  Run("");
  JournalBytes header, change;
  AppendJournalHeader(LoadedTies(), header);
  PlayerRec player;
  player.FirstName = MakeName("Ann");
  player.LastName = MakeName("Lee");
  AppendJournalEntry(PlayerAddedEntry(player), change);
  const Bytes csv = Text("first_name,last_name\nBo,Kay\n");
  struct Case {
    const char* What;
    Bytes Journal;
    bool Holds;
  } cases[] = {
      {"a header and 12 bytes of a change cut short",
       Concat({header, Bytes(change.begin(), change.begin() + 12)}), false},
      {"a header and 12 zero bytes", Concat({header, Bytes(12, 0)}), false},
      {"a header cut short", Bytes(header.begin(), header.begin() + 20), false},
      {"a header and one change", Concat({header, change}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto fresh = [&] {
      FreshFiles();
      WriteBytes("new.csv", csv);
      WriteBytes("golf.jnl", c.Journal);
      ASSERT_EQ(chmod("golf.jnl", 0600), 0);
    };
    fresh();

    ChildResult exported =
        RunInChild([] { std::exit(RunExport(ExchangeKind::Players, false, "2026-01-01")); });
    EXPECT_EQ(exported.ExitCode, 0) << exported.Output;
    EXPECT_EQ(exported.Output.find("unsaved changes") != std::string::npos, c.Holds)
        << exported.Output;
    EXPECT_EQ(ReadBytes("golf.jnl"), c.Journal);

    ReadOnlyView = true;
    Run("");
    ReadOnlyView = false;
    EXPECT_EQ(PromptShows("A session ended without saving its changes: they are not shown"),
              c.Holds);
    EXPECT_EQ(ReadBytes("golf.jnl"), c.Journal);

    ChildResult imported =
        RunInChild([] { std::exit(RunImport(ExchangeKind::Players, "new.csv")); });
    if (c.Holds) {
      EXPECT_EQ(imported.ExitCode, 1);
      EXPECT_NE(imported.Output.find("wait in golf.jnl"), std::string::npos) << imported.Output;
      EXPECT_EQ(ReadBytes("golf.jnl"), c.Journal);
    } else {
      EXPECT_EQ(imported.Output, "parvanta: added 1 player from new.csv\n");
      EXPECT_EQ(DirEntries(),
                (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr", "new.csv"}));
    }

    fresh();
    EXPECT_EQ(StartAsks(), c.Holds);
    EXPECT_EQ(PromptShows("Take them back (Y/N)?"), c.Holds);
    if (c.Holds) {
      EXPECT_EQ(ReadBytes("golf.jnl.1"), c.Journal);
    } else {
      EXPECT_EQ(PromptRow(3).substr(0, 12), "  Parvanta  ");  // the start says nothing more
      EXPECT_EQ(PromptRow(4), std::string(77, ' '));
      EXPECT_EQ(DirEntries(),
                (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr", "new.csv"}));
    }
  }
}

int KillAtWrite = 0;

// A Quit in a folder that takes no image now (each create refused), with no
// state folder to turn to: golf.plr is written straight over, one record a
// write, with no image a start could finish it from. Killed at any write of
// the save, the next start has the change in its lists (saved, or taken
// back with Y), or says that the journal holding it was not taken back and
// keeps it aside; never are both the change and its journal gone.
TEST_F(JournalFaultsTest, ASaveWithNowhereForAnImageNeverLetsAKillTakeTheJournal) {
  unsetenv("HOME");
  Run("pAnn\rLee\ry");
  const Bytes changed = PlayerListImage();
  CloseJournal();
  for (KillAtWrite = 1;; ++KillAtWrite) {
    SCOPED_TRACE("killed at write " + std::to_string(KillAtWrite));
    FreshFiles();
    ChildResult child = RunInChild([this] {
      Run("pAnn\rLee\ry");
      WriteBlockBytes = PlayerRecordSize;
      ResetFileFaults();
      InjectFault(FileOp::Create, 1, EACCES);  // beside golf.plr
      InjectFault(FileOp::Create, 2, EACCES);  // beside the journal
      SetFileCallHook([](FileOp op, int) {
        if (op == FileOp::Write && FileCalls(FileOp::Write) == KillAtWrite) raise(SIGKILL);
      });
      SaveOnQuit();
    });
    if (child.ExitCode == 0) {
      EXPECT_EQ(ReadBytes("golf.plr"), changed);
      break;
    }
    ASSERT_EQ(child.ExitCode, -1) << child.Output;
    Run("y");
    const Bytes aside = ReadBytes("golf.jnl.1");
    JournalContents contents;
    const bool keptAside =
        PromptShows("not taken back") &&
        ParseJournal(aside.data(), aside.size(), contents) == JournalRead::Whole &&
        contents.Entries.size() == 1;
    EXPECT_TRUE(PlayerListImage() == changed || keptAside);
    if (KillAtWrite > 10) FAIL() << "the save never ends";
  }
  EXPECT_GT(KillAtWrite, 2);  // both of golf.plr's records
}

// A folder that stopped taking new files keeps the journal a Quit emptied,
// since it cannot let it go; the next session journals in the state folder.
// Killed, that session's changes are offered at the next start all the
// same: the emptied journal beside the files hides nothing.
TEST_F(JournalFaultsTest, AnEmptiedJournalBesideTheFilesHidesNoneInTheStateFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  const std::string home = Dir + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  for (const std::string& name :
       {Dir, home, Dir + "/golf.plr", Dir + "/golf.crs", Dir + "/golf.gam"})
    ASSERT_EQ(chown(name.c_str(), NobodyId, NobodyId), 0);
  ChildResult child = RunInChild([&] {
    if (!BecomeNobody()) return;
    setenv("HOME", home.c_str(), 1);
    Run("pAnn\rLee\ry");
    if (chmod(Dir.c_str(), 0555) != 0 || !SaveOnQuit()) return;
    std::printf("emptied %zu; ", ReadBytes("golf.jnl").size());
    Run("pBo\rKay\ry");
    Abandon();
    Run("y");
    std::printf("offered %d; players %d", PromptShows("Changes taken back: Quit saves them"),
                PlayerCount);
  });
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  EXPECT_EQ(child.Output, "emptied 0; offered 1; players 3");
}
}  // namespace
