/*
 * Judges single contacts from a log: whether the station was in Poland, whether the contact is
 * confirmed, and which region it belongs to. Places reads the library once, in its constructor,
 * into the regions by key and into two maps from folded county and locality names to region keys.
 * place() then looks for a postal code, which byCode() puts to the postal index, and turns to the
 * name maps only when it finds none. The library's texts are Windows-1250 and the log's UTF-8, so
 * names are compared in folded Windows-1250 while the regions are kept for the report in UTF-8.
 */
#include "Award.h"

#include "Adif.h"
#include "Ascii.h"
#include "Cp1250.h"
#include "DataString.h"
#include "PostalSearch.h"
#include "RegionFinder.h"

#include <algorithm>
#include <array>
#include <set>

namespace zort::award {
namespace {

using adif::Trimmed;

// A missing field and an empty one look the same to the callers. The view points into the map, so
// `fields` must outlive it.
std::string_view Value(const Fields& fields, std::string_view name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string_view() : std::string_view(it->second);
}

using ascii::IsDigit;
using ascii::Upper;

// Suffixes that say how a station works, not where: portable, mobile,
// maritime, aeronautical, low power, a call area digit.
bool IsOperatingSuffix(std::string_view part) {
    // Compares capitals only; LocationOfCall() has already put the call in upper case.
    for (std::string_view suffix : {"P", "M", "A", "AM", "QRP", "QRPP", "LH", "R", "B", "J"}) {
        if (part == suffix)
            return true;
    }
    return part.size() == 1 && IsDigit(part[0]);
}

Region RegionOf(const TLookupResult& result) {
    return {Cp1250ToUtf8(result.zortDesignator), Cp1250ToUtf8(result.polskaDesignator),
            Cp1250ToUtf8(result.provinceName), Cp1250ToUtf8(result.countyName)};
}

} // namespace

// Traced for "dl/sp1abc/p": the parts are DL, SP1ABC and P, the P is dropped as a suffix, and DL
// is returned as the shorter of the rest. "SP1ABC/P" leaves one part, returned whole rather than
// cut down to its prefix.
std::string LocationOfCall(std::string_view call) {
    std::vector<std::string> parts;
    std::string upper = Upper(Trimmed(call));
    std::size_t start = 0;
    for (std::size_t slash; (slash = upper.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(upper.substr(start, slash - start));
    // Added even when empty, so there is at least one part and back() below is valid.
    parts.push_back(upper.substr(start));
    // Maritime and aeronautical mobile stations are in no country.
    if (parts.size() > 1 && (parts.back() == "MM" || parts.back() == "AM"))
        return {};
    // Has to come after the test above: AM is an operating suffix too, and dropping it first would
    // put an aeronautical station in its home country. Empty parts, as from a trailing stroke, go
    // as well.
    std::erase_if(parts, [](const std::string& part) { return part.empty() || IsOperatingSuffix(part); });
    if (parts.empty())
        return {};
    // A prefix written with the call (DL/SP1ABC, SP1ABC/DL) is the shorter part.
    const auto shortest = std::min_element(parts.begin(), parts.end(),
                                           [](const std::string& a, const std::string& b) {
                                               return a.size() < b.size();
                                           });
    return parts.size() > 1 ? *shortest : parts.front();
}

bool IsPolishStation(const Fields& fields) {
    // The first source that is filled in decides alone: a DXCC other than 269 means no, even if
    // COUNTRY says Poland or the call starts with SP.
    const std::string_view dxcc = Trimmed(Value(fields, "DXCC"));
    if (!dxcc.empty())
        return dxcc == "269";
    const std::string country = Upper(Trimmed(Value(fields, "COUNTRY")));
    if (!country.empty())
        return country == "POLAND" || country == "POLSKA";
    const std::string location = LocationOfCall(Value(fields, "CALL"));
    // Both characters are read below, so anything shorter has to leave here.
    if (location.size() < 2)
        return false;
    const char first = location[0], second = location[1];
    return (first == 'S' && second >= 'N' && second <= 'R') || (first == '3' && second == 'Z') ||
           (first == 'H' && second == 'F');
}

// One "Y" in any of the three fields is enough, in either case; other values do not count.
bool IsConfirmed(const Fields& fields) {
    for (std::string_view name : {"QSL_RCVD", "LOTW_QSL_RCVD", "EQSL_QSL_RCVD"}) {
        if (Upper(Trimmed(Value(fields, name))) == "Y")
            return true;
    }
    return false;
}

std::optional<std::string> PostalCodeIn(std::string_view text) {
    // A digit or hyphen on either side means the match is part of something longer: "00-950" is
    // not taken from "100-950" or from "00-950-1". The tests for the start and the end come first,
    // so no index leaves the text.
    auto standsAlone = [&](std::size_t at, std::size_t length) {
        const bool before = at == 0 || !(IsDigit(text[at - 1]) || text[at - 1] == '-');
        const bool after = at + length == text.size() ||
                           !(IsDigit(text[at + length]) || text[at + length] == '-');
        return before && after;
    };
    // Written as a sum because size() - 6 would wrap around for a text shorter than six
    // characters.
    for (std::size_t at = 0; at + 6 <= text.size(); ++at) {
        const std::string_view candidate = text.substr(at, 6);
        if (IsDigit(candidate[0]) && IsDigit(candidate[1]) && candidate[2] == '-' &&
            IsDigit(candidate[3]) && IsDigit(candidate[4]) && IsDigit(candidate[5]) &&
            standsAlone(at, 6))
            return std::string(candidate);
    }
    const std::string whole(Trimmed(text));
    // "00950" becomes "00-950", but only when it is the whole text; five digits inside an address
    // could be any number.
    if (whole.size() == 5 && std::all_of(whole.begin(), whole.end(), IsDigit))
        return whole.substr(0, 2) + "-" + whole.substr(2);
    return std::nullopt;
}

Places::Places(const DataLibrary& library, std::int32_t lastRegionId)
    : index_(library, lastRegionId) {
    // The region records the search reads: the first of each key.
    const std::int32_t lastId = std::min<std::int32_t>(lastRegionId, kLastStringId);
    DataLibrary::Cursor cursor(library, kFirstRegionId);
    for (std::int32_t id = kFirstRegionId; id <= lastId; ++id) {
        // Called on every pass, before anything can skip the record, so that the cursor and `id`
        // advance together.
        const auto units = cursor.next();
        if (units.count == 0)
            continue;
        const std::string record = ConvertString(units, kRecordCapacity);
        const std::string key(Field(record, 1, 2));
        // A later record with the same key is passed over whole, so its county and localities do
        // not reach the name maps either.
        if (regions_.contains(key))
            continue;
        const TLookupResult split = SplitRegionRecord(record, key);
        regions_.emplace(key, RegionOf(split));
        auto add = [&](std::map<std::string, std::vector<std::string>>& names,
                       const std::string& name) {
            // place() folds the QTH with the same function; the two have to stay alike or no name
            // would match.
            const std::string folded = FoldForMatch(name);
            if (folded.empty())
                return;
            auto& keys = names[folded];
            // Each key is listed once per name. A locality repeated within one record would
            // otherwise seem to lie in two regions, and place() would refuse it.
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        };
        add(counties_, split.countyName);
        for (const std::string& locality : split.localities)
            add(localities_, locality);
    }
}

Placement Places::byCode(const std::string& code, Source source) {
    Placement placement;
    placement.source = source;
    // Set before the search, so a contact that could not be placed still shows which code was
    // tried.
    placement.code = code;
    const TLookupResult& found = index_.Search(code);
    switch (found.status) {
    case lsFound:
        placement.regionKey = found.zortDesignator;
        break;
    case lsNoRegion:
        placement.reason = "kod " + code + " bez regionu w bibliotece";
        break;
    default:
        placement.reason = "kod " + code + " nie został znaleziony";
        break;
    }
    return placement;
}

// The first code found is final: if the index has no region for it, the result carries the reason,
// and neither ADDRESS nor QTH is tried after it. A named field without a code in it falls through
// to ADDRESS.
Placement Places::place(const Fields& fields, const std::optional<std::string>& codeField) {
    if (codeField) {
        if (auto code = PostalCodeIn(Value(fields, *codeField)))
            return byCode(*code, Source::Field);
    }
    if (auto code = PostalCodeIn(Value(fields, "ADDRESS")))
        return byCode(*code, Source::Address);
    const std::string qth(Trimmed(Value(fields, "QTH")));
    Placement placement;
    placement.source = Source::Qth;
    if (qth.empty()) {
        placement.reason = "brak kodu pocztowego i miejscowości (ADDRESS, QTH)";
        return placement;
    }
    // The whole QTH, else what stands before a comma or a locator after it.
    std::vector<std::string> names = {qth};
    // "Kraków, JO90" is tried whole and then as "Kraków". The whole text goes first, so that a
    // name which itself contains one of these characters can still match.
    if (const auto cut = qth.find_first_of(",;/("); cut != std::string::npos)
        names.emplace_back(Trimmed(std::string_view(qth).substr(0, cut)));
    for (const std::string& name : names) {
        const std::string folded = FoldForMatch(Utf8ToCp1250(name));
        // A county of that name says more than the localities do.
        for (const auto* towns : {&counties_, &localities_}) {
            const auto it = towns->find(folded);
            if (it == towns->end())
                continue;
            // One region places the contact. Several end the search at once, without trying the
            // localities or the shortened name, since the name is known but does not tell which
            // region is meant.
            if (it->second.size() == 1) {
                placement.regionKey = it->second.front();
                return placement;
            }
            placement.reason = "miejscowość „" + name + "” jest w " +
                               std::to_string(it->second.size()) + " regionach";
            return placement;
        }
    }
    // Reached when no form of the name is in either map; the reason quotes the QTH in full, not
    // the shortened form.
    placement.reason = "miejscowość „" + qth + "” nieznana, a kodu pocztowego brak";
    return placement;
}

} // namespace zort::award
