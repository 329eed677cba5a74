/*
 * Reads amateur radio logs record by record, places each Polish contact in a region and adds it to
 * the counts, the band and mode tables and the diplomas' standings. In read(), take() carries a
 * record through decoding, the option filters, placing and the check for repeats. A contact left
 * without a region waits in waiting_ until finish(), when the stations placed by all the logs, or
 * the homes handed in, may settle it. An annotated copy is written with marks in place of the
 * added fields, which writeCopy() fills in once the answers are known. So read() comes first for
 * every log, then finish(), then unresolved().
 */
#include "award/Tally.h"

#include "adif/AnnotatedCopy.h"
#include "adif/Fields.h"
#include "adif/QsoTime.h"
#include "ham/Bands.h"
#include "ham/Calls.h"
#include "ham/Modes.h"
#include "ham/Voivodeships.h"
#include "support/Ascii.h"
#include "text/Cp1250.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace zort::award {
namespace {

using ascii::Trimmed;
using ascii::Upper;

// For ordering: the date, then the time (HHMM as HHMM00).
std::string When(const Contact& contact) {
    const std::string& time = contact.time;
    // Digits of fixed width compare as text in time order: 20240105 at 1230 becomes
    // 20240105123000. A contact without a time comes before the others of its day.
    return contact.date + (time.size() == 4 ? time + "00" : time);
}

// A note of a log as a whole, or of one contact, with what it is about.
Note NoteOf(Note::Kind kind, std::string log = {}, std::string text = {}) {
    Note note;
    note.kind = kind;
    note.log = std::move(log);
    note.text = std::move(text);
    return note;
}
// The log's name stays empty here; LogReading::note() fills it in.
Note NoteOf(Note::Kind kind, const Contact& contact, DeadClue bad, Placement placement = {}) {
    Note note;
    note.kind = kind;
    note.record = contact.record;
    note.call = contact.call;
    note.bad = std::move(bad);
    note.placement = std::move(placement);
    return note;
}

// Our fields in the annotated log, as a logger reads application fields
// back; an earlier run's are replaced.
constexpr std::string_view kOwnFieldPrefix = "APP_ZORT_";

std::size_t CharactersOf(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so "Łódź" is 7
        // bytes but 4 characters.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Reads the leading digits; text that starts with none, or a number too large for 32 bits, gives
// 0.
std::uint32_t Number(std::string_view digits) {
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// The days from 1970-01-01 to a real day (YYYYMMDD).
std::int64_t DaysOf(std::string_view date) {
    std::int64_t y = Number(date.substr(0, 4));
    const unsigned m = Number(date.substr(4, 2)), d = Number(date.substr(6, 2));
    // The year is made to begin in March, so the leap day falls at its end and January and
    // February belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The day within that March year, from 0: 1 March gives 0 and 1 January 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 the days from 1 March of year 0 to
    // 1970-01-01. That date itself has era 4 and doe 135080, and 4 * 146097 + 135080 - 719468 is
    // 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The minute a contact was made, when its date is a real day.
std::optional<std::int64_t> MinuteOf(const Contact& contact) {
    if (!adif::IsQsoDate(contact.date))
        return std::nullopt;
    const std::string_view time = contact.time;
    // A contact without a real time counts as made at midnight, so two such contacts of one day
    // fall on the same minute.
    const std::int64_t minutes =
        adif::IsQsoTime(time) ? Number(time.substr(0, 2)) * 60 + Number(time.substr(2, 2)) : 0;
    // Minutes run on across midnight: 23:59 and 00:01 of the next day are 2 apart.
    return DaysOf(contact.date) * 24 * 60 + minutes;
}

// Two contacts this close are one, logged twice.
constexpr std::int64_t kSameContactMinutes = 2;

// Why the contact's date or time is none, nothing when both are real or
// absent.
std::optional<Unplaced::Why> BadWhen(const Contact& contact) {
    if (!contact.date.empty() && !adif::IsQsoDate(contact.date))
        return Unplaced::Why::BadDate;
    if (!contact.time.empty() && !adif::IsQsoTime(contact.time))
        return Unplaced::Why::BadTime;
    return std::nullopt;
}

// Keeps the earliest contact and the earliest confirmed one, whatever order the logs come in, and
// the unconfirmed ones while nothing is confirmed.
void Advance(Progress& progress, const Contact& contact) {
    if (!progress.worked || Earlier(contact, *progress.worked))
        progress.worked = contact;
    if (contact.confirmed && (!progress.confirmed || Earlier(contact, *progress.confirmed))) {
        progress.confirmed = contact;
        // Once one contact is confirmed the waiting ones no longer matter: after two unconfirmed
        // and one confirmed the list is empty, and later contacts return below before they are
        // added.
        progress.unconfirmed = {};
        progress.moreUnconfirmed = 0;
    }
    if (progress.confirmed)
        return;
    // The list is capped to bound memory; contacts beyond the cap are only numbered.
    if (progress.unconfirmed.size() < Progress::kMaxUnconfirmed)
        progress.unconfirmed.push_back(contact);
    else
        ++progress.moreUnconfirmed;
}

// The contact a record describes, from the fields read.
Contact ContactOf(const adif::Fields& fields, unsigned counted) {
    auto get = [&](std::string_view name) { return adif::FieldValue(fields, name); };
    Contact contact;
    contact.call = get("CALL");
    contact.station = ham::BaseCall(contact.call);
    contact.date = Trimmed(get("QSO_DATE"));
    contact.time = Trimmed(get("TIME_ON"));
    contact.band = ham::BandOf(get("BAND"), get("FREQ"));
    const std::string_view submode = get("SUBMODE");
    // The submode is the mode shown when the log gives one, but the group is taken from MODE first
    // and from the submode only if MODE has none.
    contact.mode = Trimmed(submode).empty() ? get("MODE") : submode;
    contact.group = ham::ModeGroupOf(get("MODE"));
    if (!contact.group)
        contact.group = ham::ModeGroupOf(submode);
    contact.confirmations = adif::ConfirmationsOf(fields);
    // One counted kind of confirmation is enough: the mask holds the kinds the options accept.
    contact.confirmed = (contact.confirmations & counted) != 0;
    contact.propMode = Upper(Trimmed(get("PROP_MODE")));
    contact.bandRx = ham::BandOf(get("BAND_RX"), get("FREQ_RX"));
    contact.qslSent = get("QSL_SENT");
    contact.qslVia = get("QSL_VIA");
    contact.address = Trimmed(get("ADDRESS_INTL")).empty() ? get("ADDRESS") : get("ADDRESS_INTL");
    return contact;
}

// Where its placement says the contact came from, as the reports name it.
void Sourced(Contact& contact, const Placement& placement) {
    // Without a source the contact's field and clue stay as they were, while the other members are
    // overwritten in any case.
    if (placement.source) {
        contact.source = placement.source->field;
        contact.clue = placement.source->clue;
    }
    contact.code = placement.code;
    contact.share = placement.locatorShare;
    contact.viaCall = placement.stationCall;
    contact.viaDate = placement.stationDate;
    contact.regionKey = placement.regionKey.value_or("");
}

// What the annotated copy adds to a record, kept as one line of text
// until the log is read: the region (or the voivodeship alone), the clue,
// the candidates, and whether STATE is to be written (1: before our fields,
// 2: in the place of the log's empty STATE).
struct Annotation {
    std::string regionKey, province, candidates;
    std::string clue;
    char state = '0';
};

// Decoded() splits this at the tabs in the same order, so no value may hold a tab. A voivodeship
// alone gives a line that begins with one.
std::string Encoded(const Annotation& a) {
    return a.regionKey + '\t' + a.province + '\t' + a.clue + '\t' + a.candidates + '\t' + a.state;
}

Annotation Decoded(std::string_view text) {
    Annotation a;
    std::string* parts[] = {&a.regionKey, &a.province, &a.clue, &a.candidates};
    for (std::string* part : parts) {
        const auto tab = std::min(text.find('\t'), text.size());
        *part = text.substr(0, tab);
        // The limit keeps this inside the text when no tab is left: the parts that are missing
        // come out empty and the state stays '0'.
        text.remove_prefix(std::min(tab + 1, text.size()));
    }
    a.state = text.empty() ? '0' : text.front();
    return a;
}

Annotation AnnotationOf(const Placement& placement, char state) {
    Annotation a;
    a.regionKey = placement.regionKey.value_or("");
    a.province = placement.province.value_or("");
    // The clue is named only when it led somewhere; without a region or voivodeship the copy would
    // give a source for nothing.
    if (placement.source && (placement.regionKey || placement.province))
        a.clue = ClueName(placement.source->clue);
    // Joined with semicolons and none in front: candidates A and B give "A;B".
    for (const std::string& candidate : placement.candidates)
        a.candidates += (a.candidates.empty() ? "" : ";") + candidate;
    a.state = state;
    return a;
}

// Marks in the copy: our fields before <EOR> ('F'), and the place of a
// log's empty STATE ('S', with the field's own bytes after kSlotBytes).
constexpr char kFieldsMark = 'F', kSlotMark = 'S', kSlotBytes = '\x1f';
// A waiting contact's annotation is its number among the waiting.
constexpr char kResolved = 'R', kWaiting = 'W';

// What a mark of the copy holds: a placed contact's annotation, or a
// waiting one's, as finish() resolved it (by its number).
Annotation AnnotationIn(std::string_view payload,
                        const std::unordered_map<std::uint64_t, std::string>& waiting) {
    // A resolved mark carries its annotation itself, after one letter.
    if (!payload.starts_with(kWaiting))
        return Decoded(payload.substr(1));
    // A waiting mark holds the letter, the number, a tab and the state: W12, tab, 2 means waiting
    // contact 12 whose empty STATE may be filled.
    const auto tab = std::min(payload.find('\t'), payload.size());
    const auto found = waiting.find(Number(payload.substr(1, tab - 1)));
    // A number without an answer gives an empty annotation, which adds no fields. This happens
    // when a copy is written before finish() has settled the waiting contacts.
    Annotation a = found == waiting.end() ? Annotation{} : Decoded(found->second);
    // The state comes from the mark, because annotate() saw the record's STATE and finish() did
    // not; finish() stores '0' for it.
    a.state = tab + 1 < payload.size() ? payload[tab + 1] : '0';
    return a;
}

// The fields the copy adds, in the log's encoding: UTF-8, Windows-1250, or
// ASCII without diacritics when the log shows neither; lengths in
// characters where the log counts them so.
struct CopyFields {
    std::optional<Encoding> encoding;
    bool inCharacters = false;

    std::string field(std::string_view name, const std::string& utf8) const {
        const std::string value = !encoding                       ? WithoutDiacritics(utf8)
                                  : *encoding == Encoding::Cp1250 ? Utf8ToCp1250(utf8)
                                                                  : utf8;
        // The length is taken after conversion, since that is what gets written. "Łódź" counts 7
        // in UTF-8 bytes, 4 when the log counts characters, and 4 in Windows-1250, where a
        // character is one byte.
        const std::size_t length =
            inCharacters && encoding == Encoding::Utf8 ? CharactersOf(value) : value.size();
        return "<" + std::string(name) + ":" + std::to_string(length) + ">" + value;
    }
    // STATE, the voivodeship's letter; nothing when there is no voivodeship.
    std::string state(const Annotation& a) const {
        const auto letter = ham::StateOfProvince(a.province);
        return letter ? field("STATE", std::string(1, *letter)) : std::string();
    }
    // Before <EOR>: STATE where the log has none, then ours. STATE first,
    // so that a copy annotated again keeps its bytes: the STATE written is
    // then the log's own, and our fields follow it.
    std::string ours(const Annotation& a, const Places& places) const {
        // State '2' adds nothing here, as writeCopy() puts that STATE in the place of the empty
        // one.
        std::string fields = a.state == '1' ? state(a) : std::string();
        if (!a.regionKey.empty()) {
            // Throws if the key is not in the library, so the copy must be written with the same
            // places that placed its contacts.
            const Region& region = places.regions().at(a.regionKey);
            fields += field("APP_ZORT_ZORT", region.zortDesignator);
            fields += field("APP_ZORT_POLSKA", region.polskaDesignator);
            fields += field("APP_ZORT_PROVINCE", region.provinceName);
            fields += field("APP_ZORT_COUNTY", region.countyName);
        } else if (const std::string* polska = places.polskaOf(a.province)) {
            fields += field("APP_ZORT_POLSKA", *polska);
            fields += field("APP_ZORT_PROVINCE", a.province);
        }
        if (!a.clue.empty())
            fields += field("APP_ZORT_SOURCE", a.clue);
        if (!a.candidates.empty())
            fields += field("APP_ZORT_CANDIDATES", a.candidates);
        return fields;
    }
};

} // namespace

bool Earlier(const Contact& a, const Contact& b) {
    // A contact without a date comes after every dated one, so it is not taken for the earliest.
    // Two undated ones compare by time alone.
    if (a.date.empty() != b.date.empty())
        return !a.date.empty();
    return When(a) < When(b);
}

// The annotated copy of the log being read, and how its fields are written
// once the whole log is read: in its encoding, lengths counted as it counts.
struct Tally::KeptCopy {
    // The encoding and the way of counting stay unset until keepCopy(), which learns them at the
    // end of the log.
    explicit KeptCopy(const Sink& sink) : copy(sink) {}
    adif::AnnotatedCopy copy;
    std::optional<Encoding> encoding;
    bool inCharacters = false;
};

Tally::Tally(Places& places, Options options) : places_(places), options_(std::move(options)) {
    for (const DiplomaRules* rules : options_.rules) {
        // The set removes the doubles: many regions give one POLSKA designator, which must be a
        // single unit of the standing. For the other rules each region's key is a unit.
        std::set<std::string> units;
        for (const auto& [key, region] : places_.regions())
            units.insert(rules->counts == DiplomaRules::Counts::Provinces ? region.polskaDesignator
                                                                          : key);
        standings_.emplace_back(*rules, std::vector<std::string>(units.begin(), units.end()));
    }
}

// Defined here, where KeptCopy is complete, because the unique_ptr that holds it needs the full
// type to delete it.
Tally::~Tally() = default;

// Returns the counter of the first reason to leave the contact out, or null to count it. Because
// the tests run in order, a foreign contact with a bad date counts as foreign alone. take()
// compares the address returned to tell the reasons apart, so each reason needs its own counter.
std::uint64_t* Tally::leftOut(const adif::Fields& fields, const Contact& contact,
                              std::string_view station) {
    if (!adif::IsPolishStation(fields))
        return &counts_.foreign;
    // A record that names no station passes, as it does in spanOf().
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
    // Leaves before the dates are looked at, so another station's contacts do not stretch the
    // span. The name is still returned, for leftOut() to reject it.
    if (options_.station && !station.empty() && station != *options_.station)
        return station;
    const std::string_view date = get("QSO_DATE");
    if (adif::IsQsoDate(date)) {
        // Dates in YYYYMMDD form compare as text. An empty first date has to be tested for, while
        // an empty last date is below any real one.
        if (span_.firstDate.empty() || date < span_.firstDate)
            span_.firstDate = date;
        if (date > span_.lastDate)
            span_.lastDate = date;
    }
    if (station.empty())
        return station;
    const auto known = std::find(span_.stations.begin(), span_.stations.end(), station);
    if (known != span_.stations.end()) {
        // contactsOf runs parallel to stations: the same index in both is the same station, so the
        // two grow together.
        ++span_.contactsOf[static_cast<std::size_t>(known - span_.stations.begin())];
    } else if (span_.stations.size() < LogSpan::kMaxStations) {
        span_.stations.push_back(station);
        span_.contactsOf.push_back(1);
    } else {
        // Past the limit only the fact is kept: the further stations are neither named nor
        // counted.
        span_.moreStations = true;
    }
    return station;
}

// Every band and mode group counts the contact: its region, when it has
// one, and its POLSKA designator.
void Tally::reachBandAndMode(const Contact& contact, const std::string* regionKey,
                             const std::string& polska) {
    auto reach = [&](Reached& reached) {
        // No key means that only the voivodeship is known, so the regions of the band or mode stay
        // as they are.
        if (regionKey)
            reached.workedRegions.insert(*regionKey);
        reached.workedPolska.insert(polska);
        if (contact.confirmed) {
            if (regionKey)
                reached.confirmedRegions.insert(*regionKey);
            reached.confirmedPolska.insert(polska);
        }
    };
    // A contact without a known band or mode group goes into no row of that table, though it still
    // counts in the totals.
    if (!contact.band.empty())
        reach(bands_[contact.band]);
    if (contact.group)
        reach(modes_[*contact.group]);
}

// Adds a contact to everything its region touches. With "again" it is a repeat that brings a
// confirmation: the tables, the progress and the standings take it in, but it is not one more
// placed contact.
void Tally::count(const Contact& contact, const std::string& regionKey, bool again) {
    const std::string& polska = places_.regions().at(regionKey).polskaDesignator;
    reachBandAndMode(contact, &regionKey, polska);
    Advance(regions_[regionKey], contact);
    if (!again)
        ++counts_.placed;
    for (DiplomaStanding& standing : standings_)
        standing.add(
            contact,
            standing.rules().counts == DiplomaRules::Counts::Provinces ? polska : regionKey, again);
}

void Tally::countForPolska(const Contact& contact, const std::string& polska) {
    reachBandAndMode(contact, nullptr, polska);
    Advance(polskaByState_[polska], contact);
    ++counts_.byStateOnly;
    for (DiplomaStanding& standing : standings_) {
        // Standings that count regions are passed over, since this contact has none to give them.
        if (standing.rules().counts == DiplomaRules::Counts::Provinces)
            standing.add(contact, polska);
    }
}

// On failure the message stays in keptFailure_, and false travels up through take() or
// skipOversize() until read() returns Unkept.
bool Tally::keepUnresolved(const Contact& contact, const Unplaced& unplaced) {
    if (auto kept = unresolved_.put(contact, unplaced); !kept) {
        keptFailure_ = kept.error().message;
        return false;
    }
    return true;
}

// Passes on first the contacts set aside while reading, then the waiting ones that finish() could
// not settle.
Result<void> Tally::unresolved(const std::function<void(const Contact&, const Unplaced&)>& each) {
    if (auto read = unresolved_.forEach(each); !read)
        return read;
    // When every waiting contact was placed at finish(), none is read back.
    if (settledCount_ == waiting_.size())
        return {};
    std::uint64_t index = 0;
    return waiting_.forEach([&](const Contact& contact, const Unplaced& unplaced) {
        // The index follows the order in which the contacts were put in, the same as in finish().
        // It must rise for settled contacts as well, or the answers would go to the wrong ones.
        if (index >= settled_.size() || !settled_[index]) {
            const auto said = callbookSaid_.find(index);
            if (said == callbookSaid_.end()) {
                each(contact, unplaced);
            } else {
                // A copy, because the stored reason is const; what the callbook's home failed on
                // is added to the contact's other dead clues.
                Unplaced told = unplaced;
                told.placement.dead.push_back(said->second);
                each(contact, told);
            }
        }
        ++index;
    });
}

// One log while it is read: its records, how their text is decoded, and
// the copy they go to.
struct Tally::LogReading {
    // The callbacks capture this object, so it must stay where it was built. The reader is told to
    // hand over bytes only when there is a copy, which is why its callback uses the pointer
    // without a test.
    LogReading(TextInput& input, std::optional<Encoding> encoding, bool named,
               adif::AnnotatedCopy* annotated, const Notes& said)
        : log(input), notes(said), file(named ? input.name() : std::string()), copy(annotated),
          reader(input.text(), annotated != nullptr,
                 [this](std::string_view bytes) { copy->bytes(bytes); }),
          decoder(input.name(), input.utf16() ? Encoding::Utf8 : encoding,
                  [this](const std::string& text) {
                      if (notes)
                          notes(NoteOf(Note::Kind::Decoding, log.name(), text));
                  }) {
        // The header goes in before any record, so the copy keeps the order of the log.
        if (copy)
            copy->bytes(reader.header());
    }
    void note(Note note) const {
        if (notes) {
            note.log = log.name();
            notes(note);
        }
    }

    // Members are built in this order, and the callbacks of the reader and the decoder use the
    // ones above them, so those two stay below log, notes and copy.
    TextInput& log;
    const Notes& notes;
    const std::string file; // with its contacts, when the logs are named
    adif::AnnotatedCopy* copy = nullptr;
    adif::Reader reader;
    TextDecoder decoder;
    std::set<std::string> saidBad; // the fields whose bad values were said, once a log
};

Tally::Outcome Tally::read(TextInput& log, std::optional<Encoding> encoding, bool named,
                           const Sink* annotated, const Notes& notes) {
    if (annotated) {
        // One log's copy a run: an earlier one is written as it stands.
        if (copy_ && !writeCopy())
            return Outcome::Unkept;
        copy_ = std::make_unique<KeptCopy>(*annotated);
    }
    // Counted before the first record is read, so a damaged or unreadable log is among the logs
    // too.
    ++span_.logs;
    LogReading reading(log, encoding, named, annotated ? &copy_->copy : nullptr, notes);
    adif::Record record;
    adif::Reader::Next next;
    constexpr std::uint64_t kRecordsBetweenReports = 4096;
    while ((next = reading.reader.next(record)) == adif::Reader::Next::Record) {
        // The count must stand left of the &&: it then goes up for each record, with or without a
        // listener. It runs on over all logs, so a second log's first report may come before its
        // 4096th record.
        if (++counts_.read % kRecordsBetweenReports == 0 && reading_)
            reading_(log.fileOffset(record.offset));
        if (!(record.oversize ? skipOversize(reading, record) : take(reading, record)))
            return Outcome::Unkept;
    }
    if (reading.reader.lengthsInCharacters())
        reading.note(NoteOf(Note::Kind::LengthsInCharacters));
    // What was counted before the damage stays counted; only the copy is given up.
    if (next == adif::Reader::Next::Damaged) {
        const adif::Damage& damage = reading.reader.damage();
        damage_ = {log.fileOffset(damage.offset), damage.record, damage.what};
        // A damaged log's copy would lose what follows the damage.
        copy_.reset();
        return Outcome::Damaged;
    }
    if (log.failure())
        return Outcome::Unreadable;
    return keepCopy(reading) ? Outcome::Whole : Outcome::Unkept;
}

bool Tally::skipOversize(LogReading& reading, const adif::Record& record) {
    Contact contact;
    // Just the file and the record's number are known, as its fields are not looked at.
    contact.file = reading.file;
    contact.record = record.number;
    if (!keepUnresolved(contact, {Unplaced::Why::Oversize, {}}))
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
    // The decoder gets the text of all the record's fields, read or not, before the first of them
    // is decoded below.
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

// Takes one record through the whole path; false means that something could not be stored. The
// station has to be known before leftOut(), and the placement before repeated(), which remembers
// its region.
bool Tally::take(LogReading& reading, const adif::Record& record) {
    const adif::Fields fields = fieldsOf(record, reading.decoder);
    const std::string station = spanOf(fields);
    Contact contact = ContactOf(fields, options_.confirmations);
    contact.file = reading.file;
    contact.record = record.number;
    std::uint64_t* const skipped = leftOut(fields, contact, station);
    if (skipped)
        ++*skipped;
    // Of the reasons for leaving a contact out, a bad date or time is the one that also puts it
    // among the unresolved, so that it can be shown.
    if (skipped == &counts_.badDate && !keepUnresolved(contact, {*BadWhen(contact), {}}))
        return false;
    Placement placement;
    std::optional<std::uint64_t> waiting;
    // A contact left out by the options is still annotated.
    if (!skipped || (reading.copy && skipped != &counts_.foreign)) {
        placement = places_.place(fields, options_.codeField);
        noteBadClues(reading, contact, placement);
        Sourced(contact, placement);
        // A contact left out must not reach repeated(): it would be remembered there, and a later
        // one that counts would pass for its double.
        if (!skipped && !repeated(contact, placement)) {
            // The number has to be taken before countPlaced() stores the contact. With 5 already
            // waiting this one is number 5, counted from 0.
            if (!placement.regionKey)
                waiting = waiting_.size();
            if (!countPlaced(reading, contact, placement))
                return false;
        }
    }
    // Every record goes to the copy, foreign, left out or repeated; such a record without a
    // placement simply gains no fields.
    return !reading.copy || annotate(reading, record, placement, waiting);
}

void Tally::noteBadClues(LogReading& reading, const Contact& contact, const Placement& placement) {
    for (const DeadClue& dead : placement.dead) {
        // A malformed value is worth a note in any field, an unknown one only in CNTY and STATE.
        const bool bad = dead.why == Dead::Malformed ||
                         (dead.why == Dead::Unknown &&
                          (dead.clue.clue == Clue::Cnty || dead.clue.clue == Clue::State));
        // The test for bad comes first, so a clue that is no error does not use up its field's one
        // note.
        if (bad && reading.saidBad.insert(dead.clue.field).second)
            reading.note(NoteOf(Note::Kind::BadClue, contact, dead));
    }
}

// Tells whether the same call, band and mode was already counted within two minutes, and remembers
// the contact if not. Without a real date there is nothing to compare, so it counts as new.
bool Tally::repeated(const Contact& contact, const Placement& placement) {
    const auto minute = MinuteOf(contact);
    if (!minute)
        return false;
    // The separator keeps the parts from running together, so that two different contacts cannot
    // share a key.
    const std::string key = Upper(Trimmed(contact.call)) + '\x1f' + contact.band + '\x1f' +
                            Upper(Trimmed(contact.mode));
    auto& seen = seen_[key];
    // The first contact not more than two minutes older; it is a match if it is not more than two
    // minutes newer either. With one at minute 600, a contact at 602 is a repeat and one at 603 is
    // not.
    const auto near = seen.lower_bound(*minute - kSameContactMinutes);
    if (near != seen.end() && near->first <= *minute + kSameContactMinutes) {
        Seen& earlier = near->second;
        ++counts_.duplicate;
        // The repeat's confirmation goes to the region of the contact counted first. Setting the
        // flag lets this happen once, and a contact that was placed nowhere has no region to
        // credit.
        if (contact.confirmed && !earlier.confirmed && !earlier.regionKey.empty()) {
            earlier.confirmed = true;
            count(contact, earlier.regionKey, true);
        }
        // What its own clues said of the station still counts for its other contacts.
        if (placement.regionKey)
            placeStation(contact, *placement.regionKey);
        return true;
    }
    // Repeats are not remembered, so they do not stretch the window: of contacts at minutes 0, 2
    // and 4 the second repeats the first, but the third is new.
    seen.emplace(*minute, Seen{placement.regionKey.value_or(""), contact.confirmed});
    return false;
}

bool Tally::countPlaced(LogReading& reading, Contact& contact, const Placement& placement) {
    if (placement.conflict)
        reading.note(NoteOf(Note::Kind::Conflict, contact, {}, placement));
    if (!placement.regionKey) {
        // Stored instead of judged now, because a later record or log may still place the same
        // station.
        if (auto kept = waiting_.put(contact, {Unplaced::Why::Placement, placement}); !kept) {
            keptFailure_ = kept.error().message;
            return false;
        }
        // A portable call is left out, since stationNear() would not settle it. The 0 stands for a
        // missing date and tells unplacedStations() that no station place can help.
        if (!ham::IsPortableCall(contact.call) && !contact.station.empty())
            waitingDates_[contact.station].push_back(
                adif::IsQsoDate(contact.date) ? Number(contact.date) : 0);
        return true;
    }
    count(contact, *placement.regionKey);
    // A portable contact placed at the station's home is no evidence of where the station was, so
    // it does not go on to place others.
    if (placement.portableAtHome)
        reading.note(NoteOf(Note::Kind::PortableAtHome, contact, {}, placement));
    else
        placeStation(contact, *placement.regionKey);
    return true;
}

bool Tally::annotate(LogReading& reading, const adif::Record& record, const Placement& placement,
                     std::optional<std::uint64_t> waiting) {
    // STATE is written where the log has none, or an empty one: never over
    // the log's own.
    const adif::Field* emptyState = nullptr;
    bool hasState = false;
    for (const adif::Field& field : record.fields) {
        // The first STATE decides; later ones are copied like any other field.
        if (field.name != "STATE" || hasState || emptyState)
            continue;
        if (Trimmed(field.data).empty())
            emptyState = &field;
        else
            hasState = true;
    }
    // A portable station's home says nothing of where it was: no STATE
    // is written from it.
    const char state = hasState || placement.portableAtHome ? '0' : emptyState ? '2' : '1';
    std::string payload;
    if (waiting) {
        payload = std::string(1, kWaiting) + std::to_string(*waiting) + '\t' + state;
    } else {
        // A contact that is not waiting has its final answer, so the annotation goes into the mark
        // itself.
        payload = kResolved + Encoded(AnnotationOf(placement, state));
    }
    adif::AnnotatedCopy& copy = *reading.copy;
    std::size_t at = 0;
    bool kept = true;
    // Copies the record in pieces, leaving out our old fields and putting a mark where the empty
    // STATE was. The fields must come in the order of their bytes: with one of ours at 40 to 60,
    // bytes 0 to 40 are copied and the next piece starts at 60.
    for (const adif::Field& field : record.fields) {
        const bool own = field.name.starts_with(kOwnFieldPrefix);
        if (!own && &field != emptyState)
            continue;
        kept = kept && copy.bytes(std::string_view(record.bytes).substr(at, field.begin - at));
        // The field's own bytes travel in the mark, so that writeCopy() can put them back if no
        // voivodeship turns up.
        if (&field == emptyState)
            kept = kept && copy.mark(kSlotMark + payload + kSlotBytes +
                                     record.bytes.substr(field.begin, field.end - field.begin));
        at = field.end;
    }
    // The rest of the record up to its end mark, then the place for our fields, then the end mark
    // and what follows it. After a failure the && chain writes nothing more.
    kept = kept && copy.bytes(std::string_view(record.bytes).substr(at, record.endOfRecord - at)) &&
           copy.mark(kFieldsMark + payload) &&
           copy.bytes(std::string_view(record.bytes).substr(record.endOfRecord));
    if (!kept)
        keptFailure_ = copy.failure();
    return kept;
}

bool Tally::keepCopy(LogReading& reading) {
    if (!reading.copy)
        return true;
    // What follows the last record goes in as well, so the copy ends as the log does.
    reading.copy->bytes(reading.reader.tail());
    // One form for the whole log: the encoding most of its records have.
    copy_->encoding = reading.decoder.shown();
    copy_->inCharacters = reading.reader.lengthsInCharacters();
    // Catches the writes whose result was not looked at, such as those of the header and of
    // oversize records.
    if (!reading.copy->failure().empty()) {
        keptFailure_ = reading.copy->failure();
        return false;
    }
    return true;
}

bool Tally::writeCopy() {
    // Moved out first, so copy_ is empty whatever the result and the same copy is not written
    // twice.
    const std::unique_ptr<KeptCopy> kept = std::move(copy_);
    const CopyFields fields{kept->encoding, kept->inCharacters};
    const bool written = kept->copy.finish([&](std::string_view mark) -> std::string {
        const char kind = mark.front();
        mark.remove_prefix(1);
        // For an empty STATE the answer is either the letter or the field's old bytes, which stand
        // after the separator; other marks get our fields.
        if (kind == kSlotMark) {
            const auto split = std::min(mark.find(kSlotBytes), mark.size());
            const Annotation a = AnnotationIn(mark.substr(0, split), waitingAnnotations_);
            const std::string state = a.state == '2' ? fields.state(a) : std::string();
            return state.empty() ? std::string(mark.substr(std::min(split + 1, mark.size())))
                                 : state;
        }
        return fields.ours(AnnotationIn(mark, waitingAnnotations_), places_);
    });
    if (!written)
        keptFailure_ = kept->copy.failure();
    return written;
}

void Tally::placeStation(const Contact& contact, const std::string& regionKey) {
    // A new place may be out of order, and the searches by date need sorted lists.
    stationsSorted_ = false;
    if (!ham::IsPortableCall(contact.call) && adif::IsQsoDate(contact.date))
        stations_[contact.station].push_back(
            {Number(contact.date), regionKey, Upper(Trimmed(contact.call))});
}

std::optional<Tally::StationPlace> Tally::stationNear(const Contact& contact) const {
    if (ham::IsPortableCall(contact.call) || !adif::IsQsoDate(contact.date))
        return std::nullopt;
    return stationNear(contact.station, Number(contact.date));
}

std::optional<Tally::StationPlace> Tally::stationNear(const std::string& station,
                                                      std::uint32_t date) const {
    const auto found = stations_.find(station);
    if (found == stations_.end())
        return std::nullopt;
    // The nearest in time, among those less than three years apart (the
    // same day three years on is too far): just before or at the date, or
    // just after it; the places are sorted by date in finish().
    constexpr std::uint32_t kThreeYears = 30000; // in YYYYMMDD
    const std::int64_t days = DaysOf(std::to_string(date));
    const std::vector<StationPlace>& places = found->second;
    // The lists are sorted, so the nearest place is either the first one on or after the date or
    // the one just before it; no other needs a look.
    const auto after = std::lower_bound(places.begin(), places.end(), StationPlace{date, {}, {}});
    const StationPlace* nearest = nullptr;
    std::int64_t nearestDays = 0;
    auto consider = [&](const StationPlace& place) {
        // Compared as numbers: 20210510 + 30000 is 20240510, so a place on 2024-05-10 is too far
        // from 2021-05-10 and one a day earlier is not.
        if (std::max(date, place.date) >= std::min(date, place.date) + kThreeYears)
            return;
        const std::int64_t apart = std::abs(DaysOf(std::to_string(place.date)) - days);
        // On a tie the first one considered stays, which is the later place.
        if (!nearest || apart < nearestDays) {
            nearest = &place;
            nearestDays = apart;
        }
    };
    if (after != places.end())
        consider(*after);
    if (after != places.begin())
        consider(*std::prev(after));
    return nearest ? std::optional<StationPlace>(*nearest) : std::nullopt;
}

// Reads the last element, so it gives the latest place only after sortStations() has run.
std::optional<std::string> Tally::homeOf(const std::string& station) const {
    const auto found = stations_.find(station);
    if (found == stations_.end() || found->second.empty())
        return std::nullopt;
    return found->second.back().regionKey; // the latest, sorted by date
}

void Tally::sortStations() {
    if (stationsSorted_)
        return;
    for (auto& [call, places] : stations_)
        std::stable_sort(places.begin(), places.end());
    stationsSorted_ = true;
}

// Names the stations that have at least one waiting contact the logs themselves cannot settle. It
// sorts the places itself, so it can be called before finish(), when homes for these stations are
// still of use.
std::vector<std::string> Tally::unplacedStations() {
    sortStations();
    std::vector<std::string> stations;
    for (const auto& waiting : waitingDates_) {
        const std::string& station = waiting.first;
        const std::vector<std::uint32_t>& dates = waiting.second;
        // The limit cuts the list before it is sorted, so the names kept are the first met, not
        // the first by alphabet.
        if (stations.size() >= kMaxUnplacedStations)
            break;
        if (std::any_of(dates.begin(), dates.end(), [&](std::uint32_t date) {
                // One such contact is enough: a station placed in 2010 and waiting with contacts
                // of 2011 and 2020 is listed because of the second.
                return date == 0 || !stationNear(station, date);
            }))
            stations.push_back(station);
    }
    std::sort(stations.begin(), stations.end());
    return stations;
}

// Settles the waiting contacts and then completes the copy. What is settled here is counted but
// not passed to placeStation(), so one answer does not lead to another and the lists stay sorted
// during the loop.
Tally::Outcome Tally::finish(const Homes* homes) {
    sortStations();
    settled_.assign(waiting_.size(), false);
    std::uint64_t number = 0;
    auto read = waiting_.forEach([&](const Contact& waiting, const Unplaced& unplaced) {
        const std::uint64_t index = number++;
        // The station's other contacts come first; a home is tried only when they give nothing.
        std::optional<Placement> settled = settledByStation(waiting, unplaced.placement);
        if (!settled && homes) {
            if (const auto home = homes->find(waiting.station); home != homes->end()) {
                // Tried on a copy, so that a home that does not fit leaves the contact's own
                // placement as it was.
                Placement byHome = unplaced.placement;
                if (places_.settleByHome(byHome, waiting.call, home->second))
                    settled = std::move(byHome);
                else if (!byHome.dead.empty())
                    callbookSaid_.emplace(index, byHome.dead.back());
            }
        }
        const Placement& placement = settled ? *settled : unplaced.placement;
        if (settled) {
            Contact contact = waiting;
            Sourced(contact, placement); // its source: the station's CALL
            // Needs a region key, so whatever settles a placement must have set one.
            count(contact, *placement.regionKey);
            settled_[index] = true;
            ++settledCount_;
        } else if (const std::string* polska =
                       placement.province ? places_.polskaOf(*placement.province) : nullptr) {
            // No region, but the voivodeship is known: the contact still counts for POLSKA. It
            // stays unsettled, so unresolved() passes it on too.
            countForPolska(waiting, *polska);
        } else {
            ++counts_.unresolved;
        }
        // Stored for unsettled contacts as well, since their voivodeship or candidates belong in
        // the copy.
        if (copy_)
            waitingAnnotations_.emplace(index, Encoded(AnnotationOf(placement, '0')));
    });
    if (!read) {
        keptFailure_ = read.error().message;
        return Outcome::Unkept;
    }
    // Written last, because its waiting marks are filled from the annotations gathered above.
    if (copy_ && !writeCopy())
        return Outcome::Unkept;
    return Outcome::Whole;
}

std::optional<Placement> Tally::settledByStation(const Contact& contact,
                                                 const Placement& placement) const {
    const auto station = stationNear(contact);
    if (!station)
        return std::nullopt;
    const std::string date = std::to_string(station->date);
    // Changed on a copy, which is dropped if the station's place does not fit the contact's own
    // clues.
    Placement settled = placement;
    // The date is passed as text with dashes: 20240510 becomes 2024-05-10.
    if (!places_.settleByStation(settled, station->regionKey, station->call,
                                 date.substr(0, 4) + "-" + date.substr(4, 2) + "-" +
                                     date.substr(6, 2)))
        return std::nullopt;
    return settled;
}

} // namespace zort::award
