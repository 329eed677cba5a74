#include "award/Places.h"

#include "adif/Reader.h"
#include "data/DataString.h"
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

using adif::Trimmed;
using ascii::IsDigit;
using ascii::Upper;

// Suffixes that say how a station works, not where: portable, mobile,
// maritime, aeronautical, low power, a call area digit.
bool IsOperatingSuffix(std::string_view part) {
    for (std::string_view suffix : {"P", "M", "A", "AM", "QRP", "QRPP", "LH", "R", "B", "J"}) {
        if (part == suffix)
            return true;
    }
    return part.size() == 1 && IsDigit(part[0]);
}

// The bands ADIF names, with their edges in MHz.
struct Band {
    std::string_view name;
    double lowest;
    double highest;
};
constexpr Band kBands[] = {
    {"2190m", 0.1357, 0.1378},   {"630m", 0.472, 0.479},      {"560m", 0.501, 0.504},
    {"160m", 1.8, 2.0},          {"80m", 3.5, 4.0},           {"60m", 5.06, 5.45},
    {"40m", 7.0, 7.3},           {"30m", 10.1, 10.15},        {"20m", 14.0, 14.35},
    {"17m", 18.068, 18.168},     {"15m", 21.0, 21.45},        {"12m", 24.89, 24.99},
    {"10m", 28.0, 29.7},         {"8m", 40.0, 45.0},          {"6m", 50.0, 54.0},
    {"5m", 54.000001, 69.9},     {"4m", 70.0, 71.0},          {"2m", 144.0, 148.0},
    {"1.25m", 222.0, 225.0},     {"70cm", 420.0, 450.0},      {"33cm", 902.0, 928.0},
    {"23cm", 1240.0, 1300.0},    {"13cm", 2300.0, 2450.0},    {"9cm", 3300.0, 3500.0},
    {"6cm", 5650.0, 5925.0},     {"3cm", 10000.0, 10500.0},   {"1.25cm", 24000.0, 24250.0},
    {"6mm", 47000.0, 47200.0},   {"4mm", 75500.0, 81000.0},   {"2.5mm", 119980.0, 123000.0},
    {"2mm", 134000.0, 149000.0}, {"1mm", 241000.0, 250000.0}, {"submm", 300000.0, 7500000.0},
};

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
        if (blank != std::string::npos && SquareOfLocator(std::string_view(name).substr(blank + 1)))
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

// Suffixes of a portable or mobile station's call: /P, /M, /MM, /AM, each
// perhaps with a digit after it or before it (/P2, /2P).
bool IsPortableSuffix(std::string_view part) {
    if (!part.empty() && IsDigit(part.back()))
        part.remove_suffix(1);
    if (!part.empty() && IsDigit(part.front()))
        part.remove_prefix(1);
    return part == "P" || part == "M" || part == "MM" || part == "AM";
}

} // namespace

std::string_view FieldValue(const Fields& fields, std::string_view name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string_view() : std::string_view(it->second);
}

const std::vector<std::string_view> kReadFields = {
    "CALL",
    "QSO_DATE",
    "TIME_ON",
    "BAND",
    "FREQ",
    "MODE",
    "DXCC",
    "COUNTRY",
    "QSL_RCVD",
    "LOTW_QSL_RCVD",
    "EQSL_QSL_RCVD",
    "ADDRESS_INTL",
    "ADDRESS",
    "QTH_INTL",
    "QTH",
    "STATE",
    "SUBMODE",
    "GRIDSQUARE",
    "STATION_CALLSIGN",
    "OPERATOR",
    "QSL_SENT",
    "PROP_MODE",
    "BAND_RX",
    "FREQ_RX",
};

std::optional<std::string_view> ProvinceOfState(std::string_view state) {
    // ADIF's Primary Administrative Subdivisions of Poland (DXCC 269).
    static constexpr std::pair<char, std::string_view> kProvinces[] = {
        {'B', "lubuskie"},
        {'C', "łódzkie"},
        {'D', "dolnośląskie"},
        {'F', "pomorskie"},
        {'G', "śląskie"},
        {'J', "warmińsko-mazurskie"},
        {'K', "podkarpackie"},
        {'L', "lubelskie"},
        {'M', "małopolskie"},
        {'O', "podlaskie"},
        {'P', "kujawsko-pomorskie"},
        {'R', "mazowieckie"},
        {'S', "świętokrzyskie"},
        {'U', "opolskie"},
        {'W', "wielkopolskie"},
        {'Z', "zachodniopomorskie"},
    };
    const std::string_view letter = Trimmed(state);
    if (letter.size() != 1)
        return std::nullopt;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    for (const auto& [code, province] : kProvinces) {
        if (code == upper)
            return province;
    }
    return std::nullopt;
}

