// The import of CSV records into the lists: what each kind adds, where,
// and every refusal with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/add_game.h"
#include "exchange/import_records.h"
#include "support/fixture.h"

namespace {
// Imports short CSV texts into a club of one player, two courses and one game, then checks the
// lists, counts and change flags, or the exact wording of the refusal. Most tests go through the
// Import helper, which turns the outcome into one string, so success and refusal are compared the
// same way. The lists are global: tests that run a table of records call InitState and SetUp
// before each case, so that no case sees what an earlier one left behind.
struct ImportTest : ConsoleTest {
  void SetUp() override {
    ConsoleTest::SetUp();
    AddTestPlayer("Anna", "Berg");
    AddTestCourse("Pine", 72.3);
    AddTestCourse("Oak", 71.5);
    AddTestGame("Anna", "Berg", "Oak", 5, 10, 2026, 85, 13.5);
  }

  // Imports text; the fault as "LINE: WHAT", or "" when it went through.
  std::string Import(ExchangeKind kind, const std::string& text, int* added = nullptr) {
    CsvFault fault;
    ImportTally tally;
    bool done = ImportCsv(kind, text, tally, fault);
    // This is set after a refusal as well, and then holds whatever ImportCsv left in the tally.
    if (added != nullptr) *added = tally.Added;
    return done ? "" : std::to_string(fault.Line) + ": " + fault.What;
  }
};

template <typename Rec>
std::vector<std::string> Names(Rec& list, std::string (*name)(const Rec&)) {
  std::vector<std::string> names;
  // The lists are rings closed by a sentinel, the list variable itself. The walk starts after it
  // and stops on returning to its address, so the sentinel's own empty record is never named and a
  // ring of the sentinel alone gives an empty vector.
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) names.push_back(name(*rec));
  return names;
}
std::string PlayerName(const PlayerRec& p) { return PlayerFullName(p.FirstName, p.LastName); }
std::string CourseName(const CourseRec& c) { return std::string(NameText(c.Name)); }
}  // namespace

TEST_F(ImportTest, PlayersGoWhereTheDialogueWouldPutThemTrimmedAndCaseKept) {
  int added = 0;
  // Columns in any order, others ignored, blanks around a name dropped.
  EXPECT_EQ(Import(ExchangeKind::Players,
                   "note,last_name,first_name\r\n"
                   "x,Zorn,Carl\r\n"
                   "y,berg,anna\r\n"  // a case variant is another player
                   "z,\"  Abernathy123 \",Bo\r\n"
                   ",\u00D6st,\r\n",  // a last name alone, in code page 437
                   &added),
            "");
  EXPECT_EQ(added, 4);
  EXPECT_EQ(PlayerCount, 5);
  EXPECT_TRUE(PlayersChanged);
  EXPECT_FALSE(CoursesChanged || GamesChanged);
  // Letter case does not decide the order: "berg" stands before "Zorn", although 'b' is the
  // greater byte. The quoted last name has 15 characters with its blanks and 12 without, so it
  // passes the limit of 12 only because trimming comes first. The last entry begins with a blank
  // because its first name is empty.
  EXPECT_EQ(Names(PlayerList, PlayerName),
            (std::vector<std::string>{"Bo Abernathy123", "Anna Berg", "anna berg", "Carl Zorn",
                                      " \x99st"}));
}

TEST_F(ImportTest, CoursesTakeTheirRatingAsTheDialogueReadsIt) {
  // The columns are in the opposite order to the export's, and the lines end in a bare line feed,
  // unlike the CR LF of the players above. Neither makes a difference to the import.
  EXPECT_EQ(Import(ExchangeKind::Courses, "rating,name\n70.25,Birch\n1e1,Elm\n+69,Ash\n"), "");
  EXPECT_EQ(Names(CourseList, CourseName),
            (std::vector<std::string>{"Ash", "Birch", "Elm", "Oak", "Pine"}));
  // The third record after the sentinel is Elm, whose rating was written as 1e1.
  EXPECT_EQ(Real48ToDouble(CourseList.Next->Next->Next->Rating), 10.0);
  EXPECT_EQ(CourseCount, 5);
  EXPECT_TRUE(CoursesChanged);
}

