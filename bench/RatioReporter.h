#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps every repetition's time per iteration, in nanoseconds, and prints
// a ratio of two benchmarks: that of their fastest runs (the least
// disturbed by the machine), and the median, lowest and highest of the
// ratios of repetition k of one against repetition k of the other.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                nanoseconds_[run.benchmark_name()].push_back(
                    run.GetAdjustedRealTime() * 1e9 /
                    benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
    }

    // top / perTop against bottom, for the benchmarks of these names.
    void Print(const char* label, const char* what, const std::string& topName,
               const std::string& bottomName, double perTop, const char* target) const {
        const std::vector<double> top = Times(topName);
        const std::vector<double> bottom = Times(bottomName);
        std::vector<double> ratios;
        for (std::size_t k = 0; k < std::min(top.size(), bottom.size()); ++k)
            ratios.push_back(top[k] / perTop / bottom[k]);
        if (ratios.empty())
            return;
        std::sort(ratios.begin(), ratios.end());
        const double fastest = *std::min_element(top.begin(), top.end()) / perTop /
                               *std::min_element(bottom.begin(), bottom.end());
        std::printf("%-7s %s = %7.4f fastest against fastest; pairwise median %.4f, %.4f to "
                    "%.4f over %zu runs; target %s\n",
                    label, what, fastest, ratios[ratios.size() / 2], ratios.front(), ratios.back(),
                    ratios.size(), target);
    }

  private:
    std::vector<double> Times(const std::string& name) const {
        const auto it = nanoseconds_.find(name);
        return it == nanoseconds_.end() ? std::vector<double>{} : it->second;
    }

    std::map<std::string, std::vector<double>> nanoseconds_;
};
