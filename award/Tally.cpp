#include "award/Tally.h"

#include "adif/AnnotatedCopy.h"
#include "adif/Fields.h"
#include "adif/QsoTime.h"
#include "ham/Bands.h"
#include "ham/Locator.h"
#include "ham/Modes.h"
#include "ham/Voivodeships.h"
#include "support/Ascii.h"
#include "text/Cp1250.h"

#include <algorithm>
#include <set>

#include <charconv>

namespace zort::award {
namespace {

using ascii::Trimmed;
using ascii::Upper;

// For ordering: the date, then the time (HHMM as HHMM00).
std::string When(const Contact& contact) {
    const std::string& time = contact.time;
    return contact.date + (time.size() == 4 ? time + "00" : time);
}

// Our fields in the annotated log: the region's values, as a logger reads
// application fields back.
constexpr std::string_view kOwnFieldPrefix = "APP_ZORT_";

std::size_t CharactersOf(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// An unresolved contact kept outside memory: each value as its length,
// ':' and its bytes, the record ended by a line break.
void Put(std::string& out, std::string_view value) {
    out += std::to_string(value.size());
    out += ':';
    out += value;
}

std::optional<std::string> Take(std::string_view& in) {
    const auto colon = in.find(':');
    std::size_t length = 0;
    if (colon == std::string_view::npos ||
        std::from_chars(in.data(), in.data() + colon, length).ec != std::errc() ||
        in.size() - colon - 1 < length)
        return std::nullopt;
    std::string value(in.substr(colon + 1, length));
    in.remove_prefix(colon + 1 + length);
    return value;
}

} // namespace

bool Earlier(const Contact& a, const Contact& b) {
    if (a.date.empty() != b.date.empty())
        return !a.date.empty();
    return When(a) < When(b);
}

Tally::Tally(Places& places, Options options) : places_(places), options_(std::move(options)) {
    for (const DiplomaRules* rules : options_.rules) {
        std::set<std::string> units;
        for (const auto& [key, region] : places_.regions())
            units.insert(rules->counts == DiplomaRules::Counts::Provinces ? region.polskaDesignator
                                                                          : key);
        standings_.emplace_back(*rules, std::vector<std::string>(units.begin(), units.end()));
    }
}

namespace {

void Advance(Progress& progress, const Contact& contact) {
    if (!progress.worked || Earlier(contact, *progress.worked))
        progress.worked = contact;
    if (contact.confirmed && (!progress.confirmed || Earlier(contact, *progress.confirmed))) {
        progress.confirmed = contact;
        progress.unconfirmed = {};
        progress.moreUnconfirmed = 0;
    }
    if (progress.confirmed)
        return;
    if (progress.unconfirmed.size() < Progress::kMaxUnconfirmed)
        progress.unconfirmed.push_back(contact);
    else
        ++progress.moreUnconfirmed;
}

// Why the contact's date or time is none, nothing when both are real or
// absent.
std::optional<std::string> BadWhen(const Contact& contact) {
    if (!contact.date.empty() && !adif::IsQsoDate(contact.date))
        return "data QSO_DATE „" + contact.date + "” to nie dzień kalendarza (RRRRMMDD)";
    if (!contact.time.empty() && !adif::IsQsoTime(contact.time))
        return "czas TIME_ON „" + contact.time + "” to nie godzina (GGMM albo GGMMSS)";
    return std::nullopt;
}

} // namespace

std::uint64_t* Tally::leftOut(const adif::Fields& fields, const Contact& contact,
                              std::string_view station) {
    if (!adif::IsPolishStation(fields))
        return &counts_.foreign;
    if (options_.station && !station.empty() && station != *options_.station)
        return &counts_.otherStation;
    if (BadWhen(contact))
        return &counts_.badDate;
    if (options_.confirmedOnly && !contact.confirmed)
        return &counts_.unconfirmed;
    if (options_.band && contact.band != *options_.band)
        return &counts_.otherBand;
    if (options_.mode && contact.group != options_.mode)
        return &counts_.otherMode;
    return nullptr;
}

std::string Tally::spanOf(const adif::Fields& fields) {
    auto get = [&](std::string_view name) { return adif::FieldValue(fields, name); };
    std::string_view named = get("STATION_CALLSIGN");
    if (Trimmed(named).empty())
        named = get("OPERATOR");
    std::string station = Upper(Trimmed(named));
    if (options_.station && !station.empty() && station != *options_.station)
        return station;
    const std::string_view date = get("QSO_DATE");
    if (adif::IsQsoDate(date)) {
        if (span_.firstDate.empty() || date < span_.firstDate)
            span_.firstDate = date;
        if (date > span_.lastDate)
            span_.lastDate = date;
    }
    if (station.empty())
        return station;
    const auto known = std::find(span_.stations.begin(), span_.stations.end(), station);
    if (known != span_.stations.end()) {
        ++span_.contactsOf[static_cast<std::size_t>(known - span_.stations.begin())];
    } else if (span_.stations.size() < LogSpan::kMaxStations) {
        span_.stations.push_back(station);
        span_.contactsOf.push_back(1);
    } else {
        span_.moreStations = true;
    }
    return station;
}

// Every band and mode group counts the contact: its region, when it has
// one, and its POLSKA designator.
void Tally::reachBandAndMode(const Contact& contact, const std::string* regionKey,
                             const std::string& polska) {
    auto reach = [&](Reached& reached) {
        if (regionKey)
            reached.workedRegions.insert(*regionKey);
        reached.workedPolska.insert(polska);
        if (contact.confirmed) {
            if (regionKey)
                reached.confirmedRegions.insert(*regionKey);
            reached.confirmedPolska.insert(polska);
        }
    };
    if (!contact.band.empty())
        reach(bands_[contact.band]);
    if (contact.group)
        reach(modes_[*contact.group]);
}

void Tally::count(const Contact& contact, const std::string& regionKey) {
    const std::string& polska = places_.regions().at(regionKey).polskaDesignator;
    reachBandAndMode(contact, &regionKey, polska);
    Advance(regions_[regionKey], contact);
    ++counts_.placed;
    for (DiplomaStanding& standing : standings_)
        standing.add(contact, standing.rules().counts == DiplomaRules::Counts::Provinces
                                  ? polska
                                  : regionKey);
}

void Tally::countForPolska(const Contact& contact, const std::string& polska) {
    reachBandAndMode(contact, nullptr, polska);
    Advance(polskaByState_[polska], contact);
    ++counts_.byStateOnly;
    for (DiplomaStanding& standing : standings_) {
        if (standing.rules().counts == DiplomaRules::Counts::Provinces)
            standing.add(contact, polska);
    }
}

bool Tally::keepUnresolved(const Contact& contact, const std::string& reason) {
    if (!keptFailure_.empty())
        return false;
    if (!unresolved_) {
        auto created = TemporaryFile::Create();
        if (!created) {
            keptFailure_ = created.error().message;
            return false;
        }
        unresolved_.emplace(std::move(*created));
    }
    std::string entry;
    for (std::string_view value : {std::string_view(contact.call), std::string_view(contact.date),
                                   std::string_view(contact.time), std::string_view(contact.band),
                                   std::string_view(contact.mode), std::string_view(contact.file),
                                   std::string_view(contact.source), std::string_view(contact.code),
                                   std::string_view(reason)})
        Put(entry, value);
    Put(entry, std::to_string(contact.record));
    Put(entry, contact.confirmed ? "1" : "0");
    entry += '\n';
    if (auto written = unresolved_->write(entry); !written) {
        keptFailure_ = written.error().message;
        return false;
    }
    ++unresolvedCount_;
    return true;
}

Result<void>
Tally::unresolved(const std::function<void(const Contact&, const std::string& reason)>& each) {
    if (!unresolved_)
        return {};
    std::string pending;
    auto parse = [&] {
        std::string_view rest = pending;
        for (;;) {
            std::string_view entry = rest;
            Contact contact;
            std::optional<std::string> values[11];
            bool whole = true;
            for (auto& value : values) {
                value = Take(entry);
                whole = whole && value;
            }
            if (!whole || !entry.starts_with('\n'))
                break;
            contact.call = *values[0];
            contact.date = *values[1];
            contact.time = *values[2];
            contact.band = *values[3];
            contact.mode = *values[4];
            contact.file = *values[5];
            contact.source = *values[6];
            contact.code = *values[7];
            std::from_chars(values[9]->data(), values[9]->data() + values[9]->size(),
                            contact.record);
            contact.confirmed = *values[10] == "1";
            each(contact, *values[8]);
            rest = entry.substr(1);
        }
        pending.erase(0, pending.size() - rest.size());
    };
    auto read = unresolved_->readBack([&](std::string_view piece) {
        pending += piece;
        parse();
    });
    if (!read)
        return read.error();
    return {};
}

namespace {

// A region's fields as the annotated copy adds them: in UTF-8 or
// Windows-1250 as the log is written, without diacritics when the whole
// log is ASCII; each length counted as the log counts its own.
std::string RegionFields(const Region& region, std::optional<Encoding> encoding,
                         bool lengthsInCharacters) {
    std::string bytes;
    auto field = [&](std::string_view name, const std::string& utf8) {
        const std::string value = !encoding                       ? WithoutDiacritics(utf8)
                                  : *encoding == Encoding::Cp1250 ? Utf8ToCp1250(utf8)
                                                                  : utf8;
        const std::size_t length =
            lengthsInCharacters && encoding == Encoding::Utf8 ? CharactersOf(value) : value.size();
        bytes += "<" + std::string(name) + ":" + std::to_string(length) + ">" + value;
    };
    field("APP_ZORT_ZORT", region.zortDesignator);
    field("APP_ZORT_POLSKA", region.polskaDesignator);
    field("APP_ZORT_PROVINCE", region.provinceName);
    field("APP_ZORT_COUNTY", region.countyName);
    return bytes;
}

// The contact a record describes, from the fields read.
Contact ContactOf(const adif::Fields& fields, unsigned counted) {
    auto get = [&](std::string_view name) { return adif::FieldValue(fields, name); };
    Contact contact;
    contact.call = get("CALL");
    contact.date = Trimmed(get("QSO_DATE"));
    contact.time = Trimmed(get("TIME_ON"));
    contact.band = ham::BandOf(get("BAND"), get("FREQ"));
    const std::string_view submode = get("SUBMODE");
    contact.mode = Trimmed(submode).empty() ? get("MODE") : submode;
    contact.group = ham::ModeGroupOf(get("MODE"));
    if (!contact.group)
        contact.group = ham::ModeGroupOf(submode);
    contact.confirmations = adif::ConfirmationsOf(fields);
    contact.confirmed = (contact.confirmations & counted) != 0;
    contact.propMode = Upper(Trimmed(get("PROP_MODE")));
    contact.bandRx = ham::BandOf(get("BAND_RX"), get("FREQ_RX"));
    contact.qslSent = get("QSL_SENT");
    return contact;
}

} // namespace

// One log while it is read: its records, how their text is decoded, and
// the copy they go to.
struct Tally::LogReading {
    LogReading(TextInput& input, std::optional<Encoding> encoding, bool named,
               const Sink* annotated, const TextDecoder::Notes& said)
        : log(input), notes(said), file(named ? input.name() : std::string()),
          reader(input.text(), annotated != nullptr,
                 [this](std::string_view bytes) { copy->bytes(bytes); }),
          decoder(input.name(), input.utf16() ? Encoding::Utf8 : encoding, said) {
        if (annotated) {
            copy.emplace(*annotated);
            copy->bytes(reader.header());
        }
    }
    void note(std::uint64_t record, const std::string& what) const {
        if (notes)
            notes(log.name() + ", rekord " + std::to_string(record) + ": " + what);
    }

