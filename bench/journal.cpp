// The session journal's cost where a user waits: a confirmed change appends
// one entry and syncs it before the prompt returns. Against its floor, a
// plain write of the same bytes at the end of a file and an fsync, on the
// same disk (the system's temporary directory).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/state.h"
#include "store/files/journal.h"
#include "store/files/record_codec.h"
#include "store/lists/lists.h"
#include "ratio_reporter.h"

namespace {
const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};
const std::size_t FullSizes[] = {MaxRecords * PlayerRecordSize, MaxRecords * CourseRecordSize,
                                 MaxRecords * GameRecordSize};

// A fresh directory under the system's temporary directory, made current,
// with three full data files (their bytes do not matter to a CRC).
struct BenchDirectory {
  std::string Path, Previous;
  BenchDirectory() {
    Path = (std::filesystem::temp_directory_path() / "parvanta-bench-XXXXXX").string();
    if (mkdtemp(Path.data()) == nullptr) std::abort();
    Previous = std::filesystem::current_path().string();
    if (chdir(Path.c_str()) != 0) std::abort();
    for (int i = 0; i < 3; ++i) {
      std::vector<char> bytes(FullSizes[i], static_cast<char>(i + 1));
      int fd = open(Names[i], O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
      close(fd);
    }
    // On disk before the timing: a journal's sync must not pay for them.
    sync();
  }
  ~BenchDirectory() {
    if (chdir(Previous.c_str()) != 0) std::abort();
    std::filesystem::remove_all(Path);
  }
};

JournalEntryRec AGame() {
  GameRec game;
  game.FirstName = MakeName("Ann");
  game.LastName = MakeName("Lee");
  game.CourseName = MakeName("Oak");
  game.Month = 5, game.Day = 3, game.Year = 2026, game.Score = 85;
  return GameAddedEntry(game, DoubleToReal48(71.5));
}

void BM_JournalAppend(benchmark::State& state) {
  BenchDirectory dir;
  InitState();
  BeginJournal(JournalHeaderRec{});
  JournalEntryRec entry = AGame();
  JournalChange(entry);  // the first brings the header
  for (auto _ : state) JournalChange(entry);
  if (!JournalKept()) std::abort();
  CloseJournal();
}

void BM_PlainAppendSync(benchmark::State& state) {
  BenchDirectory dir;
  JournalBytes bytes;
  AppendJournalEntry(AGame(), bytes);
  int fd = open("plain", O_RDWR | O_CREAT | O_EXCL, 0600);
  off_t end = 0;
  for (auto _ : state) {
    if (pwrite(fd, bytes.data(), bytes.size(), end) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd) != 0)
      std::abort();
    end += static_cast<off_t>(bytes.size());
  }
  close(fd);
}

}  // namespace

#define PARVANTA_FIGURE(name) \
  BENCHMARK(name)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true)
PARVANTA_FIGURE(BM_JournalAppend);
PARVANTA_FIGURE(BM_PlainAppendSync);

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"journal append and sync / plain write and fsync", "BM_JournalAppend",
                         "BM_PlainAppendSync"}});
}
