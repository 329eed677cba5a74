#pragma once

#include "ham/Modes.h"

#include <optional>
#include <string>
#include <string_view>

// A DX cluster's spot, as its servers send it to a user: DXSpider's and
// AR-Cluster's "DX de" line with its columns, the same line from CC
// Cluster and from the Reverse Beacon Network's skimmers ("SP9ABC-#:"),
// and CC Cluster's caret-separated CC11 form; and the "DX de" line that
// bandmaps and loggers read, written again.
namespace zort::live {

struct Spot {
    std::string spotter;  // as sent, "SP9ABC", "DL1ABC-#"
    double kHz = 0;       // the frequency, kHz
    std::string call;     // the station spotted, upper case
    std::string comment;  // printable ASCII, blanks run together
    std::string time;     // "1234Z", empty when the line has none
    bool skimmer = false; // a skimmer's spot (the spotter ends in "-#")
};

// The spot a line holds, without its line end and bells; nothing for any
// other line (a prompt, an announcement, talk, WWV).
std::optional<Spot> ReadSpot(std::string_view line);

// The "DX de" line of a spot, columns as DXSpider's, CR LF at its end.
std::string SpotLine(const Spot& spot);

// The mode of a spot: a mode or group its comment names ("CW", "FT8",
// "SSB"), else the band plan's group at its frequency, named by the
// group; nothing when neither tells.
struct SpotMode {
    std::string name; // "FT8", "CW"; "PHONE" when only the band plan told
    ham::ModeGroup group;
};
std::optional<SpotMode> ModeOfSpot(const Spot& spot);

// The county a spot's comment names for the station, after a word that
// says so: "ZORT KK", "ZORT: KK", "pow. KK", "powiat tatrzański"; the
// reference as CNTY would hold it; nothing when none is named.
std::optional<std::string> CountyReferenceIn(std::string_view comment);

} // namespace zort::live
