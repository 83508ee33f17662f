// The modes of the three sheets on a club's folder: export --all writes the
// exports and replaces nothing that is not the user's own; a replacement
// keeps the files it replaces until the next one, a refused one changes no
// file, and no crash leaves the club replaced without its kept copies.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "exchange/export_tables.h"
#include "exchange/sheets_run.h"
#include "store/files/club_folder.h"
#include "store/files/club_lock.h"
#include "store/files/data_dir.h"
#include "store/files/file_names.h"
#include "store/files/read_only.h"
#include "support/crash_states.h"

namespace {
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Every file of the folder with its bytes and time of change: what
// "nothing changed" means.
using FolderState = std::map<std::string, std::pair<Bytes, long long>>;
// DirEntries takes no folder and lists the working directory, so the two agree when the folder is
// ".". Since the time of change is part of the state, a file rewritten with the very same bytes
// still counts as changed.
FolderState StateOf(const std::string& folder) {
  FolderState state;
  for (const std::string& name : DirEntries()) {
    const std::string path = folder == "." ? name : folder + "/" + name;
    struct stat info {};
    // lstat does not follow links, so a link is left out of the state just as a folder is. A test
    // that cares about a link has to look at it separately.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    state[name] = {ReadBytes(path), info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
  }
  return state;
}

// Each test works inside its club's folder and names the data files relative to it. A test that
// steps into another folder to list it must step back before the next run or file check.
struct SheetsRunTest : DataDirTest {
  void Club() {
    WriteBytes("golf.plr", Concat({PlayerImage("Bo", "Kay"), PlayerImage("Ann", "Lee")}));
    WriteBytes("golf.crs", Concat({CourseImage("Elm", 68), CourseImage("Oak", 70.5)}));
    WriteBytes("golf.gam", Concat({GameImage("Ann", "Lee", "Oak", 4, 1, 2026, 90),
                                   GameImage("Bo", "Kay", "Elm", 4, 2, 2026, 85),
                                   GameImage("Ann", "Lee", "Elm", 4, 3, 2026, 88)}));
  }
  // A run of a mode as main starts it: fresh state, no lock held, and not
  // the read-only view an export leaves behind.
  static void Fresh() {
    InitState();
    ReleaseClubLocks();
    ReadOnlyView = false;
  }
  void TearDown() override {
    ReadOnlyView = false;  // for the tests after these in the same process
    DataDirTest::TearDown();
  }
  int ExportAll(const std::string& folder) {
    Fresh();
    return RunExportAll(folder);
  }
  // With wholeClub true the path is a folder holding the three sheets, and all three lists are
  // replaced even though the tests pass Players as the kind. With false the path is one sheet file
  // of the given kind.
  int Replace(bool wholeClub, ExchangeKind kind, const std::string& path) {
    Fresh();
    return RunReplace(wholeClub, kind, path);
  }
  static Bytes Files(int list) { return ReadBytes(DataFileNames[list]); }
  static Bytes Kept(int list) { return ReadBytes(KeptCopyNames[list]); }
};

// Against Club(), the players gain Cy Moe, the courses stay the same and Bo Kay's score goes from
// 85 to 80. So a replacement gives new bytes for golf.plr and golf.gam but equal bytes for
// golf.crs, which later checks rely on.
const std::string PlayersSheet = "first_name,last_name\r\nBo,Kay\r\nAnn,Lee\r\nCy,Moe\r\n";
const std::string CoursesSheet = "name,rating\r\nElm,68.0\r\nOak,70.5\r\n";
const std::string GamesSheet =
    "date,first_name,last_name,course,score\r\n2026-04-01,Ann,Lee,Oak,90\r\n"
    "2026-04-02,Bo,Kay,Elm,80\r\n2026-04-03,Ann,Lee,Elm,88\r\n";

void WriteSheets(const std::string& folder) {
  WriteBytes(folder + "/players.csv", Text(PlayersSheet));
  WriteBytes(folder + "/courses.csv", Text(CoursesSheet));
  WriteBytes(folder + "/games.csv", Text(GamesSheet));
}
}  // namespace