TEST_F(ImportTest, GamesGetTheDialoguesDifferentialAndWaitForTheUpdate) {
  int added = 0;
  // The differential 99.9, the handicap 7 and the status from_20 of the first row must not reach
  // the list. $5A is hexadecimal, 5 * 16 + 10 = 90, so the third and fourth rows make equal games.
  // 29 February is accepted although 2026 is no leap year, as at the date prompt.
  EXPECT_EQ(Import(ExchangeKind::Games,
                   "date,first_name,last_name,course,score,differential,handicap,handicap_status\n"
                   "2026-5-11,Anna,Berg,Pine,80,99.9,7,from_20\n"  // the last three are worked out
                   "88-05-10,Anna,Berg,Oak,0,,,\n"                  // year 88 is 1988
                   "2026-02-29,Anna,Berg,Oak,$5A,,,\n"              // as the score prompt reads it
                   "2026-02-29,Anna,Berg,Oak,90,,,\n",
                   &added),
            "");
  EXPECT_EQ(added, 4);
  EXPECT_EQ(GameCount, 5);
  EXPECT_TRUE(GamesChanged);
  std::vector<std::string> order;
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next)
    order.push_back(std::to_string(g->Year) + "-" + std::to_string(g->Month) + "-" +
                    std::to_string(g->Day) + " " + std::to_string(g->Score));
  // The games stand by date, not in file order, with the club's own game of 10 May among them. The
  // two of 29 February look alike here, so this does not show which of them comes first.
  EXPECT_EQ(order, (std::vector<std::string>{"1988-5-10 0", "2026-2-29 90", "2026-2-29 90",
                                             "2026-5-10 85", "2026-5-11 80"}));
  // The sentinel's Prev is the last record of a ring: here the latest game, the one of 11 May, and
  // below, for the courses, Pine.
  GameRec* pine = GameList.Prev;
  // Exact equality works because the expected value comes from the same function and the stored
  // Real48 rating; a literal 7.7 could differ in the last bits.
  EXPECT_EQ(pine->Differential, GameDifferential(80, CourseList.Prev->Rating));
  EXPECT_EQ(pine->HcpStatus, HcpNotComputed);
  EXPECT_EQ(pine->Handicap, 0);
}

