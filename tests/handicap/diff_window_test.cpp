// The differential window: prefix counts, preloading, the sort and adding
// later games with eviction of the oldest.
#include "handicap/diff_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/fixture.h"

namespace {
double At(const DiffWindow& w, int i) { return Real48ToDouble(w.Diff[i]); }

std::vector<double> Diffs(const DiffWindow& w) {
  std::vector<double> out;
  for (int i = 1; i <= w.EntryCount; ++i) out.push_back(At(w, i));
  return out;
}

std::vector<int> SortedOrdinals(const DiffWindow& w) {
  std::vector<int> out(w.Ordinal + 1, w.Ordinal + 1 + w.EntryCount);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// Ann Lee's games get the statuses in order, one a year. Game i (1-based)
// has the differential 100 - i, so that sorting reverses the list order.
std::vector<GameRec*> AnnsGames(const std::vector<int>& statuses) {
  std::vector<GameRec*> games;
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    int year = 1900 + static_cast<int>(i);
    games.push_back(AddTestGame("Ann", "Lee", "Oak", 5, 1, year, 80, 100.0 - (i + 1), statuses[i], 7));
  }
  return games;
}

// The games as an update groups them.
std::vector<GroupedGame> Grouped(const std::vector<GameRec*>& games) {
  std::vector<GroupedGame> out;
  for (GameRec* game : games) out.push_back({game, game->Differential, game->HcpStatus});
  return out;
}

struct PreloadCase {
  const char* Name;
  std::vector<int> Statuses;
  int K;            // expected ComputedPrefixLength
  int FirstLoaded;  // expected lowest ordinal in the window
};

class PreloadTest : public ConsoleTest, public ::testing::WithParamInterface<PreloadCase> {};

TEST_P(PreloadTest, LoadsTheGameAndUpTo19Before) {
  const PreloadCase& c = GetParam();
  const std::vector<GroupedGame> games = Grouped(AnnsGames(c.Statuses));
  ASSERT_EQ(ComputedPrefixLength(games), c.K);
  if (c.K < 0) return;

  DiffWindow w;
  w.Sorted = true;
  PreloadWindow(w, games, static_cast<std::int16_t>(c.K));
  EXPECT_FALSE(w.Sorted);
  EXPECT_EQ(w.LastOrdinal, c.K + 1);
  ASSERT_EQ(w.EntryCount, c.K + 2 - c.FirstLoaded);
  for (int i = 1; i <= w.EntryCount; ++i) {  // oldest first, each with its own game
    EXPECT_EQ(w.Ordinal[i], c.FirstLoaded + i - 1);
    EXPECT_EQ(At(w, i), 100.0 - w.Ordinal[i]);
  }

  // The first add only sorts: nothing enters, whatever the value.
  std::vector<int> before = SortedOrdinals(w);
  AddDifferential(w, DoubleToReal48(-50.0));
  EXPECT_TRUE(w.Sorted);
  EXPECT_EQ(w.EntryCount, c.K + 2 - c.FirstLoaded);
  EXPECT_EQ(w.LastOrdinal, c.K + 1);
  EXPECT_EQ(SortedOrdinals(w), before);
  for (int i = 1; i <= w.EntryCount; ++i) EXPECT_EQ(At(w, i), 100.0 - w.Ordinal[i]);
  std::vector<double> d = Diffs(w);
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
}

std::vector<int> Computed(int n, int then = 0) {
  std::vector<int> s(n, 3);
  s.push_back(then);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreloadTest,
    ::testing::Values(PreloadCase{"NoGames", {}, -1, 0},
                      PreloadCase{"AllComputed", {2, 3, 1}, -1, 0},
                      PreloadCase{"FirstUncomputed", {0, 0, 2}, 0, 1},
                      PreloadCase{"StatusesTwoZeroThree", {2, 0, 3}, 1, 1},
                      PreloadCase{"K18", Computed(18), 18, 1},
                      PreloadCase{"K19", Computed(19), 19, 1},
                      PreloadCase{"K30", Computed(30), 30, 12},
                      PreloadCase{"LaterUncomputedNotCounted", {1, 0, 3, 0, 2}, 1, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// A sorted window of the given differentials, ordinals 1 to n in that order.
DiffWindow SortedWindow(const std::vector<double>& diffs) {
  DiffWindow w;
  for (std::size_t i = 0; i < diffs.size(); ++i) {
    SetEntry(w, static_cast<int>(i + 1), static_cast<std::int16_t>(i + 1), DoubleToReal48(diffs[i]));
  }
  w.EntryCount = w.LastOrdinal = static_cast<std::int16_t>(diffs.size());
  SortWindow(w);
  return w;
}

struct AddCase {
  const char* Name;
  std::vector<double> Start;
  double Value;
  std::vector<double> Diffs;   // expected, ascending
  std::vector<int> Ordinals;   // expected set
  int NewAt;                   // expected slot of the new entry
};

TEST(AddDifferential, Cases) {
  std::vector<double> full(20, 10.0);
  full[0] = 5.0;
  std::vector<double> fullAfter(20, 10.0);
  fullAfter[19] = 12.0;
  const AddCase cases[] = {
      {"FullEvictsOrdinal1", full, 12.0, fullAfter, Range(2, 21), 20},
      // The oldest leaves even when it is the highest.
      {"FullEvictsHighOldest", [] { std::vector<double> v(20, 1.0); v[0] = 9.0; return v; }(),
       0.5, [] { std::vector<double> v(20, 1.0); v[0] = 0.5; return v; }(), Range(2, 21), 1},
      {"EqualGoesFirst", {3.0, 5.0, 5.0, 7.0}, 5.0, {3.0, 5.0, 5.0, 5.0, 7.0}, Range(1, 5), 2},
      {"Lowest", {3.0, 5.0}, -1.0, {-1.0, 3.0, 5.0}, Range(1, 3), 1},
      {"Highest", {3.0, 5.0}, 8.0, {3.0, 5.0, 8.0}, Range(1, 3), 3},
      {"IntoEmpty", {}, 4.0, {4.0}, Range(1, 1), 1},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DiffWindow w = SortedWindow(c.Start);
    AddDifferential(w, DoubleToReal48(c.Value));
    EXPECT_EQ(Diffs(w), c.Diffs);
    EXPECT_EQ(SortedOrdinals(w), c.Ordinals);
    EXPECT_EQ(w.LastOrdinal, c.Ordinals.back());
    EXPECT_EQ(w.Ordinal[c.NewAt], w.LastOrdinal);
    EXPECT_EQ(At(w, c.NewAt), c.Value);
  }
}

// Many adds to one window against a plain model: the last 20 values in
// order, sorted afresh each time.
TEST(AddDifferential, FollowsTheLatestTwentyGames) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(-8, 8);  // few values: many ties
  std::vector<double> history;
  for (int i = 0; i < 5; ++i) history.push_back(pick(rng) * 0.5);
  DiffWindow w = SortedWindow(history);
  for (int step = 0; step < 300; ++step) {
    double v = pick(rng) * 0.5;
    history.push_back(v);
    AddDifferential(w, DoubleToReal48(v));
    std::size_t n = std::min<std::size_t>(history.size(), WindowCapacity);
    ASSERT_EQ(w.EntryCount, static_cast<int>(n));
    ASSERT_EQ(w.LastOrdinal, static_cast<int>(history.size()));
    std::vector<double> expect(history.end() - n, history.end());
    std::sort(expect.begin(), expect.end());
    ASSERT_EQ(Diffs(w), expect);
    for (int i = 1; i <= w.EntryCount; ++i)  // each ordinal still carries its own game
      ASSERT_EQ(At(w, i), history[w.Ordinal[i] - 1]);
  }
}

TEST(SortWindow, SortsAnyOrderKeepingPairs) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 200; ++trial) {
    int n = static_cast<int>(rng() % 21);
    std::vector<double> values;
    for (int i = 0; i < n; ++i) values.push_back(static_cast<int>(rng() % 9) - 4 + (rng() % 2) * 0.25);
    DiffWindow w = SortedWindow(values);
    std::vector<double> d = Diffs(w);
    std::vector<double> expect = values;
    std::sort(expect.begin(), expect.end());
    ASSERT_EQ(d, expect);
    ASSERT_EQ(SortedOrdinals(w), Range(1, n));
    for (int i = 1; i <= n; ++i) ASSERT_EQ(At(w, i), values[w.Ordinal[i] - 1]);
  }
}

}  // namespace
