// The New game dialogue: guards, prompts, refusals, the differential, the
// confirmation with re-entry, the last entry and the repeat mark.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "entry/add_game.h"
#include "entry/delete_record.h"
#include "entry/entry_fixture.h"
#include "shell/layout.h"
#include "store/lists/ring.h"
#include "windows/list_windows.h"

namespace {
using Lines = std::vector<std::string>;

// Texts placed at prompt-window columns, as the confirmation rows are.
std::string AtColumns(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
    // Columns count from 1, so padding to column - 1 puts the next text exactly at its column. The
    // same resize cuts a row that is already longer, so a text reaching into the next column loses
    // its end. The pieces must come in rising column order.
    row.resize(column - 1, ' ');
    row += text;
  }
  return row;
}

const std::string Heading =
    AtColumns({{1, " Date"}, {16, "Player"}, {40, "Course"}, {54, "Score"}});

// Players: 1 Bob Kay, 2 Ann Lee. Courses: 1 Oak 71.5, 2 Pine 72.3.
struct AddGameTest : EntryTest {
  void SetUp() override {
    EntryTest::SetUp();
    // The numbers typed in the tests are list positions, not the order of adding: the list sorts
    // by last name, so Kay comes before Lee although Ann Lee is added first.
    AddTestPlayer("Ann", "Lee");
    AddTestPlayer("Bob", "Kay");
    AddTestCourse("Oak", 71.5);
    AddTestCourse("Pine", 72.3);
    ShowLists();
  }
  // Runs one whole dialogue and expects it to end on its own.
  void Run(const std::string& keys) {
    Keys.Type(keys);
    AddGame();
    // A read with no key left in the queue would mean that the dialogue asked for more than the
    // test typed.
    EXPECT_EQ(Keys.ReadsPastEnd, 0) << keys;
  }
  // Runs one dialogue that must end on its own and checks its last lines
  // and its bells.
  void RunExpecting(const std::string& keys, const Lines& tail, int bells) {
    // Bells add up from one dialogue to the next, so the count starts anew here.
    Keys.Bells = 0;
    Run(keys);
    EXPECT_EQ(PromptTail(static_cast<int>(tail.size())), tail) << keys;
    EXPECT_EQ(Keys.Bells, bells) << keys;
  }
  // Positions count from 1, and the record must exist, because the result is dereferenced straight
  // away.
  static GameRec& Game(int n) { return *RecordAt(GameList, n); }
};

TEST_F(AddGameTest, EmptyListsRefuseBeforeAnyPrompt) {
  struct Case {
    bool Players, Courses;
    const char* Message;
  };
  // With both lists empty the player message is expected, which fixes the order of the two checks.
  for (const Case& c : {Case{false, true, "Player list is empty"},
                        Case{false, false, "Player list is empty"},
                        Case{true, false, "Course list is empty"}}) {
    SCOPED_TRACE(c.Message);
    InitState();
    if (c.Players) AddTestPlayer("Ann", "Lee");
    if (c.Courses) AddTestCourse("Oak", 71.5);
    Keys.Bells = 0;
    // Would answer the month prompt; finding it still queued below proves that no prompt was
    // reached.
    Keys.Type("5");
    AddGame();
    EXPECT_EQ(PromptTail(1), (Lines{c.Message}));
    EXPECT_EQ(Keys.Bells, 1);
    EXPECT_EQ(Keys.Keys.size(), 1u);  // nothing was asked
    // Left in the queue, the key would be read in the next case.
    Keys.Keys.clear();
    EXPECT_EQ(GameCount, 0);
  }
}

