// The session journal from start to Quit, through queued keys on real files
// in a temporary directory: a run's confirmed changes are journalled; a run
// ended without a save (the journal let go, as at a kill) is offered at the
// next start; Yes gives back the very lists, flags and windows, No sets the
// journal aside, and one that does not match or cannot be read is set aside
// unasked.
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
#include "app/save_on_stop.h"
#include "shell/keyboard.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/files/file_names.h"
#include "store/files/file_layer.h"
#include "store/files/journal.h"
#include "store/files/read_only.h"
#include "support/crash_states.h"

namespace {
// What a user sees and what a Quit would write, at one moment.
struct Moment {
  Bytes Images[3];
  std::int16_t Counts[3] = {};
  bool Changed[3] = {};
  std::vector<std::string> WindowRows;  // the player, course and game windows
  bool Repeat = false;
  std::int16_t RepeatScore = 0;
  bool operator==(const Moment&) const = default;
};

Moment Now() {
  Moment m{{PlayerListImage(), CourseListImage(), GameListImage()},
           {PlayerCount, CourseCount, GameCount},
           {PlayersChanged, CoursesChanged, GamesChanged},
           {},
           RepeatAvailable,
           GameList.Score};
  for (int row : {3, 4, 5, 6, 7, 8, 16, 17, 18, 19, 20}) m.WindowRows.push_back(ConsoleTest::Row(row));
  return m;
}

// A player, a course, three games, a deletion and both updates.
constexpr const char* Session =
    "pAnn\rLee\ry" "pBo\rKay\ry" "cOak\r71.5\ry"
    "g5\r3\r2026\r1\r1\r85\ry" "g5\r4\r/\r/\r/\r90\ry" "g6\r1\r2026\r2\r1\r99\ry"
    "dg3\ry" "h1\r" "ha\r";

struct RecoveryTest : DataDirTest {
  void SetUp() override {
    DataDirTest::SetUp();
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", Dir.c_str(), 1);
    FreshFiles();
  }
  // The club as it starts, and nothing else in the directory.
  void FreshFiles() {
    CloseJournal();
    for (const std::string& name : DirEntries()) std::filesystem::remove_all(name);
    WriteBytes("golf.plr", PlayerImage("Cy", "Moe"));
    WriteBytes("golf.crs", CourseImage("Elm", 68));
    WriteBytes("golf.gam", {});
  }
  void TearDown() override {
    ReadOnlyView = false;
    DataDirTest::TearDown();
  }

  // Starts as the program does and runs commands until the keys run out.
  void Run(const std::string& keys) {
    InitState();
    Keys.Type(keys);
    StartUp();
    while (!Keys.Empty() && !QuitRequested) CommandStep();
  }
  // Ends the run without a save: the journal stays as a kill leaves it.
  static void Abandon() { CloseJournal(); }

