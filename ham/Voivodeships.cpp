#include "ham/Voivodeships.h"

#include "support/Ascii.h"

namespace zort::ham {

std::optional<std::string_view> ProvinceOfState(std::string_view state) {
    // ADIF's Primary Administrative Subdivisions of Poland (DXCC 269).
    static constexpr std::pair<char, std::string_view> kProvinces[] = {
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
    const std::string_view letter = ascii::Trimmed(state);
    if (letter.size() != 1)
        return std::nullopt;
    const char upper = ascii::ToUpper(letter[0]);
    for (const auto& [code, province] : kProvinces) {
        if (code == upper)
            return province;
    }
    return std::nullopt;
}

} // namespace zort::ham
