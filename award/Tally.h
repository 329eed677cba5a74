#pragma once

#include "adif/Fields.h"
#include "adif/Reader.h"
#include "award/DiplomaStanding.h"
#include "award/Places.h"
#include "ham/Modes.h"
#include "support/Result.h"
#include "support/TemporaryFile.h"
#include "text/TextDecoder.h"
#include "text/TextInput.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// What radio logs give towards the diplomas: each region's first worked and
// first confirmed contact, the regions and POLSKA designators worked and
// confirmed on each band and in each mode group, and the contacts that
// could not be placed, with their reasons. zort-cli award and the window's
// "Dyplom z dziennika" read logs through it alike.
namespace zort::award {

// What counts: only confirmed contacts (--confirmed), the field with the
// postal code (--field, upper case), one band (--band, lower case), one
// mode group (--mode).
struct Options {
    bool confirmedOnly = false;
    // Only the contacts of this station (--station, upper case): those whose
    // STATION_CALLSIGN, else OPERATOR, names it, and those that name none.
    std::optional<std::string> station;
    std::optional<std::string> codeField;
    std::optional<std::string> band;
    std::optional<ham::ModeGroup> mode;
    // What confirms a contact (adif::Confirmation): QSL cards unless the user
    // or a rules file lets LoTW or eQSL count. The map, the totals and the
    // categories all follow it.
    unsigned confirmations = adif::kQsl;
    // The diplomas whose categories and classes are counted, the program's
    // own unless given; each must outlive the tally.
    std::vector<const DiplomaRules*> rules = {&DiplomaRules::Polska(), &DiplomaRules::Zort()};
};

// A region's progress: the first contact that worked it, and the first
// that confirmed it; while none confirmed it, every contact that worked it
// (whom to ask for a QSL), the first kMaxUnconfirmed of them kept.
struct Progress {
    static constexpr std::size_t kMaxUnconfirmed = 100;
    std::optional<Contact> worked;
    std::optional<Contact> confirmed;
    std::vector<Contact> unconfirmed; // in the order read
    std::size_t moreUnconfirmed = 0;  // those beyond kMaxUnconfirmed
};

// How many records the logs held, and what became of them: each record is
// counted once, under the first reason that applies.
struct RecordCounts {
    std::uint64_t read = 0;
    std::uint64_t placed = 0;       // counted in a region
    std::uint64_t byStateOnly = 0;  // counted for POLSKA by STATE alone
    std::uint64_t foreign = 0;      // not with a Polish station
    std::uint64_t unconfirmed = 0;  // left out by --confirmed
    std::uint64_t otherBand = 0;    // left out by --band
    std::uint64_t otherMode = 0;    // left out by --mode
    std::uint64_t otherStation = 0; // made by another station than --station
    std::uint64_t badDate = 0;      // a date or time no calendar or clock has
    std::uint64_t unresolved = 0;   // no region, or a record too long to read
};

// The station that made the contacts, as the logs name it
// (STATION_CALLSIGN, else OPERATOR), and the dates they span.
struct LogSpan {
    static constexpr std::size_t kMaxStations = 64;
    std::vector<std::string> stations;     // as first met, upper case, at most kMaxStations
    std::vector<std::uint64_t> contactsOf; // the records of each of `stations`
    bool moreStations = false;             // beyond kMaxStations
    std::string firstDate, lastDate;       // YYYYMMDD of real days; empty when there is none
};

// What one band or mode group has worked and confirmed.
struct Reached {
    std::set<std::string> workedRegions, confirmedRegions; // region keys
    std::set<std::string> workedPolska, confirmedPolska;   // POLSKA designators
};

class Tally {
  public:
    // The places must outlive the tally.
    Tally(Places& places, Options options);

