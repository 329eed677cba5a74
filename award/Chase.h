#pragma once

#include "award/Tally.h"
#include "ham/Modes.h"

#include <optional>
#include <set>
#include <string>
#include <utility>

// What a station heard on the air still gives the diplomas: its region
// against the standing of the logs (and the contacts logged since), on the
// band and in the mode group it is heard.
namespace zort::award {

enum class Need : std::uint8_t {
    NewRegion,     // the region was never worked
    NewBandOrMode, // worked, but not on this band or not in this mode group
    Unconfirmed,   // worked on both, never confirmed
    Unknown,       // the station's region is not known
};

class Chase {
  public:
    // The tally, finished, must outlive the chase.
    explicit Chase(const Tally& tally) : tally_(tally) {}

    // What the region still wants here; nothing when it is worked on this
    // band and in this group and confirmed.
    std::optional<Need> need(const std::optional<std::string>& regionKey, const std::string& band,
                             std::optional<ham::ModeGroup> group) const;
    // A contact logged while listening: its region is worked here now.
    void logged(const std::string& regionKey, const std::string& band,
                std::optional<ham::ModeGroup> group);

  private:
    const Tally& tally_;
    std::set<std::string> worked_;
    std::set<std::pair<std::string, std::string>> workedOnBand_;
    std::set<std::pair<std::string, int>> workedInGroup_;
};

} // namespace zort::award
