// The benchmark programs' reporter: prints the usual table and keeps each benchmark's time per
// iteration in nanoseconds, so a program can print its figures and ratios after the run.
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace hz::bench {

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Processor time by default; the wall clock for benchmarks that wait for the disk.
  enum class Clock { Cpu, Wall };
  explicit RecordingReporter(Clock clock = Clock::Cpu)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), clock_(clock) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred) continue;
      const double time = clock_ == Clock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
      times_[PlainName(run.benchmark_name())] = time * NanosecondsPer(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of a benchmark by its name without the clock's suffix, or nullptr when it did not run.
  const double* Find(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? nullptr : &it->second;
  }
  double Get(const std::string& name) const {
    const double* time = Find(name);
    return time ? *time : -1;
  }

 private:
  static std::string PlainName(std::string name) {
    for (const std::string suffix : {"/manual_time", "/real_time", "/iterations:1"}) {
      if (name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    }
    return name;
  }
  static double NanosecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1;
  }
  Clock clock_;
  std::map<std::string, double> times_;
};

}  // namespace hz::bench