TEST_F(ImportTest, TheFirstRecordADialogueWouldRefuseStopsTheImportNamingItsLine) {
  const std::string players = "first_name,last_name\n";
  const std::string courses = "name,rating\n";
  const std::string games = "date,first_name,last_name,course,score\n";
  struct Case {
    ExchangeKind Kind;
    std::string Text, Fault;
  } cases[] = {
      {ExchangeKind::Players, "", "1: the file is empty: it needs a header row naming its columns"},
      {ExchangeKind::Players, "\r\n\r\n", "1: the file is empty: it needs a header row naming its columns"},
      {ExchangeKind::Players, "first_name\nAnna\n",
       "1: the header has no column \"last_name\" (it needs first_name,last_name)"},
      {ExchangeKind::Players, "first_name,last_name,first_name\n",
       "1: column \"first_name\" appears twice in the header"},
      {ExchangeKind::Players, players + "Bo,Lind\nCy\n", "3: 1 fields where the header has 2"},
      {ExchangeKind::Players, players + "Bo,Lind\nAnna,Berg\n",
       "3: player \"Anna Berg\" is listed already"},
      {ExchangeKind::Players, players + "Bo,Lind\nCy,Moss\n\" Bo\",Lind\n",
       "4: player \"Bo Lind\" is listed already"},
      // The second Bo Lind is held back by the load and found a duplicate
      // only when the rows are placed, after the bad row below it is read.
      {ExchangeKind::Players, players + "Cy,Moss\nBo,Lind\nAl,Cole\nBo,Lind\nEd,Abernathy1234\n",
       "5: player \"Bo Lind\" is listed already"},
      {ExchangeKind::Courses, courses + "Yew,70\nElm,70\nFir,70\nElm,71\n",
       "5: course \"Elm\" is listed already"},
      {ExchangeKind::Players, players + "Bo,Abernathy1234\n",
       "2: last name \"Abernathy1234\" is longer than 12 characters"},
      {ExchangeKind::Players, players + "\u20ACuro,Lind\n",
       "2: first name \"\u20ACuro\" holds U+20AC, a character code page 437 lacks"},
      {ExchangeKind::Players, players + "\"a\xFF\",Lind\n",
       "2: first name \"a\\xff\" is not UTF-8 text: save it as CSV in UTF-8"},
      {ExchangeKind::Players, players + " , \n", "2: a player needs a first or a last name"},
      {ExchangeKind::Players, players + "\"Bo\"x,Lind\n",
       "2: a quote out of place (a quote inside a field must be doubled, and the field quoted)"},
      {ExchangeKind::Courses, courses + "Birch,abc\n",
       "2: rating \"abc\" is not a rating (a number such as 72.3)"},
      {ExchangeKind::Courses, courses + "Birch,72,3\n", "2: 3 fields where the header has 2"},
      {ExchangeKind::Courses, courses + ",70\n", "2: a course needs a name"},
      {ExchangeKind::Courses, courses + "Pine,70\n", "2: course \"Pine\" is listed already"},
      {ExchangeKind::Courses, courses + "Birch,1e64\n",
       "2: rating \"1e64\" is not a rating (a number such as 72.3)"},
      {ExchangeKind::Games, games + "2026-05-10,Anna,Berg,Oak,abc\n",
       "2: score \"abc\" is not a number"},
      {ExchangeKind::Games, games + "2026-05-10,Anna,Berg,Oak,70000\n",
       "2: score \"70000\" is not a number"},
      {ExchangeKind::Games, games + "2026-05-10,Anna,Berg,Oak,/\n", "2: score \"/\" is not a number"},
      {ExchangeKind::Games, games + "2026-05-10,Anna,Berg,Oak,\n", "2: score \"\" is not a number"},
      {ExchangeKind::Games, games + "5/10/2026,Anna,Berg,Oak,80\n",
       "2: date \"5/10/2026\" is not YEAR-MONTH-DAY or YEAR/MONTH/DAY (such as 2026-05-10 or 2026/05/10)"},
      {ExchangeKind::Games, games + "2026-05,Anna,Berg,Oak,80\n",
       "2: date \"2026-05\" is not YEAR-MONTH-DAY or YEAR/MONTH/DAY (such as 2026-05-10 or 2026/05/10)"},
      {ExchangeKind::Games, games + "2026-05-10-1,Anna,Berg,Oak,80\n",
       "2: date \"2026-05-10-1\" is not YEAR-MONTH-DAY or YEAR/MONTH/DAY (such as 2026-05-10 or 2026/05/10)"},
      {ExchangeKind::Games, games + "99999-05-10,Anna,Berg,Oak,80\n",
       "2: date \"99999-05-10\" is not YEAR-MONTH-DAY or YEAR/MONTH/DAY (such as 2026-05-10 or 2026/05/10)"},
      {ExchangeKind::Games, games + "2026-13-01,Anna,Berg,Oak,80\n",
       "2: date \"2026-13-01\" has no month 13 (1 to 12)"},
      {ExchangeKind::Games, games + "2026-00-01,Anna,Berg,Oak,80\n",
       "2: date \"2026-00-01\" has no month 0 (1 to 12)"},
      {ExchangeKind::Games, games + "2026-04-31,Anna,Berg,Oak,80\n",
       "2: date \"2026-04-31\" has no day 31 in month 4 (1 to 30)"},
      {ExchangeKind::Games, games + "2026-02-30,Anna,Berg,Oak,80\n",
       "2: date \"2026-02-30\" has no day 30 in month 2 (1 to 29)"},
      {ExchangeKind::Games, games + "2026-05-00,Anna,Berg,Oak,80\n",
       "2: date \"2026-05-00\" has no day 0 in month 5 (1 to 31)"},
      {ExchangeKind::Games, games + "2026-05-10,Anna,berg,Oak,80\n",
       "2: player \"Anna berg\" is not listed (import the players first)"},
      {ExchangeKind::Games, games + "2026-05-10,Anna,Berg,Elm,80\n",
       "2: course \"Elm\" is not listed (import the courses first)"},
  };
  for (const Case& c : cases) {
    // InitState empties the lists and SetUp puts the club back. Several cases share names such as
    // Bo Lind, so a record left over from one case could move the next refusal to another line.
    InitState();
    SetUp();
    EXPECT_EQ(Import(c.Kind, c.Text), c.Fault) << c.Text;
  }
}

TEST_F(ImportTest, AFullListRefusesTheNextRecord) {
  // Just the count is raised; the ring still holds one player. The test therefore relies on the
  // import checking PlayerCount rather than walking the list.
  PlayerCount = MaxRecords;  // as many as the count holds
  EXPECT_EQ(Import(ExchangeKind::Players, "first_name,last_name\nBo,Lind\n"),
            "2: the player list is full: it holds at most 32767 players");
}

