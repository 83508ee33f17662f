// Entering a date: the month's length, the 1900 rule, repeats from the last
// entry, and which refusals beep.
#include <gtest/gtest.h>

#include "entry/enter_date.h"
#include "entry/entry_fixture.h"

namespace {
using Lines = std::vector<std::string>;

struct EnterDateTest : EntryTest {
  void SetUp() override {
    EntryTest::SetUp();
    // A last entry of 7/14/1995, as an accepted game leaves it.
    GameList.Month = 7;
    GameList.Day = 14;
    GameList.Year = 1995;
    RepeatAvailable = true;
  }
};

TEST_F(EnterDateTest, PartsAreCheckedAndCompleted) {
  struct Case {
    const char* Keys;
    int Month, Day, Year;
    int Bells;
  };
  const Case cases[] = {
      {"5\r3\r88\r", 5, 3, 1988, 0},
      {"13\r5\r3\r88\r", 5, 3, 1988, 1},       // month 13
      {"-1\r5\r3\r88\r", 5, 3, 1988, 1},       // month below 1
      {"4\r31\r30\r88\r", 4, 30, 1988, 1},     // 31 days in April
      {"2\r30\r29\r1990\r", 2, 29, 1990, 1},   // 30 in February
      {"2\r29\r2023\r", 2, 29, 2023, 0},       // 29 February in any year
      {"12\r31\r1\r", 12, 31, 1901, 0},
      {"5\r-3\r3\r88\r", 5, 3, 1988, 0},       // a day below 1 asks again silently
      {"x\r5\r3\r88\r", 5, 3, 1988, 1},        // no number
      {"5\r3\r5\r", 5, 3, 1905, 0},            // years 1 to 99 get 1900
      {"5\r3\r99\r", 5, 3, 1999, 0},
      {"5\r3\r100\r", 5, 3, 100, 0},           // other years are kept
      {"5\r3\r2023\r", 5, 3, 2023, 0},
      {"5\r3\r-3\r", 5, 3, -3, 0},
      {"0\r0\r0\r", 7, 14, 1995, 0},           // 0 repeats each part
      {"/\r/\r/\r", 7, 14, 1995, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    Keys.Bells = 0;
    Keys.Type(c.Keys);
    DateRec date;
    EXPECT_TRUE(EnterDate(date));
    EXPECT_EQ((std::vector<int>{date.Month, date.Day, date.Year}),
              (std::vector<int>{c.Month, c.Day, c.Year}));
    EXPECT_EQ(Keys.Bells, c.Bells);
    EXPECT_EQ(Keys.ReadsPastEnd, 0);
  }
}

TEST_F(EnterDateTest, RepeatedDayMeetsTheSameLimit) {
  GameList.Day = 31;
  Keys.Type("2\r0\r29\r1990\r");
  DateRec date;
  EXPECT_TRUE(EnterDate(date));
  EXPECT_EQ(date.Day, 29);
  EXPECT_EQ(Keys.Bells, 1);
}

TEST_F(EnterDateTest, RefusedPartIsAskedAgainOnANewLine) {
  Keys.Type("13\r4\r31\r\x1b");
  DateRec date;
  EXPECT_FALSE(EnterDate(date));
  EXPECT_EQ(PromptTail(3), (Lines{"Month:  4", "Day:  31", "Day:"}));
}

TEST_F(EnterDateTest, EscapeAtAnyPartGivesFalse) {
  for (const char* keys : {"\x1b", "5\r\x1b", "5\r3\r\x1b"}) {
    SCOPED_TRACE(keys);
    Keys.Type(keys);
    DateRec date;
    EXPECT_FALSE(EnterDate(date));
    EXPECT_EQ(Keys.ReadsPastEnd, 0);
  }
}

TEST_F(EnterDateTest, BeforeAnyGameZeroTakesTheEmptyLastEntry) {
  // The sentinels start at 0: a repeated month or day is refused like a typed
  // 0, a repeated year becomes 1900.
  GameList.Month = GameList.Day = GameList.Year = 0;
  RepeatAvailable = false;
  Keys.Type("0\r/\r6\r0\r2\r0\r");
  DateRec date;
  EXPECT_TRUE(EnterDate(date));
  EXPECT_EQ((std::vector<int>{date.Month, date.Day, date.Year}),
            (std::vector<int>{6, 2, 1900}));
  EXPECT_EQ(Keys.Bells, 2);  // month 0 and the "/"; the day 0 asks silently
}
}  // namespace
