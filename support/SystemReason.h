#pragma once

#include <string>

namespace zort {

// Why a call of the system failed, in Polish: the usual reasons from one
// table, any other as the system words it.
std::string SystemReason(int errorNumber);

} // namespace zort
