#include "award/DiplomaRules.h"

#include "adif/Fields.h"
#include "adif/QsoTime.h"
#include "adif/Reader.h"
#include "ham/Bands.h"
#include "ham/Modes.h"
#include "support/Ascii.h"
#include "text/Cp1250.h"
#include "text/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace zort::award {
namespace {

using ascii::Trimmed;

// No rules file is anywhere near this long; a longer one is not one.
constexpr std::size_t kMaxLines = 1000;
constexpr std::size_t kMaxCategories = 100;
constexpr std::size_t kMaxClasses = 20;

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < line.size();) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// "1999-01-01" as "19990101"; nothing for any other text, a day no
// calendar has (1999-02-31) included.
std::optional<std::string> Date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    return adif::DateOfText(text);
}

// A line of UTF-8 as a message quotes it: its first characters only.
constexpr std::size_t kQuotedCharacters = 60;
std::string Quoted(std::string_view line) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const bool starts = (static_cast<unsigned char>(line[at]) & 0xC0) != 0x80;
        if (starts && characters++ == kQuotedCharacters)
            return std::string(line.substr(0, at)) + "…";
    }
    return std::string(line);
}

// The build's own file: a test reads it first, so it never fails here.
DiplomaRules Shipped(std::string_view text, const char* name) {
    auto rules = DiplomaRules::Parse(text, name);
    if (!rules)
        std::abort();
    return std::move(*rules);
}

} // namespace

