#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zort {

// String ID -> stored text (UTF-16, at most 65535 units each).
using StringTable = std::map<std::uint16_t, std::u16string>;

// A resource-only PE32 library (i386 DLL, one .rsrc section, no code, entry
// point 0) whose string table holds `strings` in Polish (0x0415). Empty
// strings are stored as absent. A library with a header (string 0) also
// carries a version record with the header's version text, as Windows
// shows a file's properties. The output depends on the strings only.
std::vector<std::uint8_t> BuildStringLibrary(const StringTable& strings);

} // namespace zort
