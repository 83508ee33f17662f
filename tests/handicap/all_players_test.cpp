// Every player's update at once gives, game by game, what updating each
// player in PlayerList order gives.
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "handicap/handicap_rule.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"
#include "support/fixture.h"

namespace {
struct AllPlayersTest : ConsoleTest {};

using GameState = std::tuple<int, int>;  // HcpStatus, Handicap

// Players and games drawn from a few names that differ only in letter case,
// some games of no listed player (a deleted one), players without games, and
// every status. Every third seed starts with Ann Lee, ann Lee and Ann Lee
// again, which the duplicate test lets in twice.
void BuildLists(unsigned seed) {
  InitState();
  std::mt19937 rng(seed);
  auto pick = [&](auto& pool) { return pool[rng() % std::size(pool)]; };
  const char* firsts[] = {"Ann", "ann", "Bob"};
  const char* lasts[] = {"Lee", "LEE"};
  const char* courses[] = {"Oak", "oak", "Elm"};
  if (seed % 3 == 0) {
    AddTestPlayer("Ann", "Lee");
    AddTestPlayer("ann", "Lee");
    AddTestPlayer("Ann", "Lee");
  }
  int players = static_cast<int>(rng() % 8);
  for (int i = 0; i < players; ++i) AddTestPlayer(pick(firsts), pick(lasts));
  // Games before a year drawn for the list are mostly computed, later ones
  // often not, so that first uncomputed games come both early and after
  // long computed histories.
  int games = static_cast<int>(rng() % 400);
  int computedUntil = static_cast<int>(1990 + rng() % 7);
  const char* gone[] = {"Cy", "Dee"};
  for (int i = 0; i < games; ++i) {
    bool deleted = rng() % 10 == 0;
    int year = static_cast<int>(1990 + rng() % 6);
    int status = year < computedUntil ? (rng() % 50 == 0 ? 0 : static_cast<int>(1 + rng() % 3))
                                      : (rng() % 3 == 0 ? 0 : static_cast<int>(rng() % 4));
    AddTestGame(deleted ? pick(gone) : pick(firsts), pick(lasts), pick(courses),
                static_cast<int>(rng() % 12 + 1), static_cast<int>(rng() % 28 + 1), year, 80,
                static_cast<int>(rng() % 41) * 0.5 - 5.0, status, static_cast<int>(rng() % 30));
  }
}

std::vector<GameState> Snapshot() {
  std::vector<GameState> out;
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) out.emplace_back(g->HcpStatus, g->Handicap);
  return out;
}

TEST_F(AllPlayersTest, SameAsEachPlayerInTurn) {
  int changedRuns = 0, duplicateRuns = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    BuildLists(seed);
    std::vector<GameState> before = Snapshot();
    UpdateAllHandicaps(HandicapWindow);
    std::vector<GameState> together = Snapshot();
    bool togetherChanged = GamesChanged;

    BuildLists(seed);
    ASSERT_EQ(Snapshot(), before);
    for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
      UpdatePlayerHandicaps(HandicapWindow, *p);
    ASSERT_EQ(together, Snapshot());
    ASSERT_EQ(togetherChanged, GamesChanged);

    if (together != before) ++changedRuns;
    if (seed % 3 == 0 && PlayerCount >= 3) ++duplicateRuns;
  }
  EXPECT_GT(changedRuns, 150);  // the lists do exercise the update
  EXPECT_GT(duplicateRuns, 50);
}

// Long names whose length bytes in the records say 12, 13 or 200: all of
// them mean the same twelve characters, as GameOfPlayer reads them.
Name12 LongName(const char* text, std::uint8_t length) {
  Name12 name = MakeName(text);
  name.Len = length;
  return name;
}

void BuildLongNameLists(unsigned seed) {
  InitState();
  std::mt19937 rng(seed);
  const std::uint8_t lengths[] = {12, 13, 200};
  const char* firsts[] = {"Maximiliaans", "Maximiliaanz", "Ann"};
  const char* lasts[] = {"Fotheringham", "FOTHERINGHAM"};
  auto pickName = [&](const char* const* texts, std::size_t count) {
    const char* text = texts[rng() % count];
    return LongName(text, std::string_view(text).size() == 12 ? lengths[rng() % 3]
                                                                : static_cast<std::uint8_t>(3));
  };
  int players = 1 + static_cast<int>(rng() % 5);
  for (int i = 0; i < players; ++i) {
    auto* player = new PlayerRec;
    player->FirstName = pickName(firsts, 3);
    player->LastName = pickName(lasts, 2);
    bool inserted = false;
    std::int16_t pos = 0;
    InsertPlayer(player, inserted, pos);
    if (inserted) ++PlayerCount;
    else delete player;
  }
  int games = static_cast<int>(rng() % 120);
  for (int i = 0; i < games; ++i) {
    GameRec* game = AddTestGame("", "", "Oak", static_cast<int>(rng() % 12 + 1),
                                static_cast<int>(rng() % 28 + 1), 1990 + static_cast<int>(rng() % 5),
                                80, static_cast<int>(rng() % 41) * 0.5 - 5.0,
                                rng() % 4 == 0 ? static_cast<int>(rng() % 4) : 0);
    game->FirstName = pickName(firsts, 3);
    game->LastName = pickName(lasts, 2);
  }
}

