// The New player and New course dialogues, driven through queued keys.
#include <gtest/gtest.h>

#include "entry/add_game.h"
#include "entry/add_record.h"
#include "entry/entry_fixture.h"
#include "exchange/name_text.h"
#include "shell/terminal/key_decoder.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"

namespace {
using Lines = std::vector<std::string>;

// The two fixtures add nothing to EntryTest and only keep the player and course tests apart by
// name. A test queues its whole conversation first, then calls the dialogue, which runs to its end
// on those keys. Only then does it look at the prompt rows, the lists, the changed flags and the
// bells. A key string must therefore hold everything the dialogue will ask for, down to the last
// answer.
struct AddPlayerTest : EntryTest {};
struct AddCourseTest : EntryTest {};

// Queues the keys the terminal's decoder makes of text typed on a UTF-8
// terminal, one character at a time.
void TypeOnUtf8Terminal(QueuedKeys& keys, std::u32string_view text) {
  // Each character gets a fresh decoder, so nothing half-decoded carries over from the one before.
  for (char32_t ch : text) {
    KeyDecoder decoder;
    keys.Keys.push_back(DecodeInput(decoder, {InputKind::Character, static_cast<int>(ch)}, true).Key);
  }
}

// A name as an import stores it.
std::string Imported(const std::string& utf8) {
  // EXPECT, not ASSERT: the ASSERT macros return without a value and so don't compile in a
  // function that returns a string.
  std::string bytes, fault;
  EXPECT_TRUE(Utf8ToCp437(utf8, bytes, fault)) << fault;
  return bytes;
}

// n counts from 1, as the window numbers its rows. The record is used unchecked, so the list must
// hold at least n players.
std::string PlayerAt(int n) {
  PlayerRec* rec = RecordAt(PlayerList, n);
  return PlayerFullName(rec->FirstName, rec->LastName);
}

TEST_F(AddPlayerTest, ConfirmedPlayerIsLinkedCountedAndShown) {
  ShowLists();
  Keys.Type("Ann\rLee\ry");
  AddPlayer();
  EXPECT_EQ(PromptTail(3), (Lines{"Player's first name:  Ann", "Player's last name:  Lee",
                                  "Ann Lee.  Is this correct (Y/N)?"}));
  EXPECT_EQ(PlayerCount, 1);
  EXPECT_TRUE(PlayersChanged);
  EXPECT_EQ(PlayerAt(1), "Ann Lee");
  // Row 3, 25 cells from column 2: the number right-aligned in three cells, a dot, a blank, then
  // the name padded with blanks to the full width.
  EXPECT_EQ(RowSpan(3, 2, 25), "  1. Ann Lee             ");
  EXPECT_EQ(Keys.Bells, 0);
  EXPECT_EQ(Keys.ReadsPastEnd, 0);
}

TEST_F(AddPlayerTest, DuplicateIsRefusedWithItsMessage) {
  AddTestPlayer("Ann", "Lee");
  ShowLists();
  Keys.Type("Ann\rLee\ry");
  AddPlayer();
  // The refusal comes only after the Y, so the question stands above it. The flag checked below
  // stays false because AddTestPlayer doesn't set it.
  EXPECT_EQ(PromptTail(2), (Lines{"Ann Lee.  Is this correct (Y/N)?",
                                  "Ann Lee is already in the player list"}));
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(PlayerCount, 1);
  EXPECT_FALSE(PlayersChanged);
  EXPECT_EQ(Keys.ReadsPastEnd, 0);
}

TEST_F(AddPlayerTest, LetterCaseMakesADifferentPlayer) {
  AddTestPlayer("Ann", "Lee");
  ShowLists();
  Keys.Type("ann\rLee\ry");
  AddPlayer();
  EXPECT_EQ(PlayerCount, 2);
  EXPECT_TRUE(PlayersChanged);
  EXPECT_EQ(Keys.Bells, 0);
}

TEST_F(AddPlayerTest, EmptyFirstNameLeavesALeadingBlank) {
  AddTestPlayer("", "Lee");
  ShowLists();
  Keys.Type("\rLee\ry");
  AddPlayer();
  // The full name is first name, blank, last name, so an empty first name leaves " Lee" in both
  // texts.
  EXPECT_EQ(PromptTail(2),
            (Lines{" Lee.  Is this correct (Y/N)?", " Lee is already in the player list"}));
}

TEST_F(AddPlayerTest, BothNamesEmptyEndsWithoutAWord) {
  ShowLists();
  // Blanks alone count as an empty name. The last name is still asked for, and only when that is
  // empty too does the dialogue end, without the question.
  Keys.Type("  \r\r");
  AddPlayer();
  EXPECT_EQ(PromptTail(1), (Lines{"Player's last name:"}));
  EXPECT_EQ(CursorLine(), "");
  EXPECT_EQ(Keys.ReadsPastEnd, 0);
  EXPECT_EQ(Keys.Bells, 0);
  EXPECT_EQ(PlayerCount, 0);
}

TEST_F(AddPlayerTest, EscapeOrCancelChangesNothing) {
  // Escape at each prompt in turn, then N followed by C or Escape, and last an x that is no answer
  // to the question. The state is not reset between rounds, so a player left behind by one would
  // fail the next as well.
  for (const char* keys : {"\x1b", "Ann\r\x1b", "Ann\rLee\r\x1b", "Ann\rLee\rnc", "Ann\rLee\rn\x1b",
                           "Ann\rLee\rxn\x1b"}) {
    SCOPED_TRACE(keys);
    Keys.Type(keys);
    AddPlayer();
    EXPECT_EQ(Keys.ReadsPastEnd, 0);
    EXPECT_EQ(PlayerCount, 0);
    EXPECT_FALSE(PlayersChanged);
  }
}

TEST_F(AddPlayerTest, ReEnterStartsAgainAtTheFirstName) {
  ShowLists();
  Keys.Type("Ann\rLee\rnrBob\rKay\ry");
  AddPlayer();
  EXPECT_EQ(PromptTail(3), (Lines{"Player's first name:  Bob", "Player's last name:  Kay",
                                  "Bob Kay.  Is this correct (Y/N)?"}));
  EXPECT_EQ(PlayerCount, 1);
  EXPECT_EQ(PlayerAt(1), "Bob Kay");
}

// Letters beyond ASCII typed at the name prompts are stored byte for byte
// as an import stores the same names, and shown the same; a character code
// page 437 lacks is refused with the bell. A number prompt still ignores
// such letters.
TEST_F(AddPlayerTest, LettersTypedBeyondAsciiAreStoredAsAnImportStoresThem) {
  ShowLists();
  // Both players are queued at once: the first call stops after its Y and leaves the second
  // player's keys for the next call.
  TypeOnUtf8Terminal(Keys, U"Jos\u00E9\rM\u00FCller\ry\u00C5sa\r\u00D8deg\u00E5rd\ry");
  AddPlayer();
  EXPECT_EQ(Keys.Bells, 0);
  AddPlayer();
  EXPECT_EQ(Keys.Bells, 1);  // the Ø
  ASSERT_EQ(PlayerCount, 2);
  // The list is a ring through its head: Next is the first player and Prev the last. Last names
  // decide the order here, so "degård", typed second and without its Ø, comes before "Müller".
  EXPECT_EQ(NameText(PlayerList.Next->FirstName), Imported("\u00C5sa"));
  EXPECT_EQ(NameText(PlayerList.Next->LastName), Imported("deg\u00E5rd"));
  EXPECT_EQ(NameText(PlayerList.Prev->FirstName), Imported("Jos\u00E9"));
  EXPECT_EQ(NameText(PlayerList.Prev->LastName), Imported("M\u00FCller"));
  EXPECT_EQ(RowSpan(3, 2, 25), "  1. \x8Fsa deg\x86rd          ");
  EXPECT_EQ(RowSpan(4, 2, 25), "  2. Jos\x82 M\x81ller         ");

  // The é inside 7é1.5 is dropped without a bell, which leaves 71.5 and the bell count at 1.
  TypeOnUtf8Terminal(Keys, U"B\u00E5lsta\r7\u00E91.5\ry");
  AddCourse();
  ASSERT_EQ(CourseCount, 1);
  EXPECT_EQ(NameText(CourseList.Next->Name), Imported("B\u00E5lsta"));
  EXPECT_EQ(Real48ToDouble(CourseList.Next->Rating), 71.5);
  EXPECT_EQ(PromptTail(1), (Lines{"Course is B\x86lsta with rating  71.5.  Is this correct (Y/N)?"}));
  EXPECT_EQ(Keys.Bells, 1);
}

TEST_F(AddPlayerTest, WindowFollowsTheNewPosition) {
  // Thirteen players, twelve in view: one sorting after them all stays out
  // of sight, one sorting first shows on the first row and renumbers the rest.
  for (char c = 'B'; c < 'B' + 13; ++c) AddTestPlayer("", std::string(1, c));
  ShowLists();
  std::string before = Row(3) + Row(8);
  Keys.Type("\rZed\ry");
  AddPlayer();
  EXPECT_EQ(Row(3) + Row(8), before);
  Keys.Type("\rAl\ry");
  AddPlayer();
  EXPECT_EQ(RowSpan(3, 2, 25), "  1.  Al                 ");
  // With Al in front of B to N, the twelfth player is L, in the last row of the window's second
  // column. M, N and Zed are out of view.
  EXPECT_EQ(RowSpan(8, 29, 25), " 12.  L                  ");
  EXPECT_EQ(PlayerCount, 15);
}

TEST_F(AddCourseTest, AcceptedRatingsShownRoundedStoredAsTyped) {
  struct Case {
    const char* Typed;
    const char* Shown;
    double Stored;
  };
  // The stored ratings compare exactly because each is a short binary fraction or a whole number.
  // 71.25 shows as 71.3 but must come back as 71.25, so the rounding touches the display only.
  const Case cases[] = {{"71.5", " 71.5", 71.5}, {"7.15E1", " 71.5", 71.5},
                        {"+70", " 70.0", 70},    {"-3", " -3.0", -3},
                        {"0", "  0.0", 0},       {"71.25", " 71.3", 71.25},
                        {"100", "100.0", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Without a fresh state the second round's Oak would be refused as a duplicate.
    InitState();
    Keys.Bells = 0;
    Keys.Type(std::string("Oak\r") + c.Typed + "\ry");
    AddCourse();
    EXPECT_EQ(PromptTail(3),
              (Lines{"Name of course:  Oak", std::string("Course rating:  ") + c.Typed,
                     std::string("Course is Oak with rating ") + c.Shown +
                         ".  Is this correct (Y/N)?"}));
    ASSERT_EQ(CourseCount, 1);
    EXPECT_EQ(Real48ToDouble(CourseList.Next->Rating), c.Stored);
    EXPECT_TRUE(CoursesChanged);
    EXPECT_EQ(Keys.Bells, 0);
  }
}

TEST_F(AddCourseTest, RefusedRatingBeepsAndAsksAgainKeepingTheName) {
  // No digit after the point, none before it, a comma, nothing at all, trailing text, and a number
  // beyond the largest Real48, about 1.7E38.
  for (const char* typed : {"71.", ".5", "71,5", "", "71.5x", "2E38"}) {
    SCOPED_TRACE(typed);
    InitState();
    Keys.Bells = 0;
    // The Escape answers the second rating prompt, the one that follows the refusal.
    Keys.Type(std::string("Oak\r") + typed + "\r\x1b");
    AddCourse();
    EXPECT_EQ(PromptTail(3), (Lines{"Name of course:  Oak",
                                    TrimRight(std::string("Course rating:  ") + typed),
                                    "Course rating:"}));
    EXPECT_EQ(Keys.Bells, 1);
    EXPECT_EQ(CourseCount, 0);
  }
  // After the refusal a good rating still goes with the name typed first.
  Keys.Type("Oak\r71.\r72\ry");
  AddCourse();
  ASSERT_EQ(CourseCount, 1);
  EXPECT_EQ(NameText(CourseList.Next->Name), "Oak");
  EXPECT_EQ(Real48ToDouble(CourseList.Next->Rating), 72);
}

TEST_F(AddCourseTest, EmptyNameEndsBeforeTheRating) {
  Keys.Type("\r");
  AddCourse();
  EXPECT_EQ(PromptTail(1), (Lines{"Name of course:"}));
  EXPECT_EQ(CursorLine(), "");
  EXPECT_EQ(Keys.ReadsPastEnd, 0);
  EXPECT_EQ(CourseCount, 0);
}

TEST_F(AddCourseTest, DuplicateIsRefusedAndReEnterAsksTheNameAgain) {
  AddTestCourse("Oak", 70);
  ShowLists();
  // The first pass is dropped with N and R before any duplicate test. The second, confirmed with
  // Y, is refused.
  Keys.Type("Oak\r71\rnrOak\r70\ry");
  AddCourse();
  EXPECT_EQ(PromptTail(3), (Lines{"Course rating:  70",
                                  "Course is Oak with rating  70.0.  Is this correct (Y/N)?",
                                  "Oak is already in the course list"}));
  EXPECT_EQ(Keys.Bells, 1);
  EXPECT_EQ(CourseCount, 1);
  EXPECT_FALSE(CoursesChanged);
  // Only the exact name is a duplicate.
  Keys.Type("oak\r71\ry");
  AddCourse();
  EXPECT_EQ(CourseCount, 2);
  // Capitals sort before small letters, so "oak" lands below "Oak".
  EXPECT_EQ(RowSpan(4, 56, 22), "  2. oak          71.0");
}

TEST_F(AddCourseTest, EscapeAtTheRatingOrTheQuestionChangesNothing) {
  for (const char* keys : {"Oak\r\x1b", "Oak\r71\r\x1b", "Oak\r71\rnc"}) {
    SCOPED_TRACE(keys);
    Keys.Type(keys);
    AddCourse();
    EXPECT_EQ(Keys.ReadsPastEnd, 0);
    EXPECT_EQ(CourseCount, 0);
    EXPECT_FALSE(CoursesChanged);
  }
}

// The memory test comes before any prompt; a full 16-bit count fails it.
TEST_F(EntryTest, FullListRefusesBeforeAnyPrompt) {
  struct Case {
    void (*Dialogue)();
    std::int16_t* Count;
    const char* Message;
  };
  // The messages are compared letter for letter and are not worded alike, so a change to a
  // dialogue's text must be made here too.
  const Case cases[] = {
      {AddPlayer, &PlayerCount, "Unable to add player -- insufficienct memory"},
      {AddCourse, &CourseCount, "Unable to add course -- insufficient memory"},
      {AddGame, &GameCount, "Unable to add game -- insufficienct memory"},
  };
  AddTestPlayer("Ann", "Lee");
  AddTestCourse("Oak", 70);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    // Only the count is faked and the list keeps its few records, so the true count has to be back
    // before the next dialogue runs.
    std::int16_t saved = *c.Count;
    *c.Count = MaxRecords;
    Keys.Bells = 0;
    Keys.Type("x");  // a key no dialogue may read
    c.Dialogue();
    EXPECT_EQ(PromptTail(1), (Lines{c.Message}));
    EXPECT_EQ(CursorLine(), "");
    EXPECT_EQ(Keys.Bells, 1);
    // The x is still queued, which proves that nothing was read. It is cleared next, or the
    // following call would read it before the Escape.
    EXPECT_EQ(Keys.Keys.size(), 1u);
    Keys.Keys.clear();
    *c.Count = static_cast<std::int16_t>(MaxRecords - 1);
    Keys.Type("\x1b");
    c.Dialogue();  // one below the limit asks its first question
    EXPECT_TRUE(Keys.Empty());
    *c.Count = saved;
  }
  EXPECT_FALSE(PlayersChanged || CoursesChanged || GamesChanged);
}
}  // namespace
