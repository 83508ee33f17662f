// Every player's update at once gives, game by game, what updating each
// player in PlayerList order gives: with names that differ only in letter
// case, duplicate players, games of no listed player, handicaps beyond 16
// bits, windows of equal entries, a window whose handicap depends on the
// order its lowest entries are added in, and handicaps exactly between two
// whole numbers or at a limit.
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
void BuildMixedNames(unsigned seed) {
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

// Differentials drawn to every bit a Real48 holds; some drawn from a few
// values, so that windows hold equal entries; a few so low that the
// handicap is held at INT16_MIN, and all of Flo's so high that hers are
// held at INT16_MAX or just below it. Ann has about half the games.
double DrawDifferential(std::mt19937& rng, const char* first) {
  if (first[0] == 'F') return 34000.0 + rng() % 2000;
  const unsigned draw = rng() % 20;
  if (draw == 0) return -34000.0 - rng() % 2000;
  if (draw <= 3) return static_cast<int>(rng() % 4) * 2.5;
  return std::uniform_real_distribution<double>(-8.0, 40.0)(rng);
}

void BuildExtremeDifferentials(unsigned seed) {
  InitState();
  std::mt19937 rng(seed);
  const char* firsts[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Flo"};
  int players = 1 + static_cast<int>(rng() % 6);
  for (int i = 0; i < players; ++i) AddTestPlayer(firsts[i], "Lee");
  int games = static_cast<int>(rng() % 300);
  int computedUntil = static_cast<int>(1990 + rng() % 4);
  for (int i = 0; i < games; ++i) {
    const char* first = rng() % 2 ? firsts[0] : firsts[rng() % std::size(firsts)];
    int year = static_cast<int>(1990 + rng() % 6);
    int status = year < computedUntil ? static_cast<int>(1 + rng() % 3) : 0;
    AddTestGame(first, "Lee", "Oak", static_cast<int>(rng() % 12 + 1),
                static_cast<int>(rng() % 28 + 1), year, 80, DrawDifferential(rng, first), status,
                11);
  }
}

std::vector<GameState> Snapshot() {
  std::vector<GameState> out;
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) out.emplace_back(g->HcpStatus, g->Handicap);
  return out;
}

struct Coverage {
  int ChangedRuns = 0, DuplicateRuns = 0, Computed = 0, HeldHigh = 0, HeldLow = 0;
};

// Updates the lists build(seed) makes both ways and compares every game.
void CompareBothWays(void (*build)(unsigned), unsigned seed, Coverage& seen) {
  build(seed);
  std::vector<GameState> before = Snapshot();
  UpdateAllHandicaps(HandicapWindow);
  std::vector<GameState> together = Snapshot();
  bool togetherChanged = GamesChanged;

  build(seed);
  ASSERT_EQ(Snapshot(), before);
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
    UpdatePlayerHandicaps(HandicapWindow, *p);
  ASSERT_EQ(together, Snapshot());
  ASSERT_EQ(togetherChanged, GamesChanged);

  seen.ChangedRuns += together != before;
  seen.DuplicateRuns += build == BuildMixedNames && seed % 3 == 0 && PlayerCount >= 3;
  for (const auto& [status, handicap] : together) {
    if (status < HcpFromFewer) continue;
    ++seen.Computed;
    seen.HeldHigh += handicap == INT16_MAX;
    seen.HeldLow += handicap == INT16_MIN;
  }
}

TEST_F(AllPlayersTest, SameAsEachPlayerInTurn) {
  Coverage mixed, extreme;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    ASSERT_NO_FATAL_FAILURE(CompareBothWays(BuildMixedNames, seed, mixed));
    ASSERT_NO_FATAL_FAILURE(CompareBothWays(BuildExtremeDifferentials, seed, extreme));
  }
  // The lists do exercise the update, with duplicates and at the limits.
  EXPECT_GT(mixed.ChangedRuns, 150);
  EXPECT_GT(mixed.DuplicateRuns, 50);
  EXPECT_GT(extreme.Computed, 25000);
  EXPECT_GT(extreme.HeldHigh, 200);
  EXPECT_GT(extreme.HeldLow, 200);
}

