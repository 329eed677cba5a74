#pragma once

#include "adif/AnnotatedCopy.h"
#include "adif/Fields.h"
#include "adif/Reader.h"
#include "award/ContactStore.h"
#include "award/DiplomaStanding.h"
#include "award/Placement.h"
#include "award/Places.h"
#include "ham/Modes.h"
#include "support/Result.h"
#include "support/TemporaryFile.h"
#include "text/TextDecoder.h"
#include "text/TextInput.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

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
    // The totals, the map and the tables of every Polish contact counted
    // (--all-contacts), not only of those each diploma's rules count.
    bool allContacts = false;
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
    std::uint64_t byStateOnly = 0;  // counted for POLSKA in a voivodeship alone, without its county
    std::uint64_t duplicate = 0;    // the same contact once more, in this log or another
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
    std::uint64_t logs = 0;                // the logs read
};

// What one band or mode group has worked and confirmed.
struct Reached {
    std::set<std::string> workedRegions, confirmedRegions; // region keys
    std::set<std::string> workedPolska, confirmedPolska;   // POLSKA designators
};

// What a tally says while it reads, once each: numbers and kinds, which
// report/ words.
struct Note {
    enum class Kind {
        Decoding,            // `text`: how the log's text is decoded
        LengthsInCharacters, // the log counts field lengths in characters
        BadClue,             // `bad`: a CNTY, GRIDSQUARE or STATE that says nothing, once a log
        Conflict,            // `placement.conflict`: two clues disagreed
        PortableAtHome,      // `placement`: a portable station placed by its home ADDRESS alone
    };
    Kind kind = Kind::Decoding;
    std::string log;
    std::uint64_t record = 0;
    std::string call;
    std::string text;
    DeadClue bad;
    Placement placement;
};
using Notes = std::function<void(const Note& note)>;

class Tally {
  public:
    // The places must outlive the tally.
    Tally(Places& places, Options options);
    ~Tally();
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;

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
    // encoding given or as guessed; what is noted goes to `notes`. The
    // annotated copy of a log waits for finish().
    Outcome read(TextInput& log, std::optional<Encoding> encoding, bool named,
                 const Sink* annotated, const Notes& notes);
    // After the last log: the contacts no clue of their own placed take
    // the place of the same station's nearest contact in time placed by
    // its own (less than three years apart, neither portable); the rest
    // stay unresolved, counted for POLSKA when their voivodeship is known.
    // Then the annotated copy is written. Whole or Unkept.
    // `homes`: where a callbook says each station lives, by base call, for
    // the contacts neither their clues nor the station's other contacts
    // place (not portable).
    Outcome finish(const Homes* homes = nullptr);
    // The base calls of those contacts, before finish(), each once, sorted:
    // whom a callbook is to be asked about; at most kMaxUnplacedStations.
    static constexpr std::size_t kMaxUnplacedStations = 100000;
    std::vector<std::string> unplacedStations();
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
    Places& places() { return places_; }
    // Where the station (a base call) last was by its own clues, not
    // portable, after finish(); nothing when the logs never placed it.
    std::optional<std::string> homeOf(const std::string& station) const;
    const Options& options() const { return options_; }
    // By region key, for the regions reached.
    const std::map<std::string, Progress>& regions() const { return regions_; }
    // By POLSKA designator, the contacts placed in a voivodeship but in no
    // one county of it (STATE alone, or candidates all in one): they
    // count for POLSKA, not for ZORT.
    const std::map<std::string, Progress>& polskaByState() const { return polskaByState_; }
    // Every band and mode group of the contacts that count (--band and
    // --mode narrow these too).
    const std::map<std::string, Reached>& bands() const { return bands_; }
    const std::map<ham::ModeGroup, Reached>& modes() const { return modes_; }

    // One for each of the options' rules, in their order.
    const std::vector<DiplomaStanding>& standings() const { return standings_; }

    std::uint64_t unresolvedCount() const {
        return unresolved_.size() + waiting_.size() - settledCount_;
    }
    // The contacts not counted in a region, with why: those too long or
    // with impossible dates, then those no clue placed, each in the order
    // read; kept outside memory until now.
    Result<void> unresolved(const std::function<void(const Contact&, const Unplaced&)>& each);

