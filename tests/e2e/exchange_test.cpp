// Export and import on the real program: a club's export as a CSV reader
// sees it, every refusal of an import with the data files untouched, both
// beside a running session, and the round trip of the largest club the
// files allow.
#include <gtest/gtest.h>

#include <csv.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "command_run.h"
#include "data_files.h"
#include "file_obstacles.h"
#include "harness.h"
#include "record_bytes.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;
using data_files::CourseBytes;
using data_files::GameBytes;
using data_files::PlayerBytes;

// The records of CSV text as libcsv reads them.
Rows CsvView(const std::string& text) {
  // Fields gather in Row until libcsv reports the end of a record, which moves Row into All.
  struct Reading {
    Rows All;
    std::vector<std::string> Row;
  } reading;
  csv_parser parser;
  // CSV_STRICT makes misplaced quotes an error instead of tolerating them, and CSV_STRICT_FINI
  // makes csv_fini fail when the text ends inside a quoted field. Without them a badly quoted
  // export could still pass.
  csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
  // libcsv takes plain C function pointers, so the lambdas capture nothing and reach the state
  // through the data pointer. The length is passed along because a field need not end with a zero
  // byte.
  auto field = [](void* s, size_t n, void* data) {
    static_cast<Reading*>(data)->Row.emplace_back(static_cast<char*>(s), n);
  };
  auto row = [](int, void* data) {
    auto* r = static_cast<Reading*>(data);
    r->All.push_back(std::move(r->Row));
    // A moved-from vector has no promised content, so it is cleared before the next record uses
    // it.
    r->Row.clear();
  };
  // csv_parse returns how many bytes it consumed; fewer than the whole text means it stopped at an
  // error.
  EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), field, row, &reading), text.size());
  // csv_fini also hands over a last record that has no line end, so it has to run before All is
  // read.
  EXPECT_EQ(csv_fini(&parser, field, row, &reading), 0);
  csv_free(&parser);
  return reading.All;
}

// A file's bytes and its time of last change: what "untouched" means.
struct FileState {
  std::string Bytes;
  // -1 stands for a file that does not exist. A missing file and an empty one therefore differ,
  // while two missing ones are equal. A file rewritten with the same bytes differs as well once
  // its time has moved.
  long long ChangedNs = -1;
  bool operator==(const FileState&) const = default;
};
FileState StateOf(const std::string& path) {
  FileState state;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return state;
  state.Bytes = data_files::ReadDataFile(std::filesystem::path(path).parent_path(),
                                         std::filesystem::path(path).filename().c_str());
  // Seconds and nanoseconds become one number, 1 s and 5 ns giving 1000000005, so two writes
  // within the same second can still be told apart.
  state.ChangedNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
  return state;
}

// The order matters: DataStates follows it, and tests read index 0 as players, 1 as courses and 2
// as games.
constexpr const char* DataFiles[] = {"golf.plr", "golf.crs", "golf.gam"};

// Today's date by this machine's clock, as the program dates its tables.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Local time, not UTC: near midnight the two can name different days.
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

struct ExchangeTest : ::testing::Test {
  std::string Dir;
  void SetUp() override {
    Dir = MakeTempDir();
    ASSERT_FALSE(Dir.empty());
  }
  void TearDown() override { RemoveTree(Dir); }

  // Runs without a terminal. An empty input means /dev/null and an empty output means a pipe. An
  // output file must exist already, so callers create it empty first. The limit is raised to 30
  // seconds, since the same helper carries the 32767-record lists.
  CommandRun Run(std::vector<std::string> arguments, const std::string& input = "",
                 const std::string& output = "") {
    CommandRunOptions options;
    options.WorkDir = Dir;
    options.Arguments = std::move(arguments);
    options.InputPath = input;
    options.OutputPath = output;
    options.TimeoutMs = 30000;
    return RunCommand(options);
  }

