// zort-cli's readers on inputs that once cost time with the square of
// their size: a quoted CSV cell running over many lines, against the same
// bytes in cells of one line each. Both must be linear: their ratio stays
// near 1 whatever the size. And the award on a log of 100,000 contacts
// against the lookup of the same codes, also with every category, the page
// and one application list.
//   build/zort_bench_cli [--benchmark_repetitions=N]
#include "bench/RatioReporter.h"
#include "callbook/Cache.h"
#include "cli/Cli.h"
#include "text/CsvReader.h"

#include <benchmark/benchmark.h>
#include <filesystem>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
        zort::CsvReader reader(*in.rdbuf());
        zort::CsvRecord record;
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

// The same random codes, once as a list for lookup and once as a radio
// log's contacts (ADDRESS, a call, a date, a band and a mode) for award.
constexpr int kContacts = 100000;

const std::vector<std::string>& Codes() {
    static const std::vector<std::string> codes = [] {
        std::mt19937 random(20261215);
        std::uniform_int_distribution<int> code(0, 99999);
        std::vector<std::string> list;
        for (int i = 0; i < kContacts; ++i) {
            char text[16];
            const int value = code(random);
            std::snprintf(text, sizeof text, "%02d-%03d", value / 1000, value % 1000);
            list.push_back(text);
        }
        return list;
    }();
    return codes;
}

// The date and time of the n-th contact, a minute after the one before
// (from 2024-01-01 00:00), so that no two are the same contact.
std::string WhenOf(int n) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = n / 1440, month = 0;
    while (month < 11 && day >= kDays[month])
        day -= kDays[month++];
    char text[64];
    std::snprintf(text, sizeof text, "<QSO_DATE:8>2024%02d%02d<TIME_ON:4>%02d%02d", month + 1,
                  day + 1, n % 1440 / 60, n % 60);
    return text;
}

std::string CodeList() {
    std::string list;
    for (const std::string& code : Codes())
        list += code + "\n";
    return list;
}

std::string Log() {
    std::string log = "generated\r\n<ADIF_VER:5>3.1.4<EOH>\r\n";
    int call = 0;
    for (const std::string& code : Codes()) {
        const std::string address = "ul. Polna 1, " + code + " Miasto";
        const std::string sign = "SP" + std::to_string(call++ % 10) + "AB";
        log += "<CALL:" + std::to_string(sign.size()) + ">" + sign + WhenOf(call) +
               "<BAND:3>20m<MODE:3>SSB<DXCC:3>269<ADDRESS:" + std::to_string(address.size()) + ">" +
               address + "<EOR>\r\n";
    }
    return log;
}

// The same number of contacts, a quarter of them with a call alone (a
// digital mode's log), each of those a station placed by its code in
// another contact of the log: placed only through that contact.
std::string StationLog() {
    std::string log = "generated\r\n<ADIF_VER:5>3.1.4<EOH>\r\n";
    const std::vector<std::string>& codes = Codes();
    for (int n = 0; n < kContacts; ++n) {
        // Four contacts a station: three by their codes, one by its call alone.
        const std::string sign = "SP" + std::to_string(n / 4 % 10) + "A" + std::to_string(n / 4);
        const std::string start = "<CALL:" + std::to_string(sign.size()) + ">" + sign + WhenOf(n);
        if (n % 4 == 3) {
            log += start + "<BAND:3>40m<MODE:3>FT8<DXCC:3>269<EOR>\r\n";
            continue;
        }
        const std::string address = "ul. Polna 1, " + codes[n] + " Miasto";
        log += start +
               "<BAND:3>20m<MODE:3>SSB<DXCC:3>269<ADDRESS:" + std::to_string(address.size()) + ">" +
               address + "<EOR>\r\n";
    }
    return log;
}

