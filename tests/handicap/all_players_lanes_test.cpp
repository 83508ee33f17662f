// The update of all players, worked out two doubles to a register and
// four, gives what updating each player in turn gives: with handicaps beyond
// 16 bits, windows of equal entries, runs of one player's games, a window
// whose handicap depends on the order its lowest entries are added in, and
// handicaps exactly between two whole numbers or at a limit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "handicap/handicap_rule.h"
#include "store/lists/lists.h"
#include "support/fixture.h"

namespace {
struct AllPlayersLanesTest : ConsoleTest, ::testing::WithParamInterface<UpdateLanes> {};

using GameState = std::tuple<int, int>;  // HcpStatus, Handicap

// Differentials drawn to every bit a Real48 holds; some drawn from a few
// values, so that windows hold equal entries; a few so low that the
// handicap is held at INT16_MIN, and all of Flo's so high that hers are
// held at INT16_MAX or just below it. Ann has about half the games, so that
// one lane goes on long after the others.
double DrawDifferential(std::mt19937& rng, const char* first) {
  if (first[0] == 'F') return 34000.0 + rng() % 2000;
  const unsigned draw = rng() % 20;
  if (draw == 0) return -34000.0 - rng() % 2000;
  if (draw <= 3) return static_cast<int>(rng() % 4) * 2.5;
  return std::uniform_real_distribution<double>(-8.0, 40.0)(rng);
}

void BuildLists(unsigned seed) {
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
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next)
    out.emplace_back(g->HcpStatus, g->Handicap);
  return out;
}

// The games after an update of all players, built by build, which must
// equal those after the update of its one player.
template <typename Build>
std::vector<GameState> UpdatedBothWays(Build build, UpdateLanes lanes) {
  build();
  UpdateAllHandicaps(HandicapWindow, lanes);
  std::vector<GameState> together = Snapshot();
  build();
  UpdatePlayerHandicaps(HandicapWindow, *PlayerList.Next);
  EXPECT_EQ(together, Snapshot());
  return together;
}

TEST_P(AllPlayersLanesTest, SameAsEachPlayerInTurn) {
  if (GetParam() == UpdateLanes::Four && !ProcessorHasFourLanes())
    GTEST_SKIP() << "the processor has no AVX2";
  int computed = 0, heldHigh = 0, heldLow = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    BuildLists(seed);
    UpdateAllHandicaps(HandicapWindow, GetParam());
    std::vector<GameState> together = Snapshot();
    bool togetherChanged = GamesChanged;

    BuildLists(seed);
    for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
      UpdatePlayerHandicaps(HandicapWindow, *p);
    ASSERT_EQ(together, Snapshot());
    ASSERT_EQ(togetherChanged, GamesChanged);
    for (const auto& [status, handicap] : together) {
      if (status < HcpFromFewer) continue;
      ++computed;
      heldHigh += handicap == INT16_MAX;
      heldLow += handicap == INT16_MIN;
    }
  }
  EXPECT_GT(computed, 10000);  // the lists do give handicaps
  EXPECT_GT(heldHigh, 50);
  EXPECT_GT(heldLow, 50);
}

// Readied while the question waits, with no list changed since: the update
// writes what was worked out then, with the same results.
TEST_P(AllPlayersLanesTest, ReadiedSameAsEachPlayerInTurn) {
  if (GetParam() == UpdateLanes::Four && !ProcessorHasFourLanes())
    GTEST_SKIP() << "the processor has no AVX2";
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    BuildLists(seed);
    for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
      UpdatePlayerHandicaps(HandicapWindow, *p);
    std::vector<GameState> inTurn = Snapshot();

    BuildLists(seed);
    std::vector<GameState> before = Snapshot();
    ReadyUpdateOfAll();
    UpdateAllHandicaps(HandicapWindow, GetParam());
    ASSERT_EQ(inTurn, Snapshot());

    // Again over the same lists: the written update leaves the grouping
    // standing, and the update is worked out again from it.
    std::size_t i = 0;
    for (GameRec* g = GameList.Next; g != &GameList; g = g->Next, ++i) {
      g->HcpStatus = static_cast<std::uint8_t>(std::get<0>(before[i]));
      g->Handicap = static_cast<std::int16_t>(std::get<1>(before[i]));
    }
    UpdateAllHandicaps(HandicapWindow, GetParam());
    ASSERT_EQ(inTurn, Snapshot());
  }
}

// Differentials whose sum, lowest first, gives 14 and, highest first, 15: a
// sum of values far apart in size loses the small ones' low bits, and this
// one lies within a bit of a half. Ann's 20th game uses these ten, the
// lowest of its window; the games come in another order than by value.
TEST_P(AllPlayersLanesTest, SumsTheLowestEntriesLowestFirst) {
  if (GetParam() == UpdateLanes::Four && !ProcessorHasFourLanes())
    GTEST_SKIP() << "the processor has no AVX2";
  const std::vector<double> lowest = {
      7.777390384444693e-05, 8.970675475850065e-05, 0.00016228101744242274, 0.0003418085148023664,
      20.973364750330802,    22.972288581018802,    23.59987647194066,      24.030408796214033,
      28.716220241505653,    30.748836255603237};
  double ascending = 0.0, descending = 0.0;
  for (double d : lowest) ascending += d;
  for (auto d = lowest.rbegin(); d != lowest.rend(); ++d) descending += *d;
  ASSERT_NE(RoundedHandicap(ascending, 10), RoundedHandicap(descending, 10));

  auto build = [&] {
    InitState();
    AddTestPlayer("Ann", "Lee");
    for (int i = 0; i < 20; ++i) {
      double differential = i % 2 ? lowest[static_cast<std::size_t>(9 - i / 2)] : 40.0 + i;
      AddTestGame("Ann", "Lee", "Oak", 6, 1, 1950 + i, 80, differential);
    }
  };
  EXPECT_EQ(UpdatedBothWays(build, GetParam()).back(),
            GameState(HcpFromTwenty, RoundedHandicap(ascending, 10)));
}

// Two lowest differentials (of seven games: the rule averages two) whose
// mean times the factor is exactly a half, or at a 16-bit limit's half or
// just beyond it: a half goes away from zero, and the limits hold.
TEST_P(AllPlayersLanesTest, HandicapsAtHalvesAndAtTheLimits) {
  if (GetParam() == UpdateLanes::Four && !ProcessorHasFourLanes())
    GTEST_SKIP() << "the processor has no AVX2";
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
    EXPECT_EQ(UpdatedBothWays(build, GetParam()).back(), GameState(HcpFromFewer, c.Handicap));
  }
}

INSTANTIATE_TEST_SUITE_P(Lanes, AllPlayersLanesTest,
                         ::testing::Values(UpdateLanes::Two, UpdateLanes::Four),
                         [](const auto& info) {
                           return std::string(info.param == UpdateLanes::Two ? "Two" : "Four");
                         });
}  // namespace
