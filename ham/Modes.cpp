/*
 * Sorts mode names and frequencies into the three groups awards count, and supplies the names of
 * those groups. All of it reads constant tables, so no state passes between calls. Names are
 * trimmed and put in upper case before FindMode looks them up. ModeGroupOf and ParseModeChoice
 * share that lookup but differ on an unknown name: the first counts it as digital, the second
 * refuses it. BandPlanGroup uses the frequency alone and depends on the order of its table.
 */
#include "ham/Modes.h"

#include "support/Ascii.h"

#include <algorithm>

namespace zort::ham {
namespace {

// ADIF's modes and submodes, each with the group awards count it in: CW;
// speech and pictures (SSB, AM, FM, digital voice, SSTV) as phone; the
// rest digital.
struct ModeEntry {
    std::string_view name;
    ModeGroup group;
};
constexpr ModeGroup kCw = ModeGroup::Cw, kPhone = ModeGroup::Phone, kDigi = ModeGroup::Digital;
// Names must be in upper case, since the lookup compares them exactly. Their order is free, but if
// a name stood twice the first entry would win.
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

// Expects text already in upper case. The pointer leads into the constant table, so it stays valid
// for the whole run; null means the name is not listed.
const ModeEntry* FindMode(std::string_view upper) {
    const auto found = std::find_if(std::begin(kModes), std::end(kModes),
                                    [&](const ModeEntry& entry) { return entry.name == upper; });
    return found == std::end(kModes) ? nullptr : &*found;
}

} // namespace

std::optional<ModeGroup> ModeGroupOf(std::string_view mode) {
    const std::string upper = ascii::Upper(ascii::Trimmed(mode));
    if (upper.empty())
        return std::nullopt;
    const ModeEntry* entry = FindMode(upper);
    // A name the table lacks still counts, as digital: " ssb " gives phone, an unlisted "XYZ"
    // digital, and only blank text gives nothing.
    return entry ? entry->group : ModeGroup::Digital;
}

namespace {
// The IARU Region 1 HF band plan's segments by their narrowest use (kHz),
// with the FT8 and FT4 frequencies that lie among the phone segments
// listed before them: 14,150 kHz is phone, 14,030 CW, 7,074 digital.
struct Segment {
    double from, to;
    ModeGroup group;
};
// Some segments overlap and the first match wins, so a narrow one must stand before the wide one
// around it. 7,075 kHz meets 7,074 to 7,077 first and is digital, while 7,080 falls through to
// 7,060 to 7,300 and is phone. The same holds for 5,351.5 to 5,366 and for 50,313 to 50,320.
constexpr Segment kSegments[] = {
    {1800, 1838, kCw},      {1838, 1843, kDigi},    {1843, 2000, kPhone},   {3500, 3570, kCw},
    {3570, 3600, kDigi},    {3600, 4000, kPhone},   {5351.5, 5366, kDigi},  {5060, 5450, kPhone},
    {7000, 7040, kCw},      {7040, 7060, kDigi},    {7074, 7077, kDigi},    {7060, 7300, kPhone},
    {10100, 10130, kCw},    {10130, 10150, kDigi},  {14000, 14070, kCw},    {14070, 14112, kDigi},
    {14112, 14350, kPhone}, {18068, 18095, kCw},    {18095, 18111, kDigi},  {18111, 18168, kPhone},
    {21000, 21070, kCw},    {21070, 21151, kDigi},  {21151, 21450, kPhone}, {24890, 24915, kCw},
    {24915, 24931, kDigi},  {24931, 24990, kPhone}, {28000, 28070, kCw},    {28070, 28190, kDigi},
    {28190, 29700, kPhone}, {50000, 50100, kCw},    {50313, 50320, kDigi},  {50100, 54000, kPhone},
};
} // namespace

std::optional<ModeGroup> BandPlanGroup(double kHz) {
    for (const Segment& segment : kSegments) {
        // The lower edge belongs to the segment and the upper does not, so adjoining segments
        // never both match: 7,040 is digital, not CW. A frequency outside them all, such as
        // 10,150, gives nothing.
        if (kHz >= segment.from && kHz < segment.to)
            return segment.group;
    }
    return std::nullopt;
}

namespace {
// Each group's names: for --mode and programs, and as hams say them.
struct GroupNames {
    ModeGroup group;
    // ParseModeChoice compares `name` with upper-case text, so it must be written that way.
    // `words` and `word` are the plural and singular forms, which differ only for digital.
    std::string_view name, words, word;
};
constexpr GroupNames kGroupNames[] = {
    {ModeGroup::Cw, "CW", "CW", "CW"},
    {ModeGroup::Phone, "PHONE", "fonia", "fonia"},
    {ModeGroup::Digital, "DIGI", "emisje cyfrowe", "emisja cyfrowa"},
};
const GroupNames& NamesOf(ModeGroup group) {
    // Each group needs its row in kGroupNames, because the search result is dereferenced without a
    // test for the end.
    return *std::find_if(std::begin(kGroupNames), std::end(kGroupNames),
                         [&](const GroupNames& names) { return names.group == group; });
}
} // namespace

std::optional<ModeChoice> ParseModeChoice(std::string_view name) {
    const std::string upper = ascii::Upper(ascii::Trimmed(name));
    // Group names are tried before modes because "CW" is both: it chooses the whole group, with no
    // single mode set. "pcw" matches no group name and goes on to the mode table, giving the CW
    // group with the mode "PCW".
    for (const GroupNames& names : kGroupNames) {
        if (upper == names.name)
            return ModeChoice{names.group, {}};
    }
    if (const ModeEntry* entry = FindMode(upper))
        return ModeChoice{entry->group, upper};
    // An unknown name is refused here rather than taken as digital, so a mistyped choice does not
    // silently select a group.
    return std::nullopt;
}

std::string_view ModeGroupName(ModeGroup group) {
    // The view refers to a string literal in the constant table, so callers may keep it; this
    // holds for the two functions below as well.
    return NamesOf(group).name;
}

std::string_view ModeGroupWords(ModeGroup group) {
    return NamesOf(group).words;
}

std::string_view ModeGroupWord(ModeGroup group) {
    return NamesOf(group).word;
}

} // namespace zort::ham
