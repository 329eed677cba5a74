#pragma once

#include "adif/Fields.h"
#include "award/CountyMap.h"
#include "award/Placement.h"
#include "data/DataLibrary.h"
#include "data/Records.h"
#include "ham/Modes.h"
#include "lookup/Gazetteer.h"
#include "lookup/PostalIndex.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a contact of a radio log was: the region a Polish station worked
// from, from what its fields say. Texts are UTF-8 throughout; the caller
// decodes the log's fields.
namespace zort::award {

// The first postal code standing alone in a text, as addresses hold them:
// "ul. Długa 5, 00-950 Warszawa", "PL-31-000", "PL 31-000", "3,31-000", an
// en dash or a minus sign for the hyphen; or the text itself when it is
// five digits. Never a piece of a telephone number or a longer run of
// digits.
std::optional<std::string> PostalCodeIn(std::string_view text);
// The same code, with the town written after it up to a comma ("Kraków"
// of "31-000 Kraków, Poland"; empty when none).
struct CodeInText {
    std::string code;
    std::string townAfter;
};
std::optional<CodeInText> FindPostalCode(std::string_view text);

// A contact as the reports name it.
struct Contact {
    std::string call, date, time, band, mode;
    // The station whatever it worked as (ham::BaseCall of the call):
    // SP9ABC for SP9ABC/P.
    std::string station;
    std::string file; // the log's name when several are read
    std::uint64_t record = 0;
    // Where its region came from: the field read ("ADDRESS", "QTH_INTL",
    // "CNTY", "GRIDSQUARE", "STATE", --field's name), the clue, the postal
    // code when one took part, and for a contact placed as the station's
    // other contact, that contact's call and date.
    std::string source;
    Clue clue = Clue::Code;
    std::string code;
    std::string viaCall, viaDate;
    unsigned share = 0; // of the locator's square, when the locator alone placed it
    bool confirmed = false;
    unsigned confirmations = 0;   // what confirmed it (adif::Confirmation), whether counted or not
    std::string qslSent;          // the log's QSL_SENT, as it stands
    std::string qslVia;           // QSL_VIA: the manager or bureau the card goes through
    std::string address;          // ADDRESS_INTL, else ADDRESS, as the log has it
    std::string regionKey;        // the region its own clues or its station placed it in
    std::string propMode, bandRx; // PROP_MODE in upper case; BAND_RX, or its FREQ_RX's band
    // By its MODE, else its SUBMODE; `mode` shows the SUBMODE when there
    // is one (FT4 rather than MFSK).
    std::optional<ham::ModeGroup> group;
};

// Whether `a` came before `b`: by date and time; a contact without a date
// never before a dated one.
bool Earlier(const Contact& a, const Contact& b);

// The library's regions and every clue that leads to them: codes through
// the postal index and the gazetteer's shared codes, counties by their
// names and designators, towns through the library's localities and every
// locality of the gazetteer, locators through the county map, STATE
// through the voivodeships.
class Places {
  public:
    // The library, the map and the gazetteer (when there are any) must
    // outlive the places.
    Places(const DataLibrary& library, std::int32_t lastRegionId, const CountyMap* map = nullptr,
           const Gazetteer* gazetteer = nullptr);

    // Places a contact by its own clues, each allowing some regions:
    //   CNTY: a county's name, with or without "powiat", a city county's
    //     name, or its designator (KK);
    //   the postal code in `codeField` (when named), ADDRESS_INTL, ADDRESS,
    //     QTH_INTL or QTH: the regions it serves, narrowed by the town when
    //     the gazetteer says which of them has that town at that code;
    //   the town in QTH_INTL or QTH: every region with a locality of that
    //     name, read without a locator after it ("Gdańsk JO94"), a country
    //     after a comma, by X of "X k. Y", with a district after a city
    //     ("Kraków Podgórze"), with the usual abbreviations ("Gorzów
    //     Wlkp.") and by the old or foreign names of the largest cities; a
    //     county's own name places that county ("Warszawa");
    //   the GRIDSQUARE: the counties its square touches, or the one that
    //     holds at least kDecisiveShare percent of it;
    //   STATE: the regions of one voivodeship.
    // Stronger clues first: for a station at home CNTY, the code, the
    // town, the locator, STATE; for a portable or mobile one CNTY, STATE,
    // the locator, the code and the town in QTH, and its home ADDRESS only
    // when nothing else speaks. Each clue narrows what the stronger left;
    // one that would leave nothing is set aside, and the first such
    // disagreement is kept.
    Placement place(const adif::Fields& fields, const std::optional<std::string>& codeField);