TEST_F(AddGameTest, AcceptedGameIsStoredRememberedAndShown) {
  // The answers in order: month, day, year, player number, course number, score, then Y. The year
  // 88 is taken as 1988.
  Run("5\r3\r88\r2\r1\r85\ry");
  EXPECT_EQ(PromptTail(3),
            (Lines{Heading,
                   AtColumns({{1, " 5/ 3/1988"}, {16, "Ann Lee"}, {40, "Oak"}, {54, "85"}}),
                   "Is this correct (Y/N)?"}));
  ASSERT_EQ(GameCount, 1);
  const GameRec& game = Game(1);
  EXPECT_EQ(PlayerFullName(game.FirstName, game.LastName), "Ann Lee");
  EXPECT_EQ(NameText(game.CourseName), "Oak");
  EXPECT_EQ((std::vector<int>{game.Month, game.Day, game.Year, game.Score}),
            (std::vector<int>{5, 3, 1988, 85}));
  // 85 minus 71.5; both numbers are exact in binary, so the comparison can be exact too.
  EXPECT_EQ(Real48ToDouble(game.Differential), 13.5);
  EXPECT_EQ(game.HcpStatus, HcpNotComputed);
  EXPECT_TRUE(GamesChanged);
  EXPECT_TRUE(RepeatAvailable);
  // The last entry lives in the sentinels.
  EXPECT_EQ((std::vector<int>{GameList.Month, GameList.Day, GameList.Year, GameList.Score}),
            (std::vector<int>{5, 3, 1988, 85}));
  EXPECT_EQ(PlayerFullName(PlayerList.FirstName, PlayerList.LastName), "Ann Lee");
  EXPECT_EQ(NameText(CourseList.Name), "Oak");
  // The rating is kept along with the name, so a later game can repeat the course without finding
  // it in the list.
  EXPECT_EQ(Real48ToDouble(CourseList.Rating), 71.5);
  EXPECT_EQ(TrimRight(RowSpan(16, 2, 77)),
            "   1.  5/ 3/1988   Ann Lee             Oak           85     13.5");
  EXPECT_EQ(Keys.Bells, 0);
}

TEST_F(AddGameTest, DifferentialIsScoreMinusTheStoredRatingUnrounded) {
  Run("6\r1\r1990\r1\r2\r80\ry");
  // 72.3 has no exact binary form. Taking it through Real48 and back gives the value the course
  // really holds, and the expected difference has to start from that.
  double expected = 80 - Real48ToDouble(DoubleToReal48(72.3));
  EXPECT_EQ(Game(1).Differential, DoubleToReal48(expected));
  // Guards against storing the rounded figure; only the display below is cut to one decimal.
  EXPECT_NE(Real48ToDouble(Game(1).Differential), 7.7);
  EXPECT_EQ(RowSpan(16, 61, 5), "  7.7");
}

TEST_F(AddGameTest, FirstGameHasNoHintAndRefusesRepeats) {
  Keys.Type("\x1b");
  AddGame();
  EXPECT_EQ(PromptTail(2), (Lines{"Date", "Month:"}));
  // With no entry to repeat, the first row of the window is already the date heading instead of
  // the hint.
  EXPECT_EQ(TrimRight(PromptRow(1)), "Date");  // nothing before it
  // "/" is no number yet, and 0 names no player or course yet.
  RunExpecting("/\r5\r3\r88\r0\r\x1b",
               {"Player (number):  0", "Player number out of range.", "Player (number):"}, 2);
  // Both refusals beep, which makes the two bells, but only 0 brings the message: it is a number
  // outside the range, while "/" is no number at all.
  RunExpecting("5\r3\r88\r1\r/\r0\r\x1b",
               {"Course (number):  0", "Course number out of range.", "Course (number):"}, 2);
  EXPECT_EQ(GameCount, 0);
  EXPECT_FALSE(RepeatAvailable);
}

TEST_F(AddGameTest, OutOfRangeNumbersAreRefusedWithTheirMessage) {
  struct Case {
    const char* Keys;
    const char* Noun;
  };
  // With two players and two courses, 3 is the first number above the range; the negative ones
  // test the lower side.
  const Case cases[] = {
      {"5\r3\r88\r3\r", "Player"},
      {"5\r3\r88\r-1\r", "Player"},
      {"5\r3\r88\r1\r3\r", "Course"},
      {"5\r3\r88\r1\r-2\r", "Course"},
  };
  for (const Case& c : cases) {
    std::string noun = c.Noun;
    // After the refusal the same prompt returns, and the Escape ends the dialogue there.
    RunExpecting(std::string(c.Keys) + "\x1b",
                 {noun + " number out of range.", noun + " (number):"}, 1);
  }
  // Text that is no number beeps without a message.
  RunExpecting("5\r3\r88\rx\r\x1b", {"Player (number):  x", "Player (number):"}, 1);
  EXPECT_EQ(GameCount, 0);
}