  private:
    struct LogReading;
    // The steps of reading a record: one too long to keep, or one taken
    // apart into its fields and contact, left out or placed and counted.
    bool skipOversize(LogReading& reading, const adif::Record& record);
    bool take(LogReading& reading, const adif::Record& record);
    adif::Fields fieldsOf(const adif::Record& record, TextDecoder& decoder) const;
    void noteBadClues(LogReading& reading, const Contact& contact, const Placement& placement);
    // Counts a contact its own clues placed in a region, or keeps it for
    // finish(); false when it cannot be kept.
    bool countPlaced(LogReading& reading, Contact& contact, const Placement& placement);
    // Whether the contact was counted already (the same call, band, mode,
    // and a time within two minutes); a repeat that confirms what the first
    // did not counts as its confirmation.
    bool repeated(const Contact& contact, const Placement& placement);
    bool annotate(LogReading& reading, const adif::Record& record, const Placement& placement,
                  std::optional<std::uint64_t> waiting);
    bool keepCopy(LogReading& reading);
    bool writeCopy();
    // The placement of the same station's nearest contact, when the
    // contact's own clues allow it.
    std::optional<Placement> settledByStation(const Contact& contact,
                                              const Placement& placement) const;

    void reachBandAndMode(const Contact& contact, const std::string* regionKey,
                          const std::string& polska);
    // Why the contact is left out of the count, nothing when it counts.
    std::uint64_t* leftOut(const adif::Fields& fields, const Contact& contact,
                           std::string_view station);
    // The station that made the record (upper case, empty when unnamed),
    // counted in the span with the record's date.
    std::string spanOf(const adif::Fields& fields);
    // `again`: the confirmation of a contact counted before.
    void count(const Contact& contact, const std::string& regionKey, bool again = false);
    void countForPolska(const Contact& contact, const std::string& polska);
    bool keepUnresolved(const Contact& contact, const Unplaced& unplaced);

    Places& places_;
    Options options_;
    std::map<std::string, Progress> regions_;
    std::map<std::string, Progress> polskaByState_;
    std::map<std::string, Reached> bands_;
    std::map<ham::ModeGroup, Reached> modes_;
    std::vector<DiplomaStanding> standings_;
    // The contacts no clue of their own placed, waiting for the station's
    // other contacts (those settled by them marked at finish()), and those
    // left out before placing (too long, impossible dates).
    ContactStore waiting_;
    std::vector<bool> settled_;
    std::uint64_t settledCount_ = 0;
    ContactStore unresolved_;
    // Where each station was, by its base call: its contacts placed by
    // their own clues, not portable, each with its date (YYYYMMDD), region
    // and call as logged.
    struct StationPlace {
        std::uint32_t date = 0;
        std::string regionKey, call;
        friend bool operator<(const StationPlace& a, const StationPlace& b) {
            return a.date < b.date;
        }
    };
    void placeStation(const Contact& contact, const std::string& regionKey);
    std::optional<StationPlace> stationNear(const Contact& contact) const;
    std::optional<StationPlace> stationNear(const std::string& station, std::uint32_t date) const;
    // The dates (YYYYMMDD, 0 for none) of the waiting contacts of each
    // station, not portable: whom a callbook may be asked about.
    std::unordered_map<std::string, std::vector<std::uint32_t>> waitingDates_;
    std::unordered_map<std::string, std::vector<StationPlace>> stations_;
    bool stationsSorted_ = false;
    void sortStations();
    // Why the callbook did not place a waiting contact, by its number.
    std::map<std::uint64_t, DeadClue> callbookSaid_;
    // Every contact counted, by call, band and mode, then by its minute:
    // its region (empty when none) and whether it is confirmed.
    struct Seen {
        std::string regionKey;
        bool confirmed = false;
    };
    std::unordered_map<std::string, std::multimap<std::int64_t, Seen>> seen_;
    // The annotated copy of the log read, until finish() resolves the
    // contacts that wait; and what they resolved to, by waiting number.
    struct KeptCopy;
    std::unique_ptr<KeptCopy> copy_;
    std::unordered_map<std::uint64_t, std::string> waitingAnnotations_;
    RecordCounts counts_;
    LogSpan span_;
    std::function<void(std::uint64_t)> reading_;
    Damage damage_;
    std::string keptFailure_;
};

} // namespace zort::award
