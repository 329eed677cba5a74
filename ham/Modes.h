#pragma once

#include <optional>
#include <string>
#include <string_view>

// ADIF's modes and submodes, and the groups amateur awards count by, with
// the names programs use for them and the words hams say.
namespace zort::ham {

enum class ModeGroup { Cw, Phone, Digital };

// The group of an ADIF mode or submode (any case): CW and PCW; SSB, LSB,
// USB, AM, FM, SSTV and digital voice (DIGITALVOICE, DV and its submodes)
// as phone; any other mode digital. Nothing for an empty mode.
std::optional<ModeGroup> ModeGroupOf(std::string_view mode);

// A mode group chosen by name: a group ("CW", "PHONE", "DIGI"), or an
// ADIF mode or submode ("SSB", "FT8"), which counts as its group; `named`
// is that mode in upper case, empty for a group.
struct ModeChoice {
    ModeGroup group;
    std::string named;
};
std::optional<ModeChoice> ParseModeChoice(std::string_view name);

// The group a frequency's segment of the IARU Region 1 band plan serves,
// on the HF bands and 6 m, the usual FT8 and FT4 frequencies digital:
// what a spot that names no mode was most likely heard in. Nothing off
// those bands.
std::optional<ModeGroup> BandPlanGroup(double kHz);

// "CW", "PHONE" or "DIGI": as programs and options name the groups.
std::string_view ModeGroupName(ModeGroup group);
// "CW", "fonia", "emisje cyfrowe": as hams say them.
std::string_view ModeGroupWords(ModeGroup group);
// "CW", "fonia", "emisja cyfrowa": one mode of the group, as hams say it.
std::string_view ModeGroupWord(ModeGroup group);

} // namespace zort::ham
