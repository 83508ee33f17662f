// Loading and saving three full data files (32767 records each; in list
// order, in reverse list order, and shuffled), each figure against its
// budget and against the floor of the same work: a plain read of the same
// bytes, and a plain write, sync and rename of them. Each load and each
// plain read runs in a fresh child process, timed inside it, so both start
// on a cold heap as the program does: the memory they fill is new to the
// process. The load is most of the program's first screen, whose budget is
// one display frame (16.7 ms) for files in list order or in reverse list
// order and 100 ms for files in any other order; a save at Quit may take
// 1.5 times the plain write. The figures are printed at the end, from the
// medians and quartiles of the repetitions. The whole program's first
// screen, its starts spaced apart, is timed by bench/startup.sh.
#include "store/files/datafiles.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/state.h"
#include "store/lists/lists.h"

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

enum class Layout { InOrder, Reversed, Shuffled };

// Writes the three full files, in list order, in reverse list order or
// shuffled, into a fresh directory under the system's temporary directory.
std::string MakeFullFiles(Layout layout) {
  std::string dir = (std::filesystem::temp_directory_path() / "parvanta-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  std::string previous = std::filesystem::current_path().string();
  if (chdir(dir.c_str()) != 0) std::abort();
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
  if (layout != Layout::InOrder) {
    const std::size_t sizes[] = {36, 27, 64};
    std::mt19937 rng(3);
    for (int f = 0; f < 3; ++f) {
      std::vector<char> bytes(std::filesystem::file_size(Names[f]));
      std::FILE* file = std::fopen(Names[f], "r+b");
      if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
      std::vector<std::size_t> order(bytes.size() / sizes[f]);
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
      if (layout == Layout::Shuffled) std::shuffle(order.begin(), order.end(), rng);
      std::vector<char> out;
      for (std::size_t i : order)
        out.insert(out.end(), bytes.begin() + static_cast<long>(i * sizes[f]),
                   bytes.begin() + static_cast<long>((i + 1) * sizes[f]));
      std::rewind(file);
      if (std::fwrite(out.data(), 1, out.size(), file) != out.size()) std::abort();
      std::fclose(file);
    }
  }
  if (chdir(previous.c_str()) != 0) std::abort();
  return dir;
}

// The full files in list order, each with a second name: every save of
// them is a rewrite in place.
std::string MakeLinkedFiles() {
  std::string dir = MakeFullFiles(Layout::InOrder);
  for (const char* name : Names)
    if (link((dir + "/" + name).c_str(), (dir + "/" + name + ".bak").c_str()) != 0) std::abort();
  return dir;
}

struct Directories {
  std::string InOrder = MakeFullFiles(Layout::InOrder);
  std::string Reversed = MakeFullFiles(Layout::Reversed);
  std::string Shuffled = MakeFullFiles(Layout::Shuffled);
  std::string Linked = MakeLinkedFiles();
  ~Directories() {
    for (const std::string* dir : {&InOrder, &Reversed, &Shuffled, &Linked})
      std::filesystem::remove_all(*dir);
  }
};
const Directories& Files() {
  static Directories directories;
  return directories;
}

// Runs prepare and then step in a fresh child process in dir and gives the
// seconds step took there.
template <typename Step, typename Prepare = void (*)()>
double SecondsInChild(const std::string& dir, Step step, Prepare prepare = [] {}) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    if (chdir(dir.c_str()) != 0) _exit(1);
    prepare();
    auto start = std::chrono::steady_clock::now();
    step();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    _exit(write(pipeFds[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
  }
  close(pipeFds[1]);
  double seconds = -1;
  if (read(pipeFds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (seconds < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return seconds;
}

void FreshLoad(benchmark::State& state, const std::string& dir) {
  for (auto _ : state)
    state.SetIterationTime(SecondsInChild(dir, [] {
      InitState();
      LoadOrAbort();
      benchmark::DoNotOptimize(GameCount);
    }));
}

// The floor of loading: the same bytes read whole into memory new to the
// process.
void BM_PlainReadFresh(benchmark::State& state) {
  for (auto _ : state)
    state.SetIterationTime(SecondsInChild(Files().InOrder, [] {
      for (const char* name : Names) {
        int fd = open(name, O_RDONLY);
        struct stat info {};
        if (fd < 0 || fstat(fd, &info) != 0) std::abort();
        auto size = static_cast<std::size_t>(info.st_size);
        auto* bytes = static_cast<char*>(std::malloc(size));
        if (bytes == nullptr || read(fd, bytes, size) != static_cast<ssize_t>(size)) std::abort();
        benchmark::DoNotOptimize(bytes);
        close(fd);
      }
    }));
}
void BM_LoadFresh(benchmark::State& state) { FreshLoad(state, Files().InOrder); }
void BM_LoadReversedFresh(benchmark::State& state) { FreshLoad(state, Files().Reversed); }
void BM_LoadShuffledFresh(benchmark::State& state) { FreshLoad(state, Files().Shuffled); }

// Saving three changed lists, each crash-safe (synced, renamed, directory
// synced), against the floor: the same bytes written plainly to a new file,
// synced and renamed over the old one, the directory synced. The save runs
// at Quit of a program that loaded the files once, as here in a fresh
// child: lists loaded and released over and over in one process would lie
// scattered over the heap, and their walk would cost what no session pays.
void BM_Save(benchmark::State& state) {
  for (auto _ : state)
    state.SetIterationTime(SecondsInChild(
        Files().InOrder,
        [] {
          PlayersChanged = CoursesChanged = GamesChanged = true;
          SaveOrAbort();
        },
        [] {
          InitState();
          LoadOrAbort();
        }));
}

// Saving three changed lists in place (each file has a second name), from
// images kept beside the journal and committed in it first, so that a crash
// in the middle is finished at the next start.
void BM_SaveInPlace(benchmark::State& state) {
  if (chdir(Files().Linked.c_str()) != 0) std::abort();
  InitState();
  LoadOrAbort();
  for (auto _ : state) {
    PlayersChanged = CoursesChanged = GamesChanged = true;
    SaveOrAbort();
  }
  InitState();
}

void BM_PlainWriteSyncRename(benchmark::State& state) {
  if (chdir(Files().InOrder.c_str()) != 0) std::abort();
  std::vector<std::vector<char>> images;
  for (const char* name : Names) {
    images.emplace_back(std::filesystem::file_size(name));
    int fd = open(name, O_RDONLY);
    if (fd < 0 || read(fd, images.back().data(), images.back().size()) < 0) std::abort();
    close(fd);
  }
  for (auto _ : state) {
    for (int f = 0; f < 3; ++f) {
      std::string temp = std::string(Names[f]) + ".tmp";
      int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      auto size = static_cast<ssize_t>(images[static_cast<std::size_t>(f)].size());
      if (out < 0 || write(out, images[static_cast<std::size_t>(f)].data(),
                           static_cast<std::size_t>(size)) != size)
        state.SkipWithError("plain write failed");
      fsync(out);
      close(out);
      rename(temp.c_str(), Names[f]);
      int dir = open(".", O_RDONLY | O_DIRECTORY);
      fsync(dir);
      close(dir);
    }
  }
}

// The quartiles of the repetitions, beside their median.
double Quantile(std::vector<double> values, double at) {
  std::sort(values.begin(), values.end());
  const double place = at * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(place);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (place - static_cast<double>(below));
}
double FirstQuartile(const std::vector<double>& values) { return Quantile(values, 0.25); }
double ThirdQuartile(const std::vector<double>& values) { return Quantile(values, 0.75); }

// A figure's budget: so many milliseconds, or so many times its floor.
struct Budget {
  const char* What;
  const char* Figure;
  double Limit;
  const char* Floor;  // nullptr: Limit is in milliseconds
};
const Budget Budgets[] = {
    {"load, in list order (first screen: one frame)", "BM_LoadFresh", 16.7, nullptr},
    {"load, in reverse list order (first screen: one frame)", "BM_LoadReversedFresh", 16.7,
     nullptr},
    {"load, shuffled (first screen: 100 ms)", "BM_LoadShuffledFresh", 100, nullptr},
    {"save / plain write, sync and rename", "BM_Save", 1.5, "BM_PlainWriteSyncRename"},
};

struct Ratio {
  const char* What;
  const char* Figure;
  const char* Floor;
};
const Ratio Ratios[] = {
    {"load, in list order / plain read", "BM_LoadFresh", "BM_PlainReadFresh"},
    {"load, in reverse list order / plain read", "BM_LoadReversedFresh", "BM_PlainReadFresh"},
    {"load, in reverse list order / in list order", "BM_LoadReversedFresh", "BM_LoadFresh"},
    {"load, shuffled / plain read", "BM_LoadShuffledFresh", "BM_PlainReadFresh"},
    {"save in place, from committed images / save through a new file", "BM_SaveInPlace", "BM_Save"},
};

// The usual console table, then each figure against its budget and its
// floor, in milliseconds.
class BudgetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate) continue;
      Figures[run.run_name.function_name][run.aggregate_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-54s %-24s %-8s %s\n", "figure", "median (quartiles)", "budget", "of it");
    for (const Budget& budget : Budgets) {
      if (!Has(budget.Figure) || (budget.Floor != nullptr && !Has(budget.Floor))) continue;
      std::map<std::string, double>& figure = Figures[budget.Figure];
      char measured[64], limit[32];
      double value = figure["median"];
      if (budget.Floor == nullptr) {
        std::snprintf(measured, sizeof measured, "%.1f ms (%.1f-%.1f)", value, figure["q1"],
                      figure["q3"]);
        std::snprintf(limit, sizeof limit, "%.1f ms", budget.Limit);
      } else {
        const double floor = Figures[budget.Floor]["median"];
        value /= floor;
        std::snprintf(measured, sizeof measured, "%.2f (%.1f / %.1f ms)", value,
                      figure["median"], floor);
        std::snprintf(limit, sizeof limit, "%.2f", budget.Limit);
      }
      std::printf("%-54s %-24s %-8s %3.0f%%\n", budget.What, measured, limit,
                  100 * value / budget.Limit);
    }
    std::printf("\n");
    for (const Ratio& ratio : Ratios)
      if (Has(ratio.Figure) && Has(ratio.Floor))
        std::printf("%-54s %.2f\n", ratio.What,
                    Figures[ratio.Figure]["median"] / Figures[ratio.Floor]["median"]);
  }

 private:
  bool Has(const char* name) { return Figures.count(name) && Figures[name].count("median"); }
  std::map<std::string, std::map<std::string, double>> Figures;  // by name, then statistic
};
}  // namespace

// Medians and quartiles of several repetitions: the machine may be busy
// with other work.
#define PARVANTA_FIGURE(name)                   \
  BENCHMARK(name)                               \
      ->Unit(benchmark::kMillisecond)           \
      ->Repetitions(9)                          \
      ->ComputeStatistics("q1", FirstQuartile)  \
      ->ComputeStatistics("q3", ThirdQuartile)  \
      ->ReportAggregatesOnly(true)
PARVANTA_FIGURE(BM_PlainReadFresh)->UseManualTime();
PARVANTA_FIGURE(BM_LoadFresh)->UseManualTime();
PARVANTA_FIGURE(BM_LoadReversedFresh)->UseManualTime();
PARVANTA_FIGURE(BM_LoadShuffledFresh)->UseManualTime();
PARVANTA_FIGURE(BM_Save)->UseManualTime();
PARVANTA_FIGURE(BM_PlainWriteSyncRename);
PARVANTA_FIGURE(BM_SaveInPlace);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
