#pragma once

#include <string>

// Windows Sockets, started once for every socket of the program, and its
// error numbers in words.
namespace zort {

bool WinsockStarted();
std::string WinsockReason(int error);

} // namespace zort
