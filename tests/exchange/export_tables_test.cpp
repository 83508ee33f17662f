// The export tables of a small club: exact CSV and plain text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/export_tables.h"
#include "exchange/handicap_table.h"
#include "support/fixture.h"

namespace {
// Fills the lists with a small club and compares whole exports with exact strings: the CSV of the
// four kinds, the plain text handicap table and its print pages. ExportTest's SetUp builds the
// club anew for each of its tests, which then just read the lists. The names and games are picked
// for their edge cases, so a changed record here changes several expected texts. The page test
// fills a HandicapTable by hand, and the last test starts from empty lists.
struct ExportTest : ConsoleTest {
  void SetUp() override {
    ConsoleTest::SetUp();
    AddTestPlayer("Anna", "Berg");
    AddTestPlayer("anna", "berg");         // a case variant, a player of her own
    AddTestPlayer("Abcdefghijkl", "\x01" "Smith, Jr");  // 12 characters, a control byte, a comma
    AddTestPlayer("Bo \"B\"", "\x99st");
    AddTestCourse("Pine", 72.3);
    AddTestCourse("Oak", 71.5);
    AddTestGame("Anna", "Berg", "Oak", 4, 1, 2026, 85, 13.5, HcpTooFewGames);
    // In doubles 80 - 72.3 comes out slightly above 7.7, so the 7.7 expected in the games export
    // also proves the rounding to one decimal.
    AddTestGame("Anna", "Berg", "Pine", 5, 10, 2026, 80, 80 - 72.3, HcpFromFewer, 12);
    AddTestGame("Anna", "Berg", "Oak", 6, 2, 2026, 90, 18.5);  // after her latest computed one
    AddTestGame("anna", "berg", "Oak", 6, 3, 2026, 75, 3.5, HcpFromTwenty, 3);
    AddTestGame("Cy", "Gone", "Oak", 1, 5, 1999, 99, 27.5);  // a player no longer listed
  }
};
}  // namespace

TEST_F(ExportTest, PlayersAndCoursesInListOrderWithTheirNamesInUtf8) {
  // The order is by last name: byte 0x01 sorts before the letters and 0x99 after them. In UTF-8
  // these two bytes become U+263A and U+00D6. The comma and the quotes in a name force a quoted
  // field, with inner quotes doubled.
  EXPECT_EQ(ExportCsv(ExchangeKind::Players),
            "first_name,last_name\r\n"
            "Abcdefghijkl,\"\u263ASmith, Jr\"\r\n"
            "Anna,Berg\r\n"
            "anna,berg\r\n"
            "\"Bo \"\"B\"\"\",\u00D6st\r\n");
  EXPECT_EQ(ExportCsv(ExchangeKind::Courses), "name,rating\r\nOak,71.5\r\nPine,72.3\r\n");
}

TEST_F(ExportTest, GamesHaveIsoDatesOneDecimalAndTheHandicapApartFromItsStatus) {
  EXPECT_EQ(ExportCsv(ExchangeKind::Games),
            "date,first_name,last_name,course,score,differential,handicap,handicap_status\r\n"
            "1999-01-05,Cy,Gone,Oak,99,27.5,,not_computed\r\n"
            "2026-04-01,Anna,Berg,Oak,85,13.5,,too_few_games\r\n"
            "2026-05-10,Anna,Berg,Pine,80,7.7,12,from_fewer_than_20\r\n"
            "2026-06-02,Anna,Berg,Oak,90,18.5,,not_computed\r\n"
            "2026-06-03,anna,berg,Oak,75,3.5,3,from_20\r\n");
}

TEST_F(ExportTest, TheHandicapTableHasEachPlayersLatestWorkedOutHandicap) {
  // Anna's 12 comes from her game of 10 May, while the count and latest_game include the one of 2
  // June, which still waits, hence "no". Cy Gone has a game but no row, because the rows follow
  // the player list.
  EXPECT_EQ(ExportCsv(ExchangeKind::Handicaps),
            "first_name,last_name,handicap,handicap_status,games,latest_game,latest_worked_out\r\n"
            "Abcdefghijkl,\"\u263ASmith, Jr\",,not_computed,0,,\r\n"
            "Anna,Berg,12,from_fewer_than_20,3,2026-06-02,no\r\n"
            "anna,berg,3,from_20,1,2026-06-03,yes\r\n"
            "\"Bo \"\"B\"\"\",\u00D6st,,not_computed,0,,\r\n");
}

