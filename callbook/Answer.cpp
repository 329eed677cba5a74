#include "callbook/Answer.h"

#include <algorithm>
#include <cctype>

namespace zort::callbook {

std::string_view ServiceKey(Service service) {
    return service == Service::Qrz ? "qrz" : "hamqth";
}

std::string_view ServiceName(Service service) {
    return service == Service::Qrz ? "QRZ.com" : "HamQTH";
}

std::optional<Service> ServiceOfKey(std::string_view key) {
    if (key == "hamqth")
        return Service::HamQth;
    if (key == "qrz")
        return Service::Qrz;
    return std::nullopt;
}

bool InPoland(const Answer& answer) {
    std::string country;
    for (const char c : answer.country)
        if (c != ' ')
            country += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The services write the country in English; a station's own entry
    // may say it in Polish.
    return country.empty() || country == "poland" || country == "polska" || country == "pl";
}

} // namespace zort::callbook
