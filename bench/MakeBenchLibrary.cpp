// Writes the benchmark's full-size data library: 5,150 ranges that split the
// code space as a real table does (ascending, a one-code gap after each),
// and 379 region records of typical length with Polish names.
//   zort_bench_library OUTPUT
#include "data/LibraryWriter.h"
#include "support/OutputFile.h"
#include "text/TextCodec.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kRanges = 5150;
constexpr int kRegions = 379; // IDs 10000 to 10378

std::u16string Text(const std::string& utf8) {
    return *zort::UnescapeDumpText(utf8);
}

std::string RegionKey(int region) {
    return {char('A' + region / 26), char('A' + region % 26)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zort_bench_library OUTPUT\n");
        return 2;
    }
    const char* provinces[] = {
        "dolnośląskie",   "kujawsko-pomorskie",  "lubelskie",     "lubuskie",
        "łódzkie",        "małopolskie",         "mazowieckie",   "opolskie",
        "podkarpackie",   "podlaskie",           "pomorskie",     "śląskie",
        "świętokrzyskie", "warmińsko-mazurskie", "wielkopolskie", "zachodniopomorskie"};
    const char* places[] = {"Żółkiewka",         "Łęczna",  "Świdnik", "Bełżyce",
                            "Głogów Małopolski", "Kraśnik", "Ząbki",   "Nowa Dęba",
                            "Ośno Lubuskie",     "Źródła"};
    zort::StringTable table;
    table[0] = Text("1.05 2006-01-15 ZORT01 *" + std::to_string(10000 + kRegions - 1));
    for (int i = 0; i < kRanges; ++i) {
        const long low = long(i) * 100000 / kRanges;
        const long high = long(i + 1) * 100000 / kRanges - 2; // the next code is a gap
        // The last range leads to the last region record; no other does.
        const int region = i == kRanges - 1 ? kRegions - 1 : i % (kRegions - 1);
        char record[32];
        std::snprintf(record, sizeof record, "%05ld %05ld %s", low, high,
                      RegionKey(region).c_str());
        table[static_cast<std::uint16_t>(1 + i)] = Text(record);
    }
    for (int r = 0; r < kRegions; ++r) {
        std::string record = RegionKey(r) + " " + char('A' + r % 16) + " " + provinces[r % 16] +
                             ";powiat " + places[r % 10] + " " + std::to_string(r);
        for (int l = 0; l < 6 + r % 7; ++l)
            record += std::string(";") + places[(r + l) % 10] + " " + std::to_string(l);
        table[static_cast<std::uint16_t>(10000 + r)] = Text(record);
    }
    if (auto written = zort::WriteFileReplacing(argv[1], zort::BuildStringLibrary(table));
        !written) {
        std::fprintf(stderr, "zort_bench_library: %s\n", written.error().message.c_str());
        return 1;
    }
    return 0;
}
