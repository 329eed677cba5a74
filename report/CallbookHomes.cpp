/*
 * Turns callbook lookups into the homes the award works with. HomesOf goes through a batch and
 * gives each call one entry: HomeOf's address for a usable answer, otherwise a reason in
 * `unusable`. HomeOf passes the postal code through CodeOfAnswer on the way.
 */
#include "report/CallbookHomes.h"

namespace zort::report {

std::string CodeOfAnswer(const callbook::Answer& answer) {
    std::string digits;
    for (const char c : answer.code) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != '-' && c != ' ')
            return answer.code;
    }
    // Hyphens and spaces are dropped before counting, so "31000" and "31 000" both give "31-000",
    // while a code of four digits, or an empty one, comes back unchanged.
    return digits.size() == 5 ? digits.substr(0, 2) + "-" + digits.substr(2) : answer.code;
}

award::Home HomeOf(const callbook::Answer& answer) {
    award::Home home;
    home.code = CodeOfAnswer(answer);
    home.town = answer.town;
    home.locator = answer.locator;
    home.service = callbook::ServiceName(answer.service);
    home.date = answer.date;
    return home;
}

award::Homes HomesOf(const callbook::BatchResult& result) {
    award::Homes homes;
    homes.reserve(result.byCall.size());
    for (const auto& [call, lookup] : result.byCall) {
        award::Home home;
        const callbook::Answer& a = lookup.answer;
        home.service = callbook::ServiceName(a.service);
        home.date = a.date;
        switch (lookup.kind) {
        case callbook::Lookup::Kind::Found:
            if (!callbook::InPoland(a)) {
                home.unusable = home.service + ": adres poza Polską (" + a.country + ")";
            } else if (a.code.empty() && a.town.empty() && a.locator.empty()) {
                home.unusable = home.service + ": bez adresu";
            } else {
                // Replaces the whole home, service and date included, so `unusable` keeps its
                // default here.
                home = HomeOf(a);
            }
            break;
        case callbook::Lookup::Kind::NotFound:
            home.unusable = home.service + " nie zna " + call;
            break;
        case callbook::Lookup::Kind::Failed:
        case callbook::Lookup::Kind::Stopped:
            home.unusable = lookup.why;
            break;
        }
        homes.emplace(call, std::move(home));
    }
    return homes;
}

} // namespace zort::report
