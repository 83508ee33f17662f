// The handicap rule and one player's update, on the examples of the rule.
#include "handicap/handicap_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/fixture.h"

namespace {
struct HandicapRuleTest : ConsoleTest {};

struct Result {
  int Status;
  int Handicap;
  bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Result& r) {
  return out << "{" << r.Status << ", " << r.Handicap << "}";
}

// Ann Lee's games with these differentials, one a year, all uncomputed,
// each with Handicap 77 so that a status 1 visibly leaves it alone.
std::vector<GameRec*> AnnsGames(const std::vector<double>& diffs, int firstYear = 1950) {
  std::vector<GameRec*> games;
  for (std::size_t i = 0; i < diffs.size(); ++i)
    games.push_back(AddTestGame("Ann", "Lee", "Oak", 6, 1, firstYear + static_cast<int>(i), 80,
                                diffs[i], 0, 77));
  return games;
}

std::vector<Result> Results(const std::vector<GameRec*>& games) {
  std::vector<Result> out;
  for (const GameRec* g : games) out.push_back({g->HcpStatus, g->Handicap});
  return out;
}

// The rule worked out plainly for each game: the latest 20 differentials up
// to it, sorted, the lowest averaged.
std::vector<Result> Expected(const std::vector<double>& diffs, int handicapBefore = 77) {
  const double factor = Real48ToDouble(HandicapFactor);
  std::vector<Result> out;
  for (std::size_t i = 0; i < diffs.size(); ++i) {
    std::size_t from = i + 1 > 20 ? i + 1 - 20 : 0;
    std::vector<double> recent(diffs.begin() + from, diffs.begin() + i + 1);
    std::sort(recent.begin(), recent.end());
    int c = static_cast<int>(recent.size());
    int n = c == 20 ? 10 : c >= 17 ? c - 10 : c >= 5 ? (c - 3) / 2 : 0;
    if (n == 0) {
      out.push_back({1, handicapBefore});
      continue;
    }
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += recent[j];
    out.push_back({c == 20 ? 3 : 2, static_cast<int>(std::round(sum / n * factor))});
  }
  return out;
}

TEST(HandicapRule, LowestUsedByCount) {
  const int n[21] = {0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10};
  for (int c = 1; c <= 20; ++c) {
    EXPECT_EQ(LowestUsed(c), n[c]) << c;
    EXPECT_EQ(StatusFor(c), c <= 4 ? 1 : c < 20 ? 2 : 3) << c;
  }
}

TEST_F(HandicapRuleTest, HandicapsOfTwentyOneRisingDifferentials) {
  std::vector<double> diffs;
  for (int i = 1; i <= 21; ++i) diffs.push_back(i);
  std::vector<GameRec*> games = AnnsGames(diffs);
  UpdatePlayerHandicaps(HandicapWindow, *AddTestPlayer("Ann", "Lee"));
  std::vector<Result> expect;
  for (int i = 1; i <= 4; ++i) expect.push_back({1, 77});
  const int hcp[] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 5};  // games 5 to 19
  for (int h : hcp) expect.push_back({2, h});
  expect.push_back({3, 5});
  expect.push_back({3, 6});  // the 10 lowest of games 2 to 21: mean 6.5
  EXPECT_EQ(Results(games), expect);
  EXPECT_TRUE(GamesChanged);
}

struct RuleCase {
  const char* Name;
  std::vector<double> Diffs;
  std::vector<Result> Expect;
};

