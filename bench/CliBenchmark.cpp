// zort-cli's readers on inputs that once cost time with the square of
// their size: a quoted CSV cell running over many lines, against the same
// bytes in cells of one line each. Both must be linear: their ratio stays
// near 1 whatever the size.
//   build/zort_bench_cli [--benchmark_repetitions=N]
#include "Csv.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// A header, then one record whose note runs over `lines` lines.
std::string ManyLineCell(int lines) {
    std::string csv = "Kod;Uwagi\r\n00-950;\"";
    for (int i = 0; i < lines; ++i)
        csv += "wiersz uwag\r\n";
    return csv + "\"\r\n";
}

// The same number of bytes as records of one line each.
std::string ManyRecords(int lines) {
    std::string csv = "Kod;Uwagi\r\n";
    for (int i = 0; i < lines; ++i)
        csv += "00-950;wiersz\r\n";
    return csv;
}

void Read(benchmark::State& state, const std::string& csv, std::size_t expectedRecords) {
    for (auto _ : state) {
        std::istringstream in(csv);
        zort::cli::CsvReader reader(*in.rdbuf());
        zort::cli::CsvRecord record;
        std::size_t records = 0;
        while (reader.next(record))
            ++records;
        if (records != expectedRecords)
            state.SkipWithError("the records read are not the records written");
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * csv.size()));
}

void CsvManyLineCell(benchmark::State& state) {
    Read(state, ManyLineCell(static_cast<int>(state.range(0))), 2);
}

void CsvOneLineRecords(benchmark::State& state) {
    Read(state, ManyRecords(static_cast<int>(state.range(0))),
         static_cast<std::size_t>(state.range(0)) + 1);
}

BENCHMARK(CsvManyLineCell)->Arg(1000)->Arg(65000)->Unit(benchmark::kMillisecond);
BENCHMARK(CsvOneLineRecords)->Arg(1000)->Arg(65000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
