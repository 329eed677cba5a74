#pragma once

#include "award/Placement.h"
#include "callbook/Batch.h"

#include <string>

// What the callbook's answers give the award: each station's home, or why
// it has none, in the words the reports use.
namespace zort::report {

// The answer's postal code as NN-NNN when it is one (callbooks hold
// "31-000" and "31000" alike), else as it stands.
std::string CodeOfAnswer(const callbook::Answer& answer);

// The home a found answer in Poland gives: its code, town and locator.
award::Home HomeOf(const callbook::Answer& answer);

// Where each answer puts its station: the address of one found in Poland,
// or why there is none.
award::Homes HomesOf(const callbook::BatchResult& result);

} // namespace zort::report
