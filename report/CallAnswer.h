#pragma once

#include "award/Placement.h"
#include "award/Places.h"
#include "callbook/Answer.h"
#include "report/Json.h"

#include <optional>
#include <string>
#include <vector>

// zort-cli call's answers: what the callbook says of each call, and where
// the library puts that address, as text, JSON Lines and CSV.
namespace zort::report {

struct CallAnswer {
    std::string call;
    // What the callbook said; nothing when it could not be asked (`why`).
    std::optional<callbook::Answer> answer;
    std::string why;
    bool fromCache = false;
    // Where the address lies, when it was found and is in Poland.
    std::optional<award::Placement> placement;
};

std::string HumanCall(const CallAnswer& call, const award::Places& places);
Json JsonOf(const CallAnswer& call, const award::Places& places);

// The CSV: ';' between cells, a heading row first.
extern const std::vector<std::string> kCallCsvColumns;
std::string CsvCallRow(const CallAnswer& call, const award::Places& places);

} // namespace zort::report