// The same codes as a log of every category: eleven bands, three mode
// groups, a thousand stations, every other contact confirmed by card.
std::string CategoryLog() {
    static const char* const kBands[] = {"160m", "80m", "40m", "30m", "20m", "17m",
                                         "15m",  "12m", "10m", "6m",  "2m"};
    static const char* const kModes[] = {"SSB", "CW", "FT8"};
    std::string log = "generated\r\n<ADIF_VER:5>3.1.4<EOH>\r\n";
    int n = 0;
    for (const std::string& code : Codes()) {
        const std::string address = "ul. Polna 1, " + code + " Miasto";
        const std::string sign = "SP" + std::to_string(n % 10) + "A" + std::to_string(n % 1000);
        const std::string band = kBands[n % 11], mode = kModes[n % 3];
        log += "<CALL:" + std::to_string(sign.size()) + ">" + sign + WhenOf(n) +
               "<BAND:" + std::to_string(band.size()) + ">" + band +
               "<MODE:" + std::to_string(mode.size()) + ">" + mode +
               "<DXCC:3>269<STATION_CALLSIGN:5>SP9ZZ" + (n % 2 ? "<QSL_RCVD:1>Y" : "") +
               "<ADDRESS:" + std::to_string(address.size()) + ">" + address + "<EOR>\r\n";
        ++n;
    }
    return log;
}

void Command(benchmark::State& state, std::vector<std::string> args, const std::string& input) {
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int exit = zort::cli::Run(args, in, out, err, ZORT_SAMPLE_LIBRARY);
        if (exit != zort::kExitOk && exit != zort::kExitNotFound)
            state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}

// zort-cli award on a log of 100,000 contacts, and zort-cli lookup on the
// same 100,000 codes: the award costs about what the lookup does.
void AwardLog(benchmark::State& state) {
    static const std::string log = Log();
    Command(state, {"award", "-"}, log);
}
// The log whose quarter is placed by the station's other contacts.
void AwardByStation(benchmark::State& state) {
    static const std::string log = StationLog();
    Command(state, {"award", "-"}, log);
}
// The same log as the page with the county map (beside the sample library).
void AwardPage(benchmark::State& state) {
    static const std::string log = Log();
    Command(state, {"award", "--html", "-", "-"}, log);
}
// The log of every category as the page and one application list.
void AwardApplication(benchmark::State& state) {
    static const std::string log = CategoryLog();
    char folder[] = "/tmp/zort-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string list = std::string(folder) + "/lista.html";
    Command(state,
            {"award", "--html", "-", "--application", list, "--diploma", "POLSKA", "--category",
             "MIXED", "-"},
            log);
    unlink(list.c_str());
    rmdir(folder);
}
// 100,000 contacts of 100,000 stations, each with a call alone, placed by
// what a callbook said of it before: award --callbook-offline reads the
// cache of their answers.
void AwardByCallbookCache(benchmark::State& state) {
    static const std::string log = [] {
        std::string text = "generated\r\n<ADIF_VER:5>3.1.4<EOH>\r\n";
        for (int n = 0; n < kContacts; ++n) {
            const std::string sign = "SP" + std::to_string(n % 10) + "C" + std::to_string(n);
            text += "<CALL:" + std::to_string(sign.size()) + ">" + sign + WhenOf(n) +
                    "<BAND:3>40m<MODE:3>FT8<DXCC:3>269<EOR>\r\n";
        }
        return text;
    }();
    char folder[] = "/tmp/zort-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    zort::callbook::Cache cache;
    const std::vector<std::string>& codes = Codes();
    const std::string today = zort::callbook::Today();
    for (int n = 0; n < kContacts; ++n)
        cache.put({zort::callbook::Service::HamQth,
                   "SP" + std::to_string(n % 10) + "C" + std::to_string(n), true, "Jan Kowalski",
                   "ul. Polna 1", "Miasto", codes[static_cast<std::size_t>(n)], "Poland", "",
                   today});
    const std::string cacheFile = std::string(folder) + "/zort/callbook.json";
    if (!cache.save(cacheFile)) {
        state.SkipWithError("the cache was not written");
        return;
    }
    setenv("XDG_CACHE_HOME", folder, 1);
    Command(state, {"award", "--callbook-offline", "-"}, log);
    unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(folder);
}
void LookupList(benchmark::State& state) {
    static const std::string list = CodeList();
    Command(state, {"lookup", "-"}, list);
}

BENCHMARK(AwardLog)->Unit(benchmark::kMillisecond);
BENCHMARK(AwardByStation)->Unit(benchmark::kMillisecond);
BENCHMARK(AwardPage)->Unit(benchmark::kMillisecond);
BENCHMARK(AwardByCallbookCache)->Unit(benchmark::kMillisecond);
BENCHMARK(AwardApplication)->Unit(benchmark::kMillisecond);
BENCHMARK(LookupList)->Unit(benchmark::kMillisecond);