// No refusal writes a byte of its input raw: whatever a terminal would act
// on, and whatever is not UTF-8, is shown escaped, and a long field is cut.
TEST_F(ImportTest, EveryKindOfBadByteIsShownEscapedInTheRefusal) {
  const std::string players = "first_name,last_name\n";
  // The text stops where the score field begins, so a case supplies the score and the line end.
  const std::string games = "date,first_name,last_name,course,score\n2026-05-10,Anna,Berg,Oak,";
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x9B2J"
  // would read the 2 as part of the escape. The text with a NUL is given its length, 4, since it
  // would otherwise end at the NUL. A backslash in the input is doubled, so a typed \x35 cannot be
  // mistaken for an escaped byte. The case named "the header" repeats a column that is not needed,
  // which shows that repeats are found before missing columns.
  struct Case {
    const char* Kind;
    ExchangeKind Import;
    std::string Text, Fault;
  } cases[] = {
      {"a title for the terminal's window", ExchangeKind::Players,
       players + "\"\x1B]0;TITLE\x07\",Lind\n",
       "2: first name \"\\x1b]0;TITLE\\x07\" holds U+001B, a character code page 437 lacks"},
      {"the screen cleared", ExchangeKind::Games, games + "\x1B[2J\n",
       "2: score \"\\x1b[2J\" is not a number"},
      {"a NUL", ExchangeKind::Games, games + std::string("8\0" "5\n", 4),
       "2: score \"8\\x005\" is not a number"},
      {"a line feed and a carriage return", ExchangeKind::Games, games + "\"8\n5\r\"\n",
       "2: score \"8\\x0a5\\x0d\" is not a number"},
      {"DEL", ExchangeKind::Games, games + "85\x7F\n", "2: score \"85\\x7f\" is not a number"},
      {"a control character of 128-159 (CSI)", ExchangeKind::Games, games + "\xC2\x9B" "2J\n",
       "2: score \"\\xc2\\x9b2J\" is not a number"},
      {"a mark that reverses the text", ExchangeKind::Games, games + "\xE2\x80\xAE" "58\n",
       "2: score \"\\xe2\\x80\\xae58\" is not a number"},
      {"a byte that is not UTF-8", ExchangeKind::Players, players + "Jos\xE9,Lind\n",
       "2: first name \"Jos\\xe9\" is not UTF-8 text: save it as CSV in UTF-8"},
      {"a backslash", ExchangeKind::Games, games + "8\\x35\n",
       "2: score \"8\\\\x35\" is not a number"},
      {"a long field", ExchangeKind::Games, games + std::string(1000, '9') + "\n",
       "2: score \"" + std::string(40, '9') + "...\" is not a number"},
      {"a long field of escapes", ExchangeKind::Games, games + std::string(50, '\x01') + "\n",
       "2: score \"" + [] {
         std::string shown;
         // The cut counts characters of the field, not of its escaped form: 40 of the 50 bytes are
         // shown, which makes 160 characters of text.
         for (int i = 0; i < 40; ++i) shown += "\\x01";
         return shown;
       }() + "...\" is not a number"},
      {"letters beyond ASCII, shown as they are", ExchangeKind::Games, games + "\u00E9\n",
       "2: score \"\u00E9\" is not a number"},
      {"the header", ExchangeKind::Players, "\x1B[2J,\x1B[2J\n",
       "1: column \"\\x1b[2J\" appears twice in the header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    InitState();
    SetUp();
    const std::string fault = Import(c.Import, c.Text);
    EXPECT_EQ(fault, c.Fault);
    // The cast matters where char is signed: the UTF-8 bytes of an accented letter would be
    // negative there, and so below 0x20. With it, just control characters and DEL fail.
    for (char ch : fault) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F);
  }
}

