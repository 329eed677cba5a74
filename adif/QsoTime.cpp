/*
 * Checks ADIF dates and times, and converts the written forms to them. DateOfText() and
 * TimeOfText() only rearrange the text into digits, then leave the verdict to IsQsoDate() and
 * IsQsoTime(), so both paths share one set of calendar and clock rules.
 */
#include "adif/QsoTime.h"

#include "support/Ascii.h"

#include <array>

namespace zort::adif {
namespace {

constexpr int kFirstYear = 1930;

// Expects digits only; callers test IsDigits() first, and their fixed short slices keep the value
// far from overflow.
int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsDay(int year, int month, int day) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < kFirstYear || month < 1 || month > 12 || day < 1)
        return false;
    // The month is known to be 1 to 12 by now, so the index is in range. The bool adds one day:
    // February 2024 allows 28 + 1 = 29.
    return day <= kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && IsLeap(year));
}

// Two digits from a part of one or two.
std::string TwoDigits(std::string_view part) {
    std::string digits(part.size() == 1 ? 1 : 0, '0');
    digits += part;
    return digits;
}

} // namespace

bool IsQsoDate(std::string_view date) {
    return date.size() == 8 && ascii::IsDigits(date) &&
           IsDay(Number(date.substr(0, 4)), Number(date.substr(4, 2)), Number(date.substr(6)));
}

bool IsQsoTime(std::string_view time) {
    if ((time.size() != 4 && time.size() != 6) || !ascii::IsDigits(time))
        return false;
    // Seconds are looked at only in the six-digit form, and 60 is refused there too.
    return Number(time.substr(0, 2)) < 24 && Number(time.substr(2, 2)) < 60 &&
           (time.size() == 4 || Number(time.substr(4, 2)) < 60);
}

std::optional<std::string> DateOfText(std::string_view text) {
    std::string date;
    // Only the dashes are checked here; stray characters elsewhere fail the digit test in
    // IsQsoDate().
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        date = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
               std::string(text.substr(8));
    } else if (const auto dot = text.find('.'), last = text.rfind('.');
               dot != std::string_view::npos && last != dot) {
        const std::string_view day = text.substr(0, dot),
                               month = text.substr(dot + 1, last - dot - 1),
                               year = text.substr(last + 1);
        // The part lengths must be checked before joining, or digits could slide between parts:
        // "123.1.202" would become "20201123", a real day. With them right, "5.6.2024" gives
        // "20240605".
        if (day.empty() || day.size() > 2 || month.empty() || month.size() > 2 || year.size() != 4)
            return std::nullopt;
        date = std::string(year) + TwoDigits(month) + TwoDigits(day);
    } else {
        date = std::string(text);
    }
    if (!IsQsoDate(date))
        return std::nullopt;
    return date;
}

std::optional<std::string> TimeOfText(std::string_view text) {
    std::string time;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view hours = text.substr(0, colon);
        std::string_view rest = text.substr(colon + 1);
        const auto second = rest.find(':');
        // Without a second colon `second` is npos, and substr then takes all of the rest as
        // minutes.
        const std::string_view minutes = rest.substr(0, second);
        if (hours.empty() || hours.size() > 2 || minutes.size() != 2)
            return std::nullopt;
        time = TwoDigits(hours) + std::string(minutes);
        // Seconds are dropped from the result but must still be valid: "7:05:09" is checked as
        // "070509" and returned as "0705".
        if (second != std::string_view::npos) {
            const std::string_view seconds = rest.substr(second + 1);
            if (seconds.size() != 2 || !IsQsoTime(time + std::string(seconds)))
                return std::nullopt;
        }
    } else if (text.size() == 6) {
        // Checked before the cut, since "120599" would otherwise pass as "1205".
        if (!IsQsoTime(text))
            return std::nullopt;
        time = std::string(text.substr(0, 4));
    } else {
        time = std::string(text);
    }
    if (!IsQsoTime(time))
        return std::nullopt;
    return time;
}

} // namespace zort::adif
