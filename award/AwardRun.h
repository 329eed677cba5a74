#pragma once

#include "award/CountyMap.h"
#include "award/Tally.h"
#include "data/DataLibrary.h"
#include "lookup/Gazetteer.h"
#include "support/Result.h"
#include "text/TextInput.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The award from radio logs, the way zort-cli award and the window's
// "Dyplom z dziennika" both read them: every log into one tally, which the
// writers in report/ then show (the page, report::AwardPage).
namespace zort::award {

// How the logs are read.
struct Reading {
    std::optional<Encoding> encoding;          // as guessed when none
    const Tally::Sink* annotated = nullptr;    // the annotated copy, when one is made
    Notes notes;                               // what the tally notes while it reads
    std::function<void(double part)> progress; // now and then, the part of one log read (0 to 1)
    // After the last log: where a callbook says the stations of the
    // contacts nothing else placed live (their base calls, sorted), by call;
    // none asked when unset. An error stops the run.
    std::function<Result<Homes>(const std::vector<std::string>& stations)> homes;
};

// A log to read, opened only when its turn comes (so that a run over
// thousands of logs holds one open at a time): the opened log, or why it
// cannot be read (CannotRead), its name first.
using LogOpener = std::function<Result<TextInput>()>;

// What reading the logs came to when every log could be read.
struct LogsRead {
    // The damage of each damaged log, one line each with the log's name;
    // its records before the damage are counted.
    std::vector<std::string> damages;
};

class AwardRun {
  public:
    // The library must outlive the run. The county map places contacts by
    // their locators and is drawn on the page; without it (`map` says why)
    // neither is done. The gazetteer of the library, when there is one,
    // gives every locality and the codes that serve several regions.
    AwardRun(const DataLibrary& library, std::int32_t lastRegionId, Options options,
             Result<CountyMap> map, std::optional<Gazetteer> gazetteer = std::nullopt);

    // Reads the logs in order into the tally. Errors, one line with the
    // log's name: a log that cannot be read (CannotRead), one that holds
    // no record, damaged before its first or not ADIF at all (NoRecords), an
    // unresolved contact that could not be kept aside (CannotWrite). Then
    // nothing more is read.
    Result<LogsRead> read(const std::vector<LogOpener>& logs, const Reading& reading);

    Tally& tally() { return tally_; }
    const CountyMap* map() const { return map_ ? &*map_ : nullptr; }
    // Why there is no map, when there is none.
    const std::string& mapFailure() const { return mapFailure_; }

  private:
    std::optional<CountyMap> map_;
    std::string mapFailure_;
    std::optional<Gazetteer> gazetteer_;
    Places places_;
    Tally tally_;
};

// The county map that comes with the program: in the folder of the library
// the program finds for itself.
Result<CountyMap> ProgramCountyMap(const Result<std::filesystem::path>& programLibrary);

} // namespace zort::award