TEST_F(SheetsRunTest, ExportAllWritesTheExportsAndKeepsTheModeOfTheFilesItReplaces) {
  Club();
  ASSERT_EQ(mkdir("sheets", 0755), 0);
  // The mode of a newly made file depends on the process's mask, so it is fixed here for the 0644
  // expected below and put back at the end.
  const mode_t mask = umask(022);
  ASSERT_EQ(ExportAll("sheets"), 0);
  // ExportCsv reads the lists the run above left in memory, so this must come before anything
  // resets them.
  const std::string exports[] = {ExportCsv(ExchangeKind::Players),
                                 ExportCsv(ExchangeKind::Courses), ExportCsv(ExchangeKind::Games)};
  EXPECT_NE(exports[2].find("\r\n2026-04-03,Ann,Lee,Elm,88,0.0,,not_computed\r\n"),
            std::string::npos);
  for (int list = 0; list < 3; ++list) {
    EXPECT_TRUE(ReadBytes(std::string("sheets/") + SheetNames[list]) == Text(exports[list]));
    EXPECT_EQ(StatOf(std::string("sheets/") + SheetNames[list]).st_mode & 07777, 0644u);
  }
  // A file made anew under mask 022 came out as 0644 above, so 0600 surviving the second export
  // shows that the mode is taken from the file replaced.
  ASSERT_EQ(chmod("sheets/games.csv", 0600), 0);
  WriteBytes("sheets/players.csv", Text("mended by hand"));
  ASSERT_EQ(ExportAll("sheets/"), 0);
  EXPECT_TRUE(ReadBytes("sheets/players.csv") == Text(exports[0]));
  EXPECT_EQ(StatOf("sheets/games.csv").st_mode & 07777, 0600u);
  ASSERT_EQ(chdir("sheets"), 0);
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"courses.csv", "games.csv", "players.csv"}));
  ASSERT_EQ(chdir(".."), 0);
  umask(mask);
}

