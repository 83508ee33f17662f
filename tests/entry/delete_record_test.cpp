// The Delete command and its three deletions: the question, the number
// prompt's refusals, the confirmation texts, what a deletion leaves alone and
// how the deleted record's window follows.
#include <gtest/gtest.h>

#include "entry/delete_record.h"
#include "entry/entry_fixture.h"
#include "store/lists/ring.h"
#include "windows/list_windows.h"

namespace {
using Lines = std::vector<std::string>;
// The two closing blanks matter while an answer is echoed after them. With no echo they must be
// trimmed before comparing, because PromptTail returns trimmed rows.
const std::string Question = "Delete player, course, game, or none (P/C/G/N):  ";

struct DeleteTest : EntryTest {
  // Runs keys through fn and expects it to end on its own.
  void Run(void (*fn)(), const std::string& keys) {
    Keys.Type(keys);
    fn();
    EXPECT_EQ(Keys.ReadsPastEnd, 0) << keys;
  }
  // GameList is the sentinel of a circular list, so the walk ends on meeting it again and an empty
  // list gives "". The '|' after each line lets a test drop the first game by cutting just past
  // the first '|'.
  static std::string AllGameLines() {
    std::string lines;
    for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) lines += GameLineText(*g) + "|";
    return lines;
  }
  // A snapshot of screen rows 16 to 20, compared before and after a deletion to show that the game
  // rows still read the same.
  static std::string GameRows() {
    std::string rows;
    for (int row = 16; row <= 20; ++row) rows += Row(row);
    return rows;
  }
};