    // Whether the region where the same station's other contact was agrees
    // with what a contact's own clues left (they left it among their
    // candidates, or in its voivodeship, or said nothing); the placement
    // then holds it, with that contact's call and date.
    bool settleByStation(Placement& placement, const std::string& regionKey, std::string call,
                         std::string date) const;

    // Whether the home a callbook gives the station of a contact (not
    // portable) that its own clues did not place lies in one region that
    // agrees with what they left; the placement then holds it, with the
    // service and its day. When not, the placement keeps why among its
    // dead clues.
    bool settleByHome(Placement& placement, const std::string& call, const Home& home);
    // Where the home lies, read as a station at home's record with that
    // postal code, town and locator.
    Placement placeHome(const std::string& call, const Home& home);

    // Every region the search can reach, by key (its ZORT designator).
    const std::map<std::string, Region>& regions() const { return regions_; }
    // The POLSKA designator this library gives a province, when it has one.
    const std::string* polskaOf(std::string_view province) const;

    // A locator places a contact alone when this share of its square (in
    // percent) lies in one county.
    static constexpr unsigned kDecisiveShare = 90;

  private:
    using Index = std::uint16_t;    // a region's place in keys_
    using Set = std::vector<Index>; // sorted, each once
    // What one clue allows.
    struct Allowed {
        ClueRead clue;
        Set regions;
        // A locator's shares of its square (percent), by region.
        std::vector<std::pair<Index, unsigned>> shares;
        bool decisive = false; // one region holds kDecisiveShare or more
    };
    // A locality's name and where it is: its region, and the gazetteer's
    // place when it comes from there (its codes).
    struct Named {
        Index region;
        const Gazetteer::Place* place = nullptr;
    };
    struct TownMatch {
        Set regions;
        const std::vector<Named>* localities = nullptr; // for a code's narrowing
        Set districtOnly; // a district's city, with no gazetteer to rule out villages
    };
    struct LocatorShares {
        std::vector<std::pair<Index, unsigned>> shares; // percent, largest first
        std::vector<std::string> missing;               // counties the library lacks
        bool outside = false;                           // in no county at all
    };

    Index add(Region region);
    void addName(std::map<std::string, Set>& names, std::string_view name, Index region);
    Set regionsOf(std::vector<std::string_view> keys) const;

    std::optional<Allowed> cntyClue(const adif::Fields& fields, std::vector<DeadClue>& dead) const;
    std::optional<Allowed> codeClue(const adif::Fields& fields,
                                    std::initializer_list<std::string_view> names,
                                    const std::optional<std::string>& codeField,
                                    std::vector<DeadClue>& dead);
    std::optional<Allowed> townClue(const adif::Fields& fields, std::vector<DeadClue>& dead) const;
    std::optional<Allowed> locatorClue(const adif::Fields& fields, std::vector<DeadClue>& dead);
    std::optional<Allowed> stateClue(const adif::Fields& fields, std::vector<DeadClue>& dead) const;

    TownMatch matchTown(std::string_view town) const;
    // What a town's text matches, as read (cached).
    const TownMatch& townMatch(std::string_view text) const;
    // Narrows a code's regions to those where the town has that code;
    // false when the town says nothing of them.
    static bool NarrowByTown(Set& regions, std::uint32_t code, const TownMatch* town);
    const TownMatch* townOf(const adif::Fields& fields, ClueRead& read) const;
    const LocatorShares& sharesOf(const std::string& locator);
    Placement decide(const std::vector<Allowed>& clues) const;
    void fill(Placement& placement, const Set& left) const;

    PostalIndex index_;
    const CountyMap* map_ = nullptr;
    const Gazetteer* gazetteer_ = nullptr;
    std::map<std::string, Region> regions_;
    std::vector<const Region*> byIndex_;
    std::map<std::string, Index, std::less<>> indexOf_;
    std::map<std::string, Set, std::less<>> ofProvince_;
    std::map<std::string, std::string, std::less<>> polskaOfProvince_;
    // Names folded as find folds them (Windows-1250): of counties, of
    // localities (the library's and the gazetteer's), of cities that are
    // counties and of their districts.
    std::map<std::string, Set> counties_;
    std::map<std::string, std::vector<Named>> localities_;
    std::map<std::string, Set> cities_;
    std::map<std::string, Set> districts_;
    std::map<const CountyMap::County*, Index> regionOfCounty_;
    std::map<std::string, LocatorShares> locators_;  // by the locator, upper case
    mutable std::map<std::string, TownMatch> towns_; // by the text as read
};

} // namespace zort::award
