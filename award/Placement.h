#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Where a contact of a radio log was, and what said so: each clue of the
// record (its county, postal code, town, locator, STATE, and the station's
// other contacts) allows some regions; the contact is placed where they
// agree. Numbers and kinds only: report/ words them.
namespace zort::award {

// The clues, strongest first for a station at home. A portable or mobile
// one weighs them otherwise (Places::place). The callbook's address is the
// weakest: what the station's owner told a service, not what the log says.
enum class Clue : std::uint8_t { Cnty, Code, Town, Locator, State, Station, Callbook };

// The clue's name where scripts read it (APP_ZORT_SOURCE): "cnty", "code",
// "town", "locator", "state", "station", "callbook".
std::string_view ClueName(Clue clue);

// One clue as the record gave it.
struct ClueRead {
    Clue clue = Clue::Code;
    std::string field; // the field read: CNTY, ADDRESS, QTH_INTL, GRIDSQUARE, STATE, or --field's
    std::string value; // what it says: the county, code, town, locator or letter, trimmed
    friend bool operator==(const ClueRead&, const ClueRead&) = default;
};

// Why a clue allowed no region.
enum class Dead : std::uint8_t {
    NotFound,      // a code no range of the library holds
    NoRegion,      // a code whose range leads to no region record
    Unknown,       // a county, town or STATE that names nothing the library or gazetteer knows
    Malformed,     // a locator that is none
    OutsidePoland, // a locator outside every county
    NotInLibrary,  // a locator in a county (`detail`), or a STATE in a voivodeship, the
                   // library has no region for
    NoMap,         // a locator, but no county map to read it on
    DistrictOnly,  // a city's district alone (`detail`: the regions), no gazetteer to rule out
                   // villages
    NoCallbook,    // the callbook gave nothing that places (`detail`: why, one line)
};
struct DeadClue {
    ClueRead clue;
    Dead why = Dead::Unknown;
    std::vector<std::string> detail; // the county, or the districts' regions
};

// What placing one contact came to.
struct Placement {
    // The region, when the clues leave one.
    std::optional<std::string> regionKey;
    // The voivodeship it counts for with POLSKA: the region's, or the one
    // that every region left shares (STATE alone, or candidates in one).
    std::optional<std::string> province;
    // The regions left when the clues leave several, in the library's
    // order; none when they leave one, or the whole voivodeship (STATE
    // alone).
    std::vector<std::string> candidates;
    // The strongest clue that took part.
    std::optional<ClueRead> source;
    // Every clue that took part, strongest first (`source` the first).
    std::vector<ClueRead> agreed;
    // The postal code that took part, NN-NNN.
    std::string code;
    // The share of the locator's square (percent) in the region, when the
    // locator alone placed the contact.
    unsigned locatorShare = 0;
    // The first two clues that disagreed: the stronger, which stands, and
    // the weaker, which was set aside.
    std::optional<std::pair<ClueRead, ClueRead>> conflict;
    // The clues that allowed no region at all.
    std::vector<DeadClue> dead;
    // A portable or mobile station placed only by its home ADDRESS.
    bool portableAtHome = false;
    // Placed as the same station's other contact (Clue::Station): its call
    // and date; by a callbook (Clue::Callbook): the service and the day it
    // answered.
    std::string stationCall, stationDate;
    // Any clue at all was read.
    bool anyClue() const { return source.has_value() || !dead.empty(); }
};

// Where a callbook says a station lives, for the contacts no clue of the
// log placed: its postal code, town and locator, the service that said so
// and when; or why it says nothing (Polish, one line).
struct Home {
    std::string code, town, locator;
    std::string service; // "HamQTH", "QRZ.com"
    std::string date;    // YYYY-MM-DD
    std::string unusable;
};
// By base call.
using Homes = std::unordered_map<std::string, Home>;

} // namespace zort::award
