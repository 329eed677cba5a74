#pragma once

#include "data/LibraryWriter.h"
#include "support/Paths.h"

#include <cstdint>
#include <filesystem>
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

// Builds a library with our writer and writes it to `path`.
void WriteLibrary(const std::filesystem::path& path, const StringTable& strings);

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
