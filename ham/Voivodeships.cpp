/*
 * Translates between a province's one-letter code and its Polish name by walking one fixed table
 * in either direction, so the two lookups cannot disagree.
 */
#include "ham/Voivodeships.h"

#include "support/Ascii.h"

namespace zort::ham {

namespace {

// ADIF's Primary Administrative Subdivisions of Poland (DXCC 269).
constexpr std::pair<char, std::string_view> kProvinces[] = {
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

} // namespace

std::optional<std::string_view> ProvinceOfState(std::string_view state) {
    const std::string_view letter = ascii::Trimmed(state);
    // Checked before letter[0] is read, so a blank state ends here. " m " trims to one letter and
    // gives małopolskie, while "MA" gives nothing.
    if (letter.size() != 1)
        return std::nullopt;
    const char upper = ascii::ToUpper(letter[0]);
    for (const auto& [code, province] : kProvinces) {
        if (code == upper)
            return province;
    }
    return std::nullopt;
}

std::optional<char> StateOfProvince(std::string_view province) {
    for (const auto& [code, name] : kProvinces) {
        // Compared byte for byte, without trimming or case folding: "opolskie" gives U, "Opolskie"
        // nothing.
        if (name == province)
            return code;
    }
    return std::nullopt;
}

} // namespace zort::ham