  std::vector<std::string> PromptRows() {
    std::vector<std::string> rows;
    for (int row = 1; row <= 4; ++row) rows.push_back(PromptRow(row));
    return rows;
  }
  bool PromptShows(const std::string& text) {
    for (const std::string& row : PromptRows())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(RecoveryTest, YesGivesBackTheListsFlagsAndWindowsOfTheLastChange) {
  Run(Session);
  ASSERT_EQ(GameCount, 2);
  Moment before = Now();
  Abandon();

  Run("y");
  // The summary's first line, "Unsaved changes of the last session: added 2
  // players, 1 course, 3 games;", has scrolled away.
  EXPECT_EQ(PromptRow(1).substr(0, 40), "deleted 1 game; 2 handicap updates      ");
  EXPECT_EQ(PromptRow(2).substr(0, 23), "Take them back (Y/N)?  ");
  EXPECT_EQ(PromptRow(3).substr(0, 40), "Changes taken back: Quit saves them     ");
  EXPECT_TRUE(PromptShows("Changes taken back: Quit saves them"));
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(Keys.Bells, 0);

  // The journal goes on: a change after the recovery survives the next kill.
  Keys.Type("pDi\rRay\ry");
  CommandStep();
  Moment later = Now();
  Abandon();
  Run("y");
  EXPECT_EQ(Now(), later);

  ASSERT_TRUE(SaveOnQuit());
  EXPECT_EQ(ReadBytes("golf.plr"), later.Images[0]);
  EXPECT_EQ(ReadBytes("golf.gam"), later.Images[2]);
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
}

TEST_F(RecoveryTest, TheQuestionTakesOnlyYOrN) {
  Run("pAnn\rLee\ry");
  Abandon();
  Run("x\x1bY");
  EXPECT_EQ(Keys.Bells, 2);
  EXPECT_EQ(PlayerCount, 2);
  EXPECT_EQ(PromptRow(2).substr(0, 30), "Take them back (Y/N)?         ");
}

TEST_F(RecoveryTest, NoSetsTheJournalAsideAndStartsWithTheFiles) {
  Run("pAnn\rLee\ry");
  Abandon();
  Bytes journal = ReadBytes("golf.jnl");
  Run("n");
  EXPECT_TRUE(PromptShows("Set aside as golf.jnl.1"));
  EXPECT_EQ(ReadBytes("golf.jnl.1"), journal);
  EXPECT_EQ(PlayerCount, 1);
  EXPECT_FALSE(PlayersChanged);
  // This run keeps a journal of its own, and the next aside name is free.
  EXPECT_TRUE(JournalKept());
  Keys.Type("pBo\rKay\ry");
  CommandStep();
  Abandon();
  Run("n");
  EXPECT_EQ(ReadBytes("golf.jnl.1"), journal);
  EXPECT_TRUE(Exists("golf.jnl.2"));
}

// A Quit whose save failed (the disk full at golf.gam's image) replaced
// nothing, then a crash: the journal is offered over the files as loaded.
TEST_F(RecoveryTest, AQuitWhoseSaveFailedLeavesTheJournalToTakeBack) {
  const Bytes loaded[] = {ReadBytes("golf.plr"), ReadBytes("golf.crs"), ReadBytes("golf.gam")};
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "taken back" : "set aside");
    FreshFiles();
    Run(Session);
    Moment before = Now();
    ResetFileFaults();
    InjectFault(FileOp::Create, 3, ENOSPC);  // golf.gam's image
    ASSERT_FALSE(SaveOnQuit());
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ReadBytes(DataFileNames[i]), loaded[i]);
    EXPECT_TRUE(JournalKept());
    Abandon();

    Run(yes ? "y" : "n");
    EXPECT_TRUE(PromptShows("Take them back (Y/N)?"));
    if (!yes) {
      EXPECT_TRUE(Exists("golf.jnl.1"));
      EXPECT_EQ(PlayerListImage(), loaded[0]);
      continue;
    }
    EXPECT_EQ(Now(), before);
    ASSERT_TRUE(SaveOnQuit());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadBytes(DataFileNames[i]), before.Images[i]);
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
  }
}

// Whether a crash state's journal holds the commit of a save.
bool CommitIn(const CrashState& state, const std::string& journal) {
  auto found = state.find(journal);
  if (found == state.end()) return false;
  JournalContents contents;
  ParseJournal(found->second.Contents.data(), found->second.Contents.size(), contents);
  return contents.Committed;
}