    TextInput& log;
    const TextDecoder::Notes& notes;
    const std::string file; // with its contacts, when the logs are named
    std::optional<adif::AnnotatedCopy> copy;
    adif::Reader reader;
    TextDecoder decoder;
    bool saidLocator = false; // a malformed locator is said once a log
};

Tally::Outcome Tally::read(TextInput& log, std::optional<Encoding> encoding, bool named,
                           const Sink* annotated, const TextDecoder::Notes& notes) {
    LogReading reading(log, encoding, named, annotated, notes);
    adif::Record record;
    adif::Reader::Next next;
    constexpr std::uint64_t kRecordsBetweenReports = 4096;
    while ((next = reading.reader.next(record)) == adif::Reader::Next::Record) {
        if (++counts_.read % kRecordsBetweenReports == 0 && reading_)
            reading_(log.fileOffset(record.offset));
        if (!(record.oversize ? skipOversize(reading, record) : take(reading, record)))
            return Outcome::Unkept;
    }
    if (reading.reader.lengthsInCharacters() && notes)
        notes(log.name() + ": długości pól liczą znaki UTF-8, nie bajty; czytam je tak");
    if (next == adif::Reader::Next::Damaged) {
        const adif::Damage& damage = reading.reader.damage();
        damage_ = {log.fileOffset(damage.offset), damage.record, damage.what};
        return Outcome::Damaged;
    }
    if (log.failure())
        return Outcome::Unreadable;
    return finishCopy(reading) ? Outcome::Whole : Outcome::Unkept;
}

bool Tally::skipOversize(LogReading& reading, const adif::Record& record) {
    Contact contact;
    contact.file = reading.file;
    contact.record = record.number;
    if (!keepUnresolved(contact, "rekord dłuższy niż 1 MiB (na przykład z obrazkiem), pominięty"))
        return false;
    ++counts_.unresolved;
    // Its bytes went to the copy as they came.
    if (reading.copy)
        reading.copy->bytes(record.bytes);
    return true;
}

adif::Fields Tally::fieldsOf(const adif::Record& record, TextDecoder& decoder) const {
    std::string all;
    for (const adif::Field& field : record.fields)
        all += field.data;
    decoder.settle(all, "rekord " + std::to_string(record.number));
    // Only the fields the award reads, the first of each name.
    adif::Fields fields;
    for (const adif::Field& field : record.fields) {
        if ((adif::IsReadField(field.name) ||
             (options_.codeField && field.name == *options_.codeField)) &&
            !fields.contains(field.name))
            fields.emplace(field.name, decoder.decode(Trimmed(field.data)));
    }
    return fields;
}

bool Tally::take(LogReading& reading, const adif::Record& record) {
    const adif::Fields fields = fieldsOf(record, reading.decoder);
    const std::string station = spanOf(fields);
    Contact contact = ContactOf(fields, options_.confirmations);
    contact.file = reading.file;
    contact.record = record.number;
    std::uint64_t* const skipped = leftOut(fields, contact, station);
    if (skipped)
        ++*skipped;
    if (skipped == &counts_.badDate && !keepUnresolved(contact, *BadWhen(contact)))
        return false;
    const Region* region = nullptr;
    // A contact left out by the options is still annotated.
    if (!skipped || (reading.copy && skipped != &counts_.foreign)) {
        noteLocator(reading, fields, record.number);
        const Placement placement = places_.place(fields, options_.codeField);
        contact.source = placement.sourceField;
        contact.code = placement.code;
        if (placement.regionKey)
            region = &places_.regions().at(*placement.regionKey);
        if (!skipped && !countPlaced(reading, contact, fields, placement))
            return false;
    }
    if (reading.copy &&
        !reading.copy->record(record, kOwnFieldPrefix,
                              region ? std::optional<std::string_view>(region->zortDesignator)
                                     : std::nullopt)) {
        keptFailure_ = reading.copy->failure();
        return false;
    }
    return true;
}

void Tally::noteLocator(LogReading& reading, const adif::Fields& fields, std::uint64_t record) {
    const std::string_view locator = Trimmed(adif::FieldValue(fields, "GRIDSQUARE"));
    if (locator.empty() || ham::SquareOfLocator(locator) || reading.saidLocator)
        return;
    reading.saidLocator = true;
    reading.note(record, "GRIDSQUARE „" + std::string(locator) +
                             "” to nie lokator (JO90, JO90XA…); pomijam go, a także dalsze takie");
}

bool Tally::countPlaced(LogReading& reading, const Contact& contact, const adif::Fields& fields,
                        const Placement& placement) {
    const std::string state(adif::FieldValue(fields, "STATE"));
    const auto stateProvince = ham::ProvinceOfState(state);
    if (placement.regionKey) {
        const Region& region = places_.regions().at(*placement.regionKey);
        count(contact, *placement.regionKey);
        if (placement.portableAtHome)
            reading.note(contact.record, "stacja przenośna " + contact.call +
                                             " przypisana tylko według adresu domowego z " +
                                             placement.sourceField + " (" + region.countyName +
                                             ")");
        // Never overridden in silence: the region found stands, and the
        // two are said.
        if (stateProvince && *stateProvince != region.provinceName)
            reading.note(contact.record, "STATE „" + state + "” (" + std::string(*stateProvince) +
                                             ") nie zgadza się z regionem z " +
                                             placement.sourceField + " (" + region.countyName +
                                             ", " + region.provinceName + "); liczę ten region");
        return true;
    }
    if (const std::string* polska = stateProvince ? places_.polskaOf(*stateProvince) : nullptr) {
        countForPolska(contact, *polska);
        return keepUnresolved(contact, placement.reason +
                                           "; do dyplomu POLSKA liczy się według "
                                           "STATE „" +
                                           state + "” (" + std::string(*stateProvince) + ")");
    }
    if (!keepUnresolved(contact, placement.reason))
        return false;
    ++counts_.unresolved;
    return true;
}

// One form for the whole log: the encoding most of its records have.
bool Tally::finishCopy(LogReading& reading) {
    if (!reading.copy)
        return true;
    reading.copy->bytes(reading.reader.tail());
    const auto encoding = reading.decoder.shown();
    const bool inCharacters = reading.reader.lengthsInCharacters();
    if (!reading.copy->finish([&](std::string_view key) {
            return RegionFields(places_.regions().at(std::string(key)), encoding, inCharacters);
        })) {
        keptFailure_ = reading.copy->failure();
        return false;
    }
    return true;
}

} // namespace zort::award
