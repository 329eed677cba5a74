#include "ham/Calls.h"

#include "support/Ascii.h"

#include <algorithm>
#include <vector>

namespace zort::ham {
namespace {

using ascii::IsDigit;
using ascii::Trimmed;
using ascii::Upper;

// A suffix without the digit written after or before it (/P2, /2P).
std::string_view WithoutDigit(std::string_view part) {
    if (!part.empty() && IsDigit(part.back()))
        part.remove_suffix(1);
    if (!part.empty() && IsDigit(part.front()))
        part.remove_prefix(1);
    return part;
}

// Suffixes of a station away from home: /P, /M, /MM, /AM, each perhaps
// with a digit after it or before it, and a call area's digit alone (/2:
// working from another call area).
bool IsPortableSuffix(std::string_view part) {
    if (part.size() == 1 && IsDigit(part[0]))
        return true;
    part = WithoutDigit(part);
    return part == "P" || part == "M" || part == "MM" || part == "AM";
}

// Maritime and aeronautical mobile stations, which are in no country.
bool IsAtSeaOrInTheAir(std::string_view part) {
    part = WithoutDigit(part);
    return part == "MM" || part == "AM";
}

// Suffixes that say how a station works, not where: portable, mobile,
// maritime, aeronautical (each perhaps with a digit), low power, a call
// area digit.
bool IsOperatingSuffix(std::string_view part) {
    for (std::string_view suffix : {"A", "QRP", "QRPP", "LH", "R", "B", "J"}) {
        if (part == suffix)
            return true;
    }
    return IsPortableSuffix(part) || (part.size() == 1 && IsDigit(part[0]));
}

} // namespace

std::string LocationOfCall(std::string_view call) {
    std::vector<std::string> parts;
    std::string upper = Upper(Trimmed(call));
    std::size_t start = 0;
    for (std::size_t slash; (slash = upper.find('/', start)) != std::string::npos;
         start = slash + 1)
        parts.push_back(upper.substr(start, slash - start));
    parts.push_back(upper.substr(start));
    // Maritime and aeronautical mobile stations are in no country.
    if (parts.size() > 1 && IsAtSeaOrInTheAir(parts.back()))
        return {};
    std::erase_if(parts,
                  [](const std::string& part) { return part.empty() || IsOperatingSuffix(part); });
    if (parts.empty())
        return {};
    // A prefix written with the call (DL/SP1ABC, SP1ABC/DL) is the shorter part.
    const auto shortest = std::min_element(
        parts.begin(), parts.end(),
        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    return parts.size() > 1 ? *shortest : parts.front();
}

std::string BaseCall(std::string_view call) {
    const std::string upper = Upper(Trimmed(call));
    std::string_view base;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = upper.find('/', start);
        const std::string_view part = std::string_view(upper).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        // The longest part that says no way of working: the prefix of
        // another country is the shorter one.
        if (!IsOperatingSuffix(part) && part.size() > base.size())
            base = part;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return std::string(base.empty() ? std::string_view(upper) : base);
}

bool IsPortableCall(std::string_view call) {
    const std::string upper = Upper(Trimmed(call));
    std::size_t start = upper.find('/');
    while (start != std::string::npos) {
        const std::size_t end = upper.find('/', start + 1);
        if (IsPortableSuffix(std::string_view(upper).substr(
                start + 1, end == std::string::npos ? std::string::npos : end - start - 1)))
            return true;
        start = end;
    }
    return false;
}

bool IsPolishPrefix(std::string_view location) {
    if (location.size() < 2)
        return false;
    const char first = location[0], second = location[1];
    return (first == 'S' && second >= 'N' && second <= 'R') || (first == '3' && second == 'Z') ||
           (first == 'H' && second == 'F' && !location.starts_with("HF0"));
}

} // namespace zort::ham
