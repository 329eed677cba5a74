#pragma once

#include <optional>
#include <string>
#include <string_view>

// The entries of a PATH value (folders separated by ';'), edited as text of
// any length: one entry added or taken away, every other character of the
// value kept as it was, %variables% never expanded.
namespace zort::path_entries {

// Whether two entries name the same folder as Windows compares them: case
// folded (ASCII and the Latin letters, Polish ones among them), surrounding
// quotes and one trailing backslash or slash left out.
bool SameFolder(std::u16string_view a, std::u16string_view b);

// Whether one of the value's entries is the folder.
bool Contains(std::u16string_view value, std::u16string_view folder);

// The value with the folder added as its last entry.
std::u16string WithAdded(std::u16string_view value, std::u16string_view folder);

// The value without the last of its entries that is the folder, and without
// the one separator that stood beside it; nothing when no entry is.
std::optional<std::u16string> WithRemoved(std::u16string_view value, std::u16string_view folder);

} // namespace zort::path_entries