  // Players with case variants, 12-character names, control bytes, a comma
  // and a quote; two courses; games of every handicap status.
  void WriteClub() {
    // The players stand in order of last name, the order an import keeps when it puts new ones
    // between them. The literal "\x01" is split from "Ace" because A, c and e are hex digits and
    // would be read as part of the escape.
    std::string players = PlayerBytes("Anna", "Berg") + PlayerBytes("anna", "berg") +
                          PlayerBytes("Abcdefghijkl", "Mnopqrstuvwx") +
                          PlayerBytes("\x01" "Ace", "O\"Neil, Jr") +
                          PlayerBytes("Zo\x89", "\x99st\x7F");
    std::string courses = CourseBytes("Oak, Old", 68.25) + CourseBytes("Pine", 72.5);
    // The fields after the course are month, day, year, score, handicap, differential and status.
    // The first game is 1 April 2026 with a score of 85 on Pine, rated 72.5, which gives the
    // differential 12.5. The statuses run 1, 2, 3, 0, so the exports below have to name each of
    // them.
    std::string games =
        GameBytes({"Anna", "Berg", "Pine", 4, 1, 2026, 85, 0, 12.5, 1}) +
        GameBytes({"Abcdefghijkl", "Mnopqrstuvwx", "Pine", 5, 10, 2026, 80, 9, 7.5, 2}) +
        GameBytes({"anna", "berg", "Oak, Old", 5, 11, 2026, 75, 6, 6.75, 3}) +
        GameBytes({"\x01" "Ace", "O\"Neil, Jr", "Pine", 6, 2, 2026, 101, 0, 28.5, 0});
    ASSERT_TRUE(data_files::WriteDataFile(Dir, "golf.plr", players));
    ASSERT_TRUE(data_files::WriteDataFile(Dir, "golf.crs", courses));
    ASSERT_TRUE(data_files::WriteDataFile(Dir, "golf.gam", games));
  }

  std::vector<FileState> DataStates() const {
    std::vector<FileState> states;
    for (const char* name : DataFiles) states.push_back(StateOf(Dir + "/" + name));
    return states;
  }

  std::string Path(const char* name) const { return Dir + "/" + name; }
};

// A session on the directory, at its first prompt.
::testing::AssertionResult StartSessionIn(Session& session, const std::string& dir) {
  SessionOptions options;
  options.WorkDir = dir;
  if (!StartSession(session, options)) return ::testing::AssertionFailure() << "no start";
  // This step types nothing: it waits for the menu's prompt, so the session has loaded its files
  // and holds its lock when the caller goes on.
  return record_bytes::Type(session, {{">  ", ""}});
}

::testing::AssertionResult UpdateAllAndQuit(Session& session) {
  // H asks whose handicaps to update and "a" with Enter takes all players. The next prompt comes
  // only when that is done, so Quit is typed after the update and saves its results.
  auto typed = record_bytes::Type(
      session, {{">  ", "h"}, {"Player to update, all players, or none (number/A/N):  ", "a\r"},
                {">  ", "q"}, {"Quit (Y/N)?  ", "y"}});
  if (!typed) return typed;
  // A minute is allowed because the save can cover the largest lists.
  if (!WaitForExit(session, 60000)) return ::testing::AssertionFailure() << "no exit";
  if (session.ExitCode != 0) return ::testing::AssertionFailure() << "exit " << session.ExitCode;
  return ::testing::AssertionSuccess();
}
}  // namespace

