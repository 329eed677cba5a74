/*
 * Reads an award's rules from a line-based text and applies them to contacts. Parse cuts each line
 * into words, looks up the first in kLineKinds and calls the RulesReader method listed there,
 * which returns a message to refuse the line or nothing to accept it; the first refusal ends the
 * reading. What only the whole file can show, such as a missing category, is checked after the
 * last line. Once read, the rules tell whether a contact is excluded and why, and whether it
 * belongs to a category.
 */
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

// A run of blanks and tabs separates like a single one, so no word is ever empty. The words are
// views into the line and last only as long as its text.
std::vector<std::string_view> SplitWords(std::string_view line) {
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
    // Settles the dashed shape only; whether the digits make a real day is left to DateOfText.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    return adif::DateOfText(text);
}

// A line of UTF-8 as a message quotes it: its first characters only.
constexpr std::size_t kQuotedCharacters = 60;
std::string Quoted(std::string_view line) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        // In UTF-8 the bytes that continue a character have 10 as their top bits. "ó" is C3 B3,
        // and only C3 counts here.
        const bool starts = (static_cast<unsigned char>(line[at]) & 0xC0) != 0x80;
        // The cut falls on the first byte of the 61st character, so no character is split, and a
        // line of exactly 60 is quoted whole.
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

namespace {

using Words = std::vector<std::string_view>;
// Why a line is refused; nothing when it is read.
using Refusal = std::optional<std::string>;

// A rules file being read: what its lines have said so far, one reader
// for each kind of line.
struct RulesReader {
    DiplomaRules rules;
    // The first flag refuses a second „dyplom” line; the other two let Parse notice that a line
    // never came.
    bool sawDiploma = false, sawCounts = false, sawConfirmations = false;