// The update readied (ReadyUpdateOfAll) while other players were listed,
// as happens when the lists change after the question was put: the results
// are those of each player in turn for the players listed at the update.
TEST_F(AllPlayersTest, ReadiedForOtherPlayersChangesNothing) {
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    BuildLists(seed);
    for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
      UpdatePlayerHandicaps(HandicapWindow, *p);
    std::vector<GameState> inTurn = Snapshot();

    BuildLists(seed + 1000);  // other players, more or fewer of them
    ReadyUpdateOfAll();
    BuildLists(seed);
    UpdateAllHandicaps(HandicapWindow);
    ASSERT_EQ(inTurn, Snapshot());
  }
}

// A game deleted and another added in its place after the update was
// readied, in the same memory: the update sees the lists as they are then.
TEST_F(AllPlayersTest, ListChangedAfterReadyingIsMatchedAgain) {
  auto build = [] {
    InitState();
    AddTestPlayer("Ann", "Lee");
    AddTestPlayer("Bob", "Ray");
    for (int i = 0; i < 8; ++i) {
      AddTestGame("Ann", "Lee", "Oak", 1, 1, 1990 + i, 80, 4.0 + i);
      AddTestGame("Bob", "Ray", "Oak", 1, 2, 1990 + i, 80, 20.0 + i);
    }
  };
  // Ann's game of 1993 gives way to one of Bob's, which may take its memory
  // (the heap reuses it at once outside AddressSanitizer).
  auto change = [] {
    GameRec* ann = GameList.Next;
    while (ann->Year != 1993) ann = ann->Next;
    Unlink(ann);
    delete ann;
    --GameCount;
    AddTestGame("Bob", "Ray", "Oak", 1, 1, 1993, 80, 30.0);
  };
  build();
  change();
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
    UpdatePlayerHandicaps(HandicapWindow, *p);
  std::vector<GameState> inTurn = Snapshot();

  build();
  ReadyUpdateOfAll();
  change();
  UpdateAllHandicaps(HandicapWindow);
  EXPECT_EQ(Snapshot(), inTurn);
}

// Readying writes nothing and leaves GamesChanged alone. One player's
// update may come after it (the answer was a number, and the next question
// was answered ahead): the update of all players that follows gives what
// it gives unreadied.
TEST_F(AllPlayersTest, ReadyingWritesNothing) {
  int changedByFirst = 0;
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    BuildLists(seed);
    const std::vector<GameState> built = Snapshot();
    ReadyUpdateOfAll();
    ASSERT_EQ(built, Snapshot());
    ASSERT_FALSE(GamesChanged);
    UpdatePlayerByNumber(HandicapWindow, 1);
    changedByFirst += Snapshot() != built;
    UpdateAllHandicaps(HandicapWindow);
    const std::vector<GameState> readied = Snapshot();

    BuildLists(seed);
    UpdatePlayerByNumber(HandicapWindow, 1);
    UpdateAllHandicaps(HandicapWindow);
    ASSERT_EQ(readied, Snapshot());
  }
  EXPECT_GT(changedByFirst, 20);  // the first player's update does change games
}

// Every player's games as one player's update gives them, from the same
// lists, equal what the update of all players gives them; names read with a
// length byte above 12 included.
TEST_F(AllPlayersTest, UpdateOfEachPlayerAgreesWithUpdateOfAll) {
  int playersWithHandicaps = 0, longLengthPlayers = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    BuildLongNameLists(seed);
    UpdateAllHandicaps(HandicapWindow);
    std::vector<GameState> together = Snapshot();
    for (int number = 1; number <= PlayerCount; ++number) {
      BuildLongNameLists(seed);
      UpdatePlayerByNumber(HandicapWindow, number);
      const PlayerRec& player = *RecordAt(PlayerList, number);
      bool longLength = player.FirstName.Len > NameCapacity || player.LastName.Len > NameCapacity;
      std::vector<GameState> alone = Snapshot();
      std::size_t i = 0;
      bool computed = false;
      for (GameRec* g = GameList.Next; g != &GameList; g = g->Next, ++i) {
        if (!GameOfPlayer(player, *g)) continue;
        ASSERT_EQ(alone[i], together[i]) << "player " << number << ", game " << i + 1;
        computed |= std::get<0>(alone[i]) >= HcpFromFewer;
      }
      playersWithHandicaps += computed;
      longLengthPlayers += computed && longLength;
    }
  }
  EXPECT_GT(playersWithHandicaps, 100);  // the lists do give handicaps
  EXPECT_GT(longLengthPlayers, 30);
}

TEST_F(AllPlayersTest, GamesOfNoListedPlayerAndComputedPlayersStayAlone) {
  AddTestPlayer("Ann", "Lee");
  for (int i = 0; i < 6; ++i) {
    AddTestGame("Ann", "Lee", "Oak", 1, 1, 1990 + i, 80, 3.0, 3, 9);
    AddTestGame("ann", "Lee", "Oak", 1, 1, 1990 + i, 80, 3.0, 0, 9);  // no such player
  }
  UpdateAllHandicaps(HandicapWindow);
  EXPECT_FALSE(GamesChanged);
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next)
    EXPECT_EQ(GameState(g->HcpStatus, g->Handicap), GameState(g->FirstName.Ch[0] == 'A' ? 3 : 0, 9));
}
}  // namespace
