// Update handicaps for all over a full game list (32767 games, all
// uncomputed, so every game is recomputed) with 1000 players, as a user
// answers "A": the whole command with its answer typed ahead, from Enter to
// the redrawn game window, against its budget of one display frame. Beside
// it: the update alone, with 10 and 1000 players; each player in turn, every
// one walking the whole GameList, which is what grouping the games by player
// saves; and one walk of GameList matching a player, the least any update of
// a player does. The budget and the ratios are printed at the end, from the
// medians of the repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/state.h"
#include "handicap/handicap_rule.h"
#include "handicap/update_command.h"
#include "ratio_reporter.h"
#include "shell/console/console.h"
#include "shell/console/queued_keys.h"
#include "shell/layout.h"
#include "store/lists/lists.h"

namespace {
// One display frame at 60 Hz, in milliseconds.
constexpr double FrameBudget = 1000.0 / 60;

// Games in date order, each of a player drawn at random.
void BuildLists(int players) {
  InitState();
  for (int p = 0; p < players; ++p) {
    char first[24];
    std::snprintf(first, sizeof first, "Player%04d", p);
    auto* rec = new PlayerRec;
    rec->FirstName = MakeName(first);
    rec->LastName = MakeName("Golfer");
    bool inserted = false;
    std::int16_t pos = 0;
    InsertPlayer(rec, inserted, pos);
    ++PlayerCount;
  }
  std::vector<const PlayerRec*> owners;
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next) owners.push_back(p);
  std::mt19937 rng(1);
  std::int16_t pos = 0;
  while (GameCount < MaxRecords) {
    const PlayerRec* owner = owners[rng() % owners.size()];
    auto* game = new GameRec;
    int i = GameCount;
    game->FirstName = owner->FirstName;
    game->LastName = owner->LastName;
    game->CourseName = MakeName("Oak Hills");
    game->Year = static_cast<std::int16_t>(1900 + i / 336);
    game->Month = static_cast<std::int16_t>(i / 28 % 12 + 1);
    game->Day = static_cast<std::int16_t>(i % 28 + 1);
    game->Score = static_cast<std::int16_t>(70 + rng() % 30);
    game->Differential = DoubleToReal48(game->Score - 70.4 + (rng() % 10) * 0.1);
    InsertGame(game, pos);
    ++GameCount;
  }
}

void MarkUncomputed() {
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) g->HcpStatus = HcpNotComputed;
}

// Writes over more memory than the processor's caches hold, so that the
// records are read from memory again, as after the user's pause between
// two commands, with other programs running.
void EvictCaches() {
  static std::vector<unsigned char> other(std::size_t{256} << 20);
  for (std::size_t i = 0; i < other.size(); i += 64) ++other[i];
  benchmark::ClobberMemory();
}

// The command as the command loop starts it, on the start-up screen, with
// "A" and Enter typed ahead, and the records out of the caches.
void UpdateCommandTypedAhead(benchmark::State& state) {
  BuildLists(static_cast<int>(state.range(0)));
  QueuedKeys keys;
  ResetConsole();
  UseConsoleBackEnd(&keys);
  DrawScreen();
  for (auto _ : state) {
    state.PauseTiming();
    MarkUncomputed();
    keys.Type("A\r");
    EvictCaches();
    state.ResumeTiming();
    UpdateHandicapsCommand();
  }
  UseConsoleBackEnd(nullptr);
  state.SetItemsProcessed(state.iterations() * GameCount);
}

// The update alone, the records in the caches from the run before.
void UpdateAll(benchmark::State& state) {
  BuildLists(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    MarkUncomputed();
    state.ResumeTiming();
    UpdateAllHandicaps(HandicapWindow);
  }
  state.SetItemsProcessed(state.iterations() * GameCount);
}

// The straightforward way: each player in turn, each walking GameList.
void EachPlayerInTurn(benchmark::State& state) {
  BuildLists(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    MarkUncomputed();
    state.ResumeTiming();
    for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
      UpdatePlayerHandicaps(HandicapWindow, *p);
  }
  state.SetItemsProcessed(state.iterations() * GameCount);
}

// The floor: one walk of GameList picking one player's games, as each
// player's update in the straightforward way does it at least once.
void WalkGameList(benchmark::State& state) {
  BuildLists(static_cast<int>(state.range(0)));
  const PlayerRec& player = *PlayerList.Next;
  for (auto _ : state) {
    int found = 0;
    for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) found += GameOfPlayer(player, *g);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * GameCount);
}

// The ratios, then each budgeted figure's median against its budget.
class BudgetReporter : public RatioReporter {
 public:
  using RatioReporter::RatioReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    RatioReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          run.run_name.function_name == "UpdateCommandTypedAhead" && run.run_name.args == "1000")
        CommandMs = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) *
                    1000.0;
  }

  void Finalize() override {
    RatioReporter::Finalize();
    if (CommandMs >= 0)
      std::printf("%-56s %7.2f ms of %.1f ms (%s)\n",
                  "Update handicaps for all, 1000 players, typed ahead", CommandMs, FrameBudget,
                  CommandMs <= FrameBudget ? "within budget" : "OVER BUDGET");
  }

 private:
  double CommandMs = -1;
};
}  // namespace

// Medians of several repetitions: the machine may be busy with other work.
BENCHMARK(UpdateCommandTypedAhead)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(UpdateAll)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(WalkGameList)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(EachPlayerInTurn)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BudgetReporter reporter(
      {{"update all, 1000 players / one walk matching a player", "UpdateAll/1000",
        "WalkGameList/1000"},
       {"update all, 10 players / 1000 players", "UpdateAll/10", "UpdateAll/1000"},
       {"each player in turn, 1000 players / update all", "EachPlayerInTurn/1000",
        "UpdateAll/1000"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
