#pragma once

#include "DataLibrary.h"
#include "PostalIndex.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The POLSKA and ZORT diplomas from a radio log: which contacts count, the
// region each one worked, and which regions are still needed. Texts are
// UTF-8 throughout; the caller decodes the log's fields.
namespace zort::award {

// A region as the report shows it.
struct Region {
    std::string zort; // the region's key
    std::string polska;
    std::string province;
    std::string county;
};

// The fields of one contact that the award reads, by their ADIF names in
// upper case (CALL, QSO_DATE, TIME_ON, BAND, MODE, DXCC, COUNTRY,
// QSL_RCVD, LOTW_QSL_RCVD, EQSL_QSL_RCVD, ADDRESS, QTH, and the field
// named for the code).
using Fields = std::map<std::string, std::string, std::less<>>;

// Whether the station worked was in Poland: DXCC entity 269; without a
// DXCC, the country Poland; without either, a call sign with a Polish
// prefix (SN to SR, 3Z, HF), a portable prefix or suffix taken as loggers
// take it (SP/DL1ABC is in Poland, DL/SP1ABC and SP1ABC/MM are not).
bool IsPolishStation(const Fields& fields);

// The call sign's prefix that tells where the station was: for SP1ABC/P
// that of SP1ABC, for DL/SP1ABC "DL".
std::string LocationOfCall(std::string_view call);

// Whether a QSL card, LoTW or eQSL confirmed the contact.
bool IsConfirmed(const Fields& fields);

// The first postal code (NN-NNN) standing alone in a text, as in
// "ul. Długa 5, 00-950 Warszawa"; or the text itself when it is five
// digits.
std::optional<std::string> PostalCodeIn(std::string_view text);

enum class Source { Field, Address, Qth };

// Where a contact was placed, or why it was not.
struct Placement {
    std::optional<std::string> regionKey; // set when placed
    Source source = Source::Address;
    std::string code;   // the postal code it came from, when one did
    std::string reason; // why it was not placed, in Polish
};

// The library's regions and what leads to them: codes through the postal
// index, towns through the names of the counties and localities.
class Places {
  public:
    // The library must outlive the places.
    Places(const DataLibrary& library, std::int32_t lastRegionId);

    // Places a contact: the code in `codeField` (when named and found),
    // else the code in ADDRESS, else the town in QTH when it is the name of
    // exactly one region's county, or else of exactly one region's locality.
    Placement place(const Fields& fields, const std::optional<std::string>& codeField);

    // Every region the search can reach, by key.
    const std::map<std::string, Region>& regions() const { return regions_; }

  private:
    Placement byCode(const std::string& code, Source source);

    PostalIndex index_;
    std::map<std::string, Region> regions_;
    // The names of counties and of localities, folded as find folds them
    // (Windows-1250), to the keys of the regions that have them.
    std::map<std::string, std::vector<std::string>> counties_;
    std::map<std::string, std::vector<std::string>> localities_;
};

} // namespace zort::award