std::string LocationOfCall(std::string_view call) {
    std::vector<std::string> parts;
    std::string upper = Upper(Trimmed(call));
    std::size_t start = 0;
    for (std::size_t slash; (slash = upper.find('/', start)) != std::string::npos;
         start = slash + 1)
        parts.push_back(upper.substr(start, slash - start));
    parts.push_back(upper.substr(start));
    // Maritime and aeronautical mobile stations are in no country.
    if (parts.size() > 1 && (parts.back() == "MM" || parts.back() == "AM"))
        return {};
    std::erase_if(parts,
                  [](const std::string& part) { return part.empty() || IsOperatingSuffix(part); });
    if (parts.empty())
        return {};
    // A prefix written with the call (DL/SP1ABC, SP1ABC/DL) is the shorter part.
    const auto shortest = std::min_element(
        parts.begin(), parts.end(),
        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    return parts.size() > 1 ? *shortest : parts.front();
}

bool IsPortableCall(std::string_view call) {
    const std::string upper = Upper(Trimmed(call));
    std::size_t start = upper.find('/');
    while (start != std::string::npos) {
        const std::size_t end = upper.find('/', start + 1);
        if (IsPortableSuffix(std::string_view(upper).substr(
                start + 1, end == std::string::npos ? std::string::npos : end - start - 1)))
            return true;
        start = end;
    }
    return false;
}

bool IsPolishStation(const Fields& fields) {
    const std::string_view dxcc = Trimmed(FieldValue(fields, "DXCC"));
    if (!dxcc.empty())
        return dxcc == "269";
    const std::string country = Upper(Trimmed(FieldValue(fields, "COUNTRY")));
    if (!country.empty())
        return country == "POLAND" || country == "POLSKA";
    const std::string location = LocationOfCall(FieldValue(fields, "CALL"));
    if (location.size() < 2)
        return false;
    const char first = location[0], second = location[1];
    // HF0 is the Polish station in the South Shetlands, another DXCC entity.
    return (first == 'S' && second >= 'N' && second <= 'R') || (first == '3' && second == 'Z') ||
           (first == 'H' && second == 'F' && !location.starts_with("HF0"));
}

unsigned ConfirmationsOf(const Fields& fields) {
    unsigned confirmations = 0;
    for (const auto& [name, confirmation] :
         {std::pair{"QSL_RCVD", kQsl}, {"LOTW_QSL_RCVD", kLotw}, {"EQSL_QSL_RCVD", kEqsl}}) {
        const std::string value = Upper(Trimmed(FieldValue(fields, name)));
        if (value == "Y" || value == "V")
            confirmations |= confirmation;
    }
    return confirmations;
}

std::string ConfirmationNames(unsigned confirmations) {
    std::vector<std::string_view> names;
    for (const auto& [confirmation, name] :
         {std::pair{kQsl, "karty QSL"}, {kLotw, "LoTW"}, {kEqsl, "eQSL"}}) {
        if (confirmations & confirmation)
            names.push_back(name);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0                  ? ""
                            : i + 1 == names.size() ? " i "
                                                    : ", ") +
                std::string(names[i]);
    return text.empty() ? "nic" : text;
}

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

namespace {

// ADIF's modes and submodes, each with the group awards count it in: CW;
// speech and pictures (SSB, AM, FM, digital voice, SSTV) as phone; the
// rest digital.
struct ModeEntry {
    std::string_view name;
    ModeGroup group;
};
constexpr ModeGroup kCw = ModeGroup::Cw, kPhone = ModeGroup::Phone, kDigi = ModeGroup::Digital;
constexpr ModeEntry kModes[] = {
    // Modes.
    {"AM", kPhone},
    {"ARDOP", kDigi},
    {"ATV", kDigi},
    {"CHIP", kDigi},
    {"CLO", kDigi},
    {"CONTESTI", kDigi},
    {"CW", kCw},
    {"DIGITALVOICE", kPhone},
    {"DOMINO", kDigi},
    {"DYNAMIC", kDigi},
    {"FAX", kDigi},
    {"FM", kPhone},
    {"FSK", kDigi},
    {"FSK441", kDigi},
    {"FT8", kDigi},
    {"HELL", kDigi},
    {"ISCAT", kDigi},
    {"JT4", kDigi},
    {"JT6M", kDigi},
    {"JT9", kDigi},
    {"JT44", kDigi},
    {"JT65", kDigi},
    {"MFSK", kDigi},
    {"MSK144", kDigi},
    {"MT63", kDigi},
    {"OLIVIA", kDigi},
    {"OPERA", kDigi},
    {"PAC", kDigi},
    {"PAX", kDigi},
    {"PKT", kDigi},
    {"PSK", kDigi},
    {"PSK2K", kDigi},
    {"Q15", kDigi},
    {"QRA64", kDigi},
    {"ROS", kDigi},
    {"RTTY", kDigi},
    {"RTTYM", kDigi},
    {"SSB", kPhone},
    {"SSTV", kPhone},
    {"T10", kDigi},
    {"THOR", kDigi},
    {"THRB", kDigi},
    {"TOR", kDigi},
    {"V4", kDigi},
    {"VOI", kDigi},
    {"WINMOR", kDigi},
    {"WSPR", kDigi},
    // Submodes, and the names loggers write for digital voice.
    {"PCW", kCw},
    {"LSB", kPhone},
    {"USB", kPhone},
    {"C4FM", kPhone},
    {"DMR", kPhone},
    {"DSTAR", kPhone},
    {"FREEDV", kPhone},
    {"M17", kPhone},
    {"DV", kPhone},
    {"FT4", kDigi},
    {"FST4", kDigi},
    {"FST4W", kDigi},
    {"JS8", kDigi},
    {"Q65", kDigi},
    {"FSQCALL", kDigi},
    {"JTMS", kDigi},
    {"MFSK4", kDigi},
    {"MFSK8", kDigi},
    {"MFSK11", kDigi},
    {"MFSK16", kDigi},
    {"MFSK22", kDigi},
    {"MFSK31", kDigi},
    {"MFSK32", kDigi},
    {"MFSK64", kDigi},
    {"MFSK128", kDigi},
    {"BPSK31", kDigi},
    {"BPSK63", kDigi},
    {"BPSK125", kDigi},
    {"PSK31", kDigi},
    {"PSK63", kDigi},
    {"PSK125", kDigi},
    {"PSK250", kDigi},
    {"QPSK31", kDigi},
    {"QPSK63", kDigi},
    {"ASCI", kDigi},
    {"DOMINOEX", kDigi},
    {"FMHELL", kDigi},
    {"FSKHELL", kDigi},
    {"JT65A", kDigi},
    {"JT65B", kDigi},
    {"JT65C", kDigi},
    {"JT9A", kDigi},
    {"AMTORFEC", kDigi},
    {"GTOR", kDigi},
    {"NAVTEX", kDigi},
    {"SITORB", kDigi},
    {"PAC2", kDigi},
    {"PAC3", kDigi},
    {"PAC4", kDigi},
    {"THOR4", kDigi},
    {"THOR8", kDigi},
    {"THOR16", kDigi},
    {"THRBX", kDigi},
};

const ModeEntry* FindMode(std::string_view upper) {
    const auto found = std::find_if(std::begin(kModes), std::end(kModes),
                                    [&](const ModeEntry& entry) { return entry.name == upper; });
    return found == std::end(kModes) ? nullptr : &*found;
}

} // namespace

std::optional<ModeGroup> ModeGroupOf(std::string_view mode) {
    const std::string upper = Upper(Trimmed(mode));
    if (upper.empty())
        return std::nullopt;
    const ModeEntry* entry = FindMode(upper);
    return entry ? entry->group : ModeGroup::Digital;
}

namespace {
// Each group's names: for --mode and programs, and as hams say them.
struct GroupNames {
    ModeGroup group;
    std::string_view name, words;
};
constexpr GroupNames kGroupNames[] = {
    {ModeGroup::Cw, "CW", "CW"},
    {ModeGroup::Phone, "PHONE", "fonia"},
    {ModeGroup::Digital, "DIGI", "emisje cyfrowe"},
};
const GroupNames& NamesOf(ModeGroup group) {
    return *std::find_if(std::begin(kGroupNames), std::end(kGroupNames),
                         [&](const GroupNames& names) { return names.group == group; });
}
} // namespace

std::optional<ModeChoice> ParseModeChoice(std::string_view name) {
    const std::string upper = Upper(Trimmed(name));
    for (const GroupNames& names : kGroupNames) {
        if (upper == names.name)
            return ModeChoice{names.group, {}};
    }
    if (const ModeEntry* entry = FindMode(upper))
        return ModeChoice{entry->group, upper};
    return std::nullopt;
}

std::string_view ModeGroupName(ModeGroup group) {
    return NamesOf(group).name;
}

std::string_view ModeGroupWords(ModeGroup group) {
    return NamesOf(group).words;
}

bool IsBand(std::string_view name) {
    const std::string lower = ascii::Lower(Trimmed(name));
    return std::any_of(std::begin(kBands), std::end(kBands),
                       [&](const Band& band) { return band.name == lower; });
}

std::size_t BandRank(std::string_view band) {
    const auto found = std::find_if(std::begin(kBands), std::end(kBands),
                                    [&](const Band& b) { return b.name == band; });
    return static_cast<std::size_t>(found - std::begin(kBands));
}

std::string BandOf(std::string_view band, std::string_view frequency) {
    const std::string lower = ascii::Lower(Trimmed(band));
    if (!lower.empty())
        return lower;
    const std::string_view text = Trimmed(frequency);
    double megahertz = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), megahertz);
    if (ec != std::errc() || end != text.data() + text.size())
        return {};
    for (const Band& b : kBands) {
        if (megahertz >= b.lowest && megahertz <= b.highest)
            return std::string(b.name);
    }
    return {};
}