    // Like the other readers, indexes words without checking the size first: Parse has already
    // held the count to the limits in kLineKinds.
    Refusal diploma(const Words& words) {
        if (sawDiploma)
            return "drugi wiersz „dyplom”: jeden plik opisuje jeden dyplom";
        sawDiploma = true;
        rules.diploma = ascii::Upper(words[1]);
        return std::nullopt;
    }
    Refusal counts(const Words& words) {
        if (words[1] == "województwa")
            rules.counts = DiplomaRules::Counts::Provinces;
        else if (words[1] == "regiony")
            rules.counts = DiplomaRules::Counts::Regions;
        else
            return "liczy województwa albo regiony, nie „" + std::string(words[1]) + "”";
        sawCounts = true;
        return std::nullopt;
    }
    // A later „od” line replaces an earlier one, where a second „dyplom” is refused.
    Refusal since(const Words& words) {
        const auto date = Date(words[1]);
        if (!date)
            return "data „" + std::string(words[1]) + "” to nie dzień kalendarza (RRRR-MM-DD)";
        rules.since = *date;
        return std::nullopt;
    }
    // The table allows one or two words after „bez”, so the exact count is tested here for each
    // form. The mode is kept in capitals because excluded compares it with the contact's letter
    // for letter.
    Refusal without(const Words& words) {
        if (words.size() == 3 && words[1] == "PROP_MODE")
            rules.excludedPropModes.push_back(ascii::Upper(words[2]));
        else if (words.size() == 2 && words[1] == "cross-band")
            rules.crossBandExcluded = true;
        else
            return unknown();
        return std::nullopt;
    }
    // The flags add up within a line and across lines, so „QSL LoTW” sets both, and so do two
    // lines with one each.
    Refusal confirmations(const Words& words) {
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::string upper = ascii::Upper(Trimmed(words[i]));
            if (upper == "QSL")
                rules.confirmations |= adif::kQsl;
            else if (upper == "LOTW")
                rules.confirmations |= adif::kLotw;
            else if (upper == "EQSL")
                rules.confirmations |= adif::kEqsl;
            else
                return "potwierdzenie „" + std::string(words[i]) + "”: QSL, LoTW albo eQSL";
        }
        sawConfirmations = true;
        return std::nullopt;
    }
    Refusal repeats(const Words& words) {
        if (words[1] != "tak" && words[1] != "nie")
            return unknown();
        rules.repeatsCount = words[1] == "tak";
        return std::nullopt;
    }
    Refusal category(const Words& words) {
        if (rules.categories.size() >= kMaxCategories)
            return "za dużo kategorii";
        // The name is stored in capitals because the lookup by name capitalises only what it is
        // asked for. The duplicate test below rests on the same rule.
        DiplomaRules::Category category{ascii::Upper(words[1]), std::nullopt, {}};
        if (rules.category(category.name))
            return "kategoria " + category.name + " już jest";
        // Nothing to set: a category with neither mode nor band is the one that holds reads as
        // taking every contact.
        if (words[2] == "wszystko" && words.size() == 3) {
        } else if (words[2] == "emisja" && words.size() == 4) {
            const auto choice = ham::ParseModeChoice(words[3]);
            // A choice that names a particular mode is refused, since the category keeps only the
            // group and would take in more than was written.
            if (!choice || !choice->named.empty())
                return "emisja „" + std::string(words[3]) + "”: CW, PHONE albo DIGI";
            category.mode = choice->group;
        } else if (words[2] == "pasmo" && words.size() == 4 && ham::IsBand(words[3])) {
            // Stored in lower case, as holds compares it with the contact's band exactly.
            category.band = ascii::Lower(words[3]);
        } else {
            return "kategoria to nazwa i „wszystko”, „emisja CW|PHONE|DIGI” albo "
                   "„pasmo PASMO” (pasmo ADIF)";
        }
        rules.categories.push_back(std::move(category));
        return std::nullopt;
    }
    Refusal level(const Words& words) {
        auto& classes = rules.classes;
        if (classes.size() >= kMaxClasses)
            return "za dużo klas";
        DiplomaRules::Class level{std::string(words[1]), 0, false, std::string(words[3]),
                                  std::string(words[4])};
        // Keys are compared without regard to case, so "iii" after "III" is a duplicate.
        if (std::any_of(classes.begin(), classes.end(), [&](const DiplomaRules::Class& c) {
                return ascii::Lower(c.key) == ascii::Lower(level.key);
            }))
            return "klasa " + level.key + " już jest";
        const std::string_view needed = words[2];
        if (needed == "wszystkie") {
            level.every = true;
        } else {
            const auto [end, ec] =
                std::from_chars(needed.data(), needed.data() + needed.size(), level.needed);
            // Besides text that is no number, this refuses "10x", where digits are followed by
            // something else, and 0.
            if (ec != std::errc() || end != needed.data() + needed.size() || level.needed == 0)
                return "próg klasy „" + std::string(needed) + "” to liczba od 1 albo „wszystkie”";
        }
        // Thresholds must rise strictly: after 10 the next is at least 11. Classes marked every
        // are left out, because their needed stays 0 and says nothing about order.
        if (!classes.empty() && !classes.back().every && !level.every &&
            level.needed <= classes.back().needed)
            return "klasy idą od najniższej: " + std::string(needed) + " po " +
                   std::to_string(classes.back().needed);
        // Checked apart from the thresholds, so that a „wszystkie” class can only be the last,
        // even against a second one of its kind.
        if (!classes.empty() && classes.back().every)
            return "po klasie „wszystkie” nie ma wyższej";
        classes.push_back(std::move(level));
        return std::nullopt;
    }

    // The line being read, without its comment.
    std::string_view line;
    // Quotes the current line, so Parse must set it before it calls a reader.
    std::string unknown() const { return "nieznany wiersz „" + Quoted(Trimmed(line)) + "”"; }
};

// Each kind of line: its key, how many words follow it (at least, and at
// most), and its reader.
struct LineKind {
    std::string_view key;
    // The key itself is not counted: „klasa” asks for 4, which makes 5 words and lets its reader
    // use words[4].
    std::size_t fewest, most;
    Refusal (RulesReader::*read)(const Words&);
};
// Keys match exactly, case included. A new kind of line needs a reader and a row here, and the
// fewest must cover every word the reader indexes without a check of its own.
constexpr LineKind kLineKinds[] = {
    {"dyplom", 1, 1, &RulesReader::diploma},
    {"liczy", 1, 1, &RulesReader::counts},
    {"od", 1, 1, &RulesReader::since},
    {"bez", 1, 2, &RulesReader::without},
    {"potwierdzenia", 1, kMaxLines, &RulesReader::confirmations},
    {"powtórki", 1, 1, &RulesReader::repeats},
    {"kategoria", 2, 3, &RulesReader::category},
    {"klasa", 4, 4, &RulesReader::level},
};

