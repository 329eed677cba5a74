#pragma once

#include "award/CountyMap.h"
#include "data/DataLibrary.h"
#include "data/Records.h"
#include "lookup/PostalIndex.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The POLSKA and ZORT diplomas from a radio log: which contacts count, the
// region each one worked, and the rules of bands and modes. Texts are UTF-8
// throughout; the caller decodes the log's fields.
namespace zort::award {

// The fields of one contact that the award reads, by their ADIF names in
// upper case (kReadFields, and the field named for the code).
using Fields = std::map<std::string, std::string, std::less<>>;
extern const std::vector<std::string_view> kReadFields;
// A field's value, empty when the contact has no such field.
std::string_view FieldValue(const Fields& fields, std::string_view name);

// Whether the station worked was in Poland: DXCC entity 269; without a
// DXCC, the country Poland; without either, a call sign with a Polish
// prefix (SN to SR, 3Z, HF but HF0), a portable prefix or suffix taken as loggers
// take it (SP/DL1ABC is in Poland, DL/SP1ABC and SP1ABC/MM are not).
bool IsPolishStation(const Fields& fields);

// Whether a call sign is a portable or mobile station's: /P, /M, /MM or
// /AM, perhaps with a digit (SP9ABC/P, SP9ABC/P2, SP9ABC/9P).
bool IsPortableCall(std::string_view call);

// The call sign's prefix that tells where the station was: for SP1ABC/P
// that of SP1ABC, for DL/SP1ABC "DL".
std::string LocationOfCall(std::string_view call);

// The voivodeship a Polish station's ADIF STATE names (its letter, any
// case: "M" is małopolskie), or nothing when it names none.
std::optional<std::string_view> ProvinceOfState(std::string_view state);

// What confirms a contact: a QSL card (QSL_RCVD), LoTW (LOTW_QSL_RCVD),
// eQSL (EQSL_QSL_RCVD), each by Y (received) or V (verified), any case.
enum Confirmation : unsigned { kQsl = 1, kLotw = 2, kEqsl = 4 };
// The confirmations a contact's fields hold.
unsigned ConfirmationsOf(const Fields& fields);
// "karty QSL", "karty QSL i LoTW", …: as the report names what it counted.
std::string ConfirmationNames(unsigned confirmations);

// The first postal code standing alone in a text, as addresses hold them:
// "ul. Długa 5, 00-950 Warszawa", "PL-31-000", "PL 31-000", "3,31-000", an
// en dash or a minus sign for the hyphen; or the text itself when it is
// five digits. Never a piece of a telephone number or a longer run of
// digits.
std::optional<std::string> PostalCodeIn(std::string_view text);

// The groups of modes amateur awards count by.
enum class ModeGroup { Cw, Phone, Digital };
// The group of an ADIF mode or submode (any case): CW and PCW; SSB, LSB,
// USB, AM, FM, SSTV and digital voice (DIGITALVOICE, DV and its submodes)
// as phone; any other mode digital. Nothing for an empty mode.
std::optional<ModeGroup> ModeGroupOf(std::string_view mode);
// What --mode chose: a group ("CW", "PHONE", "DIGI"), or an ADIF mode or
// submode ("SSB", "FT8"), which counts as its group; `named` is that
// mode in upper case, empty for a group.
struct ModeChoice {
    ModeGroup group;
    std::string named;
};
std::optional<ModeChoice> ParseModeChoice(std::string_view name);
// "CW", "PHONE" or "DIGI": as --mode and the JSON name the groups.
std::string_view ModeGroupName(ModeGroup group);
// "CW", "fonia", "emisje cyfrowe": as hams say them, for people.
std::string_view ModeGroupWords(ModeGroup group);

// The ADIF band of a contact in lower case ("40m", "70cm"): its BAND, else
// the band its FREQ (MHz) lies in; empty when neither tells.
std::string BandOf(std::string_view band, std::string_view frequency);
// Whether a text names an ADIF band (any case).
bool IsBand(std::string_view name);
// Where a band stands among the bands, longest first; bands ADIF does not
// name after them.
std::size_t BandRank(std::string_view band);

// The square a Maidenhead locator of 4, 6, 8 or 10 characters (any case)
// names, in degrees (JO90XA: a square of 5 by 2.5 minutes); nothing for
// any other text.
struct LocatorSquare {
    double south = 0, west = 0, north = 0, east = 0;
};
std::optional<LocatorSquare> SquareOfLocator(std::string_view locator);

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
    unsigned confirmations = 0;   // what confirmed it (Confirmation), whether counted or not
    std::string qslSent;          // the log's QSL_SENT, as it stands
    std::string propMode, bandRx; // PROP_MODE in upper case; BAND_RX, or its FREQ_RX's band
    // By its MODE, else its SUBMODE; `mode` shows the SUBMODE when there
    // is one (FT4 rather than MFSK).
    std::optional<ModeGroup> group;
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
    // portable or mobile station (IsPortableCall) is placed by its QTH
    // first, then its GRIDSQUARE, then by STATE (for POLSKA only), and by
    // ADDRESS last. A code the library does not know leaves the town to
    // try, and both are said.
    Placement place(const Fields& fields, const std::optional<std::string>& codeField);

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
    Placement byTown(const Fields& fields, const std::string* codeReason) const;
    // The GRIDSQUARE's county, when the contact has a locator of 6
    // characters or more; its reason follows the town's.
    std::optional<Placement> byLocator(const Fields& fields, const Placement& town) const;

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