TEST_F(AddGameTest, HintShowsTheRepeatMarkInHighIntensity) {
  Run("5\r3\r88\r2\r1\r85\ry");
  Keys.Type("\x1b");
  AddGame();
  EXPECT_EQ(PromptTail(3), (Lines{"To repeat value from last entry type /", "Date", "Month:"}));
  // The cursor is on the "Month:" row and the hint two rows above it. Window row 1 is screen row
  // 9, so a cursor on window row 5 puts the hint on window row 3, which is screen row 11: 9 + 5 -
  // 3.
  int hintRow = 9 + CursorRow() - 3;
  EXPECT_EQ(AttrAt(2 + 36, hintRow), AttrGrey);  // the blank before the mark
  // The mark is the 38th character of the hint and the text begins at column 2, so it stands at
  // column 39.
  EXPECT_EQ(AttrAt(2 + 37, hintRow), AttrWhite);
  EXPECT_EQ(Screen.Attr, AttrGrey);  // low intensity again afterwards
}

TEST_F(AddGameTest, RepeatMarkOrZeroRepeatsTheWholeLastEntry) {
  for (const char* mark : {"/", "0"}) {
    SCOPED_TRACE(mark);
    // Each mark needs a fresh start, or the entry remembered from the other mark's turn would
    // still be there.
    InitState();
    AddTestPlayer("Ann", "Lee");
    AddTestPlayer("Bob", "Kay");
    AddTestCourse("Oak", 71.5);
    AddTestCourse("Pine", 72.3);
    ShowLists();
    Run("7\r4\r2001\r2\r2\r91\ry");
    std::string m = std::string(mark) + "\r";
    // Six marks answer month, day, year, player, course and score; the question itself still needs
    // its Y.
    Run(m + m + m + m + m + m + "y");
    ASSERT_EQ(GameCount, 2);
    const GameRec& a = Game(1);
    const GameRec& b = Game(2);
    EXPECT_EQ(GameLineText(a), GameLineText(b));
    EXPECT_EQ(a.Differential, b.Differential);
    // The repeated game works out its differential from the stored rating of Pine, course 2, just
    // as the first one did.
    EXPECT_EQ(Real48ToDouble(b.Differential), 91 - Real48ToDouble(DoubleToReal48(72.3)));
  }
}

TEST_F(AddGameTest, LastEntryOutlivesItsDeletedPlayerAndCourse) {
  Run("7\r4\r2001\r2\r1\r90\ry");
  // Position 2 is Ann Lee, the player of the game just entered. Position 1 in the course list
  // below is Oak, its course.
  Keys.Type("2\ry");
  DeletePlayer();  // Ann Lee
  Keys.Type("1\ry");
  DeleteCourse();  // Oak
  ASSERT_EQ(PlayerCount, 1);
  ASSERT_EQ(CourseCount, 1);
  // Only the player and course are repeated, with 0. Both are gone from their lists by now, so the
  // names and the rating can come only from the remembered entry.
  Run("8\r9\r2002\r0\r0\r88\ry");
  ASSERT_EQ(GameCount, 2);
  const GameRec& game = Game(2);
  EXPECT_EQ(PlayerFullName(game.FirstName, game.LastName), "Ann Lee");
  EXPECT_EQ(NameText(game.CourseName), "Oak");
  EXPECT_EQ(Real48ToDouble(game.Differential), 16.5);  // 88 minus Oak's 71.5
}

TEST_F(AddGameTest, WrongKeyAtTheQuestionRewritesTheValuesRow) {
  Run("5\r3\r88\r1\r2\r80\rxy");
  std::string values =
      AtColumns({{1, " 5/ 3/1988"}, {16, "Bob Kay"}, {40, "Pine"}, {54, "80"}});
  // The wrong key x brings the values row back before the question is asked again; the y after it
  // then accepts the game.
  EXPECT_EQ(PromptTail(3), (Lines{"Is this correct (Y/N)?", values, "Is this correct (Y/N)?"}));
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(GameCount, 1);
}