TEST_F(ExchangeTest, AnExportIsTheClubAsACsvReaderSeesItAndChangesNothing) {
  WriteClub();
  const std::vector<FileState> before = DataStates();
  CommandRun players = Run({"export", "players"});
  CommandRun courses = Run({"export", "courses"});
  CommandRun games = Run({"export", "games"});
  CommandRun handicaps = Run({"export", "handicaps"});
  // An empty standard error is part of the check: the notices about a running session or a waiting
  // journal must not appear for a club at rest.
  for (const CommandRun* run : {&players, &courses, &games, &handicaps}) {
    EXPECT_EQ(run->ExitCode, 0);
    EXPECT_EQ(run->Error, "");
  }
  // The files hold code page 437 and the export is UTF-8: byte 0x01 comes out as U+263A, 0x89 as
  // U+00EB, 0x99 as U+00D6 and 0x7F as U+2302. The comma and the quote in O"Neil, Jr survive only
  // if the field was quoted properly.
  EXPECT_EQ(CsvView(players.Output), (Rows{{"first_name", "last_name"},
                                           {"Anna", "Berg"},
                                           {"anna", "berg"},
                                           {"Abcdefghijkl", "Mnopqrstuvwx"},
                                           {"\u263AAce", "O\"Neil, Jr"},
                                           {"Zo\u00EB", "\u00D6st\u2302"}}));
  EXPECT_EQ(CsvView(courses.Output),
            (Rows{{"name", "rating"}, {"Oak, Old", "68.25"}, {"Pine", "72.5"}}));
  // The stored differential 6.75 is exported with one decimal, as 6.8. The handicap is left empty
  // for the statuses too_few_games and not_computed, although the record holds a 0 there, so a
  // reader cannot take it for a handicap of 0.
  EXPECT_EQ(CsvView(games.Output),
            (Rows{{"date", "first_name", "last_name", "course", "score", "differential",
                   "handicap", "handicap_status"},
                  {"2026-04-01", "Anna", "Berg", "Pine", "85", "12.5", "", "too_few_games"},
                  {"2026-05-10", "Abcdefghijkl", "Mnopqrstuvwx", "Pine", "80", "7.5", "9",
                   "from_fewer_than_20"},
                  {"2026-05-11", "anna", "berg", "Oak, Old", "75", "6.8", "6", "from_20"},
                  {"2026-06-02", "\u263AAce", "O\"Neil, Jr", "Pine", "101", "28.5", "",
                   "not_computed"}}));
  // Anna Berg and anna berg remain two players, each with one game: names are matched with their
  // case. The last column is "no" for a latest game with status 0, and both latest columns are
  // empty for a player without games.
  EXPECT_EQ(CsvView(handicaps.Output),
            (Rows{{"first_name", "last_name", "handicap", "handicap_status", "games",
                   "latest_game", "latest_worked_out"},
                  {"Anna", "Berg", "", "too_few_games", "1", "2026-04-01", "yes"},
                  {"anna", "berg", "6", "from_20", "1", "2026-05-11", "yes"},
                  {"Abcdefghijkl", "Mnopqrstuvwx", "9", "from_fewer_than_20", "1", "2026-05-10",
                   "yes"},
                  {"\u263AAce", "O\"Neil, Jr", "", "not_computed", "1", "2026-06-02", "no"},
                  {"Zo\u00EB", "\u00D6st\u2302", "", "not_computed", "0", "", ""}}));
  // The date is taken before the run and again after it, and either is accepted, so a run across
  // midnight does not fail.
  const std::string dayBefore = Today();
  CommandRun text = Run({"export", "handicaps", "--text"});
  EXPECT_EQ(text.ExitCode, 0);
  // The title has the date the table was made, by the system's clock.
  const std::string title = text.Output.substr(0, text.Output.find('\n'));
  EXPECT_TRUE(title == "Handicap table, made " + dayBefore ||
              title == "Handicap table, made " + Today())
      << title;
  EXPECT_NE(text.Output.find("\nanna berg                     6       1  2026-05-11\n"),
            std::string::npos)
      << text.Output;
  // The handicap column is blank in this row: 15 characters of name and 23 spaces put the number
  // of games in column 39.
  EXPECT_NE(text.Output.find("\n\u263AAce O\"Neil, Jr" + std::string(23, ' ') + "1  2026-06-02  not "
                             "worked out yet\n"),
            std::string::npos)
      << text.Output;
  EXPECT_TRUE(DataStates() == before);
}

