// How long a search takes against reading the library file once (the
// floor), on a full-size library made by our writer and on the same strings
// made by GNU windres and ld. Prints, for each library, the three ratios
// that matter with their targets:
//   full miss / floor          (target at most 2)
//   full scan by ID / floor    (target at most 4)
//   each ID alone / floor      (target at most 5)
//   batch per code / full miss (target at most 0.02)
#include "bench/RatioReporter.h"
#include "data/DataLibrary.h"
#include "lookup/PostalIndex.h"
#include "lookup/PostalSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The benchmark libraries: range 5150 leads to the last region record; the
// code after each range's highest key is in no range.
constexpr std::int32_t kLastRegionId = 10378;
constexpr const char* kMissCode = "49-999"; // the gap after range 2575, mid-table
constexpr const char* kLastRangeCode = "99-990";
constexpr int kBatchCodes = 100000;

// Open, fstat, one read into a buffer that is not zero-filled first, touch
// every byte, close: what any reader of the whole file must pay.
void Floor(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        struct stat status {};
        ::fstat(fd, &status);
        const auto size = static_cast<std::size_t>(status.st_size);
        auto bytes = std::make_unique_for_overwrite<unsigned char[]>(size);
        if (::read(fd, bytes.get(), size) != static_cast<ssize_t>(size))
            state.SkipWithError("short read");
        ::close(fd);
        std::uint64_t sum = 0;
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.get() + i, 8);
            sum ^= word;
        }
        for (; i < size; ++i)
            sum ^= bytes[i];
        benchmark::DoNotOptimize(sum);
    }
}

void Expect(benchmark::State& state, zort::TLookupStatus got, zort::TLookupStatus expected) {
    if (got != expected)
        state.SkipWithError("unexpected search outcome");
}

// Open, all 5,150 range records, close.
void FullMiss(benchmark::State& state, const char* path) {
    for (auto _ : state)
        Expect(state, zort::SearchPostalCode(kMissCode, kLastRegionId, path).status,
               zort::TLookupStatus::lsNotFound);
}

// The worst hit: the last range and the last region record.
void LastRangeLastRegion(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        const auto result = zort::SearchPostalCode(kLastRangeCode, kLastRegionId, path);
        Expect(state, result.status, zort::TLookupStatus::lsFound);
        if (result.zortDesignator != "OO")
            state.SkipWithError("not the last region");
    }
}

// A search that reads everything: open, every range and region ID read in
// turn as a whole string (each through a cursor, as a scan reads them),
// close.
void FullScanById(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        auto library = zort::DataLibrary::Open(path);
        if (!library) {
            state.SkipWithError("cannot open");
            break;
        }
        std::size_t total = 0;
        zort::DataLibrary::Cursor ranges(*library, zort::kFirstRangeId);
        for (std::uint32_t id = zort::kFirstRangeId; id <= zort::kLastRangeId; ++id)
            total += zort::LoadDataString(ranges, zort::kRecordCapacity).size();
        zort::DataLibrary::Cursor regions(*library, zort::kFirstRegionId);
        for (std::int32_t id = zort::kFirstRegionId; id <= kLastRegionId; ++id)
            total += zort::LoadDataString(regions, zort::kRecordCapacity).size();
        benchmark::DoNotOptimize(total);
    }
}

// The same strings read the way a reader through the system's loader reads
// them: each ID on its own, by its number, with no cursor.
void EachIdAlone(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        auto library = zort::DataLibrary::Open(path);
        if (!library) {
            state.SkipWithError("cannot open");
            break;
        }
        std::size_t total = 0;
        for (std::uint32_t id = zort::kFirstRangeId; id <= zort::kLastRangeId; ++id)
            total += zort::LoadDataString(*library, static_cast<std::uint16_t>(id),
                                          zort::kRecordCapacity)
                         .size();
        for (std::int32_t id = zort::kFirstRegionId; id <= kLastRegionId; ++id)
            total += zort::LoadDataString(*library, static_cast<std::uint16_t>(id),
                                          zort::kRecordCapacity)
                         .size();
        benchmark::DoNotOptimize(total);
    }
}

std::vector<std::string> RandomCodes() {
    std::mt19937 random(20261215);
    std::vector<std::string> codes;
    codes.reserve(kBatchCodes);
    char code[8];
    for (int i = 0; i < kBatchCodes; ++i) {
        const unsigned value = random() % 100000;
        std::snprintf(code, sizeof code, "%02u-%03u", value / 1000, value % 1000);
        if (i % 10 == 0)
            code[3 + random() % 3] = ' '; // a partly typed code now and then
        codes.emplace_back(code);
    }
    return codes;
}

// A batch of 100,000 random codes: one open, the index, every answer.
void Batch(benchmark::State& state, const char* path) {
    static const std::vector<std::string> codes = RandomCodes();
    for (auto _ : state) {
        auto library = zort::DataLibrary::Open(path);
        if (!library) {
            state.SkipWithError("cannot open");
            break;
        }
        zort::PostalIndex index(*library, kLastRegionId);
        int found = 0;
        for (const auto& code : codes)
            found += index.Search(code).status == zort::TLookupStatus::lsFound;
        if (found == 0)
            state.SkipWithError("nothing found");
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, const char*> libraries[] = {
        {"writer", ZORT_BENCH_WRITER_LIBRARY},
        {"gnu", ZORT_BENCH_GNU_LIBRARY},
    };
    for (const auto& [name, path] : libraries) {
        const std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("Floor" + suffix).c_str(), Floor, path);
        benchmark::RegisterBenchmark(("FullMiss" + suffix).c_str(), FullMiss, path);
        benchmark::RegisterBenchmark(("LastRangeLastRegion" + suffix).c_str(), LastRangeLastRegion,
                                     path);
        benchmark::RegisterBenchmark(("FullScanById" + suffix).c_str(), FullScanById, path);
        benchmark::RegisterBenchmark(("EachIdAlone" + suffix).c_str(), EachIdAlone, path);
        benchmark::RegisterBenchmark(("Batch" + suffix).c_str(), Batch, path)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, path] : libraries) {
        const std::string suffix = std::string("/") + name;
        reporter.Print(name, "full miss / floor      ", "FullMiss" + suffix, "Floor" + suffix, 1,
                       "<= 2");
        reporter.Print(name, "full scan by ID / floor", "FullScanById" + suffix, "Floor" + suffix,
                       1, "<= 4");
        reporter.Print(name, "each ID alone / floor  ", "EachIdAlone" + suffix, "Floor" + suffix, 1,
                       "<= 5");
        reporter.Print(name, "batch per code / miss  ", "Batch" + suffix, "FullMiss" + suffix,
                       kBatchCodes, "<= 0.02");
    }
    benchmark::Shutdown();
    return 0;
}