std::optional<LocatorSquare> SquareOfLocator(std::string_view text) {
    const std::string upper = Upper(Trimmed(text));
    if (upper.size() != 4 && upper.size() != 6 && upper.size() != 8 && upper.size() != 10)
        return std::nullopt;
    // Each pair splits the last: fields of 20 by 10 degrees (A-R), squares
    // (0-9), subsquares (A-X), extended squares (0-9), then again A-X.
    struct Pair {
        char first, last;
        int parts;
    };
    constexpr Pair kPairs[] = {
        {'A', 'R', 18}, {'0', '9', 10}, {'A', 'X', 24}, {'0', '9', 10}, {'A', 'X', 24}};
    double west = -180, south = -90, width = 360, height = 180;
    for (std::size_t i = 0; i * 2 < upper.size(); ++i) {
        const Pair& pair = kPairs[i];
        const char x = upper[i * 2], y = upper[i * 2 + 1];
        if (x < pair.first || x > pair.last || y < pair.first || y > pair.last)
            return std::nullopt;
        width /= pair.parts;
        height /= pair.parts;
        west += (x - pair.first) * width;
        south += (y - pair.first) * height;
    }
    return LocatorSquare{south, west, south + height, west + width};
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
            if (const CountyMap::County* county =
                    map_->find(region.provinceName, region.countyName))
                regionOfCounty_.emplace(county, key);
        }
        regions_.emplace(key, std::move(region));
    });
}

std::optional<Placement> Places::byLocator(const Fields& fields, const Placement& town) const {
    const std::string_view locator = Trimmed(FieldValue(fields, "GRIDSQUARE"));
    const auto square = SquareOfLocator(locator);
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

Placement Places::byTown(const Fields& fields, const std::string* codeReason) const {
    Placement placement;
    placement.source = Source::Qth;
    std::string_view qth;
    for (std::string_view name : {"QTH_INTL", "QTH"}) {
        const std::string_view town = Trimmed(FieldValue(fields, name));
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

Placement Places::place(const Fields& fields, const std::optional<std::string>& codeField) {
    std::optional<Placement> unknownCode; // the first code the library does not know
    auto byCodeIn = [&](std::string_view name, std::string field,
                        Source source) -> std::optional<Placement> {
        auto code = PostalCodeIn(FieldValue(fields, name));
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
    if (!IsPortableCall(FieldValue(fields, "CALL"))) {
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
    if (ProvinceOfState(FieldValue(fields, "STATE"))) {
        Placement placed = townOrLocator();
        const bool noQth = Trimmed(FieldValue(fields, "QTH")).empty() &&
                           Trimmed(FieldValue(fields, "QTH_INTL")).empty();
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