TEST_F(HandicapRuleTest, HandicapRuleExamples) {
  const RuleCase cases[] = {
      {"SixGames", {12.3, 8.7, 15.1, 10.0, 9.4, 7.6},
       {{1, 77}, {1, 77}, {1, 77}, {1, 77}, {2, 8}, {2, 7}}},
      // 1.5625 times the factor lies just below 1.5 (exactly 0.96 would give 2).
      {"JustBelowAHalf", std::vector<double>(22, 1.5625),
       [] {
         std::vector<Result> r(4, {1, 77});
         r.resize(19, {2, 1});
         r.resize(22, {3, 1});
         return r;
       }()},
      {"JustAboveMinusAHalf", std::vector<double>(6, -1.5625),
       {{1, 77}, {1, 77}, {1, 77}, {1, 77}, {2, -1}, {2, -1}}},
      {"NegativeRoundsAwayFromZero", {-3.0, -3.0, -3.0, -3.0, -3.0}, {{1, 77}, {1, 77}, {1, 77}, {1, 77}, {2, -3}}},
      // Differentials come from any rating: a mean beyond 16 bits is held at the limit.
      {"BeyondSixteenBits", {4e9, 4e9, 4e9, 4e9, 4e9, -4e9},
       {{1, 77}, {1, 77}, {1, 77}, {1, 77}, {2, 32767}, {2, -32768}}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    InitState();
    std::vector<GameRec*> games = AnnsGames(c.Diffs);
    UpdatePlayerHandicaps(HandicapWindow, *AddTestPlayer("Ann", "Lee"));
    EXPECT_EQ(Results(games), c.Expect);
  }
}

TEST_F(HandicapRuleTest, GameAddedBeforeTheTenthOfThirtyComputed) {
  std::vector<double> diffs;
  for (int i = 0; i < 30; ++i) diffs.push_back((i * 7) % 13 + 0.5 * (i % 3));
  std::vector<GameRec*> games = AnnsGames(diffs, 1950);
  // Games of another player between them must not enter Ann's window.
  for (int i = 0; i < 30; ++i) AddTestGame("Bob", "Lee", "Oak", 6, 1, 1950 + i, 80, -20.0);
  PlayerRec* ann = AddTestPlayer("Ann", "Lee");
  UpdatePlayerHandicaps(HandicapWindow, *ann);
  ASSERT_EQ(Results(games), Expected(diffs));

  // Mark the computed games so that any game the next update leaves alone shows.
  for (GameRec* g : games) g->Handicap = 55;
  GameRec* added = AddTestGame("Ann", "Lee", "Oak", 1, 1, 1959, 80, 2.25);  // before the 10th
  GamesChanged = false;
  UpdatePlayerHandicaps(HandicapWindow, *ann);

  std::vector<double> now(diffs.begin(), diffs.begin() + 9);
  now.push_back(2.25);
  now.insert(now.end(), diffs.begin() + 9, diffs.end());
  std::vector<Result> expect = Expected(now);
  std::vector<GameRec*> all(games.begin(), games.begin() + 9);
  all.push_back(added);
  all.insert(all.end(), games.begin() + 9, games.end());
  for (int i = 0; i < 9; ++i) expect[i] = {games[i]->HcpStatus, 55};  // kept as stored
  EXPECT_EQ(Results(all), expect);
  EXPECT_EQ(added->HcpStatus, 2);  // its window: 9 predecessors and itself, c = 10
  EXPECT_TRUE(GamesChanged);
}

TEST_F(HandicapRuleTest, AllComputedLeavesGamesChangedAlone) {
  AddTestGame("Ann", "Lee", "Oak", 6, 1, 1990, 80, 5.0, 2, 4);
  AddTestGame("Ann", "Lee", "Oak", 6, 1, 1991, 80, 5.0, 3, 6);
  AddTestGame("ann", "Lee", "Oak", 6, 1, 1992, 80, 5.0, 0, 0);  // someone else's
  UpdatePlayerHandicaps(HandicapWindow, *AddTestPlayer("Ann", "Lee"));
  EXPECT_FALSE(GamesChanged);
  EXPECT_EQ(GameList.Next->Handicap, 4);
  EXPECT_EQ(GameList.Prev->HcpStatus, 0);
}

TEST_F(HandicapRuleTest, FourthGameGetsStatusOneAndKeepsItsHandicap) {
  for (int i = 0; i < 3; ++i) AddTestGame("Ann", "Lee", "Oak", 6, 1, 1990 + i, 80, 5.0, 1, 0);
  GameRec* fourth = AddTestGame("Ann", "Lee", "Oak", 6, 1, 1993, 80, 5.0, 0, 31);
  UpdatePlayerHandicaps(HandicapWindow, *AddTestPlayer("Ann", "Lee"));
  EXPECT_EQ(fourth->HcpStatus, 1);
  EXPECT_EQ(fourth->Handicap, 31);
  EXPECT_TRUE(GamesChanged);
}
}  // namespace
