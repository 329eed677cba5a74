// How long a search takes on a full-size library, against reading the file once.
#include "DataLibrary.h"
#include "LibraryWriter.h"
#include "PostalSearch.h"
#include "TextCodec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kRegions = 379; // IDs 10000 to 10378
const std::int32_t kLastRegionId = zort::kFirstRegionId + kRegions - 1;

std::u16string Text(const std::string& utf8) {
    return *zort::UnescapeDumpText(utf8);
}

// 5150 ranges that all lie above 90-000, so "89-999" misses every one, and
// 379 regions of realistic length with Polish names.
const std::filesystem::path& FullSizeLibrary() {
    static const std::filesystem::path path = [] {
        zort::StringTable table;
        table[0] = Text("1.05 2006-01-15 ZORT01 *" + std::to_string(kLastRegionId));
        for (int id = 1; id <= zort::kLastRangeId; ++id) {
            char range[32];
            std::snprintf(range, sizeof range, "%05d %05d R%c", 90000 + id, 90000 + id,
                          'A' + id % 26);
            table[static_cast<std::uint16_t>(id)] = Text(range);
        }
        for (int i = 0; i < kRegions; ++i) {
            std::string record = "Q" + std::string(1, char('A' + i % 26)) + " A województwo;powiat";
            for (int l = 0; l < 12; ++l)
                record += ";Miejscowość Źródlana " + std::to_string(l);
            table[static_cast<std::uint16_t>(zort::kFirstRegionId + i)] = Text(record);
        }
        table[zort::kFirstRegionId + kRegions - 1] = Text("RZ K podkarpackie;Rzeszów;Rzeszów");
        auto file = std::filesystem::temp_directory_path() / "zort-bench.dll";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const auto bytes = zort::BuildStringLibrary(table);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

void ReadFileOnce(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(FullSizeLibrary(), std::ios::binary | std::ios::ate);
        std::vector<char> bytes(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(ReadFileOnce);

void OpenLibrary(benchmark::State& state) {
    for (auto _ : state) {
        auto library = zort::DataLibrary::Open(FullSizeLibrary());
        benchmark::DoNotOptimize(library.ok());
    }
}
BENCHMARK(OpenLibrary);

// A search that finds nothing: open, 5150 range reads, close.
void SearchMiss(benchmark::State& state) {
    for (auto _ : state) {
        auto result = zort::SearchPostalCode("89-999", kLastRegionId, FullSizeLibrary());
        if (result.status != zort::lsNotFound)
            state.SkipWithError("expected no match");
    }
}
BENCHMARK(SearchMiss);

// The worst hit: the last range and the last region record.
void SearchLastRegion(benchmark::State& state) {
    // Range 5150 covers 95150 and names region "RZ", the last record.
    for (auto _ : state) {
        auto result = zort::SearchPostalCode("95-150", kLastRegionId, FullSizeLibrary());
        benchmark::DoNotOptimize(result.status);
    }
}
BENCHMARK(SearchLastRegion);

} // namespace

BENCHMARK_MAIN();
