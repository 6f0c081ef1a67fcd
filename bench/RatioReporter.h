// A console reporter that keeps each run's time for the ratios a bench
// prints: the median when the runs are repeated (--benchmark_repetitions),
// which steadies the ratios on a busy machine.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::string name = run.run_name.str();
      name = name.substr(0, name.find("/repeats"));
      if (run.run_type == Run::RT_Iteration && !medians.count(name)) times[name] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        times[name] = run.GetAdjustedRealTime(), medians[name] = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::map<std::string, bool> medians;
};
