// The orders, the insert scan with its positions and duplicate test, and the
// game predicates.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/state.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"
#include "support/fixture.h"

namespace {
// Runs the list inserts on small hand-written sets of records and checks both the reported
// position and the resulting links. The lists are rings closed by a sentinel, so the helpers below
// walk from PlayerList until they meet it again, once along Next and once along Prev. The later
// tests turn to the comparison under the ordering, first with chosen pairs and then with random
// names against a second implementation, and to the predicates that match a game with a player or
// a date.
struct NameInsert {
  const char* First;
  const char* Last;
  bool Inserted;
  // One-based place in the list right after the insert. It is compared only when Inserted is true,
  // so the 2 in the refused row of the table is not checked.
  int Pos;
};

struct PlayerCase {
  const char* Title;
  std::vector<NameInsert> Inserts;
  std::vector<std::string> Order;  // "First Last" along Next
};

std::vector<std::string> PlayerOrder() {
  // An empty list gives an empty vector, because the sentinel's Next is then the sentinel itself
  // and the loop body does not run.
  std::vector<std::string> order;
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
    order.push_back(PlayerFullName(p->FirstName, p->LastName));
  return order;
}

// Walks backwards but puts each name at the front, so the result reads in forward order and can be
// compared with the same expected vector as PlayerOrder.
std::vector<std::string> ReverseOrder() {
  std::vector<std::string> order;
  for (PlayerRec* p = PlayerList.Prev; p != &PlayerList; p = p->Prev)
    order.insert(order.begin(), PlayerFullName(p->FirstName, p->LastName));
  return order;
}

class ListsTest : public ConsoleTest {};

// A new record goes behind those whose names are equal when case is ignored, and is refused only
// if the record just before that place is identical byte for byte. With Ann Lee, ann Lee in the
// list, another Ann Lee meets ann Lee as its neighbour and is accepted at position 3.
TEST_F(ListsTest, PlayerInsertsReportPositionsAndRefuseOnlyTheNeighbour) {
  const PlayerCase cases[] = {
      {"empty list", {{"Ann", "Lee", true, 1}}, {"Ann Lee"}},
      {"after every other", {{"Ann", "Lee", true, 1}, {"Bob", "Moss", true, 2}}, {"Ann Lee", "Bob Moss"}},
      {"before every other", {{"Bob", "Moss", true, 1}, {"Ann", "Lee", true, 1}}, {"Ann Lee", "Bob Moss"}},
      {"last names differing in case only keep insertion order",
       {{"Zed", "SMITH", true, 1}, {"Al", "Smith", true, 2}},
       {"Zed SMITH", "Al Smith"}},
      {"exact duplicate refused",
       {{"Ann", "Lee", true, 1}, {"Ann", "Lee", false, 2}},
       {"Ann Lee"}},
      {"duplicate hidden behind a case variant",
       {{"Ann", "Lee", true, 1}, {"ann", "Lee", true, 2}, {"Ann", "Lee", true, 3}},
       {"Ann Lee", "ann Lee", "Ann Lee"}},
      {"empty first name sorts first",
       {{"Ann", "Lee", true, 1}, {"", "Lee", true, 1}},
       {" Lee", "Ann Lee"}},
      {"a blank sorts before letters",
       {{"Al", "McGee", true, 1}, {"Al", "Mc Gee", true, 1}},
       {"Al Mc Gee", "Al McGee"}},
      {"first names ignore case when ordering",
       {{"bob", "Lee", true, 1}, {"Al", "Lee", true, 1}, {"Cy", "Lee", true, 3}},
       {"Al Lee", "bob Lee", "Cy Lee"}},
  };
  for (const PlayerCase& c : cases) {
    SCOPED_TRACE(c.Title);
    // Each row expects to start from an empty list, since its positions count from 1.
    InitState();
    int linked = 0;
    for (const NameInsert& insert : c.Inserts) {
      auto* rec = new PlayerRec;
      rec->FirstName = MakeName(insert.First);
      rec->LastName = MakeName(insert.Last);
      bool inserted = false;
      std::int16_t pos = 0;
      InsertPlayer(rec, inserted, pos);
      EXPECT_EQ(inserted, insert.Inserted) << insert.First << " " << insert.Last;
      if (inserted) {
        EXPECT_EQ(pos, insert.Pos) << insert.First << " " << insert.Last;
        // The test raises the count itself after an accepted insert.
        ++PlayerCount;
        ++linked;
      } else {
        // A refused record was not linked into the ring, so it still belongs to the test.
        delete rec;
      }
    }
    EXPECT_EQ(PlayerOrder(), c.Order);
    EXPECT_EQ(ReverseOrder(), c.Order);  // Prev links agree with Next
  }
}

TEST_F(ListsTest, InsertIntoEmptyListLinksBothWaysToTheSentinel) {
  PlayerRec* rec = AddTestPlayer("Ann", "Lee");
  EXPECT_EQ(PlayerList.Next, rec);
  EXPECT_EQ(PlayerList.Prev, rec);
  EXPECT_EQ(rec->Next, &PlayerList);
  EXPECT_EQ(rec->Prev, &PlayerList);
  // Position 0 is the sentinel; the records start at 1.
  EXPECT_EQ(RecordAt(PlayerList, 0), &PlayerList);
  EXPECT_EQ(RecordAt(PlayerList, 1), rec);
}

TEST_F(ListsTest, CoursesDifferingInCaseAreBothKeptInInsertionOrder) {
  CourseRec* oak = AddTestCourse("Oak", 70);
  CourseRec* lower = AddTestCourse("oak", 71);
  ASSERT_NE(oak, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(CourseList.Next, oak);
  EXPECT_EQ(oak->Next, lower);
  // The scan passes Oak and oak, which both fold to the same name, and stops behind oak. The list
  // stays as it was and the helper returns null.
  EXPECT_EQ(AddTestCourse("oak", 72), nullptr);  // the neighbour is identical
  EXPECT_EQ(CourseCount, 2);
}

TEST_F(ListsTest, GamesOrderByDateThenCourseThenPlayerAndKeepEqualOnesInOrder) {
  GameRec* a = AddTestGame("Al", "Lee", "Pine", 5, 3, 1988, 90, 18);
  GameRec* b = AddTestGame("Al", "Lee", "Pine", 5, 3, 1988, 85, 13);  // equal keys
  // Ignoring case puts oak before Pine. By raw bytes it would come after, as P is 0x50 and o is
  // 0x6F.
  GameRec* c = AddTestGame("Al", "Lee", "oak", 5, 3, 1988, 80, 8);    // course folds case
  GameRec* d = AddTestGame("Al", "Adams", "Pine", 5, 3, 1988, 80, 8);
  GameRec* e = AddTestGame("Zed", "Lee", "Pine", 5, 2, 1988, 80, 8);  // earlier day
  GameRec* f = AddTestGame("Zed", "Lee", "Pine", 12, 31, 1987, 80, 8);
  GameRec* g = AddTestGame("Zed", "Lee", "Pine", 1, 1, -3, 80, 8);  // negative year
  std::vector<GameRec*> expected = {g, f, e, c, d, a, b};
  std::vector<GameRec*> actual;
  for (GameRec* game = GameList.Next; game != &GameList; game = game->Next) actual.push_back(game);
  EXPECT_EQ(actual, expected);
  std::int16_t pos = 0;
  auto* h = new GameRec(*a);
  InsertGame(h, pos);
  // Seven games are linked and the copy of a has the same keys as a and b, the last two, so it
  // lands eighth. Unlike players and courses, games have no duplicate refusal.
  EXPECT_EQ(pos, 8);  // after the equal ones
}

TEST_F(ListsTest, NameBeforeFoldsPlainLettersOnly) {
  struct Case {
    const char* A;
    const char* B;
    bool Before;
  } cases[] = {
      {"", "A", true},        {"A", "", false},     {"abc", "ABD", true}, {"ABC", "abc", false},
      {"abc", "ABC", false},  {"Mc Gee", "McGee", true}, {"Lee", "Leeds", true},
      {"\xe9t\xe9", "ZZZ", false},  // bytes beyond plain letters are not folded
      {"z", "\xc0", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameBefore(MakeName(c.A), MakeName(c.B)), c.Before) << c.A << " / " << c.B;
}

// The comparison and the identity against the rule written out afresh, on
// names of every length (and length bytes above 12) made of the bytes
// around the letters, blanks, zeros and bytes above 127.
TEST_F(ListsTest, NameBeforeAndIdentityAgreeWithTheByteRule) {
  // Folding goes to upper case, which matters for the bytes between Z and a: a becomes 0x41 and
  // sorts before [ at 0x5B, while folding to lower case would put it after.
  auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
  auto before = [&](const Name12& a, const Name12& b) {
    std::string_view x = NameText(a), y = NameText(b);
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
      // The casts keep bytes above 127 positive; as signed chars they would sort before the
      // letters.
      int p = upper(static_cast<unsigned char>(x[i])), q = upper(static_cast<unsigned char>(y[i]));
      if (p != q) return p < q;
    }
    return x.size() < y.size();
  };
  const unsigned char bytes[] = {0, ' ', '@', 'A', 'M', 'Z', '[', '`', 'a', 'm', 'z', '{', 0x7F,
                                 0x80, 0xC1, 0xE1, 0xFA, 0xFF};
  // The fixed seed repeats the same names on each run, so the index printed on failure finds the
  // same pair again.
  std::mt19937 rng(12);
  auto name = [&] {
    Name12 n;
    for (char& c : n.Ch) c = static_cast<char>(bytes[rng() % std::size(bytes)]);
    // About one name in eight gets a length byte from 13 to 255, the others 0 to 12. Characters
    // past the length stay filled with junk, which must not affect either result.
    n.Len = static_cast<std::uint8_t>(rng() % 8 == 0 ? 13 + rng() % 243 : rng() % 13);
    return n;
  };
  for (int i = 0; i < 100000; ++i) {
    // Two independent names are rarely equal, so about a quarter of the pairs start as copies to
    // exercise equality and, after the flip below, names differing in one byte.
    Name12 a = name(), b = rng() % 4 ? name() : a;
    if (rng() % 3 == 0) b.Ch[rng() % NameCapacity] ^= 0x20;  // the other case, or junk
    ASSERT_EQ(NameBefore(a, b), before(a, b)) << i;
    ASSERT_EQ(NamesIdentical(a, b), NameText(a) == NameText(b)) << i;
  }
}

TEST_F(ListsTest, GamePredicates) {
  PlayerRec player;
  player.FirstName = MakeName("Ann");
  player.LastName = MakeName("Lee");
  GameRec game;
  game.FirstName = MakeName("Ann");
  game.LastName = MakeName("Lee");
  game.Month = 5;
  game.Day = 3;
  game.Year = 1988;
  EXPECT_TRUE(GameOfPlayer(player, game));
  // Matching a game to its player is exact, although the list order ignores case.
  game.FirstName = MakeName("ann");
  EXPECT_FALSE(GameOfPlayer(player, game));

  // The game's date is tested against the given one, with the same day counting as true. Year
  // decides first, then month, then day: 12/31/1987 gives true despite its larger month and day,
  // and 6/1/1988 gives false despite its smaller day.
  struct Case {
    DateRec Date;
    bool OnOrAfter;
  } cases[] = {
      {{5, 3, 1988}, true},  {{5, 4, 1988}, false}, {{5, 2, 1988}, true},  {{6, 1, 1988}, false},
      {{4, 30, 1988}, true}, {{1, 1, 1989}, false}, {{12, 31, 1987}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameOnOrAfter(game, c.Date), c.OnOrAfter)
        << c.Date.Month << "/" << c.Date.Day << "/" << c.Date.Year;
}
}  // namespace
