#pragma once

#include "data/LibraryWriter.h"
#include "support/Paths.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zort::test {

// A fresh directory under the system's temporary directory, removed with its
// contents when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // `name` is UTF-8, as every text in the tests is.
    std::filesystem::path operator/(std::string_view name) const { return path_ / PathOf(name); }

  private:
    std::filesystem::path path_;
};

// UTF-8 test text as stored UTF-16.
std::u16string U16(std::string_view utf8);

// A string table from (ID, UTF-8 text) pairs.
StringTable Strings(const std::vector<std::pair<std::uint16_t, std::string>>& entries);

// A small library as most tests want it: the header (a version, a maker
// tag, the last region ID), range records from ID 1 and region records
// from ID 10000. The last region ID is the last record's unless given (a
// record past it is one the search never reads).
struct TestLibrary {
    std::vector<std::string> ranges;  // "00001 04999 WA"
    std::vector<std::string> regions; // "WA A mazowieckie;Warszawa;Wola"
    std::optional<std::int32_t> lastRegionId = std::nullopt;
    std::string_view makerTag = "ZORT01";
    std::string_view version = "1.05 2006-01-15";
};
// The header record: "1.05 2006-01-15 ZORT01 *10003".
std::string HeaderText(std::int32_t lastRegionId, std::string_view makerTag = "ZORT01",
                       std::string_view version = "1.05 2006-01-15");
StringTable LibraryStrings(const TestLibrary& library);

// Builds a library with our writer and writes it to `path`.
void WriteLibrary(const std::filesystem::path& path, const StringTable& strings);
// Beside the library at `path`, a gazetteer of its version (as the header's
// version text reads, "1.05  2006-01-15") that names no place: the award
// and find then read the library's own places without a word about it.
void WriteEmptyGazetteer(const std::filesystem::path& library, std::string_view version);

// Named values (a record's fields) as a failing case shows them:
// "NAME=value NAME=value", "(none)" when there are none.
template <class Named> std::string Described(const Named& values) {
    std::string text;
    for (const auto& [name, value] : values)
        text.append(text.empty() ? "" : " ").append(name).append("=").append(value);
    return text.empty() ? "(none)" : text;
}

// Writes `value` little-endian at `at`.
void PutU32(std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint32_t value);
// A copy of `bytes` with `value` written little-endian at `at`.
std::vector<std::uint8_t> WithU32(std::vector<std::uint8_t> bytes, std::uint64_t at,
                                  std::uint32_t value);
// A small library from our writer (its one section's raw data at 0x200)
// with the resource section replaced by `resources`.
std::vector<std::uint8_t> WithResources(const std::vector<std::uint8_t>& resources);

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::string ReadText(const std::filesystem::path& path);

inline std::filesystem::path FixturePath(std::string_view name) {
    return std::filesystem::path(ZORT_FIXTURE_DIR) / name;
}
inline std::filesystem::path SourceFixturePath(std::string_view name) {
    return std::filesystem::path(ZORT_TEST_SOURCE_DIR) / "fixtures" / name;
}

} // namespace zort::test