Result<DiplomaRules> DiplomaRules::Parse(std::string_view bytes, const std::string& name) {
    // Saved by Notepad with its byte order mark, or in Windows-1250 as older
    // editors save: read either way.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::string decoded = IsValidUtf8(bytes) ? std::string(bytes) : Cp1250ToUtf8(bytes);
    std::string_view text = decoded;
    DiplomaRules rules;
    rules.confirmations = 0;
    std::size_t number = 0;
    bool sawCounts = false, sawConfirmations = false;
    auto refused = [&](const std::string& why) {
        return Error{ErrorKind::CannotRead,
                     name + ", wiersz " + std::to_string(number) + ": " + why};
    };
    bool sawDiploma = false;
    while (!text.empty()) {
        if (++number > kMaxLines)
            return refused("za długi plik zasad");
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        line = line.substr(0, std::min(line.find('#'), line.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto words = Words(line);
        if (words.empty())
            continue;
        const std::string_view key = words[0];
        const std::size_t count = words.size() - 1;
        auto value = [&](std::size_t i) { return words[i]; };
        if (key == "dyplom" && count == 1) {
            if (sawDiploma)
                return refused("drugi wiersz „dyplom”: jeden plik opisuje jeden dyplom");
            sawDiploma = true;
            rules.diploma = ascii::Upper(value(1));
        } else if (key == "liczy" && count == 1) {
            if (value(1) == "województwa")
                rules.counts = Counts::Provinces;
            else if (value(1) == "regiony")
                rules.counts = Counts::Regions;
            else
                return refused("liczy województwa albo regiony, nie „" + std::string(value(1)) +
                               "”");
            sawCounts = true;
        } else if (key == "od" && count == 1) {
            const auto date = Date(value(1));
            if (!date)
                return refused("data „" + std::string(value(1)) +
                               "” to nie dzień kalendarza (RRRR-MM-DD)");
            rules.since = *date;
        } else if (key == "bez" && count == 2 && value(1) == "PROP_MODE") {
            rules.excludedPropModes.push_back(ascii::Upper(value(2)));
        } else if (key == "bez" && count == 1 && value(1) == "cross-band") {
            rules.crossBandExcluded = true;
        } else if (key == "potwierdzenia" && count >= 1) {
            for (std::size_t i = 1; i <= count; ++i) {
                const std::string upper = ascii::Upper(Trimmed(value(i)));
                if (upper == "QSL")
                    rules.confirmations |= adif::kQsl;
                else if (upper == "LOTW")
                    rules.confirmations |= adif::kLotw;
                else if (upper == "EQSL")
                    rules.confirmations |= adif::kEqsl;
                else
                    return refused("potwierdzenie „" + std::string(value(i)) +
                                   "”: QSL, LoTW albo eQSL");
            }
            sawConfirmations = true;
        } else if (key == "powtórki" && count == 1 && (value(1) == "tak" || value(1) == "nie")) {
            rules.repeatsCount = value(1) == "tak";
        } else if (key == "kategoria" && count >= 2) {
            if (rules.categories.size() >= kMaxCategories)
                return refused("za dużo kategorii");
            Category category{ascii::Upper(value(1)), std::nullopt, {}};
            if (rules.category(category.name))
                return refused("kategoria " + category.name + " już jest");
            if (value(2) == "wszystko" && count == 2) {
            } else if (value(2) == "emisja" && count == 3) {
                const auto choice = ham::ParseModeChoice(value(3));
                if (!choice || !choice->named.empty())
                    return refused("emisja „" + std::string(value(3)) + "”: CW, PHONE albo DIGI");
                category.mode = choice->group;
            } else if (value(2) == "pasmo" && count == 3 && ham::IsBand(value(3))) {
                category.band = ascii::Lower(value(3));
            } else {
                return refused("kategoria to nazwa i „wszystko”, „emisja CW|PHONE|DIGI” albo "
                               "„pasmo PASMO” (pasmo ADIF)");
            }
            rules.categories.push_back(std::move(category));
        } else if (key == "klasa" && count == 4) {
            if (rules.classes.size() >= kMaxClasses)
                return refused("za dużo klas");
            Class level{std::string(value(1)), 0, false, std::string(value(3)),
                        std::string(value(4))};
            if (std::any_of(rules.classes.begin(), rules.classes.end(), [&](const Class& c) {
                    return ascii::Lower(c.key) == ascii::Lower(level.key);
                }))
                return refused("klasa " + level.key + " już jest");
            const std::string_view needed = value(2);
            if (needed == "wszystkie") {
                level.every = true;
            } else {
                const auto [end, ec] =
                    std::from_chars(needed.data(), needed.data() + needed.size(), level.needed);
                if (ec != std::errc() || end != needed.data() + needed.size() || level.needed == 0)
                    return refused("próg klasy „" + std::string(needed) +
                                   "” to liczba od 1 albo „wszystkie”");
            }
            if (!rules.classes.empty() && !rules.classes.back().every &&
                (level.every ? false : level.needed <= rules.classes.back().needed))
                return refused("klasy idą od najniższej: " + std::string(needed) + " po " +
                               std::to_string(rules.classes.back().needed));
            if (!rules.classes.empty() && rules.classes.back().every)
                return refused("po klasie „wszystkie” nie ma wyższej");
            rules.classes.push_back(std::move(level));
        } else {
            return refused("nieznany wiersz „" + Quoted(Trimmed(line)) + "”");
        }
    }
    if (rules.diploma.empty())
        return Error{ErrorKind::CannotRead, name + ": brak wiersza „dyplom NAZWA”"};
    if (!sawCounts)
        return Error{ErrorKind::CannotRead,
                     name + ": brak wiersza „liczy województwa” albo „liczy regiony”"};
    if (rules.categories.empty() || rules.classes.empty())
        return Error{ErrorKind::CannotRead, name + ": brak kategorii albo klas"};
    if (!sawConfirmations)
        rules.confirmations = adif::kQsl;
    return rules;
}

const DiplomaRules& DiplomaRules::Polska() {
    static const DiplomaRules rules = Shipped(kPolskaRulesText, "zasady-polska.txt");
    return rules;
}

const DiplomaRules& DiplomaRules::Zort() {
    static const DiplomaRules rules = Shipped(kZortRulesText, "zasady-zort.txt");
    return rules;
}

std::optional<DiplomaRules::Exclusion> DiplomaRules::excluded(const Contact& contact) const {
    using Kind = Exclusion::Kind;
    if (!since.empty() && contact.date.empty())
        return Exclusion{Kind::NoDate, {}};
    if (!since.empty() && contact.date < since)
        return Exclusion{Kind::Before, since};
    if (std::find(excludedPropModes.begin(), excludedPropModes.end(), contact.propMode) !=
        excludedPropModes.end())
        return Exclusion{Kind::PropMode, contact.propMode};
    if (crossBandExcluded && !contact.bandRx.empty() && contact.bandRx != contact.band)
        return Exclusion{Kind::CrossBand, {}};
    return std::nullopt;
}

const DiplomaRules::Category* DiplomaRules::category(std::string_view name) const {
    const std::string upper = ascii::Upper(Trimmed(name));
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& c) { return c.name == upper; });
    return found == categories.end() ? nullptr : &*found;
}

bool DiplomaRules::holds(const Category& category, const Contact& contact) const {
    if (category.mode)
        return contact.group == category.mode;
    if (!category.band.empty())
        return contact.band == category.band;
    return true;
}

} // namespace zort::award