TEST_F(ImportTest, ADateMayHaveSlashesWithItsYearFirst) {
  const std::string games = "date,first_name,last_name,course,score\n";
  EXPECT_EQ(Import(ExchangeKind::Games, games + "2023/05/01,Anna,Berg,Oak,80\n2023/5/2,Anna,Berg,Oak,81\n"),
            "");
  // Year, month and day are packed into one number for a single comparison: 2023 * 10000 + 5 * 100
  // + 1 = 20230501. Both new games are older than the club's game of 2026, so they come first in
  // the list.
  EXPECT_EQ(GameList.Next->Year * 10000 + GameList.Next->Month * 100 + GameList.Next->Day,
            20230501);
  EXPECT_EQ(GameList.Next->Next->Day, 2);
  // The slash form is stricter than the one with hyphens: 26/05/10 is refused here, while 88-05-10
  // is taken as 1988 in the games test above. The month may have one digit or two, but not three.
  const std::string refused =
      " is not YEAR-MONTH-DAY or YEAR/MONTH/DAY (such as 2026-05-10 or 2026/05/10)";
  // Month or day first, a short year, or the two forms mixed.
  for (const char* date : {"5/10/2026", "10/05/2026", "26/05/10", "2026/05-10", "2026-05/10",
                           "2026/005/10", "-2026/05/10", "2026/05/10/1"}) {
    InitState();
    SetUp();
    EXPECT_EQ(Import(ExchangeKind::Games, games + date + ",Anna,Berg,Oak,80\n"),
              std::string("2: date \"") + date + "\"" + refused);
  }
}

// A header that does not name the columns says why it may not: a file in
// another character set, or fields between semicolons or tabs.
TEST_F(ImportTest, AHeaderWithoutTheColumnsGetsAWordOnHowToSaveTheFile) {
  // The needed columns are looked up in order, so first_name is the one reported even when
  // last_name is missing as well.
  const std::string missing = "1: the header has no column \"first_name\" (it needs first_name,last_name)";
  // With semicolons or tabs the whole header is a single field, so no needed column is found and
  // the hint follows the usual fault. UTF-16 is told by its first two bytes, FF FE, and gets a
  // fault of its own; that text needs its length, 8, because of its NUL bytes. The last case is a
  // readable header of another kind and gets no hint.
  struct Case {
    std::string Text, Fault;
  } cases[] = {
      {"first_name;last_name\r\nAnna;Lind\r\n",
       missing + "; its fields are separated by semicolons: save it as CSV with commas between "
                 "the fields"},
      {"first_name\tlast_name\nAnna\tLind\n",
       missing + "; its fields are separated by tabs: save it as CSV with commas between the "
                 "fields"},
      {"Pr\xE9nom,Nom\nJos\xE9,Lind\n", missing + "; the file is not UTF-8 text: save it as CSV in UTF-8"},
      {std::string("\xFF\xFE" "f\0i\0r\0", 8), "1: the file is UTF-16 text: save it as CSV in UTF-8"},
      {"name,rating\n", missing},
  };
  // The club is not set up again between these cases, since each is refused at its header and
  // brings no record to the lists.
  for (const Case& c : cases) EXPECT_EQ(Import(ExchangeKind::Players, c.Text), c.Fault) << c.Text;
}

// Games the same as listed ones are added, as the dialogue adds them, and
// counted; so are games the same as each other, but not counted.
TEST_F(ImportTest, GamesTheSameAsListedOnesAreAddedAndCounted) {
  const std::string games = "date,first_name,last_name,course,score\n";
  CsvFault fault;
  ImportTally tally;
  // ImportCsv is called directly because the Import helper passes on just the Added count, and
  // SameAsListed is needed here. ASSERT stops the test on a refusal, when the counts below would
  // mean nothing.
  ASSERT_TRUE(ImportCsv(ExchangeKind::Games,
                        games + "2026-05-10,Anna,Berg,Oak,85\n"   // the listed game
                                "2026-05-10,Anna,Berg,Oak,85\n"   // and again
                                "2026-05-10,Anna,Berg,Oak,86\n"   // another score
                                "2026-05-10,Anna,Berg,Pine,85\n"  // another course
                                "2026-05-11,Anna,Berg,Oak,85\n"   // another day
                                "2026-05-12,Anna,Berg,Oak,80\n2026-05-12,Anna,Berg,Oak,80\n",
                        tally, fault))
      << fault.What;
  EXPECT_EQ(tally.Added, 7);
  // The first two rows equal the club's game in date, player, course and score. The pair of 12 May
  // match each other but no game listed before the import, so they add nothing here.
  EXPECT_EQ(tally.SameAsListed, 2);
  // One game was listed and all seven rows were added, the repeated ones included.
  EXPECT_EQ(GameCount, 8);
}
