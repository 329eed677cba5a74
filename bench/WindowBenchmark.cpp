// One update of the find dialog, as the window makes it at each key the
// user types: the library read afresh and every region and every locality
// of the gazetteer matched, on the sample library. A text that matches
// many places, one that matches one, and one that matches none (the whole
// library read, nothing shown). The gazetteer is read once, when the
// dialog opens.
//   build/zort_bench_window [--benchmark_repetitions=N]
#include "data/StartupCheck.h"
#include "ui/WindowCommands.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace {

void FindUpdate(benchmark::State& state, const std::string& text, std::size_t expectedRows) {
    const auto check = zort::CheckDataLibrary(ZORT_SAMPLE_LIBRARY);
    if (check.status != zort::StartupStatus::Ok || !check.header) {
        state.SkipWithError("the sample library did not pass the start-up check");
        return;
    }
    const zort::TownFinder finder(ZORT_SAMPLE_LIBRARY, check.header->lastRegionId);
    for (auto _ : state) {
        const zort::TownSearch found = finder.search(text);
        if (found.rows.size() != expectedRows) {
            state.SkipWithError(("found " + std::to_string(found.rows.size()) + " rows for " +
                                 text + ", expected " + std::to_string(expectedRows))
                                    .c_str());
            return;
        }
        benchmark::DoNotOptimize(found);
    }
}

void FindManyRegions(benchmark::State& state) {
    FindUpdate(state, "b", zort::kMostTownRows); // of 10,676 places
}
void FindOneTown(benchmark::State& state) {
    FindUpdate(state, "Zakopane", 1);
}
void FindNothing(benchmark::State& state) {
    FindUpdate(state, "qqq", 0);
}

BENCHMARK(FindManyRegions)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindOneTown)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindNothing)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