// A power loss at any moment of a save, in the model of a page cache
// (support/crash_states.h): the files replaced so far, whichever renames
// reached the disk, and the journal. The save of a Quit, of a hang-up, and
// of a Quit after the changes were taken back at a start; golf.plr replaced
// through a new file or, with a second name, rewritten in place from its
// image. Every state starts; the journal is offered exactly when no commit
// of the save reached the disk, and either way, after Y where it asks, the
// lists are those the save saved.
TEST_F(RecoveryTest, EveryCrashStateOfASaveGivesTheSavedListsAtTheNextStart) {
  enum class Ending { Quit, Hangup, QuitAfterTakingBack };
  for (Ending ending : {Ending::Quit, Ending::Hangup, Ending::QuitAfterTakingBack})
    for (bool twoNames : {false, true}) {
      SCOPED_TRACE(std::string(ending == Ending::Quit     ? "Quit"
                               : ending == Ending::Hangup ? "hang-up"
                                                          : "Quit after Y") +
                   (twoNames ? ", golf.plr of two names" : ", golf.plr of one name"));
      FreshFiles();
      if (twoNames) {
        ASSERT_EQ(link("golf.plr", "club.plr"), 0);
      }
      Run(Session);
      if (ending == Ending::QuitAfterTakingBack) {
        Abandon();
        Run("y");
        ASSERT_TRUE(PromptShows("Changes taken back: Quit saves them"));
      }
      Moment before = Now();
      StartCrashRecording({Dir});
      if (ending == Ending::Hangup)
        EXPECT_NE(SaveOnStop(StopKind::Hangup).find("saved."), std::string::npos);
      else
        ASSERT_TRUE(SaveOnQuit());
      StopCrashRecording();
      Abandon();
      int committed = 0, offered = 0;
      const std::vector<CrashState> states = CrashStates();
      for (std::size_t s = 0; s < states.size(); ++s) {
        SCOPED_TRACE("crash state " + std::to_string(s));
        const bool commit = CommitIn(states[s], Dir + "/golf.jnl");
        const bool journal = states[s].count(Dir + "/golf.jnl") != 0;
        committed += commit;
        WriteCrashState(states[s]);
        Run("y");
        EXPECT_FALSE(PromptShows("not taken back")) << PromptRow(1);
        const bool asked = PromptShows("Take them back (Y/N)?");
        offered += asked;
        EXPECT_EQ(asked, journal && !commit);
        EXPECT_EQ(PlayerListImage(), before.Images[0]);
        EXPECT_EQ(CourseListImage(), before.Images[1]);
        EXPECT_EQ(GameListImage(), before.Images[2]);
        if (twoNames) {
          EXPECT_EQ(StatOf("club.plr").st_ino, StatOf("golf.plr").st_ino);
        }
        Abandon();
      }
      // The model reached both sides of the commit.
      EXPECT_GT(committed, 0);
      EXPECT_GT(offered, 0);
    }
}

int KillAt = 0;

// The process killed at each call of the file layer in turn while it saves
// (a Quit, a hang-up, a Quit after taking the changes back; golf.plr of one
// name or two): the next start offers the journal or finishes the save, and
// either way, after Y where it asks, has the lists the save saved.
TEST_F(RecoveryTest, AKillAtAnyCallOfASaveGivesTheSavedListsAtTheNextStart) {
  enum class Ending { Quit, Hangup, QuitAfterTakingBack };
  static Ending Chosen;
  static bool TwoNames;
  static RecoveryTest* Test;
  Test = this;
  auto club = [] {
    Test->FreshFiles();
    if (TwoNames) link("golf.plr", "club.plr");
  };
  auto typeAndSave = [club](bool killed) {
    club();
    Test->Run(Session);
    if (Chosen == Ending::QuitAfterTakingBack) {
      Abandon();
      Test->Run("y");
    }
    ResetFileFaults();
    if (killed)
      SetFileCallHook([](FileOp, int call) {
        if (call == KillAt) raise(SIGKILL);
      });
    if (Chosen == Ending::Hangup) SaveOnStop(StopKind::Hangup);
    else SaveOnQuit();
  };
  for (Ending ending : {Ending::Quit, Ending::Hangup, Ending::QuitAfterTakingBack})
    for (bool twoNames : {false, true}) {
      Chosen = ending;
      TwoNames = twoNames;
      SCOPED_TRACE(std::to_string(static_cast<int>(ending)) + (twoNames ? " two names" : " one name"));
      typeAndSave(false);
      const Bytes saved[] = {ReadBytes("golf.plr"), ReadBytes("golf.crs"), ReadBytes("golf.gam")};
      int offered = 0, finished = 0;
      for (KillAt = 1;; ++KillAt) {
        SCOPED_TRACE("killed at call " + std::to_string(KillAt));
        ChildResult child = RunInChild([&] { typeAndSave(true); });
        JournalContents left;
        const bool journalLeft = Exists("golf.jnl");
        const Bytes journal = ReadBytes("golf.jnl");
        ParseJournal(journal.data(), journal.size(), left);
        finished += left.Committed;
        Run("y");
        EXPECT_FALSE(PromptShows("not taken back")) << PromptRow(1);
        const bool asked = PromptShows("Take them back (Y/N)?");
        offered += asked;
        EXPECT_EQ(asked, journalLeft && !left.Committed);
        EXPECT_EQ(PlayerListImage(), saved[0]);
        EXPECT_EQ(CourseListImage(), saved[1]);
        EXPECT_EQ(GameListImage(), saved[2]);
        Abandon();
        if (child.ExitCode == 0) break;
        ASSERT_EQ(child.ExitCode, -1) << child.Output;
        if (KillAt > 100) FAIL() << "the save never ends";
      }
      EXPECT_GT(offered, 0);
      EXPECT_GT(finished, 0);
    }
}

