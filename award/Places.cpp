#include "award/Places.h"

#include "adif/Fields.h"
#include "adif/Reader.h"
#include "data/DataString.h"
#include "ham/Calls.h"
#include "ham/Locator.h"
#include "ham/Voivodeships.h"
#include "lookup/CodeField.h"
#include "lookup/PostalSearch.h"
#include "lookup/RegionFinder.h"
#include "support/Ascii.h"
#include "text/Cp1250.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <set>

namespace zort::award {
namespace {

using adif::Fields;
using adif::FieldValue;
using ascii::IsDigit;
using ascii::Trimmed;
using ascii::Upper;

// Well-known names of the largest cities in the languages of callbooks and
// old logs, folded as find folds names, with the city's own name.
constexpr std::pair<std::string_view, std::string_view> kExonyms[] = {
    {"warsaw", "warszawa"},  {"warschau", "warszawa"},  {"cracow", "krakow"},
    {"krakau", "krakow"},    {"breslau", "wroclaw"},    {"danzig", "gdansk"},
    {"stettin", "szczecin"}, {"posen", "poznan"},       {"kattowitz", "katowice"},
    {"thorn", "torun"},      {"bromberg", "bydgoszcz"}, {"lodsch", "lodz"},
};

// "X k. Y", "X k/Y", "X koło Y": X near the larger Y, placed by X.
std::string_view BeforeNear(std::string_view name) {
    for (std::string_view near : {" k. ", " k.", " k/", " koło ", " kolo ", " K. ", " Koło "}) {
        if (const auto at = name.find(near); at != std::string_view::npos && at > 0)
            return Trimmed(name.substr(0, at));
    }
    return name;
}

// The names a QTH may mean, most likely first: the whole; what stands
// before a comma (a country after it); X of "X k. Y"; each without a
// locator after it.
std::vector<std::string> TownNames(std::string_view qth) {
    std::vector<std::string> names;
    auto add = [&](std::string_view name) {
        name = Trimmed(name);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    };
    add(qth);
    add(qth.substr(0, std::min(qth.find_first_of(",;/("), qth.size())));
    for (std::size_t i = 0, bases = names.size(); i < bases; ++i) {
        const std::string name = names[i];
        add(BeforeNear(name));
    }
    for (std::size_t i = 0, bases = names.size(); i < bases; ++i) {
        const std::string name = names[i];
        const auto blank = name.find_last_of(' ');
        if (blank != std::string::npos &&
            ham::SquareOfLocator(std::string_view(name).substr(blank + 1)))
            add(std::string_view(name).substr(0, blank));
    }
    return names;
}

// The parts of Polish town names that are written short, each as the start
// its full forms share once folded ("Wlkp." for Wielkopolski, Wielkopolska).
constexpr std::pair<std::string_view, std::string_view> kAbbreviations[] = {
    {"wlkp", "wielkopol"}, {"maz", "mazowieck"}, {"tryb", "trybunal"}, {"gd", "gdansk"},
    {"kuj", "kujawsk"},    {"sl", "slask"},      {"pom", "pomorsk"},   {"lub", "lub"},
    {"podl", "podlask"},   {"odrz", "odrzansk"}, {"kam", "kamien"},    {"zdr", "zdroj"},
};

// Whether the folded `name` is the folded `written` with its abbreviated
// words spelt out: word for word, an abbreviation matching any word that
// starts as its full forms do. False when `written` has no abbreviation.
bool MatchesAbbreviated(std::string_view written, std::string_view name) {
    auto words = [](std::string_view text) {
        std::vector<std::string_view> list;
        for (std::size_t at = 0; at < text.size();) {
            const auto end = std::min(text.find(' ', at), text.size());
            list.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return list;
    };
    const auto writtenWords = words(written), nameWords = words(name);
    if (writtenWords.size() != nameWords.size())
        return false;
    bool abbreviated = false;
    for (std::size_t i = 0; i < writtenWords.size(); ++i) {
        std::string_view word = writtenWords[i];
        const bool dotted = word.ends_with('.');
        if (dotted)
            word.remove_suffix(1);
        const auto found = std::find_if(std::begin(kAbbreviations), std::end(kAbbreviations),
                                        [&](const auto& a) { return a.first == word; });
        if (found != std::end(kAbbreviations) && (dotted || i + 1 == writtenWords.size()) &&
            nameWords[i].starts_with(found->second) && nameWords[i] != word) {
            abbreviated = true;
            continue;
        }
        if (word != nameWords[i] || dotted)
            return false;
    }
    return abbreviated;
}

// What every name that `written` may abbreviate begins with: its first
// word and a blank, or the full forms' start when that word is abbreviated
// itself; nothing when no word of it is an abbreviation.
std::optional<std::string> AbbreviatedPrefix(std::string_view written) {
    auto abbreviation = [](std::string_view word) -> const std::string_view* {
        if (word.ends_with('.'))
            word.remove_suffix(1);
        for (const auto& [shortWord, start] : kAbbreviations) {
            if (shortWord == word)
                return &start;
        }
        return nullptr;
    };
    const auto blank = written.find(' ');
    const std::string_view first = written.substr(0, blank);
    bool any = false;
    for (std::size_t at = 0; at < written.size();) {
        const auto end = std::min(written.find(' ', at), written.size());
        any = any || abbreviation(written.substr(at, end - at));
        at = end + 1;
    }
    if (!any)
        return std::nullopt;
    if (const std::string_view* start = abbreviation(first))
        return std::string(*start);
    if (blank == std::string_view::npos)
        return std::nullopt;
    return std::string(first) + " ";
}

} // namespace

std::optional<std::string> PostalCodeIn(std::string_view original) {
    const std::string plain = code_field::WithPlainHyphens(original);
    const std::string_view text = plain;
    auto isPart = [](char c) { return IsDigit(c) || c == '-'; };
    // "PL-31-000": the country's prefix before the code, standing alone.
    auto countryPrefixBefore = [&](std::size_t at) {
        return at >= 3 && text[at - 1] == '-' && Upper(text.substr(at - 3, 2)) == "PL" &&
               (at == 3 || !ascii::IsLetterOrDigit(text[at - 4]));
    };
    for (std::size_t at = 0; at + 6 <= text.size(); ++at) {
        const std::string_view candidate = text.substr(at, 6);
        if (!(IsDigit(candidate[0]) && IsDigit(candidate[1]) && candidate[2] == '-' &&
              ascii::IsDigits(candidate.substr(3))))
            continue;
        const bool before = at == 0 || !isPart(text[at - 1]) || countryPrefixBefore(at);
        const bool after = at + 6 == text.size() || !isPart(text[at + 6]);
        if (before && after)
            return std::string(candidate);
    }
    const std::string_view whole = Trimmed(text);
    if (whole.size() == 5 && ascii::IsDigits(whole))
        return std::string(whole.substr(0, 2)) + "-" + std::string(whole.substr(2));
    return std::nullopt;
}

Places::Places(const DataLibrary& library, std::int32_t lastRegionId, const CountyMap* map)
    : index_(library, lastRegionId), map_(map) {
    ForEachRegion(library, lastRegionId, [&](std::uint16_t, const RegionRecord& record) {
        Region region = RegionOf(record);
        const std::string key = region.zortDesignator;
        auto add = [&](std::map<std::string, std::vector<std::string>>& names,
                       std::string_view name) {
            const std::string folded = FoldForMatch(name);
            if (folded.empty())
                return;
            auto& keys = names[folded];
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        };
        add(counties_, record.county());
        // A city county lists the city first, then its districts: a
        // district's name alone is no proof of the city (villages share
        // them), "Kraków Podgórze" is.
        // A city's county is named by the city, with a capital; a land
        // county by an adjective ("krakowski").
        const std::string_view county = record.county();
        const char first = county.empty() ? 0 : BaseLetter(county.front());
        const bool city = first != 0 && first == ascii::ToUpper(first);
        if (city)
            add(cities_, county);
        const std::string cityName = FoldForMatch(county);
        for (const std::string_view locality : record.localities())
            add(city && FoldForMatch(locality) != cityName ? districts_ : localities_, locality);
        polskaOfProvince_.emplace(region.provinceName, region.polskaDesignator);
        if (map_) {
            if (const CountyMap::County* outline =
                    map_->find(region.provinceName, region.countyName))
                regionOfCounty_.emplace(outline, key);
        }
        regions_.emplace(key, std::move(region));
    });
}

std::optional<Placement> Places::byLocator(const adif::Fields& fields,
                                           const Placement& town) const {
    const std::string_view locator = Trimmed(adif::FieldValue(fields, "GRIDSQUARE"));
    const auto square = ham::SquareOfLocator(locator);
    // A square of 4 characters (about 120 by 110 km) is too large to tell a county.
    constexpr std::size_t kPlacingCharacters = 6;
    if (!square || locator.size() < kPlacingCharacters)
        return std::nullopt;
    Placement placement;
    placement.source = Source::Locator;
    placement.sourceField = "GRIDSQUARE";
    auto unresolved = [&](const std::string& why) {
        placement.reason = town.reason + "; lokator " + std::string(locator) + " " + why;
        return placement;
    };
    if (!map_)
        return unresolved("bez mapy powiatów nie wskazuje powiatu");
    // The outlines are whole pixels: a square nearer a border than that may
    // lie across it.
    constexpr double kPrecision = 1.0;
    const auto low = map_->point(square->south, square->west);
    const auto high = map_->point(square->north, square->east);
    const auto centre =
        map_->point((square->south + square->north) / 2, (square->west + square->east) / 2);
    if (!low || !high || !centre)
        return unresolved("bez mapy powiatów nie wskazuje powiatu");
    const double left = low->x - kPrecision, right = high->x + kPrecision;
    const double top = high->y - kPrecision, bottom = low->y + kPrecision;
    std::vector<const CountyMap::County*> counties;
    for (const CountyMap::Point point :
         {*centre, CountyMap::Point{left, top}, CountyMap::Point{right, top},
          CountyMap::Point{left, bottom}, CountyMap::Point{right, bottom}}) {
        const CountyMap::County* county = map_->at(point);
        if (std::find(counties.begin(), counties.end(), county) == counties.end())
            counties.push_back(county);
    }
    if (counties.size() == 1 && !counties.front())
        return unresolved("leży poza Polską");
    if (counties.size() > 1) {
        std::string named;
        for (const CountyMap::County* county : counties)
            named += county ? (named.empty() ? "" : ", ") + county->name : "";
        if (std::find(counties.begin(), counties.end(), nullptr) != counties.end())
            named += (named.empty() ? "" : ", ") + std::string("poza Polską");
        return unresolved("leży na granicy: " + named);
    }
    const auto region = regionOfCounty_.find(counties.front());
    if (region == regionOfCounty_.end())
        return unresolved("leży w powiecie " + counties.front()->name +
                          ", którego biblioteka nie ma");
    placement.regionKey = region->second;
    return placement;
}

const std::string* Places::polskaOf(std::string_view province) const {
    const auto found = polskaOfProvince_.find(province);
    return found == polskaOfProvince_.end() ? nullptr : &found->second;
}

Placement Places::byCode(const std::string& code, std::string_view field, Source source) {
    Placement placement;
    placement.source = source;
    placement.sourceField = field;
    placement.code = code;
    const TLookupResult& found = index_.Search(code);
    switch (found.status) {
    case TLookupStatus::lsFound:
        placement.regionKey = found.zortDesignator;
        break;
    case TLookupStatus::lsNoRegion:
        placement.reason = "kod " + code + " bez regionu w bibliotece";
        break;
    default:
        placement.reason = "kod " + code + " nie został znaleziony";
        break;
    }
    return placement;
}

std::string Places::regionsNamed(const std::vector<std::string>& keys) const {
    std::string text;
    for (const std::string& key : keys) {
        const Region& region = regions_.at(key);
        text += (text.empty() ? "" : ", ") + region.countyName + " (" + region.zortDesignator + ")";
    }
    return text;
}

Places::TownMatch Places::matchTown(std::string_view town) const {
    std::string folded = FoldForMatch(Utf8ToCp1250(town));
    for (const auto& [exonym, name] : kExonyms) {
        if (folded == exonym)
            folded = name;
    }
    auto ambiguous = [&](const std::vector<std::string>& keys) {
        return TownMatch{{},
                         "miejscowość „" + std::string(town) + "” jest w " +
                             std::to_string(keys.size()) + " regionach: " + regionsNamed(keys) +
                             "; nie wiadomo, w którym"};
    };
    auto matched = [&](const std::vector<std::string>& keys) {
        return keys.size() == 1 ? TownMatch{keys.front(), {}} : ambiguous(keys);
    };
    // A county of that name says more than the localities do.
    for (const auto* names : {&counties_, &localities_}) {
        if (const auto it = names->find(folded); it != names->end())
            return matched(it->second);
    }
    // A city and one of its districts after it: "Gdańsk-Oliwa", "Kraków Podgórze".
    for (auto cut = folded.find(' '); cut != std::string::npos; cut = folded.find(' ', cut + 1)) {
        if (const auto it = cities_.find(folded.substr(0, cut)); it != cities_.end())
            return matched(it->second);
    }
    if (const auto it = districts_.find(folded); it != districts_.end())
        return {{},
                "„" + std::string(town) + "” to dzielnica: " + regionsNamed(it->second) +
                    "; bez nazwy miasta może to być wieś o tej nazwie"};
    // Abbreviated parts of a name: "Gorzów Wlkp.", "Piotrków Tryb.". Only
    // the names that begin as the written one does are tried: those of its
    // first word, or of the full forms of that word when it is the one
    // abbreviated.
    const auto prefix = AbbreviatedPrefix(folded);
    if (!prefix)
        return {};
    std::vector<std::string> keys;
    for (const auto* names : {&counties_, &localities_}) {
        for (auto it = names->lower_bound(*prefix);
             it != names->end() && it->first.starts_with(*prefix); ++it) {
            const auto& [name, regionKeys] = *it;
            if (!MatchesAbbreviated(folded, name))
                continue;
            for (const std::string& key : regionKeys) {
                if (std::find(keys.begin(), keys.end(), key) == keys.end())
                    keys.push_back(key);
            }
        }
    }
    if (!keys.empty())
        return matched(keys);
    return {};
}

Placement Places::byTown(const adif::Fields& fields, const std::string* codeReason) const {
    Placement placement;
    placement.source = Source::Qth;
    std::string_view qth;
    for (std::string_view name : {"QTH_INTL", "QTH"}) {
        const std::string_view town = Trimmed(adif::FieldValue(fields, name));
        if (town.empty())
            continue;
        if (qth.empty()) {
            qth = town;
            placement.sourceField = name;
        }
        for (const std::string& candidate : TownNames(town)) {
            TownMatch match = matchTown(candidate);
            if (!match.regionKey && match.reason.empty())
                continue;
            placement.sourceField = name;
            placement.regionKey = std::move(match.regionKey);
            if (!placement.regionKey)
                placement.reason = (codeReason ? *codeReason + "; " : "") + match.reason;
            return placement;
        }
    }
    const std::string unknown = "miejscowość „" + std::string(qth) + "” nieznana";
    if (qth.empty())
        placement.sourceField = "QTH";
    if (codeReason)
        placement.reason =
            *codeReason + (qth.empty() ? ", a miejscowości (QTH) brak" : "; " + unknown);
    else
        placement.reason = qth.empty() ? "brak kodu pocztowego i miejscowości (ADDRESS, QTH)"
                                       : unknown + ", a kodu pocztowego brak";
    return placement;
}

Placement Places::place(const adif::Fields& fields, const std::optional<std::string>& codeField) {
    std::optional<Placement> unknownCode; // the first code the library does not know
    auto byCodeIn = [&](std::string_view name, std::string field,
                        Source source) -> std::optional<Placement> {
        auto code = PostalCodeIn(adif::FieldValue(fields, name));
        if (!code)
            return std::nullopt;
        Placement placement = byCode(*code, field, source);
        if (placement.regionKey)
            return placement;
        if (!unknownCode)
            unknownCode = std::move(placement);
        return std::nullopt;
    };
    auto codeIn = [&](std::initializer_list<std::string_view> names, Source source) {
        for (std::string_view name : names) {
            if (auto placed = byCodeIn(name, std::string(name), source))
                return placed;
        }
        return std::optional<Placement>();
    };
    // When the town too fails, both reasons are given; then the locator.
    auto town = [&] { return byTown(fields, unknownCode ? &unknownCode->reason : nullptr); };
    auto townOrLocator = [&] {
        Placement placed = town();
        if (placed.regionKey)
            return placed;
        auto located = byLocator(fields, placed);
        return located ? *located : placed;
    };
    if (codeField) {
        if (auto placed = byCodeIn(*codeField, "pole " + *codeField, Source::Field))
            return *placed;
    }
    if (!ham::IsPortableCall(adif::FieldValue(fields, "CALL"))) {
        if (auto placed = codeIn({"ADDRESS_INTL", "ADDRESS"}, Source::Address))
            return *placed;
        if (auto placed = codeIn({"QTH_INTL", "QTH"}, Source::Qth))
            return *placed;
        return townOrLocator();
    }
    // A portable or mobile station is where its QTH or STATE says; the
    // callbook's ADDRESS is its home.
    if (auto placed = codeIn({"QTH_INTL", "QTH"}, Source::Qth))
        return *placed;
    if (Placement placed = townOrLocator(); placed.regionKey)
        return placed;
    if (ham::ProvinceOfState(adif::FieldValue(fields, "STATE"))) {
        Placement placed = townOrLocator();
        const bool noQth = Trimmed(adif::FieldValue(fields, "QTH")).empty() &&
                           Trimmed(adif::FieldValue(fields, "QTH_INTL")).empty();
        placed.reason = (noQth ? std::string("stacja przenośna bez QTH")
                               : placed.reason + "; stacja przenośna") +
                        ": liczy się STATE, nie adres domowy z ADDRESS";
        return placed;
    }
    if (auto placed = codeIn({"ADDRESS_INTL", "ADDRESS"}, Source::Address)) {
        placed->portableAtHome = true;
        return *placed;
    }
    return townOrLocator();
}

} // namespace zort::award
