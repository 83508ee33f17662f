// The export tables of a small club: exact CSV and plain text.
#include <gtest/gtest.h>

#include <string>

#include "exchange/export_tables.h"
#include "support/fixture.h"

namespace {
// Builds a small club in the global lists and compares whole exports with the exact text expected.
// Records are added out of order, so the order in the output comes from the lists and not from the
// calls. The games cover the four handicap states, a player whose newest game has no handicap yet,
// and one who is no longer listed.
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
    AddTestGame("Anna", "Berg", "Pine", 5, 10, 2026, 80, 80 - 72.3, HcpFromFewer, 12);
    AddTestGame("Anna", "Berg", "Oak", 6, 2, 2026, 90, 18.5);  // after her latest computed one
    AddTestGame("anna", "berg", "Oak", 6, 3, 2026, 75, 3.5, HcpFromTwenty, 3);
    AddTestGame("Cy", "Gone", "Oak", 1, 5, 1999, 99, 27.5);  // a player no longer listed
  }
};
}  // namespace

TEST_F(ExportTest, PlayersAndCoursesInListOrderWithTheirNamesInUtf8) {
  EXPECT_EQ(ExportCsv(ExchangeKind::Players),
            "first_name,last_name\r\n"
            "Abcdefghijkl,\"\u263ASmith, Jr\"\r\n"
            "Anna,Berg\r\n"
            "anna,berg\r\n"
            "\"Bo \"\"B\"\"\",\u00D6st\r\n");
  EXPECT_EQ(ExportCsv(ExchangeKind::Courses), "name,rating\r\nOak,71.5\r\nPine,72.3\r\n");
}

TEST_F(ExportTest, GamesHaveIsoDatesOneDecimalAndTheHandicapApartFromItsStatus) {
  // Cy Gone's game is exported although no such player is listed, since the names come from the
  // game. A handicap that was not computed, or had too few games, is an empty field that only the
  // status explains.
  EXPECT_EQ(ExportCsv(ExchangeKind::Games),
            "date,first_name,last_name,course,score,differential,handicap,handicap_status\r\n"
            "1999-01-05,Cy,Gone,Oak,99,27.5,,not_computed\r\n"
            "2026-04-01,Anna,Berg,Oak,85,13.5,,too_few_games\r\n"
            "2026-05-10,Anna,Berg,Pine,80,7.7,12,from_fewer_than_20\r\n"
            "2026-06-02,Anna,Berg,Oak,90,18.5,,not_computed\r\n"
            "2026-06-03,anna,berg,Oak,75,3.5,3,from_20\r\n");
}

TEST_F(ExportTest, TheHandicapTableHasEachPlayersLatestWorkedOutHandicap) {
  // Anna Berg's handicap and her latest game come from different records: 12 was worked out on May
  // 10, but her newest game is June 2. Players without games still get a row, with 0 games and no
  // date.
  EXPECT_EQ(ExportCsv(ExchangeKind::Handicaps),
            "first_name,last_name,handicap,handicap_status,games,latest_game\r\n"
            "Abcdefghijkl,\"\u263ASmith, Jr\",,not_computed,0,\r\n"
            "Anna,Berg,12,from_fewer_than_20,3,2026-06-02\r\n"
            "anna,berg,3,from_20,1,2026-06-03\r\n"
            "\"Bo \"\"B\"\"\",\u00D6st,,not_computed,0,\r\n");
  EXPECT_EQ(HandicapsText(),
            "Player                     H'cap  Games  Latest game\n"
            "-------------------------  -----  -----  -----------\n"
            "Abcdefghijkl \u263ASmith, Jr               0\n"
            "Anna Berg                    12*      3  2026-06-02\n"
            "anna berg                     3       1  2026-06-03\n"
            "Bo \"B\" \u00D6st                            0\n"
            "\n"
            "H'cap: the handicap after the player's latest game worked out by Update\n"
            "handicaps. * from fewer than 20 games, - too few games for a handicap, no\n"
            "mark from the latest 20 games; empty when none was worked out yet.\n");
}

TEST(ExportEmptyTest, AnEmptyListIsItsHeaderAlone) {
  // This test has no fixture, so it must clear the global lists itself before exporting.
  InitState();
  EXPECT_EQ(ExportCsv(ExchangeKind::Games),
            "date,first_name,last_name,course,score,differential,handicap,handicap_status\r\n");
  EXPECT_EQ(ExportCsv(ExchangeKind::Handicaps),
            "first_name,last_name,handicap,handicap_status,games,latest_game\r\n");
}