// A file of two names whose save failed keeps what every name of it shows;
// the journal is taken back over it, and the next Quit rewrites it in place.
TEST_F(RecoveryTest, AFileRewrittenInPlaceComesBackUnderEachOfItsNames) {
  FreshFiles();
  ASSERT_EQ(link("golf.plr", "club.plr"), 0);
  const Bytes loaded = ReadBytes("golf.plr");
  Run(Session);
  Moment before = Now();
  ResetFileFaults();
  InjectFault(FileOp::Create, 3, ENOSPC);  // golf.gam's image, after golf.plr's and golf.crs's
  ASSERT_FALSE(SaveOnQuit());
  ASSERT_EQ(ReadBytes("club.plr"), loaded);
  EXPECT_TRUE(JournalKept());
  Abandon();

  ResetFileFaults();
  Run("y");
  EXPECT_TRUE(PromptShows("Changes taken back: Quit saves them")) << PromptRow(1);
  EXPECT_EQ(Now(), before);
  ASSERT_TRUE(SaveOnQuit());
  EXPECT_EQ(StatOf("golf.plr").st_ino, StatOf("club.plr").st_ino);
  EXPECT_EQ(ReadBytes("club.plr"), before.Images[0]);
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"club.plr", "golf.crs", "golf.gam", "golf.plr"}));
}

