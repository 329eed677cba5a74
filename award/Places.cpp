/*
 * Works out the region of a radio contact by letting each clue in its fields allow a set of
 * regions and keeping what the sets share. The constructor turns the library, and the gazetteer
 * and county map when given, into tables leading from folded names and county outlines to region
 * indexes. place calls the clue methods in order of weight; each returns the regions allowed, or
 * nothing and perhaps a note of why, and decide intersects them. settleByStation and settleByHome
 * can then complete a placement still without a region. Town and locator results are cached in the
 * object between contacts.
 */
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
    // The patterns are tried in this order, not by their position in the name. The text is not
    // folded yet, hence the spellings with and without Polish letters.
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
    // "Wola k. Krakowa, Poland" gives the whole text, "Wola k. Krakowa" and "Wola". Duplicates are
    // dropped, and in townMatch the first name that matches something wins.
    std::vector<std::string> names;
    auto add = [&](std::string_view name) {
        name = Trimmed(name);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    };
    add(qth);
    add(qth.substr(0, std::min(qth.find_first_of(",;/("), qth.size())));
    // The count is fixed before the loop so that names added by it are not cut again, and each
    // name is copied because add may grow the vector and move its strings.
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
    {"sw", "swiet"},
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
        // An abbreviation needs its dot unless it is the last word, and the name's word must
        // differ from it, or "lub" would pass as its own abbreviation. "gorzow wlkp." matches
        // "gorzow wielkopolski": the first words are equal, and the second starts with
        // "wielkopol".
        if (found != std::end(kAbbreviations) && (dotted || i + 1 == writtenWords.size()) &&
            nameWords[i].starts_with(found->second) && nameWords[i] != word) {
            abbreviated = true;
            continue;
        }
        if (word != nameWords[i] || dotted)
            return false;
    }
    // Equal names without an abbreviation give false here; matchTown has already looked those up
    // directly.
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
    // "gorzow wlkp." gives "gorzow " with its blank, while "sw. anna" gives "swiet". The prefix
    // only narrows the range to scan; MatchesAbbreviated makes the decision.
    if (const std::string_view* start = abbreviation(first))
        return std::string(*start);
    if (blank == std::string_view::npos)
        return std::nullopt;
    return std::string(first) + " ";
}

} // namespace

std::optional<CodeInText> FindPostalCode(std::string_view original) {
    const std::string plain = code_field::WithPlainHyphens(original);
    const std::string_view text = plain;
    auto isPart = [](char c) { return IsDigit(c) || c == '-'; };
    // "PL-31-000": the country's prefix before the code, standing alone.
    auto countryPrefixBefore = [&](std::size_t at) {
        // The letters must not end a longer word: "PL-31-000" passes with the code at position 3,
        // "XPL-31-000" does not.
        return at >= 3 && text[at - 1] == '-' && Upper(text.substr(at - 3, 2)) == "PL" &&
               (at == 3 || !ascii::IsLetterOrDigit(text[at - 4]));
    };
    // The town written after the code, up to a comma: "31-000 Kraków, Poland".
    auto townAfter = [&](std::size_t end) {
        const std::string_view rest = text.substr(end);
        return std::string(Trimmed(rest.substr(0, rest.find_first_of(",;"))));
    };
    for (std::size_t at = 0; at + 6 <= text.size(); ++at) {
        const std::string_view candidate = text.substr(at, 6);
        if (!(IsDigit(candidate[0]) && IsDigit(candidate[1]) && candidate[2] == '-' &&
              ascii::IsDigits(candidate.substr(3))))
            continue;
        // The code must not be cut out of a longer run of digits and hyphens. In "12-345-678" the
        // first six characters are followed by a hyphen and "45-678" is preceded by a digit, so
        // neither is taken.
        const bool before = at == 0 || !isPart(text[at - 1]) || countryPrefixBefore(at);
        const bool after = at + 6 == text.size() || !isPart(text[at + 6]);
        if (before && after)
            return CodeInText{std::string(candidate), townAfter(at + 6)};
    }
    // Five digits without a hyphen count only when they are the whole field, since in longer text
    // they could be any number; "31000" becomes "31-000" with no town after it.
    const std::string_view whole = Trimmed(text);
    if (whole.size() == 5 && ascii::IsDigits(whole))
        return CodeInText{std::string(whole.substr(0, 2)) + "-" + std::string(whole.substr(2)), {}};
    return std::nullopt;
}

