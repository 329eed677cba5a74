#pragma once

#include <string>
#include <string_view>

// Call signs as hams write them: a call with a prefix for another country
// (DL/SP1ABC), and suffixes that say how a station works (portable, mobile,
// maritime, a call area digit).
namespace zort::ham {

// Whether a call sign is that of a station away from home: portable or
// mobile, /P, /M, /MM or /AM, perhaps with a digit (SP9ABC/P, SP9ABC/P2,
// SP9ABC/9P), or in another call area (SP9ABC/2).
bool IsPortableCall(std::string_view call);

// The call sign's prefix that tells where the station was: for SP1ABC/P
// that of SP1ABC, for DL/SP1ABC "DL"; empty for maritime and aeronautical
// mobile stations, which are in no country.
std::string LocationOfCall(std::string_view call);

// The station a call names, whatever it works as: the home call without
// a prefix for another country or an operating suffix, upper case
// (SP9ABC for SP9ABC/P, SP/SP9ABC, SP9ABC/QRP; DL1ABC for SP/DL1ABC/P).
std::string BaseCall(std::string_view call);

// Whether such a location is Poland's by its prefix: SN to SR, 3Z, HF
// (but HF0, the Polish station in the South Shetlands, another DXCC
// entity).
bool IsPolishPrefix(std::string_view location);

} // namespace zort::ham
