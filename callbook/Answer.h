#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a callbook says of a call sign: the station's name and home
// address as its owner gave them to the service, with when it was asked.
namespace zort::callbook {

enum class Service : std::uint8_t { HamQth, Qrz };

// "hamqth", "qrz": as the command line and the cache name them.
std::string_view ServiceKey(Service service);
// "HamQTH", "QRZ.com": as the user reads them.
std::string_view ServiceName(Service service);
std::optional<Service> ServiceOfKey(std::string_view key);

struct Answer {
    Service service = Service::HamQth;
    std::string call; // as asked, upper case
    bool found = false;
    // As the service gave them (UTF-8), empty when it gave none.
    std::string name, street, town, code, country, locator;
    std::string date; // YYYY-MM-DD, the day the service answered
    friend bool operator==(const Answer&, const Answer&) = default;
};

// Whether the address is in Poland, as far as it says: its country names
// Poland, or names none.
bool InPoland(const Answer& answer);

} // namespace zort::callbook