namespace {
// The text and the pages of one table: the same lines, the pages under a
// heading each.
const std::string Title = "Handicap table, made 2026-05-10";
const std::string Columns = "Player                     H'cap  Games  Latest game";
const std::string Rule = "-------------------------  -----  -----  -----------";
const std::vector<std::string> Key = {
    "",
    "H'cap: the handicap after the player's latest game worked out by Update",
    "handicaps. * from fewer than 20 games, - too few games for a handicap, no",
    "mark from the latest 20 games; empty when none was worked out yet.",
    "not worked out yet: the latest game waits for Update handicaps."};
}  // namespace

TEST_F(ExportTest, TheTextTableHasItsDateAndMarksAPlayerWhoseLatestGameWaits) {
  // Columns are padded by characters, not bytes: U+263A takes three bytes but one column. A
  // handicap ends one column short of the H'cap column's edge, which leaves room for the mark.
  std::string text = Title + "\n\n" + Columns + "\n" + Rule + "\n" +
                     "Abcdefghijkl \u263ASmith, Jr               0\n"
                     "Anna Berg                    12*      3  2026-06-02  not worked out yet\n"
                     "anna berg                     3       1  2026-06-03\n"
                     "Bo \"B\" \u00D6st                            0\n";
  for (const std::string& line : Key) text += line + "\n";
  EXPECT_EQ(HandicapTableText(MakeHandicapTable("2026-05-10")), text);
}

// Pages as the game listing's: four empty lines, the heading, lines up to
// 60 in all, a form feed; the key never split.
TEST(HandicapPagesTest, EachPageHasTheHeadingAndTheKeyStaysWhole) {
  const std::string top = "\r\n\r\n\r\n\r\n" + Title + "\r\n\r\n" + Columns + "\r\n" + Rule + "\r\n";
  std::string key;
  for (const std::string& line : Key) key += line + "\r\n";
  // The heading takes 8 of the 60 lines, so a page holds 52 players. The key needs 5 lines: 47
  // players still fit with it (8 + 47 + 5 = 60), while 48 push it to a page of its own, the
  // trailing 0 in Breaks.
  struct Case {
    int Players, Pages;
    std::vector<int> Breaks;  // the players each page holds
  } cases[] = {{0, 1, {0}}, {1, 1, {1}}, {47, 1, {47}}, {48, 2, {48, 0}},
               {52, 2, {52, 0}}, {53, 2, {52, 1}}, {60, 2, {52, 8}}, {104, 3, {52, 52, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Players);
    HandicapTable table;
    table.Heading = {Title, "", Columns, Rule};
    table.Key = Key;
    for (int i = 0; i < c.Players; ++i) table.Players.push_back("player " + std::to_string(i));
    std::string expected;
    int next = 0;
    for (std::size_t page = 0; page < c.Breaks.size(); ++page) {
      expected += top;
      for (int i = 0; i < c.Breaks[page]; ++i) expected += "player " + std::to_string(next++) + "\r\n";
      if (page + 1 == c.Breaks.size()) expected += key;
      expected += "\f";
    }
    int pages = 0;
    EXPECT_EQ(HandicapTablePages(table, pages), expected);
    EXPECT_EQ(pages, c.Pages);
    // No page runs past the listing's 60 lines.
    std::size_t start = 0;
    // A form feed ends the last page too, so this loop sees every page. It walks the expected
    // text, which the comparison above ties to the real output.
    for (std::size_t end; (end = expected.find('\f', start)) != std::string::npos; start = end + 1) {
      const std::string page = expected.substr(start, end - start);
      EXPECT_LE(std::count(page.begin(), page.end(), '\n'), 60);
    }
  }
}

TEST(ExportEmptyTest, AnEmptyListIsItsHeaderAlone) {
  InitState();
  EXPECT_EQ(ExportCsv(ExchangeKind::Games),
            "date,first_name,last_name,course,score,differential,handicap,handicap_status\r\n");
  EXPECT_EQ(ExportCsv(ExchangeKind::Handicaps),
            "first_name,last_name,handicap,handicap_status,games,latest_game,latest_worked_out\r\n");
}
