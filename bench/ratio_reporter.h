// The Google Benchmark programs' reporter: the usual console table, then
// each figure over its floor, from the medians of their repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct RatioLine {
  const char* What;
  std::string Figure;  // a benchmark's name, with "/ARG" when it takes one
  std::string Floor;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<RatioLine> lines) : Lines(std::move(lines)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      Medians[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const RatioLine& line : Lines)
      if (Medians.count(line.Figure) && Medians.count(line.Floor) && Medians[line.Floor] > 0)
        std::printf("%-56s %7.2f\n", line.What, Medians[line.Figure] / Medians[line.Floor]);
  }

 private:
  std::vector<RatioLine> Lines;
  std::map<std::string, double> Medians;
};

// Runs the benchmarks the command line names, then prints the ratios.
inline int RunWithRatios(int argc, char** argv, std::vector<RatioLine> lines) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(lines));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
