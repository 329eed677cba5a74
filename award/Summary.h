#pragma once

#include "award/Tally.h"
#include "ham/Modes.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

// The numbers every report of the diplomas shows, whatever its form and
// words (report/): both diplomas' totals, overall and by province, the
// table by band and mode, each region's state and the contacts behind it,
// and what to confirm next.
namespace zort::award {

struct Count {
    std::size_t worked = 0; // worked or confirmed
    std::size_t confirmed = 0;
    std::size_t total = 0; // of the library (0 in the band and mode table)
};
// ZORT counts regions (their ZORT designators); POLSKA counts POLSKA
// designators.
struct Counts {
    Count zort;
    Count polska;
};

struct Summary {
    Counts overall;
    std::vector<std::pair<std::string, Counts>> provinces; // in Polish order
    std::vector<std::pair<std::string, Counts>> bands;     // longest band first
    std::vector<std::pair<ham::ModeGroup, Counts>> modes;  // CW, phone, digital
};
Summary Summarize(const Tally& tally);

// The library's regions in report order: by province, then county, in
// Polish order.
std::vector<const Region*> RegionsInOrder(const Places& places);

// A region's progress in the tally; nothing when no contact worked it.
const Progress* ProgressOf(const Tally& tally, const Region& region);

// A region is worked when a contact worked it, confirmed when one is
// confirmed; only a confirmed region counts towards the diploma.
enum class State { Needed, Worked, Confirmed };
State StateOf(const Tally& tally, const Region& region);
// Which regions a report lists, after the totals it always begins with.
enum class RegionsListed { All, Needed, Worked };
bool Listed(RegionsListed listed, State state);

// A worked contact whose confirmation would gain: what it gives in each
// diploma's categories, nearest gain (fewest confirmations lacking) first.
struct ToConfirm {
    Contact contact;
    std::vector<std::pair<const DiplomaStanding*, DiplomaStanding::Gain>> gains;
    std::size_t distance = 0;
};
std::vector<ToConfirm> ToConfirmList(const Tally& tally);

} // namespace zort::award
