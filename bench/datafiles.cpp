// Loading and saving three full data files (32767 records each, in list
// order) against a plain read and write of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/state.h"
#include "store/datafiles.h"
#include "store/lists.h"

namespace {

// The files here are whole records in place: a failure is a fault.
void LoadOrAbort() {
  StoreFailure failure;
  if (!LoadDataFiles(failure, [](std::string_view) {})) abort();
}
void SaveOrAbort() {
  SaveReport report;
  if (!SaveDataFiles(report)) abort();
}
const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};

std::string Five(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", i);
  return text;
}

// Writes the three full files into a fresh directory under the system's
// temporary directory, made current for the rest of the run.
void MakeFullFiles() {
  static bool made = false;
  if (made) return;
  made = true;
  std::string dir = (std::filesystem::temp_directory_path() / "parvanta-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
  std::atexit([] {
    for (const char* name : Names) unlink(name);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr && chdir("..") == 0) rmdir(cwd);
  });
  InitState();
  bool inserted = false;
  std::int16_t pos = 0;
  for (int i = 0; i < MaxRecords; ++i) {
    auto* player = new PlayerRec;
    player->FirstName = MakeName("First" + Five(i));
    player->LastName = MakeName("Last" + Five(i));
    InsertPlayer(player, inserted, pos);
    ++PlayerCount;
    auto* course = new CourseRec;
    course->Name = MakeName("Course" + Five(i));
    course->Rating = DoubleToReal48(60.0 + i % 150 / 10.0);
    InsertCourse(course, inserted, pos);
    ++CourseCount;
    auto* game = new GameRec;
    game->FirstName = player->FirstName;
    game->LastName = player->LastName;
    game->CourseName = course->Name;
    game->Year = static_cast<std::int16_t>(1950 + i / 336);
    game->Month = static_cast<std::int16_t>(1 + i / 28 % 12);
    game->Day = static_cast<std::int16_t>(1 + i % 28);
    game->Score = static_cast<std::int16_t>(70 + i % 40);
    game->Differential = DoubleToReal48(game->Score - 70.5);
    InsertGame(game, pos);
    ++GameCount;
  }
  PlayersChanged = CoursesChanged = GamesChanged = true;
  SaveOrAbort();
  InitState();
}

void BM_LoadAndSave(benchmark::State& state) {
  MakeFullFiles();
  for (auto _ : state) {
    state.PauseTiming();  // releasing the last run's records is not loading
    InitState();
    state.ResumeTiming();
    LoadOrAbort();
    PlayersChanged = CoursesChanged = GamesChanged = true;
    SaveOrAbort();
  }
  InitState();
}

void BM_Load(benchmark::State& state) {
  MakeFullFiles();
  for (auto _ : state) {
    state.PauseTiming();
    InitState();
    state.ResumeTiming();
    LoadOrAbort();
    benchmark::DoNotOptimize(GameCount);
  }
  SaveOrAbort();  // nothing changed: touches no file
  InitState();
}

// The same bytes read whole and written back whole: with sync true, into a
// synced temporary file renamed over the old one (the save's own safety).
void PlainReadWrite(benchmark::State& state, bool sync) {
  MakeFullFiles();
  std::vector<char> buffer(3 * 1024 * 1024);
  for (auto _ : state) {
    for (const char* name : Names) {
      int in = open(name, O_RDONLY);
      ssize_t size = read(in, buffer.data(), buffer.size());
      close(in);
      std::string temp = std::string(name) + ".tmp";
      int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (size < 0 || write(out, buffer.data(), static_cast<std::size_t>(size)) != size)
        state.SkipWithError("plain write failed");
      if (sync) fsync(out);
      close(out);
      rename(temp.c_str(), name);
      if (sync) {
        int dir = open(".", O_RDONLY | O_DIRECTORY);
        fsync(dir);
        close(dir);
      }
    }
  }
}

void BM_PlainReadWrite(benchmark::State& state) { PlainReadWrite(state, false); }
void BM_PlainReadWriteSynced(benchmark::State& state) { PlainReadWrite(state, true); }
}  // namespace

BENCHMARK(BM_LoadAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadWriteSynced)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