TEST_F(SheetsRunTest, ExportAllWritesNothingWhereANameIsNotTheUsersToReplace) {
  Club();
  WriteBytes("theirs.csv", Text("someone's sheet"));
  struct Case {
    const char* What;
    void (*Place)();
  } cases[] = {
      {"a link", [] { ASSERT_EQ(symlink("../theirs.csv", "out/courses.csv"), 0); }},
      {"a folder", [] { ASSERT_EQ(mkdir("out/courses.csv", 0755), 0); }},
      {"another user's file",
       [] {
         WriteBytes("out/courses.csv", Text("someone's sheet"));
         ASSERT_EQ(chown("out/courses.csv", NobodyId, NobodyId), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Only root can give a file to another user. The case is passed over before out is made, so
    // nothing is left for a later mkdir to trip on.
    if (std::string(c.What) == "another user's file" && geteuid() != 0) continue;
    ASSERT_EQ(mkdir("out", 0755), 0);
    c.Place();
    ASSERT_EQ(chdir("out"), 0);
    const std::vector<std::string> before = DirEntries();
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_EQ(ExportAll("out"), 1);
    ASSERT_EQ(chdir("out"), 0);
    EXPECT_EQ(DirEntries(), before);  // no sheet and no new file left
    ASSERT_EQ(chdir(".."), 0);
    // Writing through the link would show here, as the list of names in out would stay the same.
    EXPECT_TRUE(ReadBytes("theirs.csv") == Text("someone's sheet"));
    ASSERT_EQ(std::system("rm -rf out"), 0);
  }
  EXPECT_EQ(ExportAll("missing"), 1);
  EXPECT_FALSE(Exists("missing"));
}

TEST_F(SheetsRunTest, AReplacementKeepsTheFilesItReplacesUntilTheNextOne) {
  Club();
  const Bytes first[] = {Files(0), Files(1), Files(2)};
  ASSERT_EQ(mkdir("sheets", 0755), 0);
  WriteSheets("sheets");
  ASSERT_EQ(Replace(true, ExchangeKind::Players, "sheets"), 0);
  const Bytes second[] = {Files(0), Files(1), Files(2)};
  // golf.crs gets a kept copy too, though its new bytes equal the old ones: a whole replacement
  // saves all three files.
  for (int list = 0; list < 3; ++list) {
    EXPECT_TRUE(Kept(list) == first[list]) << KeptCopyNames[list];
    EXPECT_EQ(StatOf(KeptCopyNames[list]).st_mode & 07777, 0600u);
  }
  // A player takes 36 bytes, so the file grows from 72 to 108.
  EXPECT_EQ(second[0].size(), 3u * 36);  // Cy Moe is listed now
  EXPECT_TRUE(second[1] == first[1]);    // the same courses, saved all the same

  // Players alone: the games' figures are true already and stay unsaved,
  // so only golf.plr is kept, and the copies of the last replacement go.
  WriteBytes("more.csv", Text(PlayersSheet + "Di,Ray\r\n"));
  ASSERT_EQ(Replace(false, ExchangeKind::Players, "more.csv"), 0);
  EXPECT_TRUE(Kept(0) == second[0]);
  // Copies left from the earlier replacement would stand beside a newer golf.plr copy and make up
  // a club that never existed.
  EXPECT_FALSE(Exists(KeptCopyNames[1]) || Exists(KeptCopyNames[2]));
  EXPECT_TRUE(Files(2) == second[2]);
  // Undone by hand, as the manual says.
  ASSERT_EQ(std::system("cp golf.plr.before-replace golf.plr"), 0);
  EXPECT_TRUE(Files(0) == second[0]);
}

TEST_F(SheetsRunTest, ARefusedReplacementChangesNoFileAndMakesNoKeptCopy) {
  Club();
  ASSERT_EQ(mkdir("sheets", 0755), 0);
  WriteSheets("sheets");
  ASSERT_EQ(Replace(true, ExchangeKind::Players, "sheets"), 0);  // copies to keep unchanged
  // The order matters: the last case leaves a link under a kept name, which the check after the
  // loop reads.
  struct Case {
    const char* What;
    bool WholeClub;
    ExchangeKind Kind;
    const char* Path;
    void (*Prepare)();
  } cases[] = {
      {"a bad line", true, ExchangeKind::Players, "bad",
       [] { WriteBytes("bad/games.csv", Text(GamesSheet + "2026-04-04,Bo,Kay,Elm,x\r\n")); }},
      {"a sheet missing", true, ExchangeKind::Players, "bad",
       [] { ASSERT_EQ(unlink("bad/courses.csv"), 0); }},
      {"a listed game left naming no listed player", false, ExchangeKind::Players,
       "bad/players.csv", [] { WriteBytes("bad/players.csv", Text("first_name,last_name\nBo,Kay\n")); }},
      {"a kept name that is not ours", true, ExchangeKind::Players, "bad",
       [] {
         ASSERT_EQ(unlink(KeptCopyNames[2]), 0);
         ASSERT_EQ(symlink("sheets/games.csv", KeptCopyNames[2]), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_EQ(std::system("rm -rf bad && cp -r sheets bad"), 0);
    c.Prepare();
    // Taken after Prepare, so that only what the replacement itself does can make a difference.
    const FolderState before = StateOf(".");
    EXPECT_EQ(Replace(c.WholeClub, c.Kind, c.Path), 1);
    EXPECT_TRUE(StateOf(".") == before);
  }
  char target[64] = {};
  // readlink adds no closing zero; the zeroed array and the byte held back supply it. It gives -1
  // if the name is no longer a link.
  ASSERT_GT(readlink(KeptCopyNames[2], target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), "sheets/games.csv");  // left alone
}

TEST_F(SheetsRunTest, EveryCrashStateOfAReplacementHoldsTheFilesAsTheyWereOnceAListIsNew) {
  Club();
  const Bytes old[] = {Files(0), Files(1), Files(2)};
  // Written before the recording starts, so the sheets are not among the changes it cuts short.
  WriteSheets(".");
  Fresh();
  StartCrashRecording({Dir});
  ASSERT_EQ(RunReplace(true, ExchangeKind::Players, "."), 0);
  StopCrashRecording();
  const Bytes replaced[] = {Files(0), Files(1), Files(2)};
  // Courses are left out because their sheet changes nothing. Players and games must differ, or an
  // old club could not be told from a new one.
  ASSERT_FALSE(replaced[0] == old[0] || replaced[2] == old[2]);
  const std::vector<CrashState> states = CrashStates();
  int olds = 0, news = 0;
  for (std::size_t s = 0; s < states.size(); ++s) {
    SCOPED_TRACE("crash state " + std::to_string(s));
    WriteCrashState(states[s]);
    InitState();
    StoreFailure failure;
    FoundJournal waiting;
    ASSERT_TRUE(OpenClubFolder(ClubUse::Import, [](std::string_view) {}, waiting, failure))
        << failure.Place;
    const Bytes lists[] = {PlayerListImage(), CourseListImage(), GameListImage()};
    // The lists are compared as opening the folder loads them. A mixture, such as new players with
    // old games, matches neither side and fails.
    const bool isOld = lists[0] == old[0] && lists[1] == old[1] && lists[2] == old[2];
    const bool isNew = lists[0] == replaced[0] && lists[1] == replaced[1] && lists[2] == replaced[2];
    EXPECT_TRUE(isOld || isNew);
    // A replacement confirms no change of its own: nothing is offered.
    EXPECT_TRUE(waiting.Path.empty());
    olds += isOld;
    news += isNew;
    if (isNew) {
      // An old club needs no copies yet, but once the new lists load, all three copies must
      // already hold the old bytes.
      for (int list = 0; list < 3; ++list) EXPECT_TRUE(Kept(list) == old[list]) << list;
    }
  }
  // Without both kinds of state the loop could pass without having tested anything, the kept
  // copies above all.
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}
