#pragma once

#include <optional>
#include <string_view>

// Poland's voivodeships as hams name them: one letter each, ADIF's
// Primary Administrative Subdivisions of Poland (DXCC 269) in STATE, the
// same letters the POLSKA diploma's designators are.
namespace zort::ham {

// The voivodeship a Polish station's STATE names (its letter, any case:
// "M" is małopolskie), or nothing when it names none.
std::optional<std::string_view> ProvinceOfState(std::string_view state);

// The letter STATE gives a voivodeship, by its name (as the library
// writes it); nothing for any other name.
std::optional<char> StateOfProvince(std::string_view province);

} // namespace zort::ham