std::optional<std::string> PostalCodeIn(std::string_view text) {
    auto found = FindPostalCode(text);
    if (!found)
        return std::nullopt;
    return std::move(found->code);
}

std::string_view ClueName(Clue clue) {
    switch (clue) {
    case Clue::Cnty:
        return "cnty";
    case Clue::Code:
        return "code";
    case Clue::Town:
        return "town";
    case Clue::Locator:
        return "locator";
    case Clue::State:
        return "state";
    case Clue::Station:
        return "station";
    case Clue::Callbook:
        return "callbook";
    }
    return "code";
}

namespace {

// Keeps a vector sorted and free of duplicates. Intersection needs that order, and the comparisons
// of whole sets in decide and fill depend on both properties.
template <class T> void InsertSorted(std::vector<T>& set, T value) {
    const auto at = std::lower_bound(set.begin(), set.end(), value);
    if (at == set.end() || *at != value)
        set.insert(at, value);
}

template <class T> std::vector<T> Intersection(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

// "powiat krakowski", "Powiat m. Kraków": the county's name after the word.
std::string_view WithoutCountyWord(std::string_view folded) {
    // Longer forms come first: with "powiat " ahead of them, "powiat m. krakow" would be cut to
    // "m. krakow" instead of "krakow".
    for (std::string_view word :
         {"powiat miasta ", "powiat m. ", "powiat m ", "powiat ", "pow. "}) {
        if (folded.starts_with(word))
            return Trimmed(folded.substr(word.size()));
    }
    return folded;
}

// A locator's square sampled on a grid of this many points a side: finer
// for the larger squares, whose counties are many.
int GridOf(std::size_t locatorLength) {
    // The number of samples is the square of this: 576 points for up to four characters, 144 for
    // five or six, 36 beyond that.
    return locatorLength <= 4 ? 24 : locatorLength <= 6 ? 12 : 6;
}

} // namespace

// Regions are added first, because the gazetteer and map steps look them up in indexOf_ and
// byIndex_. The gazetteer and the map are kept as pointers; either may be null, and what they
// point to must outlive this object.
Places::Places(const DataLibrary& library, std::int32_t lastRegionId, const CountyMap* map,
               const Gazetteer* gazetteer)
    : index_(library, lastRegionId), map_(map), gazetteer_(gazetteer) {
    // Cities that are counties list the city first, then its districts: a
    // district's name alone is no proof of the city (villages share them),
    // "Kraków Podgórze" is. A city's county is named by the city, with a
    // capital; a land county by an adjective ("krakowski").
    std::vector<std::pair<Index, const RegionRecord*>> records;
    std::vector<std::string> texts;
    ForEachRegion(library, lastRegionId, [&](std::uint16_t, const RegionRecord& record) {
        const Index region = add(RegionOf(record));
        const std::string_view county = record.county();
        addName(counties_, county, region);
        // A capital first letter marks a city. An empty county name is treated as no city, so its
        // localities are filed as ordinary ones.
        const char first = county.empty() ? 0 : BaseLetter(county.front());
        const bool city = first != 0 && first == ascii::ToUpper(first);
        if (city)
            addName(cities_, county, region);
        const std::string cityName = FoldForMatch(county);
        for (const std::string_view locality : record.localities()) {
            const std::string folded = FoldForMatch(locality);
            if (folded.empty())
                continue;
            // In a city only the city's own name goes to localities_; its other localities are
            // filed as districts, which matchTown treats with more caution.
            if (city && folded != cityName) {
                addName(districts_, locality, region);
                continue;
            }
            auto& named = localities_[folded];
            if (std::none_of(named.begin(), named.end(),
                             [&](const Named& n) { return n.region == region && !n.place; }))
                named.push_back({region, nullptr});
        }
    });
    if (gazetteer_) {
        // Places in regions the library lacks are skipped. The address of each place is stored,
        // since NarrowByTown later reads its postal codes, so the gazetteer's list must not
        // change.
        for (const Gazetteer::Place& place : gazetteer_->places()) {
            const auto region = indexOf_.find(gazetteer_->regionOf(place));
            if (region != indexOf_.end() && !place.folded.empty())
                localities_[place.folded].push_back({region->second, &place});
        }
    }
    if (map_) {
        for (Index i = 0; i < byIndex_.size(); ++i) {
            if (const CountyMap::County* outline =
                    map_->find(byIndex_[i]->provinceName, byIndex_[i]->countyName))
                regionOfCounty_.emplace(outline, i);
        }
    }
}

Places::Index Places::add(Region region) {
    const std::string key = region.zortDesignator;
    auto [placed, added] = regions_.emplace(key, std::move(region));
    if (!added)
        return indexOf_.at(key);
    // Indexes follow the order in which the library first gives the regions, so a sorted Set is in
    // library order too. byIndex_ stores addresses of the values in regions_, whose elements must
    // therefore stay where they are.
    const auto index = static_cast<Index>(byIndex_.size());
    byIndex_.push_back(&placed->second);
    indexOf_.emplace(key, index);
    InsertSorted(ofProvince_[placed->second.provinceName], index);
    polskaOfProvince_.emplace(placed->second.provinceName, placed->second.polskaDesignator);
    return index;
}

void Places::addName(std::map<std::string, Set>& names, std::string_view name, Index region) {
    const std::string folded = FoldForMatch(name);
    if (!folded.empty())
        InsertSorted(names[folded], region);
}

Places::Set Places::regionsOf(std::vector<std::string_view> keys) const {
    Set set;
    for (std::string_view key : keys) {
        if (const auto found = indexOf_.find(key); found != indexOf_.end())
            InsertSorted(set, found->second);
    }
    return set;
}

const std::string* Places::polskaOf(std::string_view province) const {
    const auto found = polskaOfProvince_.find(province);
    return found == polskaOfProvince_.end() ? nullptr : &found->second;
}

std::optional<Places::Allowed> Places::cntyClue(const adif::Fields& fields,
                                                std::vector<DeadClue>& dead) const {
    ClueRead read{Clue::Cnty, "CNTY", std::string(Trimmed(FieldValue(fields, "CNTY")))};
    if (read.value.empty())
        return std::nullopt;
    // The designator itself: two letters or a letter and a digit (KK, W8).
    if (read.value.size() == 2) {
        // Two characters that are no known designator are not dead yet; they go on to be read as a
        // county name.
        if (const auto found = indexOf_.find(Upper(read.value)); found != indexOf_.end())
            return Allowed{read, {found->second}, {}, false};
    }
    // The log's text is converted to Windows-1250 before folding, so that the result can meet the
    // keys addName made from the library's names.
    const std::string folded = FoldForMatch(Utf8ToCp1250(read.value));
    if (const auto found = counties_.find(std::string(WithoutCountyWord(folded)));
        found != counties_.end())
        return Allowed{read, found->second, {}, false};
    dead.push_back({std::move(read), Dead::Unknown, {}});
    return std::nullopt;
}

std::optional<Places::Allowed> Places::codeClue(const adif::Fields& fields,
                                                std::initializer_list<std::string_view> names,
                                                const std::optional<std::string>& codeField,
                                                std::vector<DeadClue>& dead) {
    // The code field named on the command line is read before the log's own.
    const std::size_t first = codeField ? 0 : 1;
    bool saidDead = false; // the first code the library does not know is kept
    // Slot 0 is the command line's field and slot n the n-th of names, so without codeField the
    // loop starts at 1. The first code the library knows ends it. An unknown code lets the next
    // field try, and its dead entry stays even if a later field succeeds.
    for (std::size_t n = first; n <= names.size(); ++n) {
        const std::string_view name = n == 0 ? std::string_view(*codeField) : names.begin()[n - 1];
        const auto inText = FindPostalCode(FieldValue(fields, name));
        if (!inText)
            continue;
        const std::string& code = inText->code;
        ClueRead clue{Clue::Code, std::string(name), code};
        const TLookupResult& found = index_.Search(code);
        if (found.status != TLookupStatus::lsFound) {
            if (!saidDead)
                dead.push_back(
                    {std::move(clue),
                     found.status == TLookupStatus::lsNoRegion ? Dead::NoRegion : Dead::NotFound,
                     {}});
            saidDead = true;
            continue;
        }
        // FindPostalCode returns NN-NNN, so the conversion cannot fail: "31-000" becomes 31000 and
        // "00-950" becomes 950, the form compared with the gazetteer's code ranges.
        const std::uint32_t number =
            static_cast<std::uint32_t>(std::stoul(code.substr(0, 2) + code.substr(3)));
        Set regions = regionsOf({found.zortDesignator});
        if (gazetteer_) {
            std::vector<std::string_view> shared = gazetteer_->shared().of(number);
            for (const Index i : regionsOf(std::move(shared)))
                InsertSorted(regions, i);
        }
        // A code serving several regions, and a town that only one of them
        // has at that code: the town of QTH, else the one after the code.
        if (regions.size() > 1) {
            ClueRead town;
            const TownMatch* const inQth = townOf(fields, town);
            // NarrowByTown leaves regions alone when it returns false, so the town after the code
            // is tried on the full set. inQth is used before townMatch runs again, which could
            // clear the cache it points into.
            if (!NarrowByTown(regions, number, inQth) && !inText->townAfter.empty())
                NarrowByTown(regions, number, &townMatch(inText->townAfter));
        }
        return Allowed{std::move(clue), std::move(regions), {}, false};
    }
    return std::nullopt;
}

Places::TownMatch Places::matchTown(std::string_view town) const {
    std::string folded = FoldForMatch(Utf8ToCp1250(town));
    for (const auto& [exonym, name] : kExonyms) {
        if (folded == exonym)
            folded = name;
    }
    TownMatch match;
    // A county of that name says more than the localities do.
    if (const auto it = counties_.find(folded); it != counties_.end()) {
        // localities stays null here, so NarrowByTown compares by regions and not by postal codes.
        match.regions = it->second;
        return match;
    }
    const auto localities = localities_.find(folded);
    const auto districts = districts_.find(folded);
    if (localities != localities_.end()) {
        match.localities = &localities->second;
        for (const Named& named : localities->second)
            InsertSorted(match.regions, named.region);
    }
    if (districts != districts_.end()) {
        // A district's name places nothing alone unless the gazetteer,
        // which names every village, says which villages bear it too.
        if (gazetteer_ || localities != localities_.end()) {
            for (const Index i : districts->second)
                InsertSorted(match.regions, i);
        } else {
            match.districtOnly = districts->second;
        }
    }
    if (!match.regions.empty() || !match.districtOnly.empty())
        return match;
    // A city and one of its districts after it: "Gdańsk-Oliwa", "Kraków Podgórze".
    for (auto cut = folded.find(' '); cut != std::string::npos; cut = folded.find(' ', cut + 1)) {
        // Shorter beginnings are tried first, and only after the full name has failed, so a known
        // town whose name starts with a city's is not taken for one of its districts.
        if (const auto it = cities_.find(folded.substr(0, cut)); it != cities_.end()) {
            match.regions = it->second;
            return match;
        }
    }
    // Abbreviated parts of a name: "Gorzów Wlkp.", "Piotrków Tryb.". Only
    // the names that begin as the written one does are tried: those of its
    // first word, or of the full forms of that word when it is the one
    // abbreviated.
    const auto prefix = AbbreviatedPrefix(folded);
    if (!prefix)
        return match;
    // Keys with a common prefix lie side by side in a sorted map, so the scan can stop at the
    // first that lacks it. Regions of all matching names are collected, so an ambiguous
    // abbreviation may allow several.
    for (auto it = counties_.lower_bound(*prefix);
         it != counties_.end() && it->first.starts_with(*prefix); ++it) {
        if (MatchesAbbreviated(folded, it->first))
            for (const Index i : it->second)
                InsertSorted(match.regions, i);
    }
    for (auto it = localities_.lower_bound(*prefix);
         it != localities_.end() && it->first.starts_with(*prefix); ++it) {
        if (MatchesAbbreviated(folded, it->first))
            for (const Named& named : it->second)
                InsertSorted(match.regions, named.region);
    }
    return match;
}

const Places::TownMatch& Places::townMatch(std::string_view text) const {
    // The key is the text as written. A text that matches nothing is kept too, so it is not
    // searched again while the cache lasts.
    auto known = towns_.find(std::string(text));
    if (known != towns_.end())
        return known->second;
    TownMatch match;
    for (const std::string& candidate : TownNames(text)) {
        match = matchTown(candidate);
        if (!match.regions.empty() || !match.districtOnly.empty())
            break;
    }
    // The cache stays small: a log names few towns, and each once.
    constexpr std::size_t kMostTownsKept = 100000;
    // Clearing ends every reference handed out before, so callers must finish with one result
    // before asking for another town. The method is const yet changes towns_, so calls on one
    // object must not overlap between threads.
    if (towns_.size() >= kMostTownsKept)
        towns_.clear();
    return towns_.emplace(std::string(text), std::move(match)).first->second;
}

const Places::TownMatch* Places::townOf(const adif::Fields& fields, ClueRead& read) const {
    for (std::string_view name : {"QTH_INTL", "QTH"}) {
        const std::string_view qth = Trimmed(FieldValue(fields, name));
        if (qth.empty())
            continue;
        // The first filled field is remembered even when it matches nothing, so that townClue can
        // report what was not understood; a match in the second field replaces it.
        if (read.value.empty())
            read = {Clue::Town, std::string(name), std::string(qth)};
        const TownMatch& match = townMatch(qth);
        if (!match.regions.empty() || !match.districtOnly.empty()) {
            read = {Clue::Town, std::string(name), std::string(qth)};
            return &match;
        }
    }
    return nullptr;
}

bool Places::NarrowByTown(Set& regions, std::uint32_t code, const TownMatch* town) {
    if (!town)
        return false;
    // The regions where a locality of that name has that code; else, for
    // a city county's name or localities whose codes are unknown, the
    // regions of that name.
    Set atCode;
    // The empty vector stands in when the match has no list of localities, as for a county's name.
    // Entries without a place come from the library and carry no codes.
    for (const Named& named : town->localities ? *town->localities : std::vector<Named>()) {
        if (!named.place)
            continue;
        for (const auto& [low, high] : named.place->codes) {
            if (low <= code && code <= high)
                InsertSorted(atCode, named.region);
        }
    }
    // For a code serving regions 2 and 5 and a town known at that code only in 5, just 5 is left.
    // If nothing is shared, regions stays untouched and the caller may try another town.
    Set both = Intersection(regions, atCode.empty() ? town->regions : atCode);
    if (both.empty())
        return false;
    regions = std::move(both);
    return true;
}

std::optional<Places::Allowed> Places::townClue(const adif::Fields& fields,
                                                std::vector<DeadClue>& dead) const {
    ClueRead read{Clue::Town, "QTH", {}};
    const TownMatch* match = townOf(fields, read);
    if (!match) {
        if (!read.value.empty())
            dead.push_back({std::move(read), Dead::Unknown, {}});
        return std::nullopt;
    }
    if (match->regions.empty()) {
        std::vector<std::string> keys;
        for (const Index i : match->districtOnly)
            keys.push_back(byIndex_[i]->zortDesignator);
        dead.push_back({std::move(read), Dead::DistrictOnly, std::move(keys)});
        return std::nullopt;
    }
    return Allowed{std::move(read), match->regions, {}, false};
}

// Estimates which regions the locator's square covers by asking the map for the county at each
// point of a grid. map_ is used unchecked, so the caller must have made sure of it, as locatorClue
// does.
const Places::LocatorShares& Places::sharesOf(const std::string& locator) {
    if (const auto known = locators_.find(locator); known != locators_.end())
        return known->second;
    LocatorShares shares;
    const auto square = ham::SquareOfLocator(locator);
    std::map<Index, unsigned> samples;
    std::map<std::string, unsigned> missing;
    unsigned inside = 0;
    const int grid = GridOf(locator.size());
    for (int row = 0; row < grid && square; ++row) {
        for (int column = 0; column < grid; ++column) {
            // The half step puts each sample in the middle of its cell, so none lies on the
            // square's edge, where a neighbour begins. On a grid of 24 the first is 1/48 of the
            // way up.
            const double latitude =
                square->south + (square->north - square->south) * (row + 0.5) / grid;
            const double longitude =
                square->west + (square->east - square->west) * (column + 0.5) / grid;
            const auto point = map_->point(latitude, longitude);
            const CountyMap::County* county = point ? map_->at(*point) : nullptr;
            if (!county)
                continue;
            // Points in any county count, with or without a region in the library, and points
            // outside do not. The shares are therefore parts of the area covered by counties, not
            // of the whole square.
            ++inside;
            if (const auto region = regionOfCounty_.find(county); region != regionOfCounty_.end())
                ++samples[region->second];
            else
                ++missing[county->name];
        }
    }
    shares.outside = inside == 0;
    // Rounds to the nearest percent: 2 points of 3 give (200 + 1) / 3 = 67. A very small part may
    // round to 0, and its region is still listed. inside cannot be 0 when there are samples.
    for (const auto& [region, count] : samples)
        shares.shares.emplace_back(region, (count * 100 + inside / 2) / inside);
    // The largest share must come first, because locatorClue and decide take the front one. Equal
    // shares stay in order of region index.
    std::stable_sort(shares.shares.begin(), shares.shares.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [name, count] : missing)
        shares.missing.push_back(name);
    // Locators are few in a log, but a crafted one may hold many.
    constexpr std::size_t kMostLocatorsKept = 100000;
    if (locators_.size() >= kMostLocatorsKept)
        locators_.clear();
    return locators_.emplace(locator, std::move(shares)).first->second;
}

std::optional<Places::Allowed> Places::locatorClue(const adif::Fields& fields,
                                                   std::vector<DeadClue>& dead) {
    ClueRead read{Clue::Locator, "GRIDSQUARE", Upper(Trimmed(FieldValue(fields, "GRIDSQUARE")))};
    if (read.value.empty())
        return std::nullopt;
    if (!ham::SquareOfLocator(read.value)) {
        dead.push_back({std::move(read), Dead::Malformed, {}});
        return std::nullopt;
    }
    if (!map_ || !map_->point(0, 0)) {
        dead.push_back({std::move(read), Dead::NoMap, {}});
        return std::nullopt;
    }
    const LocatorShares& shares = sharesOf(read.value);
    if (shares.shares.empty()) {
        dead.push_back({std::move(read), shares.outside ? Dead::OutsidePoland : Dead::NotInLibrary,
                        shares.missing});
        return std::nullopt;
    }
    Allowed allowed{std::move(read), {}, shares.shares, false};
    // shares is ordered by size, but Intersection needs regions ordered by index, so the set is
    // built separately.
    for (const auto& [region, share] : shares.shares)
        InsertSorted(allowed.regions, region);
    // A decisive square stands for its largest region alone when the locator is the first clue in
    // decide; after another clue all its regions count.
    allowed.decisive = shares.shares.front().second >= kDecisiveShare;
    return allowed;
}

std::optional<Places::Allowed> Places::stateClue(const adif::Fields& fields,
                                                 std::vector<DeadClue>& dead) const {
    ClueRead read{Clue::State, "STATE", std::string(Trimmed(FieldValue(fields, "STATE")))};
    if (read.value.empty())
        return std::nullopt;
    const auto province = ham::ProvinceOfState(read.value);
    if (!province) {
        dead.push_back({std::move(read), Dead::Unknown, {}});
        return std::nullopt;
    }
    const auto regions = ofProvince_.find(*province);
    if (regions == ofProvince_.end()) {
        dead.push_back({std::move(read), Dead::NotInLibrary, {std::string(*province)}});
        return std::nullopt;
    }
    return Allowed{std::move(read), regions->second, {}, false};
}

// Writes what the remaining regions say into the placement: one region gives its key and
// voivodeship, several give candidates and, if they share one, the voivodeship. left must not be
// empty, as its front is read at once.
void Places::fill(Placement& placement, const Set& left) const {
    if (left.size() == 1) {
        const Region& region = *byIndex_[left.front()];
        placement.regionKey = region.zortDesignator;
        placement.province = region.provinceName;
        return;
    }
    const std::string& province = byIndex_[left.front()]->provinceName;
    const bool oneProvince = std::all_of(
        left.begin(), left.end(), [&](Index i) { return byIndex_[i]->provinceName == province; });
    if (oneProvince)
        placement.province = province;
    // The whole voivodeship is no list of candidates.
    if (oneProvince && left == ofProvince_.at(province))
        return;
    for (const Index i : left)
        placement.candidates.push_back(byIndex_[i]->zortDesignator);
}

// Narrows the regions clue by clue, in the order given. A code allowing {3, 5}, a town {5, 8} and
// a locator {7} leave {5}, with a conflict between code and locator. left never becomes empty,
// because a clue that shares nothing with it is passed over.
Placement Places::decide(const std::vector<Allowed>& clues) const {
    Placement placement;
    std::optional<Set> left;
    const Allowed* first = nullptr;
    const Allowed* locator = nullptr;
    for (const Allowed& clue : clues) {
        if (clue.clue.clue == Clue::Locator)
            locator = &clue;
        if (!left) {
            first = &clue;
            left = clue.decisive ? Set{clue.shares.front().first} : clue.regions;
            placement.agreed.push_back(clue.clue);
            continue;
        }
        Set both = Intersection(*left, clue.regions);
        if (both.empty()) {
            // Only the first disagreement is kept, with the leading clue as the one that stands.
            if (!placement.conflict)
                placement.conflict.emplace(first->clue, clue.clue);
            continue;
        }
        // A clue that narrows nothing takes no part.
        if (both != *left)
            placement.agreed.push_back(clue.clue);
        left = std::move(both);
    }
    if (!left)
        return placement;
    placement.source = first->clue;
    if (first->clue.clue == Clue::Code)
        placement.code = first->clue.value;
    // STATE names a voivodeship, never a county, even where the library
    // has one region in it.
    if (placement.agreed.size() == 1 && first->clue.clue == Clue::State) {
        // Without this return, fill would name a region when the voivodeship has just one in the
        // library.
        placement.province = byIndex_[left->front()]->provinceName;
        return placement;
    }
    fill(placement, *left);
    // The share is said only when the square alone placed the contact.
    if (placement.regionKey && first == locator &&
        (locator->decisive || locator->regions.size() == 1)) {
        // The share is left out when other clues had to pick among the square's regions, because
        // then it does not explain the result.
        const Index placed = left->front();
        for (const auto& [region, share] : locator->shares) {
            if (region == placed)
                placement.locatorShare = share;
        }
    }
    return placement;
}

Placement Places::place(const adif::Fields& fields, const std::optional<std::string>& codeField) {
    std::vector<DeadClue> dead;
    // The order in which clues are taken is their weight in decide: the first that allows anything
    // leads, and later ones can only narrow it or be set aside.
    std::vector<Allowed> clues;
    auto take = [&](std::optional<Allowed> allowed) {
        if (allowed)
            clues.push_back(std::move(*allowed));
    };
    Placement placement;
    take(cntyClue(fields, dead));
    if (!ham::IsPortableCall(FieldValue(fields, "CALL"))) {
        take(codeClue(fields, {"ADDRESS_INTL", "ADDRESS", "QTH_INTL", "QTH"}, codeField, dead));
        take(townClue(fields, dead));
        take(locatorClue(fields, dead));
        take(stateClue(fields, dead));
        placement = decide(clues);
    } else {
        // A portable or mobile station is where its exchange, locator and
        // QTH say; the callbook's ADDRESS is its home, read only when
        // nothing else speaks.
        take(stateClue(fields, dead));
        take(locatorClue(fields, dead));
        take(codeClue(fields, {"QTH_INTL", "QTH"}, std::nullopt, dead));
        take(townClue(fields, dead));
        placement = decide(clues);
        // source is set as soon as one clue allows any region, even a whole voivodeship from
        // STATE, and the home address is then not consulted.
        if (!placement.source) {
            std::vector<DeadClue> home;
            if (auto address = codeClue(fields, {"ADDRESS_INTL", "ADDRESS"}, codeField, home)) {
                placement = decide({std::move(*address)});
                placement.portableAtHome = true;
            }
            dead.insert(dead.end(), home.begin(), home.end());
        }
    }
    // Set last, because decide returns a new Placement and would discard entries stored earlier.
    placement.dead = std::move(dead);
    return placement;
}

bool Places::settleByStation(Placement& placement, const std::string& regionKey, std::string call,
                             std::string date) const {
    const auto found = indexOf_.find(regionKey);
    if (found == indexOf_.end() || placement.regionKey)
        return false;
    const Region& region = *byIndex_[found->second];
    // With candidates the region must be one of them; with only a voivodeship it must lie in it;
    // with neither, nothing speaks against it.
    const bool agrees = placement.candidates.empty()
                            ? !placement.province || *placement.province == region.provinceName
                            : std::find(placement.candidates.begin(), placement.candidates.end(),
                                        regionKey) != placement.candidates.end();
    if (!agrees)
        return false;
    placement.regionKey = regionKey;
    placement.province = region.provinceName;
    placement.candidates.clear();
    // call is copied here and moved on the next line, so these two lines cannot change places.
    placement.source = ClueRead{Clue::Station, "CALL", call};
    placement.stationCall = std::move(call);
    placement.stationDate = std::move(date);
    return true;
}

Placement Places::placeHome(const std::string& call, const Home& home) {
    // The address as a station at home's record would carry it.
    adif::Fields fields{{"CALL", ham::BaseCall(call)}};
    // "31-000 Kraków" lets codeClue find the code and, for a shared code, the town after it. A
    // missing town leaves only a blank, which is trimmed there.
    if (!home.code.empty())
        fields["ADDRESS"] = home.code + " " + home.town;
    if (!home.town.empty())
        fields["QTH"] = home.town;
    if (!home.locator.empty())
        fields["GRIDSQUARE"] = home.locator;
    return place(fields, std::nullopt);
}

bool Places::settleByHome(Placement& placement, const std::string& call, const Home& home) {
    // A portable station is refused, since a callbook tells only where its owner lives.
    if (placement.regionKey || ham::IsPortableCall(call))
        return false;
    const ClueRead said{Clue::Callbook, home.service, home.code.empty() ? home.town : home.code};
    // Each refusal from here on adds a dead entry with a reason in Polish and leaves the rest of
    // the placement as the log made it.
    if (!home.unusable.empty()) {
        placement.dead.push_back({said, Dead::NoCallbook, {home.unusable}});
        return false;
    }
    const Placement there = placeHome(call, home);
    if (!there.regionKey) {
        std::string why = home.service + " podaje " +
                          (home.code.empty() ? "„" + home.town + "”" : home.code + " " + home.town);
        why += there.candidates.empty() ? ", czego biblioteka nie wskazuje"
                                        : ", co wskazuje kilka regionów";
        placement.dead.push_back({said, Dead::NoCallbook, {why}});
        return false;
    }
    // The lookup needs no check: fill took the key from a region in byIndex_, so indexOf_ holds
    // it.
    const Region& region = *byIndex_[indexOf_.find(*there.regionKey)->second];
    // Same test as in settleByStation: the log's own candidates or voivodeship come before the
    // callbook.
    const bool agrees = placement.candidates.empty()
                            ? !placement.province || *placement.province == region.provinceName
                            : std::find(placement.candidates.begin(), placement.candidates.end(),
                                        *there.regionKey) != placement.candidates.end();
    if (!agrees) {
        placement.dead.push_back(
            {said,
             Dead::NoCallbook,
             {home.service + " wskazuje " + region.countyName + ", wbrew wpisom dziennika"}});
        return false;
    }
    placement.regionKey = there.regionKey;
    placement.province = region.provinceName;
    placement.candidates.clear();
    placement.source = said;
    placement.code = there.code;
    placement.stationCall = home.service;
    placement.stationDate = home.date;
    return true;
}

} // namespace zort::award