    enum class Outcome {
        Whole,      // read to its end
        Damaged,    // damaged() says where; the records before it count
        Unreadable, // the input failed (a read error, NUL bytes): input.failure()
        Unkept,     // what waits outside memory (an unresolved contact, the annotated
                    // copy) could not be kept: keptFailure()
    };
    using Damage = adif::Damage; // its offset is the file's, even when converted
    // Where a log's annotated copy goes: every byte of the log as it stood,
    // with the region's values added to each placed record.
    using Sink = std::function<void(std::string_view bytes)>;

    // Reads one log (`named`: its name goes with its contacts), in the
    // encoding given or as guessed; notes (encoding, lengths in characters)
    // go to `notes`.
    Outcome read(TextInput& log, std::optional<Encoding> encoding, bool named,
                 const Sink* annotated, const TextDecoder::Notes& notes);
    const Damage& damage() const { return damage_; }
    const std::string& keptFailure() const { return keptFailure_; }
    // Called every few thousand records while a log is read, with the file
    // offset reached: a window shows how far it is and keeps itself drawn.
    void onReading(std::function<void(std::uint64_t fileOffset)> reading) {
        reading_ = std::move(reading);
    }
    // The records read from every log so far, counted or not.
    std::uint64_t recordsRead() const { return counts_.read; }
    const RecordCounts& recordCounts() const { return counts_; }
    const LogSpan& span() const { return span_; }

    const Places& places() const { return places_; }
    const Options& options() const { return options_; }
    // By region key, for the regions reached.
    const std::map<std::string, Progress>& regions() const { return regions_; }
    // By POLSKA designator, the contacts that only their STATE placed (no
    // code or town did): they count for POLSKA, not for ZORT.
    const std::map<std::string, Progress>& polskaByState() const { return polskaByState_; }
    // Every band and mode group of the contacts that count (--band and
    // --mode narrow these too).
    const std::map<std::string, Reached>& bands() const { return bands_; }
    const std::map<ham::ModeGroup, Reached>& modes() const { return modes_; }

    // One for each of the options' rules, in their order.
    const std::vector<DiplomaStanding>& standings() const { return standings_; }

    std::uint64_t unresolvedCount() const { return unresolvedCount_; }
    // The contacts not placed, in the order read, with their reasons; kept
    // outside memory until now.
    Result<void>
    unresolved(const std::function<void(const Contact&, const std::string& reason)>& each);

  private:
    struct LogReading;
    // The steps of reading a record: one too long to keep, or one taken
    // apart into its fields and contact, left out or placed and counted.
    bool skipOversize(LogReading& reading, const adif::Record& record);
    bool take(LogReading& reading, const adif::Record& record);
    adif::Fields fieldsOf(const adif::Record& record, TextDecoder& decoder) const;
    void noteLocator(LogReading& reading, const adif::Fields& fields, std::uint64_t record);
    bool countPlaced(LogReading& reading, const Contact& contact, const adif::Fields& fields,
                     const Placement& placement);
    bool finishCopy(LogReading& reading);

    void reachBandAndMode(const Contact& contact, const std::string* regionKey,
                          const std::string& polska);
    // Why the contact is left out of the count, nothing when it counts.
    std::uint64_t* leftOut(const adif::Fields& fields, const Contact& contact,
                           std::string_view station);
    // The station that made the record (upper case, empty when unnamed),
    // counted in the span with the record's date.
    std::string spanOf(const adif::Fields& fields);
    void count(const Contact& contact, const std::string& regionKey);
    void countForPolska(const Contact& contact, const std::string& polska);
    bool keepUnresolved(const Contact& contact, const std::string& reason);

    Places& places_;
    Options options_;
    std::map<std::string, Progress> regions_;
    std::map<std::string, Progress> polskaByState_;
    std::map<std::string, Reached> bands_;
    std::map<ham::ModeGroup, Reached> modes_;
    std::vector<DiplomaStanding> standings_;
    std::optional<TemporaryFile> unresolved_;
    std::uint64_t unresolvedCount_ = 0;
    RecordCounts counts_;
    LogSpan span_;
    std::function<void(std::uint64_t)> reading_;
    Damage damage_;
    std::string keptFailure_;
};

} // namespace zort::award
