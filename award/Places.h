#pragma once

#include "adif/Fields.h"
#include "award/CountyMap.h"
#include "data/DataLibrary.h"
#include "data/Records.h"
#include "ham/Calls.h"
#include "ham/Modes.h"
#include "lookup/PostalIndex.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a contact of a radio log was: the region a Polish station worked
// from, placed by what its fields say. Texts are UTF-8 throughout; the
// caller decodes the log's fields.
namespace zort::award {

// The first postal code standing alone in a text, as addresses hold them:
// "ul. Długa 5, 00-950 Warszawa", "PL-31-000", "PL 31-000", "3,31-000", an
// en dash or a minus sign for the hyphen; or the text itself when it is
// five digits. Never a piece of a telephone number or a longer run of
// digits.
std::optional<std::string> PostalCodeIn(std::string_view text);

// Where a contact's region came from.
enum class Source { Field, Address, Qth, Locator };

// Where a contact was placed, or why it was not.
struct Placement {
    std::optional<std::string> regionKey; // set when placed
    Source source = Source::Address;
    std::string sourceField; // the field read: the --field name, ADDRESS, QTH_INTL, …
    std::string code;        // the postal code it came from, when one did
    std::string reason;      // why it was not placed, in Polish
    // A portable or mobile station placed only by its callbook ADDRESS,
    // its home: the report says so.
    bool portableAtHome = false;
};

// A contact as the reports name it.
struct Contact {
    std::string call, date, time, band, mode;
    std::string file; // the log's name when several are read
    std::uint64_t record = 0;
    std::string source; // where its region came from: "ADDRESS", "QTH_INTL", "pole NAZWA", …
    std::string code;   // the postal code it came from, when one did
    bool confirmed = false;
    unsigned confirmations = 0;   // what confirmed it (adif::Confirmation), whether counted or not
    std::string qslSent;          // the log's QSL_SENT, as it stands
    std::string propMode, bandRx; // PROP_MODE in upper case; BAND_RX, or its FREQ_RX's band
    // By its MODE, else its SUBMODE; `mode` shows the SUBMODE when there
    // is one (FT4 rather than MFSK).
    std::optional<ham::ModeGroup> group;
};

// Whether `a` came before `b`: by date and time; a contact without a date
// never before a dated one.
bool Earlier(const Contact& a, const Contact& b);

// The library's regions and what leads to them: codes through the postal
// index, towns through the names of the counties and localities.
class Places {
  public:
    // The library and the map (when there is one) must outlive the places.
    Places(const DataLibrary& library, std::int32_t lastRegionId, const CountyMap* map = nullptr);

    // Places a contact: the code in `codeField` (when named and found),
    // else the code in ADDRESS_INTL, ADDRESS, QTH_INTL or QTH, else the town
    // in QTH_INTL or QTH when its whole name is exactly one region's county,
    // or else exactly one region's locality. A town is also read without a
    // locator after it ("Gdańsk JO94"), without a country after a comma
    // ("Gdansk, PL"), by X of "X k. Y" ("Skawina k. Krakowa"), with a
    // district after a city that is a county ("Gdańsk-Oliwa", "Kraków
    // Podgórze"), with the usual abbreviations ("Gorzów Wlkp.") and by the
    // English or German names of the largest cities ("Warsaw", "Cracow").
    // A district's name alone places nothing: villages share them. When
    // nothing else does, a GRIDSQUARE of 6 characters or more places the
    // contact in the county that holds its whole square on the map: the
    // four corners, moved out by the map's precision, and the centre. A
    // portable or mobile station (ham::IsPortableCall) is placed by its QTH
    // first, then its GRIDSQUARE, then by STATE (for POLSKA only), and by
    // ADDRESS last. A code the library does not know leaves the town to
    // try, and both are said.
    Placement place(const adif::Fields& fields, const std::optional<std::string>& codeField);

    // Every region the search can reach, by key (its ZORT designator).
    const std::map<std::string, Region>& regions() const { return regions_; }
    // The POLSKA designator this library gives a province, when it has one.
    const std::string* polskaOf(std::string_view province) const;

  private:
    Placement byCode(const std::string& code, std::string_view field, Source source);
    // What a town names: one region's key, or why it names none (several
    // regions, a district without its city); both empty when it is no
    // place the library knows.
    struct TownMatch {
        std::optional<std::string> regionKey;
        std::string reason;
    };
    TownMatch matchTown(std::string_view town) const;
    // "Kraków (KR), krakowski (KK)".
    std::string regionsNamed(const std::vector<std::string>& keys) const;
    // The town in QTH_INTL or QTH; when it places nothing, the reason
    // follows the code's, when a code the library does not know was read.
    Placement byTown(const adif::Fields& fields, const std::string* codeReason) const;
    // The GRIDSQUARE's county, when the contact has a locator of 6
    // characters or more; its reason follows the town's.
    std::optional<Placement> byLocator(const adif::Fields& fields, const Placement& town) const;

    PostalIndex index_;
    std::map<std::string, Region> regions_;
    std::map<std::string, std::string, std::less<>> polskaOfProvince_;
    // The names of counties and of localities, folded as find folds them
    // (Windows-1250), to the keys of the regions that have them.
    std::map<std::string, std::vector<std::string>> counties_;
    std::map<std::string, std::vector<std::string>> localities_;
    // Cities that are counties, and their districts, listed after them.
    std::map<std::string, std::vector<std::string>> cities_;
    std::map<std::string, std::vector<std::string>> districts_;
    // The county map, and the region of each of its counties.
    const CountyMap* map_ = nullptr;
    std::map<const CountyMap::County*, std::string> regionOfCounty_;
};

} // namespace zort::award