TEST_F(ExchangeTest, AnExportOfNoFilesIsHeadersAloneAndCreatesNone) {
  CommandRun run = Run({"export", "players"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "first_name,last_name\r\n");
  // A reader has no reason to leave a lock, a journal or empty data files behind.
  EXPECT_TRUE(std::filesystem::is_empty(Dir));
}

TEST_F(ExchangeTest, AnImportReadsAFileOrStandardInputAndSavesTheList) {
  WriteClub();
  const std::vector<FileState> before = DataStates();
  // The file starts with a UTF-8 byte order mark and has last_name before first_name: the mark
  // must not become part of the first column's name, and the header, not the position, decides
  // which field is which.
  ASSERT_TRUE(data_files::WriteDataFile(Dir, "new.csv",
                                        "\xEF\xBB\xBF" "last_name,first_name\r\nLind,Bo\r\n"
                                        "\u00D6st,Cy\r\n"));
  CommandRun players = Run({"import", "players", "new.csv"});
  EXPECT_EQ(players.ExitCode, 0);
  // The waiting game is the one of 2 June, the only one WriteClub stores with status 0. The game
  // imported next makes it two.
  EXPECT_EQ(players.Error,
            "parvanta: added 2 players from new.csv\n"
            "parvanta: 1 game waits for Update handicaps (H, then A, in parvanta)\n");
  ASSERT_TRUE(data_files::WriteDataFile(
      Dir, "games.csv", "date,first_name,last_name,course,score\n2026-07-01,Bo,Lind,Pine,90\n"));
  CommandRun games = Run({"import", "games", "-"}, Path("games.csv"));
  EXPECT_EQ(games.ExitCode, 0);
  EXPECT_EQ(games.Error,
            "parvanta: added 1 game from standard input\n"
            "parvanta: 2 games wait for Update handicaps (H, then A, in parvanta)\n");
  const std::vector<FileState> after = DataStates();
  // Bo Lind lands between Berg and Mnopqrstuvwx, and Cy \x99st before Zo, whose last name is the
  // same with one more character. The UTF-8 letter U+00D6 is stored as the single byte 0x99.
  EXPECT_EQ(after[0].Bytes, PlayerBytes("Anna", "Berg") + PlayerBytes("anna", "berg") +
                                PlayerBytes("Bo", "Lind") +
                                PlayerBytes("Abcdefghijkl", "Mnopqrstuvwx") +
                                PlayerBytes("\x01" "Ace", "O\"Neil, Jr") + PlayerBytes("Cy", "\x99st") +
                                PlayerBytes("Zo\x89", "\x99st\x7F"));
  EXPECT_TRUE(after[1] == before[1]);  // the courses were not saved
  // The game is appended with its differential worked out from the course, 90 - 72.5 = 17.5, while
  // handicap and status stay 0 until the handicaps are updated.
  EXPECT_EQ(after[2].Bytes, before[2].Bytes + GameBytes({"Bo", "Lind", "Pine", 7, 1, 2026, 90, 0,
                                                         17.5, 0}));
}

TEST_F(ExchangeTest, EveryRefusedImportNamesItsLineAndLeavesTheFilesUntouched) {
  WriteClub();
  const std::vector<FileState> before = DataStates();
  const std::string games = "date,first_name,last_name,course,score\n2026-05-01,Anna,Berg,Pine,80\n";
  struct Case {
    const char* Kind;
    std::string Text;
    std::string Error;
  } cases[] = {
      {"games", games + "2026-05-02,Anna,Berg,Pine,abc\n", "3: score \"abc\" is not a number"},
      {"games", games + "2026-02-30,Anna,Berg,Pine,80\n",
       "3: date \"2026-02-30\" has no day 30 in month 2 (1 to 29)"},
      {"games", games + "2026-05-02,Anna,Lind,Pine,80\n",
       "3: player \"Anna Lind\" is not listed (import the players first)"},
      {"players", "first_name,last_name\nBo,Lind\nanna,berg\n",
       "3: player \"anna berg\" is listed already"},
      {"players", "first_name,last_name\nBo,Lindqvist-Holm\n",
       "2: last name \"Lindqvist-Holm\" is longer than 12 characters"},
      {"courses", "name,rating\nBirch,70\n\u0141\u00F3d\u017A,70\n",
       "3: course name \"\u0141\u00F3d\u017A\" holds U+0141, a character code page 437 lacks"},
      {"courses", "name,rating\nBirch,70\n\"Elm,70\n",
       "3: a quoted field is never closed"},
      {"players", "", "1: the file is empty: it needs a header row naming its columns"},
  };
  for (const Case& c : cases) {
    // The input lies beside the data files but is not one of DataFiles, so rewriting it for each
    // case does not disturb the comparison.
    ASSERT_TRUE(data_files::WriteDataFile(Dir, "in.csv", c.Text));
    CommandRun run = Run({"import", c.Kind, "in.csv"});
    EXPECT_EQ(run.ExitCode, 1) << c.Error;
    EXPECT_EQ(run.Error, "parvanta: in.csv:" + c.Error + "\nparvanta: nothing imported\n");
    EXPECT_EQ(run.Output, "");
    EXPECT_TRUE(DataStates() == before) << c.Error;
  }
  // Nothing written also means nothing created.
  std::filesystem::create_directory(Dir + "/empty");
  ASSERT_TRUE(data_files::WriteDataFile(Dir, "in.csv", "first_name,last_name\n,\n"));
  // The path is relative to the folder given with -C, hence the "../" to reach the input in Dir.
  CommandRun run = Run({"-C", "empty", "import", "players", "../in.csv"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(std::filesystem::is_empty(Dir + "/empty"));
  CommandRun missing = Run({"import", "players", "nowhere.csv"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Error, "parvanta: cannot read nowhere.csv: No such file or directory\n");
}

// The games export imported again into the same club: every game is added,
// as the dialogue would add it, and standard error says how many are there
// twice and how many games wait for their handicaps.
TEST_F(ExchangeTest, GamesImportedAgainAreAddedAndCounted) {
  WriteClub();
  // The output file has to exist before the run that writes to it.
  ASSERT_TRUE(data_files::WriteDataFile(Dir, "games.csv", ""));
  ASSERT_EQ(Run({"export", "games"}, "", Path("games.csv")).ExitCode, 0);
  CommandRun again = Run({"import", "games", "games.csv"});
  EXPECT_EQ(again.ExitCode, 0);
  // The file has handicap and status columns, but they are not taken over: the four new games
  // count as not worked out, and with the one that waited before they make five.
  EXPECT_EQ(again.Error,
            "parvanta: added 4 games from games.csv\n"
            "parvanta: 4 of them are the same as games listed before (date, player, course and "
            "score): was the file imported already?\n"
            "parvanta: 5 games wait for Update handicaps (H, then A, in parvanta)\n");
  EXPECT_EQ(data_files::ReadDataFile(Dir, "golf.gam").size(), 8u * 64);
}

// What a terminal would take as orders, in a field and in the file's name,
// reaches standard error escaped.
TEST_F(ExchangeTest, ARefusalShowsTheBytesOfItsInputEscaped) {
  WriteClub();
  const std::vector<FileState> before = DataStates();
  const char* name = "in\x1B[2J.csv";
  // The length is given because the text contains a zero byte, at which a plain C string would
  // end: 21 bytes of header, 16 of the first record and 8 of the rest make 45.
  ASSERT_TRUE(data_files::WriteDataFile(
      Dir, name, std::string("first_name,last_name\n\x1B]0;TITLE\x07,Lind\nBo,\"\n\0\"\n", 45)));
  CommandRun run = Run({"import", "players", name});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Error,
            "parvanta: in\\x1b[2J.csv:2: first name \"\\x1b]0;TITLE\\x07\" holds U+001B, a "
            "character code page 437 lacks\nparvanta: nothing imported\n");
  CommandRun missing = Run({"import", "players", "gone\x07.csv"});
  EXPECT_EQ(missing.Error, "parvanta: cannot read gone\\x07.csv: No such file or directory\n");
  EXPECT_TRUE(DataStates() == before);
}

// The CSV that spreadsheets write of an export (these bytes are what
// Gnumeric's ssconvert and LibreOffice headless, with the UTF-8 settings
// the README gives, wrote of the export of the same three lists) imports
// as the export itself does. LibreOffice's default 8-bit CSV is refused
// with a word on how to save it.
TEST_F(ExchangeTest, SpreadsheetsCsvOfTheExportImportsAsTheExportDoes) {
  // One set of the three lists for each writer. "ours" has to stay first: the files imported from
  // it are what the later sets are compared with.
  struct Sheets {
    const char* Folder;
    std::string Players, Courses, Games;
  } sheets[] = {
      {"ours", "first_name,last_name\r\n\u00C5sa,\"Berg, Jr\"\r\nJos\u00E9,M\u00FCller\r\nBo,\"O\"\"Neil\"\r\n",
       "name,rating\r\nOak Hill,71.5\r\nPine,72.3\r\n",
       "date,first_name,last_name,course,score,differential,handicap,handicap_status\r\n"
       "2023-05-01,Jos\u00E9,M\u00FCller,Oak Hill,85,13.5,,not_computed\r\n"
       "2023-05-02,\u00C5sa,\"Berg, Jr\",Pine,90,17.7,,not_computed\r\n"
       "2023-05-03,Bo,\"O\"\"Neil\",Pine,77,4.7,,not_computed\r\n"},
      {"gnumeric", "first_name,last_name\n\u00C5sa,\"Berg, Jr\"\nJos\u00E9,M\u00FCller\nBo,\"O\"\"Neil\"\n",
       "name,rating\n\"Oak Hill\",71.5\nPine,72.3\n",
       "date,first_name,last_name,course,score,differential,handicap,handicap_status\n"
       "2023/05/01,Jos\u00E9,M\u00FCller,\"Oak Hill\",85,13.5,,not_computed\n"
       "2023/05/02,\u00C5sa,\"Berg, Jr\",Pine,90,17.7,,not_computed\n"
       "2023/05/03,Bo,\"O\"\"Neil\",Pine,77,4.7,,not_computed\n"},
      {"libreoffice",
       "\"first_name\",\"last_name\"\n\"\u00C5sa\",\"Berg, Jr\"\n\"Jos\u00E9\",\"M\u00FCller\"\n"
       "\"Bo\",\"O\"\"Neil\"\n",
       "\"name\",\"rating\"\n\"Oak Hill\",71.5\n\"Pine\",72.3\n",
       "\"date\",\"first_name\",\"last_name\",\"course\",\"score\",\"differential\",\"handicap\","
       "\"handicap_status\"\n"
       "2023-05-01,\"Jos\u00E9\",\"M\u00FCller\",\"Oak Hill\",85,13.5,,\"not_computed\"\n"
       "2023-05-02,\"\u00C5sa\",\"Berg, Jr\",\"Pine\",90,17.7,,\"not_computed\"\n"
       "2023-05-03,\"Bo\",\"O\"\"Neil\",\"Pine\",77,4.7,,\"not_computed\"\n"},
  };
  for (const Sheets& sheet : sheets) {
    SCOPED_TRACE(sheet.Folder);
    std::filesystem::create_directory(Path(sheet.Folder));
    // Players and courses go in before the games, because a game whose player is not listed is
    // refused. The first pair is spelled out so that the type of the list can be deduced.
    for (auto [kind, text] : {std::pair{"players", &sheet.Players}, {"courses", &sheet.Courses},
                              {"games", &sheet.Games}}) {
      // The CSV files are kept in Dir, for example ours-players.csv, and reached with "../", so
      // each folder holds only what its imports made.
      const std::string csv = std::string(sheet.Folder) + "-" + kind + ".csv";
      ASSERT_TRUE(data_files::WriteDataFile(Dir, csv.c_str(), *text));
      CommandRun run = Run({"-C", sheet.Folder, "import", kind, "../" + csv});
      EXPECT_EQ(run.ExitCode, 0) << run.Error;
    }
    // The files are compared byte for byte, so quoting, line ends and dates written as 2023/05/01
    // must leave no trace in the records.
    for (const char* name : DataFiles)
      EXPECT_EQ(data_files::ReadDataFile(Path(sheet.Folder), name),
                data_files::ReadDataFile(Path("ours"), name))
          << name;
  }
  // In UTF-8 the byte 0xC5 announces a two-byte character, but an "s" follows it. The text
  // therefore cannot be UTF-8 and is refused instead of being read as other letters.
  ASSERT_TRUE(data_files::WriteDataFile(
      Dir, "western.csv", "first_name,last_name\n\xC5sa,\"Berg, Jr\"\nJos\xE9,M\xFCller\n"));
  CommandRun western = Run({"import", "players", "western.csv"});
  EXPECT_EQ(western.ExitCode, 1);
  EXPECT_EQ(western.Error,
            "parvanta: western.csv:2: first name \"\\xc5sa\" is not UTF-8 text: save it as CSV in "
            "UTF-8\nparvanta: nothing imported\n");
}

TEST_F(ExchangeTest, FilesOfMode444InADirectoryOfMode555ExportForAnOrdinaryUser) {
  WriteClub();
  const std::vector<FileState> before = DataStates();
  // The files' modes are changed before the folder's, and neither the files nor the folder can
  // then be written by an ordinary user, which is all an export should need to cope with.
  for (const char* name : DataFiles) ASSERT_EQ(chmod(Path(name).c_str(), 0444), 0);
  ASSERT_EQ(chmod(Dir.c_str(), 0555), 0);
  auto body = [this] {
    CommandRun exported = Run({"export", "games"});
    EXPECT_EQ(exported.ExitCode, 0);
    EXPECT_EQ(exported.Error, "");
    // The header and the four games.
    EXPECT_EQ(CsvView(exported.Output).size(), 5u);
    // The input is empty, yet the message is about golf.plr: the data files are opened before the
    // input is judged, and an import needs them writable where an export only reads.
    CommandRun imported = Run({"import", "players", "-"}, "/dev/null");
    EXPECT_EQ(imported.ExitCode, 1);
    EXPECT_EQ(imported.Error,
              "parvanta: cannot load the data files: open golf.plr (Permission denied)\n"
              "parvanta: nothing imported\n");
  };
  if (geteuid() == 0)
    EXPECT_TRUE(file_obstacles::PassesAsNobody(body));  // root would ignore the modes
  else
    body();
  // The folder must be writable again before TearDown, or an ordinary user could not remove the
  // files in it.
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  EXPECT_TRUE(DataStates() == before);
}

TEST_F(ExchangeTest, BesideARunningSessionAnImportIsRefusedAndAnExportSaysWhatItLacks) {
  WriteClub();
  const std::vector<FileState> before = DataStates();
  Session session;
  ASSERT_TRUE(StartSessionIn(session, Dir));
  ASSERT_TRUE(data_files::WriteDataFile(Dir, "in.csv", "first_name,last_name\nBo,Lind\n"));
  CommandRun import = Run({"import", "players", "in.csv"});
  EXPECT_EQ(import.ExitCode, 1);
  // rfind with position 0 looks only at the start of the text, so the result is 0 exactly when the
  // message begins with this one. The process number has to be that of the session started above.
  EXPECT_EQ(import.Error.rfind("parvanta: already running in this directory (process " +
                                   std::to_string(session.Pid) + ")",
                               0),
            0u)
      << import.Error;
  EXPECT_NE(import.Error.find("\nparvanta: nothing imported\n"), std::string::npos);
  CommandRun exported = Run({"export", "players"});
  EXPECT_EQ(exported.ExitCode, 0);
  // The header and the five players of the files: an export goes ahead beside a session and reads
  // what was last saved.
  EXPECT_EQ(CsvView(exported.Output).size(), 6u);
  EXPECT_EQ(exported.Error, "parvanta: a session is running on these files (process " +
                                std::to_string(session.Pid) +
                                "); its unsaved changes are not included\n");
  EXPECT_TRUE(record_bytes::Type(session, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}));
  EXPECT_TRUE(WaitForExit(session));
  // The session changed nothing, so its Quit must not rewrite the files either; the times of last
  // change would show it.
  EXPECT_TRUE(DataStates() == before);
}

TEST_F(ExchangeTest, AJournalLeftWaitingIsSaidByAnExportAndRefusesAnImport) {
  WriteClub();
  const std::vector<FileState> before = DataStates();
  {
    Session session;
    ASSERT_TRUE(StartSessionIn(session, Dir));
    ASSERT_TRUE(record_bytes::Type(session, record_bytes::PlayerSteps("Bo", "Lind")));
    ASSERT_TRUE(record_bytes::Type(session, {{">  ", ""}}));  // journaled before the prompt
    // SIGKILL gives the program no chance to save or clear up, so Bo remains in the journal alone.
    // The prompt waited for above makes sure the entry is already there.
    kill(session.Pid, SIGKILL);
    ASSERT_TRUE(WaitForExit(session));
  }
  const FileState journal = StateOf(Path("golf.jnl"));
  // A time of -1 would mean that there is no journal, and the comparison at the end would then
  // prove nothing.
  ASSERT_GE(journal.ChangedNs, 0);
  CommandRun exported = Run({"export", "players"});
  EXPECT_EQ(exported.ExitCode, 0);
  EXPECT_EQ(CsvView(exported.Output).size(), 6u);  // the files' five players, not Bo
  EXPECT_EQ(exported.Error,
            "parvanta: the unsaved changes of a session that did not end with a save wait in "
            "golf.jnl; they are not included\n");
  ASSERT_TRUE(data_files::WriteDataFile(Dir, "in.csv", "first_name,last_name\nCy,Moss\n"));
  CommandRun import = Run({"import", "players", "in.csv"});
  EXPECT_EQ(import.ExitCode, 1);
  EXPECT_EQ(import.Error,
            "parvanta: the unsaved changes of a session that did not end with a save wait in "
            "golf.jnl;\nstart parvanta here to take them back or set them aside, then "
            "import\nparvanta: nothing imported\n");
  EXPECT_TRUE(DataStates() == before);
  // Neither command may use up or rewrite the journal: the next session still has to offer it.
  EXPECT_TRUE(StateOf(Path("golf.jnl")) == journal);
}

TEST_F(ExchangeTest, TheLargestClubComesBackByteForByteThroughExportAndImport) {
  // 32767 players, courses and games, names with case variants, control
  // bytes, code page 437 letters and a comma; 1000 players have all the
  // games, so every handicap status occurs.
  const char* prefixes[] = {"Ann", "ann", "\x01\x99", "A,b"};
  std::string players, courses, games;
  // The number has five digits for every i, from 10000 to 42766, so names keep one length within a
  // prefix. For i = 1 the player is ann10001 Berg10001xyz.
  auto first = [&](int i) { return prefixes[i % 4] + std::to_string(10000 + i); };
  // 4 + 5 + 3 characters fill the 12 of the field exactly. The last names rise with i, so the file
  // is in order from the start.
  auto last = [&](int i) { return "Berg" + std::to_string(10000 + i) + "xyz"; };
  for (int i = 0; i < 32767; ++i) {
    players += PlayerBytes(first(i), last(i));
    // Ratings go from 70.5 to 72.25 in quarters, which both a double and the 6-byte real hold
    // exactly.
    courses += CourseBytes("Course " + std::to_string(10000 + i), 70.5 + i % 8 * 0.25);
    // The games go round the first 1000 players, so each of them has 32 or 33, enough to pass the
    // 20 that a full handicap is worked out from.
    const int owner = i % 1000, course = i, score = 70 + i % 40;
    // A year has 12 months of 28 days here, 336 games, so the dates are valid and rise with i:
    // game 335 is on 28 December 1950, game 336 on 1 January 1951 and the last on 7 July 2047. The
    // differential repeats the rating formula above; for i = 9 it is 79 - 70.75 = 8.25.
    games += GameBytes({first(owner), last(owner), "Course " + std::to_string(10000 + course),
                        1 + i / 28 % 12, 1 + i % 28, 1950 + i / 336, score, 0,
                        score - (70.5 + course % 8 * 0.25), 0});
  }
  const std::string original = Dir + "/original", copy = Dir + "/copy";
  std::filesystem::create_directory(original);
  std::filesystem::create_directory(copy);
  ASSERT_TRUE(data_files::WriteDataFile(original, "golf.plr", players));
  ASSERT_TRUE(data_files::WriteDataFile(original, "golf.crs", courses));
  ASSERT_TRUE(data_files::WriteDataFile(original, "golf.gam", games));
  {
    Session session;
    ASSERT_TRUE(StartSessionIn(session, original));
    // The original's handicaps are worked out and saved before the export. An import leaves them
    // out, so the copy has to arrive at the same values through its own update below.
    ASSERT_TRUE(UpdateAllAndQuit(session));
  }
  // The games come last, since their players must be in the copy by then.
  for (const char* kind : {"players", "courses", "games"}) {
    const std::string csv = Dir + "/" + kind + ".csv";
    ASSERT_TRUE(data_files::WriteDataFile(Dir, (std::string(kind) + ".csv").c_str(), ""));
    CommandRun exported = Run({"-C", "original", "export", kind}, "", csv);
    ASSERT_EQ(exported.ExitCode, 0) << exported.Error;
    CommandRun imported = Run({"-C", "copy", "import", kind, csv});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Error;
    // Only the games bring the second line: each of the 32767 comes in without a handicap,
    // although the export had them worked out.
    EXPECT_EQ(imported.Error,
              std::string("parvanta: added 32767 ") + kind + " from " + csv + "\n" +
                  (kind == std::string("games")
                       ? "parvanta: 32767 games wait for Update handicaps (H, then A, in parvanta)\n"
                       : ""));
  }
  {
    Session session;
    ASSERT_TRUE(StartSessionIn(session, copy));
    ASSERT_TRUE(UpdateAllAndQuit(session));
  }
  const std::string updated = data_files::ReadDataFile(original, "golf.gam");
  std::set<int> statuses;
  // The status is at byte 55 of a game: three names of 13 bytes, five integers of 2 and a real of
  // 6 come before it, and 8 more bytes complete the 64.
  for (std::size_t at = 55; at < updated.size(); at += 64) statuses.insert(updated[at]);
  // No 0 is left after an update of all players, and the other three statuses each occur, so the
  // comparison below covers them.
  EXPECT_EQ(statuses, (std::set<int>{1, 2, 3}));
  // EXPECT_TRUE on the comparison keeps a failure short; EXPECT_EQ would print both files, about
  // two megabytes each for the games.
  for (const char* name : DataFiles)
    EXPECT_TRUE(data_files::ReadDataFile(copy, name) == data_files::ReadDataFile(original, name))
        << name;
}