// A line without its comment (from '#') and line ending.
std::string_view WithoutComment(std::string_view line) {
    // A '#' starts a comment wherever it stands, even inside a word, so no value can contain one.
    line = line.substr(0, std::min(line.find('#'), line.size()));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

Result<DiplomaRules> DiplomaRules::Parse(std::string_view bytes, const std::string& name) {
    // Saved by Notepad with its byte order mark, or in Windows-1250 as older
    // editors save: read either way.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // The choice is made for the whole file: a single byte that is not valid UTF-8 has all of it
    // read as Windows-1250. The words and the reader's line are views into this string, so it must
    // live until the loop ends.
    const std::string decoded = IsValidUtf8(bytes) ? std::string(bytes) : Cp1250ToUtf8(bytes);
    std::string_view text = decoded;
    RulesReader reader;
    // Cleared so that the „potwierdzenia” lines, which only add flags, start from none.
    reader.rules.confirmations = 0;
    for (std::size_t number = 1; !text.empty(); ++number) {
        auto refused = [&](const std::string& why) {
            return Error{ErrorKind::CannotRead,
                         name + ", wiersz " + std::to_string(number) + ": " + why};
        };
        // Blank lines and comments count too. A file of 1000 lines passes and the 1001st is
        // refused.
        if (number > kMaxLines)
            return refused("za długi plik zasad");
        const std::size_t end = std::min(text.find('\n'), text.size());
        reader.line = WithoutComment(text.substr(0, end));
        const Words words = SplitWords(reader.line);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (words.empty())
            continue;
        const std::size_t following = words.size() - 1;
        const auto kind = std::find_if(std::begin(kLineKinds), std::end(kLineKinds),
                                       [&](const LineKind& k) { return k.key == words[0]; });
        // The order of the tests matters: kind may be read only once it is known not to be the end
        // of the table.
        const Refusal refusal =
            kind == std::end(kLineKinds) || following < kind->fewest || following > kind->most
                ? reader.unknown()
                : (reader.*kind->read)(words);
        if (refusal)
            return refused(*refusal);
    }
    DiplomaRules& rules = reader.rules;
    if (rules.diploma.empty())
        return Error{ErrorKind::CannotRead, name + ": brak wiersza „dyplom NAZWA”"};
    if (!reader.sawCounts)
        return Error{ErrorKind::CannotRead,
                     name + ": brak wiersza „liczy województwa” albo „liczy regiony”"};
    if (rules.categories.empty() || rules.classes.empty())
        return Error{ErrorKind::CannotRead, name + ": brak kategorii albo klas"};
    // Without a „potwierdzenia” line, only QSL is accepted as confirmation.
    if (!reader.sawConfirmations)
        rules.confirmations = adif::kQsl;
    // rules is a reference into the reader, so without std::move the return would copy it.
    return std::move(rules);
}

// Parsed on the first call only. The reference stays valid for the rest of the program, and C++
// makes the initialisation safe when threads call at once.
const DiplomaRules& DiplomaRules::Polska() {
    static const DiplomaRules rules = Shipped(kPolskaRulesText, "zasady-polska.txt");
    return rules;
}

const DiplomaRules& DiplomaRules::Zort() {
    static const DiplomaRules rules = Shipped(kZortRulesText, "zasady-zort.txt");
    return rules;
}

// The first rule that applies gives the reason, so a contact that breaks several reports only one.
// An empty since turns off both date tests.
std::optional<DiplomaRules::Exclusion> DiplomaRules::excluded(const Contact& contact) const {
    using Kind = Exclusion::Kind;
    if (!since.empty() && contact.date.empty())
        return Exclusion{Kind::NoDate, {}};
    // Compares text, which matches the calendar as long as both dates are written as eight digits:
    // "19981231" sorts before "19990101".
    if (!since.empty() && contact.date < since)
        return Exclusion{Kind::Before, since};
    if (std::find(excludedPropModes.begin(), excludedPropModes.end(), contact.propMode) !=
        excludedPropModes.end())
        return Exclusion{Kind::PropMode, contact.propMode};
    // A contact that gives no receiving band is taken as made on one band.
    if (crossBandExcluded && !contact.bandRx.empty() && contact.bandRx != contact.band)
        return Exclusion{Kind::CrossBand, {}};
    return std::nullopt;
}

const DiplomaRules::Category* DiplomaRules::category(std::string_view name) const {
    const std::string upper = ascii::Upper(Trimmed(name));
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& c) { return c.name == upper; });
    // Points into categories, so adding to that list may invalidate it.
    return found == categories.end() ? nullptr : &*found;
}

bool DiplomaRules::holds(const Category& category, const Contact& contact) const {
    // Parse sets a mode or a band but not both, so the order of the two tests makes no difference
    // to its rules. A contact without a group never equals a set mode and stays out of such a
    // category.
    if (category.mode)
        return contact.group == category.mode;
    if (!category.band.empty())
        return contact.band == category.band;
    return true;
}

} // namespace zort::award