// A log of 2,000 contacts, each with a note of 2,000 Polish letters, its
// length counted in characters as some loggers write it (argument 1) or in
// bytes (0): reading stays linear in the note's length, so the two cost
// about the same.
void AwardLongNotes(benchmark::State& state) {
    const bool inCharacters = state.range(0) == 1;
    constexpr std::size_t kCharacters = 2000;
    std::string note;
    for (std::size_t i = 0; i < kCharacters; ++i)
        note += "ż";
    const std::string record = "<CALL:6>SP9AAA<DXCC:3>269<QTH:7>Kraków<COMMENT:" +
                               std::to_string(inCharacters ? kCharacters : note.size()) + ">" +
                               note + "<EOR>\n";
    std::string log = "<EOH>\n";
    for (int i = 0; i < 2000; ++i)
        log += record;
    for (auto _ : state) {
        std::istringstream in(log);
        std::ostringstream out, err;
        if (zort::cli::Run({"award", "-"}, in, out, err, ZORT_SAMPLE_LIBRARY) != zort::kExitOk ||
            out.str().find("liczone 2000,") == std::string::npos)
            state.SkipWithError("the contacts were not counted");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(AwardLongNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A log of contacts whose QTH names no town of the library, each another
// name, some with an abbreviation in them ("Wlkp."): linear in the
// contacts (doubling them doubles the time).
void AwardUnmatchedTowns(benchmark::State& state) {
    const auto contacts = static_cast<int>(state.range(0));
    std::string log = "<EOH>\n";
    for (int i = 0; i < contacts; ++i) {
        const std::string town = (i % 2 ? "Nibylandia " : "Nibylandia Wlkp. ") + std::to_string(i);
        log +=
            "<CALL:6>SP9AAA<DXCC:3>269<QTH:" + std::to_string(town.size()) + ">" + town + "<EOR>\n";
    }
    for (auto _ : state) {
        std::istringstream in(log);
        std::ostringstream out, err;
        if (zort::cli::Run({"award", "-"}, in, out, err, ZORT_SAMPLE_LIBRARY) != zort::kExitOk)
            state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * contacts);
}
BENCHMARK(AwardUnmatchedTowns)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// One call of a program, from its start to its end, its output to /dev/null.
void Start(benchmark::State& state, std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the program did not run to a clean end");
    }
    posix_spawn_file_actions_destroy(&quiet);
}

// zort-cli lookup of one code against /bin/true: what a logger calling
// zort-cli once per contact pays, against the system's smallest tool.
void StartLookup(benchmark::State& state) {
    Start(state, {ZORT_CLI, "lookup", "00-950"});
}
void StartTrue(benchmark::State& state) {
    Start(state, {"/bin/true"});
}
BENCHMARK(StartLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartTrue)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print("csv", "many-line cell / one-line records", "CsvManyLineCell/65000",
                   "CsvOneLineRecords/65000", 1, "about 1 (linear)");
    reporter.Print("award", "100,000 contacts / lookup of their codes", "AwardLog", "LookupList", 1,
                   "about 1, well under a second each");
    reporter.Print("station",
                   "100,000 contacts, a quarter placed by the station's other contacts / lookup",
                   "AwardByStation", "LookupList", 1, "<= 2");
    reporter.Print("callbook",
                   "award --callbook-offline, 100,000 stations placed by the cache / lookup",
                   "AwardByCallbookCache", "LookupList", 1, "<= 2");
    reporter.Print("page", "award --html on 100,000 contacts / lookup of their codes", "AwardPage",
                   "LookupList", 1, "<= 2");
    reporter.Print("application",
                   "award --html --application on 100,000 contacts of every category / lookup",
                   "AwardApplication", "LookupList", 1, "<= 2");
    reporter.Print("start", "zort-cli lookup 00-950 / /bin/true", "StartLookup", "StartTrue", 1,
                   "<= 2");
    reporter.Print("notes", "long notes counted in characters / in bytes", "AwardLongNotes/1",
                   "AwardLongNotes/0", 1, "about 1 (linear)");
    reporter.Print("towns", "40,000 unknown towns / 20,000", "AwardUnmatchedTowns/40000",
                   "AwardUnmatchedTowns/20000", 1, "about 2 (linear)");
    benchmark::Shutdown();
    return 0;
}