TEST_F(RecoveryTest, AJournalThatDoesNotMatchOrCannotBeReadIsSetAsideUnasked) {
  struct Case {
    const char* What;
    void (*Spoil)();
    const char* Message;
  };
  const Case cases[] = {
      {"another file", [] { WriteBytes("golf.crs", CourseImage("Fir", 70)); },
       "A journal of unsaved changes does not match the data files: not taken back"},
      {"same size, other bytes", [] { WriteBytes("golf.plr", PlayerImage("Cy", "Mae")); },
       "A journal of unsaved changes does not match the data files: not taken back"},
      {"damaged", [] {
         Bytes bytes = ReadBytes("golf.jnl");
         bytes[JournalHeaderBytes + 3] ^= 1;
         bytes.resize(bytes.size() + JournalLongestRecord + 1, 0);
         WriteBytes("golf.jnl", bytes);
       },
       "A journal of unsaved changes is damaged: not taken back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    FreshFiles();
    Run("pAnn\rLee\ry");
    Abandon();
    c.Spoil();
    Run("");
    EXPECT_TRUE(PromptShows(c.Message)) << PromptRow(1);
    EXPECT_TRUE(PromptShows("Set aside as golf.jnl.1"));
    EXPECT_EQ(Keys.ReadsPastEnd, 0);  // no question was asked
    EXPECT_FALSE(PlayersChanged);
    EXPECT_TRUE(JournalKept());
  }
}

TEST_F(RecoveryTest, ChangesThatDoNotFitTheListsStopTheReplayAndAreKeptAside) {
  // A journal that matches the files but whose second change names a game
  // that is not there.
  InitState();
  StoreFailure failure;
  ASSERT_TRUE(LoadDataFiles(failure, nullptr));
  const JournalHeaderRec header = LoadedTies();
  PlayerRec player;
  player.FirstName = MakeName("Ann");
  player.LastName = MakeName("Lee");
  JournalBytes journal;
  AppendJournalHeader(header, journal);
  AppendJournalEntry(PlayerAddedEntry(player), journal);
  AppendJournalEntry(DeletedEntry('G', 1), journal);
  AppendJournalEntry(AllUpdatedEntry(), journal);
  WriteBytes("golf.jnl", journal);
  Run("y");
  EXPECT_TRUE(PromptShows("Took back only 1 of the journal's 3 changes: the rest do not fit the lists"));
  EXPECT_TRUE(PromptShows("Set aside as golf.jnl.1"));
  EXPECT_EQ(PlayerCount, 2);
  EXPECT_EQ(ReadBytes("golf.jnl.1"), journal);
  // This run's journal holds what was taken, and goes on from there.
  JournalBytes taken;
  AppendJournalHeader(header, taken);
  AppendJournalEntry(PlayerAddedEntry(player), taken);
  EXPECT_EQ(ReadBytes("golf.jnl"), taken);
  EXPECT_TRUE(JournalKept());
}

TEST_F(RecoveryTest, ARunWithoutAChangeLeavesNoJournalAndOneHoldingNoneIsRemovedUnasked) {
  Run("\x1b");
  Abandon();
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
  // The header alone, as a crash in a run's first change may leave it.
  InitState();
  StoreFailure failure;
  ASSERT_TRUE(LoadDataFiles(failure, nullptr));
  JournalBytes header;
  AppendJournalHeader(LoadedTies(), header);
  WriteBytes("golf.jnl", header);
  ASSERT_EQ(chmod("golf.jnl", 0600), 0);
  Run("");
  EXPECT_EQ(PromptRow(3).substr(0, 12), "  Parvanta  ");  // the start says nothing more
  EXPECT_EQ(PromptRow(4), std::string(77, ' '));
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
}

TEST_F(RecoveryTest, ATornLastChangeIsLeftOutAndSaid) {
  Run("pAnn\rLee\ry");
  Moment before = Now();
  Keys.Type("pBo\rKay\ry");
  CommandStep();
  Abandon();
  Bytes bytes = ReadBytes("golf.jnl");
  bytes.resize(bytes.size() - 5);
  WriteBytes("golf.jnl", bytes);
  Run("y");
  // Under the summary, which has scrolled away:
  EXPECT_EQ(PromptRow(1).substr(0, 60),
            "The last change was cut short by the crash and is left out  ");
  EXPECT_EQ(PromptRow(2).substr(0, 23), "Take them back (Y/N)?  ");
  EXPECT_EQ(Now(), before);
}

TEST_F(RecoveryTest, AFailedAppendIsSaidOnceAndTheJournalIsNeverOfferedAsWholeAgain) {
  Run("pAnn\rLee\ry");
  Keys.Type("pBo\rKay\ry");
  InjectFault(FileOp::Fsync, FileCalls(FileOp::Fsync) + 1, EIO);
  CommandStep();
  EXPECT_TRUE(PromptShows("Journal not written (Input/output error): only Quit saves changes"));
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(PlayerCount, 3);
  EXPECT_FALSE(JournalKept());
  Keys.Type("pDi\rRay\ry");
  CommandStep();
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(PlayerCount, 4);
  // What it held is kept aside, and the next start offers nothing.
  EXPECT_FALSE(Exists("golf.jnl"));
  JournalBytes bytes = ReadBytes("golf.jnl.1");
  JournalContents contents;
  EXPECT_EQ(ParseJournal(bytes.data(), bytes.size(), contents), JournalRead::Whole);
  EXPECT_EQ(contents.Entries.size(), 1u);
  Abandon();
  Run("");
  EXPECT_FALSE(PromptShows("Take them back"));
  EXPECT_EQ(PlayerCount, 1);
}

TEST_F(RecoveryTest, AQuitAfterAFailedAppendSavesEverythingAndLeavesNothingBehind) {
  Run("pAnn\rLee\ry");
  Keys.Type("pBo\rKay\ry");
  InjectFault(FileOp::Write, FileCalls(FileOp::Write) + 1, ENOSPC);
  CommandStep();
  ASSERT_FALSE(JournalKept());
  ASSERT_TRUE(Exists("golf.jnl.1"));
  Moment before = Now();
  ASSERT_TRUE(SaveOnQuit()) << PromptRow(1) << "\n" << PromptRow(2) << "\n" << PromptRow(3);
  EXPECT_EQ(ReadBytes("golf.plr"), before.Images[0]);
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr"}));
}

TEST_F(RecoveryTest, NoJournalIsSaidOnceAtTheStart) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  // The directory takes no new file from nobody, and there is no state
  // folder to turn to; the data files themselves are nobody's.
  unsetenv("HOME");
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"})
    ASSERT_EQ(chown(name, NobodyId, NobodyId), 0);
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  ChildResult child = RunInChild([this] {
    if (!BecomeNobody()) return;
    Run("");
    bool said = PromptShows("No journal kept (Permission denied): only Quit saves changes");
    Keys.Type("pAnn\rLee\ry");
    CommandStep();
    std::printf("%d %d %d", said, PlayerCount, Keys.Bells);
  });
  EXPECT_EQ(child.Output, "1 2 0");
  EXPECT_FALSE(Exists("golf.jnl"));
}

