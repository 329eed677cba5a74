#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bands ADIF names ("40m", "70cm"), each with its edges in MHz.
namespace zort::ham {

// The ADIF band of a contact in lower case: its BAND, else the band its
// FREQ (MHz) lies in; empty when neither tells.
std::string BandOf(std::string_view band, std::string_view frequency);
// Whether a text names an ADIF band (any case).
bool IsBand(std::string_view name);
// Where a band stands among the bands, longest first; bands ADIF does not
// name after them.
std::size_t BandRank(std::string_view band);

} // namespace zort::ham