TEST_F(DeleteTest, CommandEchoesTheChoiceAndBeepsAtOtherKeys) {
  struct Case {
    const char* Keys;
    const char* Echo;
    const char* Message;  // the chosen deletion's first line, if any
    int Bells;
  };
  // The lists are empty, so a valid choice costs one beep for the refusal. "xC" gives two: one for
  // the unknown key x, one for the empty course list. "1n" beeps only for the 1, as None refuses
  // nothing.
  const Case cases[] = {
      {"p", "Player", "Player list is empty", 1}, {"xC", "Course", "Course list is empty", 2},
      {"g", "Game", "Game list is empty", 1},     {"1n", "None", nullptr, 1},
      {"N", "None", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    // The bell count adds up across dialogues, so it restarts for each case.
    Keys.Bells = 0;
    Run(DeleteCommand, c.Keys);
    Lines expected{TrimRight(Question + c.Echo)};
    if (c.Message) expected.push_back(c.Message);
    EXPECT_EQ(PromptTail(static_cast<int>(expected.size())), expected);
    EXPECT_EQ(Keys.Bells, c.Bells);
  }
  // Escape answers without an echo: the question stands alone and the cursor has moved on to a
  // blank row.
  Run(DeleteCommand, "\x1b");
  EXPECT_EQ(PromptTail(1), (Lines{TrimRight(Question)}));
  EXPECT_EQ(CursorLine(), "");
}

TEST_F(DeleteTest, NumberRefusals) {
  AddTestPlayer("Ann", "Lee");
  AddTestPlayer("Bob", "Kay");
  ShowLists();
  struct Case {
    const char* Typed;
    bool Message;  // out of range, or only a beep
  };
  // With two players listed, 0, -1, 3 and 123456 are numbers outside 1 to 2 and get the message.
  // Eleven nines, letters, nothing and "1 2" are not taken as a number at all and only beep.
  for (const Case& c : {Case{"0", true}, Case{"-1", true}, Case{"3", true}, Case{"123456", true},
                        Case{"99999999999", false}, Case{"abc", false}, Case{"", false},
                        Case{"1 2", false}}) {
    SCOPED_TRACE(c.Typed);
    Keys.Bells = 0;
    // Return submits the text; the Escape then leaves the prompt that the refusal asks again.
    Run(DeletePlayer, std::string(c.Typed) + "\r\x1b");
    Lines expected{TrimRight(std::string("Player (number):  ") + c.Typed)};
    if (c.Message) expected.push_back("Player number out of range.");
    expected.push_back("Player (number):");
    // At most three rows are expected here, which is as many as PromptTail can show above the
    // cursor in the four-row window.
    EXPECT_EQ(PromptTail(static_cast<int>(expected.size())), expected);
    EXPECT_EQ(Keys.Bells, 1);
  }
  EXPECT_EQ(PlayerCount, 2);
  EXPECT_FALSE(PlayersChanged);
}

TEST_F(DeleteTest, PlayerDeletionKeepsTheGamesAndOtherWindows) {
  AddTestPlayer("Ann", "Lee");
  AddTestPlayer("Bob", "Kay");
  AddTestCourse("Oak", 71.5);
  AddTestGame("Ann", "Lee", "Oak", 5, 3, 1988, 85, 13.5, 2, 12);
  AddTestGame("Ann", "Lee", "Oak", 5, 4, 1988, 86, 14.5, 2, 13);
  AddTestGame("Bob", "Kay", "Oak", 5, 4, 1988, 90, 18.5);
  ShowLists();
  std::string games = AllGameLines(), gameRows = GameRows(), courseRow = RowSpan(3, 56, 22);
  Run(DeletePlayer, "2\ry");
  EXPECT_EQ(PromptTail(2), (Lines{"Player (number):  2", "Delete Ann Lee.  Is this correct (Y/N)?"}));
  EXPECT_EQ(PlayerCount, 1);
  EXPECT_TRUE(PlayersChanged);
  EXPECT_EQ(RowSpan(3, 2, 25), "  1. Bob Kay             ");
  EXPECT_EQ(RowSpan(4, 2, 25), " ........................");
  EXPECT_EQ(AllGameLines(), games);
  EXPECT_EQ(GameRows(), gameRows);
  EXPECT_EQ(RowSpan(3, 56, 22), courseRow);
  EXPECT_EQ(GameCount, 3);
  EXPECT_FALSE(GamesChanged);
  // So does deleting the course.
  Run(DeleteCourse, "1\ry");
  EXPECT_EQ(PromptTail(1), (Lines{"Delete Oak.  Is this correct (Y/N)?"}));
  EXPECT_EQ(CourseCount, 0);
  EXPECT_TRUE(CoursesChanged);
  EXPECT_EQ(AllGameLines(), games);
  EXPECT_FALSE(GamesChanged);
  // And a deleted game of a player with no later game leaves the other
  // games as they were (Bob Kay's, the second).
  Run(DeleteGame, "2\ry");
  EXPECT_EQ(GameCount, 2);
  EXPECT_TRUE(GamesChanged);
  const std::size_t second = games.find('|') + 1;
  EXPECT_EQ(AllGameLines(), games.substr(0, second) + games.substr(games.find('|', second) + 1));
}

// Ann Lee's games 1, 2 and 4 to 6 of the list, all worked out, among Bob
// Kay's and those of "ann Lee", another player (names differ in case).
// Deleting her second game (the list's 3rd) sets her later games back to
// not worked out, a stale handicap of a game with too few games included;
// everything else stays, and the game window shows it at once, whether the
// deleted game was on it or above it.
TEST_F(DeleteTest, DeletingAGameForgetsTheHandicapsOfItsPlayersLaterGames) {
  struct Game {
    const char* First;
    const char* Last;
    int Status, Handicap;
  };
  const Game games[] = {{"Ann", "Lee", 2, 10}, {"Bob", "Kay", 2, 20}, {"Ann", "Lee", 2, 11},
                        {"ann", "Lee", 2, 30}, {"Ann", "Lee", 2, 12}, {"Bob", "Kay", 2, 21},
                        {"Ann", "Lee", 1, 5},  {"Ann", "Lee", 3, 13}};
  for (int firstShown : {1, 4}) {
    SCOPED_TRACE(firstShown);
    InitState();
    std::vector<GameRec*> recs;
    for (int i = 0; i < 8; ++i)
      recs.push_back(AddTestGame(games[i].First, games[i].Last, "Oak", 5, 1 + i, 1988, 85, 13.5,
                                 games[i].Status, games[i].Handicap));
    ShowLists();
    GameWindow.FirstPos = static_cast<std::int16_t>(firstShown);
    GameWindow.Top = RecordAt(GameList, firstShown);
    DrawGameWindow(GameWindow);
    const std::string shownBefore = GameRows();
    Run(DeleteGame, "3\ry");
    ASSERT_EQ(GameCount, 7);
    EXPECT_TRUE(GamesChanged);
    int i = 0;
    for (GameRec* g = GameList.Next; g != &GameList; g = g->Next, ++i) {
      if (i == 2) ++i;  // the deleted one
      const bool later = i > 2 && games[i].First == std::string("Ann");
      EXPECT_EQ(g, recs[static_cast<std::size_t>(i)]);
      EXPECT_EQ(g->HcpStatus, later ? 0 : games[i].Status) << i + 1;
      EXPECT_EQ(g->Handicap, later ? 0 : games[i].Handicap) << i + 1;
    }
    // What the window shows is what a redraw of it shows, and it changed.
    const std::string shown = GameRows();
    DrawGameWindow(GameWindow);
    EXPECT_EQ(shown, GameRows());
    EXPECT_NE(shown, shownBefore);
    EXPECT_NE(shown.find(GameLineText(*recs[4])), std::string::npos);
  }
}

TEST_F(DeleteTest, DeletingTheOnlyPlayerEmptiesTheList) {
  AddTestPlayer("Ann", "Lee");
  ShowLists();
  Run(DeletePlayer, "1\ry");
  // Rows 3 to 8 in two columns are the twelve places of the player window, and all must show the
  // dotted filler.
  for (int row = 3; row <= 8; ++row) {
    EXPECT_EQ(RowSpan(row, 2, 25), " ........................");
    EXPECT_EQ(RowSpan(row, 29, 25), " ........................");
  }
  // No keys are queued: the empty list has to be refused before any key is read, or Run would
  // count a read past the end.
  Run(DeletePlayer, "");
  EXPECT_EQ(PromptTail(1), (Lines{"Player list is empty"}));
}

TEST_F(DeleteTest, ReEnterAsksTheNumberAgainAndCancelDeletesNothing) {
  AddTestCourse("Elm", 70);
  AddTestCourse("Oak", 71.5);
  ShowLists();
  // The scripts leave at each stage: at the number, at the confirmation, by c after a no, and by
  // Escape after a no. In the last one the x is no answer to the confirmation, which keeps waiting
  // for the n.
  for (const char* keys : {"\x1b", "1\r\x1b", "1\rnc", "1\rn\x1b", "1\rxn\x1b"}) {
    SCOPED_TRACE(keys);
    Run(DeleteCourse, keys);
    EXPECT_EQ(CourseCount, 2);
    EXPECT_FALSE(CoursesChanged);
  }
  // Course 1 (Elm) is declined with n, r returns to the number prompt, and 2 then y deletes Oak.
  // The first number must not linger, so Elm has to be the survivor.
  Run(DeleteCourse, "1\rnr2\ry");
  EXPECT_EQ(PromptTail(3), (Lines{"Cancel or re-enter (C/R)?", "Course (number):  2",
                                  "Delete Oak.  Is this correct (Y/N)?"}));
  ASSERT_EQ(CourseCount, 1);
  EXPECT_EQ(NameText(CourseList.Next->Name), "Elm");
}

TEST_F(DeleteTest, GameConfirmationDescribesTheGame) {
  AddTestPlayer("John", "Smith");
  AddTestGame("John", "Smith", "Pine Valley", 5, 3, 1988, 92, 19.6);
  ShowLists();
  // Answering n and then Escape keeps the game, while leaving the confirmation and the question
  // after it on screen to be read.
  Run(DeleteGame, "1\rn\x1b");
  EXPECT_EQ(PromptTail(3),
            (Lines{"Game (number):  1",
                   "Delete    5/ 3/1988  John Smith  Pine Valley.  Is this correct (Y/N)?",
                   "Cancel or re-enter (C/R)?"}));
}

TEST_F(DeleteTest, LongGameConfirmationIsCutTo80Characters) {
  AddTestGame("ABCDEFGHIJKL", "MNOPQRSTUVWX", "CourseNameXY", 12, 25, 1999, 92, 19.6);
  ShowLists();
  Run(DeleteGame, "1\r\x1b");
  // 82 characters cut to 80, wrapped at the window's 77 columns.
  std::string full = "Delete   12/25/1999  ABCDEFGHIJKL MNOPQRS  CourseNameXY.  Is this correct (Y/N)?";
  // The player's full name is cut to 20 characters, so MNOPQRSTUVWX shows as MNOPQRS. The 80
  // characters then fill one row of 77 and leave "N)?" for the next.
  EXPECT_EQ(PromptTail(2), (Lines{full.substr(0, 77), full.substr(77, 3)}));
  EXPECT_EQ(GameCount, 1);
}

TEST_F(DeleteTest, ControlBytesOfANameShowInTheConfirmationAsPictures) {
  // A loaded name may hold any byte; the question shows it, never acts on it.
  AddTestPlayer("A\a\bB", "C\n\rD");
  ShowLists();
  // Cleared after the lists are drawn, so a bell rung by the \a in the name would be seen below. A
  // line feed that was acted on would likewise split the single expected row.
  Keys.Bells = 0;
  Run(DeletePlayer, "1\r\x1b");
  EXPECT_EQ(PromptTail(1),
            (Lines{"Delete A\a\bB C\n\rD.  Is this correct (Y/N)?"}));
  EXPECT_EQ(Keys.Bells, 0);
  EXPECT_EQ(PlayerCount, 1);
}

TEST_F(DeleteTest, WindowFollowsTheDeletedRecord) {
  for (char c = 'A'; c < 'A' + 10; ++c) AddTestCourse(std::string(1, c), 70);
  ShowLists();
  // Show courses 3 to 8.
  CourseWindow.FirstPos = 3;
  // FirstPos and Top describe the same place, one as a number and one as a record, so they must be
  // set together before drawing.
  CourseWindow.Top = RecordAt(CourseList, 3);
  DrawCourseWindow(CourseWindow);
  Run(DeleteCourse, "3\ry");  // the first row: its successor moves up, same number
  EXPECT_EQ(RowSpan(3, 56, 6), "  3. D");
  EXPECT_EQ(RowSpan(8, 56, 6), "  8. I");
  // A goes from above the window. The six records shown stay the same, D to I, but are now
  // numbered 2 to 7.
  Run(DeleteCourse, "1\ry");  // above: every shown number one lower
  EXPECT_EQ(CourseWindow.FirstPos, 2);
  EXPECT_EQ(RowSpan(3, 56, 6), "  2. D");
  EXPECT_EQ(RowSpan(8, 56, 6), "  7. I");
  std::string shown;
  for (int row = 3; row <= 8; ++row) shown += RowSpan(row, 56, 22);
  // After the two deletions number 8 is J, just below the last shown number 7.
  Run(DeleteCourse, "8\ry");  // below: nothing moves
  std::string after;
  for (int row = 3; row <= 8; ++row) after += RowSpan(row, 56, 22);
  EXPECT_EQ(after, shown);
  EXPECT_EQ(CourseCount, 7);
  // Top must still point at a live record: D, which became the first row when C was deleted.
  EXPECT_EQ(NameText(CourseWindow.Top->Name), "D");
}
TEST_F(DeleteTest, ListScrollsWhileTheNumberIsTyped) {
  // Thirteen players are one more than the window's twelve places, so player 13 starts out of
  // view.
  for (char c = 'A'; c < 'A' + 13; ++c) AddTestPlayer("", std::string(1, c));
  ShowLists();
  // Scroll down to bring player 13 into view in the middle of the entry.
  Keys.Type("1");
  // The Down key falls between the digits 1 and 3. The list must scroll by one without ending the
  // entry or losing the 1 already typed.
  Keys.Extended(ScanDown);
  Keys.Type("3\r");
  Keys.Type("y");
  DeletePlayer();
  EXPECT_EQ(Keys.ReadsPastEnd, 0);
  // The two blanks before M come from the empty first name, which is still followed by its
  // separating blank.
  EXPECT_EQ(PromptTail(2), (Lines{"Player (number):  13", "Delete  M.  Is this correct (Y/N)?"}));
  EXPECT_EQ(PlayerCount, 12);
  // Scrolling made player 2 the first one shown and the deletion does not pull the window back, so
  // the twelfth place is left empty.
  EXPECT_EQ(PlayerWindow.FirstPos, 2);
  EXPECT_EQ(RowSpan(8, 29, 25), " ........................");  // where player 13 stood
}
}  // namespace