TEST_F(AddGameTest, ReEnterAsksEveryValueAnewFromTheDate) {
  // N refuses the values, x is a wrong key at the second question and beeps, R starts over, and
  // the Escape leaves at the new month prompt.
  Keys.Type("5\r3\r88\r1\r2\r80\rnxr\x1b");
  AddGame();
  EXPECT_EQ(PromptTail(3), (Lines{"Cancel or re-enter (C/R)?", "Date", "Month:"}));
  EXPECT_EQ(Keys.Bells, 1);
  // A wrong key asks the second question again.
  RunExpecting("5\r3\r88\r1\r2\r80\rnx\x1b",
               {"Is this correct (Y/N)?", "Cancel or re-enter (C/R)?",
                "Cancel or re-enter (C/R)?"},
               1);
  EXPECT_EQ(GameCount, 0);
  Run("5\r3\r88\r1\r2\r80\rnr6\r4\r1999\r2\r1\r77\ry");
  ASSERT_EQ(GameCount, 1);
  // The second set of answers replaces the first completely, down to another player, and only one
  // game is stored.
  EXPECT_EQ(GameLineText(Game(1)).substr(0, 24), " 6/ 4/1999   Ann Lee    ");
  EXPECT_EQ(Game(1).Score, 77);
}

TEST_F(AddGameTest, CancelOrEscapeChangesNothing) {
  Run("5\r3\r88\r2\r1\r85\ry");
  // A copy of the sentinel, which holds the last entry, to compare with after each abandoned
  // dialogue.
  GameRec lastGame = GameList;
  std::string lastCourse(NameText(CourseList.Name));
  // Escape is tried at each question in turn, then C and Escape at the second question. The typed
  // player and course differ from the remembered ones, so an answer saved too early would show up
  // below.
  for (const char* keys : {"\x1b", "6\r\x1b", "6\r4\r\x1b", "6\r4\r99\r\x1b", "6\r4\r99\r1\r\x1b",
                           "6\r4\r99\r1\r2\r\x1b", "6\r4\r99\r1\r2\r70\r\x1b",
                           "6\r4\r99\r1\r2\r70\rnc", "6\r4\r99\r1\r2\r70\rn\x1b"}) {
    SCOPED_TRACE(keys);
    Run(keys);
    EXPECT_EQ(GameCount, 1);
    EXPECT_EQ(GameLineText(GameList), GameLineText(lastGame));
    EXPECT_EQ(NameText(CourseList.Name), lastCourse);
  }
}

TEST_F(AddGameTest, LongPlayerNameLosesItsLastCharacterToTheCourse) {
  AddTestPlayer("ABCDEFGHIJKL", "MNOPQRSTUVWX");  // position 3
  Run("5\r3\r88\r3\r1\r85\ry");
  // The full name has 25 characters. From column 16 it would reach column 40, where the course
  // begins, so the final X gives way to the O of Oak.
  EXPECT_EQ(PromptTail(2)[0],
            AtColumns({{1, " 5/ 3/1988"}, {16, "ABCDEFGHIJKL MNOPQRSTUVW"}, {40, "Oak"},
                       {54, "85"}}));
}

TEST_F(AddGameTest, GameWindowFollowsTheNewPosition) {
  for (int day = 10; day < 17; ++day) AddTestGame("Ann", "Lee", "Oak", 5, day, 1990, 80, 8.5);
  // Show games 1 to 5 (of 7): a game after all of them is out of sight.
  GameWindow.FirstPos = 1;
  // FirstPos and Top have to name the same record, one by number and one by pointer, so they are
  // set together.
  GameWindow.Top = GameList.Next;
  DrawGameWindow(GameWindow);
  std::string before;
  for (int row = 16; row <= 20; ++row) before += Row(row);
  // June 1 sorts after the seven May games and becomes number 8, below the rows in view.
  Run("6\r1\r1990\r2\r1\r85\ry");
  std::string after;
  for (int row = 16; row <= 20; ++row) after += Row(row);
  EXPECT_EQ(after, before);
  // A game before the first shown one renumbers every shown row.
  Run("1\r1\r1990\r2\r1\r85\ry");
  EXPECT_EQ(RowSpan(16, 2, 16), "   1.  1/ 1/1990");
  // January 1 is now number 1 and pushes the May games down by one, so row five shows the fourth
  // of them, May 13.
  EXPECT_EQ(RowSpan(20, 2, 16), "   5.  5/13/1990");
  GameWindow.FirstPos = 3;
  GameWindow.Top = RecordAt(GameList, 3);
  DrawGameWindow(GameWindow);
  Run("1\r2\r1990\r2\r1\r85\ry");
  // January 2 lands at position 2, above the first shown game. The window stays on the same game,
  // May 11, whose number goes from 3 to 4.
  EXPECT_EQ(GameWindow.FirstPos, 4);
  EXPECT_EQ(RowSpan(16, 2, 16), "   4.  5/11/1990");
  EXPECT_EQ(GameCount, 10);
}
}  // namespace
