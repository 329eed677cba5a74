/*
 * Feeds a list of logs, one after another, into a single tally and turns each outcome into an
 * error or a damage line. The constructor wires the map and gazetteer into the places and the
 * places into the tally. After the last log, read() may ask for the homes of stations still
 * unplaced, and then finishes the tally.
 */
#include "award/AwardRun.h"

namespace zort::award {

namespace {
std::optional<CountyMap> MapOf(Result<CountyMap>& map) {
    return map ? std::optional<CountyMap>(std::move(*map)) : std::nullopt;
}
} // namespace

// Members are built in the order they are declared: places_ takes pointers to map_ and gazetteer_,
// and tally_ takes places_, so that order must stay. MapOf() moves out only the map itself, so
// `map` can still be asked whether it failed.
AwardRun::AwardRun(const DataLibrary& library, std::int32_t lastRegionId, Options options,
                   Result<CountyMap> map, std::optional<Gazetteer> gazetteer)
    : map_(MapOf(map)), mapFailure_(map ? std::string() : map.error().message),
      gazetteer_(std::move(gazetteer)),
      places_(library, lastRegionId, map_ ? &*map_ : nullptr, gazetteer_ ? &*gazetteer_ : nullptr),
      tally_(places_, std::move(options)) {}

Result<LogsRead> AwardRun::read(const std::vector<LogOpener>& logs, const Reading& reading) {
    LogsRead read;
    for (const LogOpener& open : logs) {
        auto opened = open();
        if (!opened)
            return opened.error();
        TextInput& log = *opened;
        // The count runs over all logs, so only the difference tells whether this log gave any
        // records.
        const std::uint64_t before = tally_.recordsRead();
        const auto size = log.size();
        // An unknown or zero size gets no progress, which also avoids dividing by zero.
        if (reading.progress && size && *size > 0)
            tally_.onReading([&](std::uint64_t offset) {
                reading.progress(static_cast<double>(offset) / static_cast<double>(*size));
            });
        else
            tally_.onReading({});
        switch (
            tally_.read(log, reading.encoding, logs.size() > 1, reading.annotated, reading.notes)) {
        case Tally::Outcome::Whole:
            break;
        case Tally::Outcome::Damaged:
            // If the count was 120 before and is still 120, the run stops; at 135 the damage is
            // noted and the next log is read.
            if (tally_.recordsRead() == before)
                return Error{ErrorKind::NoRecords,
                             log.name() + ": " + adif::DamageText(tally_.damage())};
            read.damages.push_back(log.name() + ": " + adif::DamageText(tally_.damage()));
            break;
        case Tally::Outcome::Unreadable:
            return Error{ErrorKind::CannotRead, log.name() + ": " + log.failure().value_or("")};
        case Tally::Outcome::Unkept:
            return Error{ErrorKind::CannotWrite, tally_.keptFailure()};
        }
        if (tally_.recordsRead() == before)
            return Error{ErrorKind::NoRecords,
                         log.name() + ": w dzienniku nie ma żadnej łączności"};
    }
    // The last callback refers to a `size` that went out of scope with the loop, so it is cleared
    // before the tally is used again.
    tally_.onReading({});
    Homes homes;
    if (reading.homes) {
        // Asked only after the last log, when the unplaced stations of the whole run are known.
        auto found = reading.homes(tally_.unplacedStations());
        if (!found)
            return found.error();
        homes.swap(*found);
    }
    if (tally_.finish(reading.homes ? &homes : nullptr) != Tally::Outcome::Whole)
        return Error{ErrorKind::CannotWrite, tally_.keptFailure()};
    return read;
}

Result<CountyMap> ProgramCountyMap(const Result<std::filesystem::path>& programLibrary) {
    if (!programLibrary)
        return programLibrary.error();
    return CountyMap::Load(programLibrary->parent_path() / CountyMap::kFileName);
}

} // namespace zort::award