TEST_F(RecoveryTest, ReadOnlyViewingKeepsNoneAndOffersNone) {
  Run("pAnn\rLee\ry");
  Abandon();
  Bytes journal = ReadBytes("golf.jnl");
  ReadOnlyView = true;
  Run("");
  EXPECT_FALSE(JournalKept());
  EXPECT_EQ(PlayerCount, 1);
  EXPECT_EQ(ReadBytes("golf.jnl"), journal);
  EXPECT_FALSE(Exists("golf.jnl.1"));
}
// A model of the page cache over one append: until its sync returns, the
// new bytes may be on disk in part, the file's length may have grown with or
// without them (zeros in their place), or nothing at all. Every such crash
// state starts and gives the lists of just before or just after the change,
// never anything else: for the first change of a run (the header goes with
// it) and for a later one.
TEST_F(RecoveryTest, EveryCrashStateOfAnAppendGivesTheListsBeforeOrAfterIt) {
  for (const char* earlier : {"", "pAnn\rLee\ry" "cOak\r71.5\ry"}) {
    SCOPED_TRACE(earlier);
    FreshFiles();
    Run(std::string(earlier) + "\x1b");
    Moment before = Now();
    Bytes synced = ReadBytes("golf.jnl");
    Keys.Type("g5\r3\r2026\r1\r1\r85\ry");
    CommandStep();
    Moment after = Now();
    Bytes full = ReadBytes("golf.jnl");
    Abandon();
    for (std::size_t length = synced.size(); length <= full.size(); ++length) {
      // The new bytes kept up to cut, zeros after it up to the length.
      for (std::size_t cut = synced.size(); cut <= length; ++cut) {
        Bytes state(full.begin(), full.begin() + length);
        std::fill(state.begin() + cut, state.end(), 0);
        WriteBytes("golf.jnl", state);
        Run("y");
        bool whole = state == full;
        ASSERT_TRUE(Now() == (whole ? after : before)) << length << " " << cut;
        // Nothing offered is never set aside either.
        ASSERT_FALSE(Exists("golf.jnl.1")) << length << " " << cut;
      }
    }
  }
}
}  // namespace
