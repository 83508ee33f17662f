// Updating every player's handicaps over a full game list (32767 games, all
// uncomputed, so every game is recomputed), with few and with many players,
// against the floor: one walk of GameList matching each game against a
// player, which any update of a player makes at least once. The update with
// part of it done beforehand (TimeUpdates), a bare walk (following Next,
// reading one byte) and the straightforward update (each player in turn)
// are shown beside them. The ratios are printed at the end, from the
// medians of the repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/state.h"
#include "handicap/handicap_rule.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"
#include "ratio_reporter.h"

namespace {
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

// How much of the update was done before it is timed, over the same lists,
// every game uncomputed again between runs:
// - nothing, as after a change to the lists, which the grouping of the
//   games by player does not outlast;
// - the grouping, kept from the first run (a written update leaves it
//   whole), as when the question was answered ahead;
// - all but writing the outcome, as the program has it done while its
//   question waits for the answer.
enum class Done { Nothing, Grouping, AllButWriting };

void TimeUpdates(benchmark::State& state, Done done) {
  BuildLists(static_cast<int>(state.range(0)));
  if (done == Done::Grouping) ReadyUpdateOfAll();
  for (auto _ : state) {
    state.PauseTiming();
    MarkUncomputed();
    if (done == Done::Nothing) ++RingChanges;
    if (done == Done::AllButWriting) {
      ++HandicapChanges;  // the games were marked uncomputed
      ReadyUpdateOfAll();
    }
    state.ResumeTiming();
    UpdateAllHandicaps(HandicapWindow);
  }
  state.SetItemsProcessed(state.iterations() * GameCount);
}

void UpdateAll(benchmark::State& state) { TimeUpdates(state, Done::Nothing); }
void UpdateAllGrouped(benchmark::State& state) { TimeUpdates(state, Done::Grouping); }
void UpdateAllAnswered(benchmark::State& state) { TimeUpdates(state, Done::AllButWriting); }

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

// A bare walk: follow Next and read one byte of each game.
void BareWalk(benchmark::State& state) {
  BuildLists(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int sum = 0;
    for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) sum += g->HcpStatus;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * GameCount);
}

}  // namespace

// Medians of several repetitions: the machine may be busy with other work.
BENCHMARK(UpdateAll)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(UpdateAllGrouped)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(UpdateAllAnswered)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(WalkGameList)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BareWalk)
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
  return RunWithRatios(argc, argv,
                       {{"update all, 1000 players / one walk matching a player", "UpdateAll/1000",
                         "WalkGameList/1000"},
                        {"grouped beforehand, 1000 players / one walk matching a player",
                         "UpdateAllGrouped/1000", "WalkGameList/1000"},
                        {"after the answer, 1000 players / one walk matching a player",
                         "UpdateAllAnswered/1000", "WalkGameList/1000"},
                        {"update all, 10 players / one walk matching a player", "UpdateAll/10",
                         "WalkGameList/10"},
                        {"update all, 1000 players / a bare walk", "UpdateAll/1000",
                         "BareWalk/1000"},
                        {"each player in turn, 1000 players / update all",
                         "EachPlayerInTurn/1000", "UpdateAll/1000"}});
}