// Working every game out again gives each listed player's games what an
// update gives the same games just entered, stale figures of games with too
// few games included; games of no listed player keep theirs.
TEST_F(AllPlayersTest, RecomputeIsAnUpdateOfTheGamesAsJustEntered) {
  int changedRuns = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    BuildMixedNames(seed);
    const std::vector<GameState> before = Snapshot();
    UpdateAllHandicaps(HandicapWindow);
    const std::vector<GameState> updated = Snapshot();
    RecomputeAllHandicaps(HandicapWindow);
    const std::vector<GameState> recomputed = Snapshot();

    BuildMixedNames(seed);
    std::vector<bool> listed;
    for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) {
      bool owned = false;
      for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
        owned |= GameOfPlayer(*p, *g);
      listed.push_back(owned);
      if (owned) g->HcpStatus = 0, g->Handicap = 0;
    }
    UpdateAllHandicaps(HandicapWindow);
    const std::vector<GameState> fromScratch = Snapshot();
    for (std::size_t i = 0; i < listed.size(); ++i)
      ASSERT_EQ(recomputed[i], listed[i] ? fromScratch[i] : before[i]) << "game " << i + 1;
    changedRuns += recomputed != updated;
  }
  EXPECT_GT(changedRuns, 100);  // stale figures an update alone leaves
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

// The games after an update of all players over lists of one player, which
// must equal those after that player's own update.
template <typename Build>
std::vector<GameState> UpdatedBothWays(Build build) {
  build();
  UpdateAllHandicaps(HandicapWindow);
  std::vector<GameState> together = Snapshot();
  build();
  UpdatePlayerHandicaps(HandicapWindow, *PlayerList.Next);
  EXPECT_EQ(together, Snapshot());
  return together;
}

// Differentials whose sum, lowest first, gives 14 and, highest first, 15: a
// sum of values far apart in size loses the small ones' low bits, and this
// one lies within a bit of a half. Ann's 20th game uses these ten, the
// lowest of its window; the games come in another order than by value.
TEST_F(AllPlayersTest, SumsTheLowestEntriesLowestFirst) {
  const std::vector<double> lowest = {
      7.777390384444693e-05, 8.970675475850065e-05, 0.00016228101744242274, 0.0003418085148023664,
      20.973364750330802,    22.972288581018802,    23.59987647194066,      24.030408796214033,
      28.716220241505653,    30.748836255603237};
  double ascending = 0.0, descending = 0.0;
  for (double d : lowest) ascending += d;
  for (auto d = lowest.rbegin(); d != lowest.rend(); ++d) descending += *d;
  ASSERT_EQ(RoundedHandicap(ascending, 10), 14);
  ASSERT_EQ(RoundedHandicap(descending, 10), 15);

  auto build = [&] {
    InitState();
    AddTestPlayer("Ann", "Lee");
    for (int i = 0; i < 20; ++i) {
      double differential = i % 2 ? lowest[static_cast<std::size_t>(9 - i / 2)] : 40.0 + i;
      AddTestGame("Ann", "Lee", "Oak", 6, 1, 1950 + i, 80, differential);
    }
  };
  EXPECT_EQ(UpdatedBothWays(build).back(), GameState(HcpFromTwenty, 14));
}

// Two lowest differentials (of seven games: the rule averages two) whose
// mean times the factor is exactly a half, or at a 16-bit limit's half or
// just beyond it: a half goes away from zero, and the limits hold.
TEST_F(AllPlayersTest, HandicapsAtHalvesAndAtTheLimits) {
  struct Case {
    double Lowest[2];
    double Others;  // the other five are this and above
    double Product;
    int Handicap;
  };
  const Case cases[] = {
      {{3.552713678800501e-14, 42.70833333337214}, 50.0, 20.5, 21},
      {{-15.625000000014552, 3.410605131648481e-13}, 1.0, -7.5, -8},
      {{-5.7116267271339893e-08, 68265.62500011921}, 70000.0, 32767.500000000004, INT16_MAX},
      {{-68267.70833337307, -2.2351741790771484e-08}, 1.0, -32768.5, INT16_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Handicap);
    ASSERT_EQ((0.0 + c.Lowest[0] + c.Lowest[1]) / 2 * Real48ToDouble(HandicapFactor), c.Product);
    auto build = [&] {
      InitState();
      AddTestPlayer("Ann", "Lee");
      const double differentials[] = {c.Others,    c.Lowest[1],  c.Others + 1, c.Others + 2,
                                      c.Lowest[0], c.Others + 3, c.Others + 4};
      for (int i = 0; i < 7; ++i)
        AddTestGame("Ann", "Lee", "Oak", 6, 1, 1950 + i, 80, differentials[i]);
    };
    EXPECT_EQ(UpdatedBothWays(build).back(), GameState(HcpFromFewer, c.Handicap));
  }
}
}  // namespace
