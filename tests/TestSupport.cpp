/*
 * Builds the files that tests run on: temporary directories, string tables from UTF-8 text, whole
 * libraries and altered ones. Tables from Strings or LibraryStrings pass through
 * BuildStringLibrary to become bytes, which WriteBytes stores and WithU32 or WithResources can
 * change first. Bad test text and a failed WriteBytes throw, so a test stops there instead of
 * judging a wrong file.
 */
#include "tests/TestSupport.h"

#include "data/PeFormat.h"
#include "data/Records.h"
#include "text/TextCodec.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

namespace zort::test {

// The clock is mixed in because random_device may be deterministic on some platforms, and two runs
// would then try the same names.
TempDir::TempDir() {
    // A new name each time: creating the directory is what claims it.
    std::mt19937_64 names(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("zort-test-" + std::to_string(names() % 1000000000));
        // False means the name is taken, so path_ is only ever a directory made here, and the
        // destructor removes nobody else's.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no new temporary directory");
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::u16string U16(std::string_view utf8) {
    // The dump decoder reads the text, so a backslash starts an escape and a literal one must be
    // doubled.
    auto text = UnescapeDumpText(utf8);
    if (!text)
        throw std::invalid_argument("bad test text: " + text.error().message);
    return *text;
}

StringTable Strings(const std::vector<std::pair<std::uint16_t, std::string>>& entries) {
    StringTable table;
    for (const auto& [id, text] : entries)
        table[id] = U16(text);
    return table;
}

std::string HeaderText(std::int32_t lastRegionId, std::string_view makerTag,
                       std::string_view version) {
    return std::string(version) + " " + std::string(makerTag) + " *" + std::to_string(lastRegionId);
}

StringTable LibraryStrings(const TestLibrary& library) {
    StringTable table;
    std::uint16_t id = kFirstRangeId;
    for (const std::string& range : library.ranges)
        table[id++] = U16(range);
    id = kFirstRegionId;
    for (const std::string& region : library.regions)
        table[id++] = U16(region);
    // One region record gives 10000, its own ID; none gives 9999, just before the first.
    const std::int32_t last = library.lastRegionId.value_or(
        static_cast<std::int32_t>(kFirstRegionId + library.regions.size()) - 1);
    table[HeaderRecord::kId] = U16(HeaderText(last, library.makerTag, library.version));
    return table;
}

void WriteLibrary(const std::filesystem::path& path, const StringTable& strings) {
    WriteBytes(path, BuildStringLibrary(strings));
}

void WriteEmptyGazetteer(const std::filesystem::path& library, std::string_view version) {
    std::ofstream(library.parent_path() / "zort-miejscowosci.txt")
        << "wersja\t" << version << "\nwspólne\t0\nmiejscowości\t0\n";
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A stream that never opened is false here too, so one check covers both failures.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void PutU32(std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint32_t value) {
    // Low byte first: 0x01020304 is stored as 04 03 02 01. at() throws when the value would run
    // past the end.
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> WithU32(std::vector<std::uint8_t> bytes, std::uint64_t at,
                                  std::uint32_t value) {
    PutU32(bytes, at, value);
    return bytes;
}

std::vector<std::uint8_t> WithResources(const std::vector<std::uint8_t>& resources) {
    std::vector<std::uint8_t> bytes = BuildStringLibrary(Strings({{1, "x"}}));
    // The section table follows these headers directly, so this is where the first section header
    // starts.
    const std::uint64_t section =
        pe::dos::kHeaderSize + pe::kPeSignatureSize + pe::coff::kSize + pe::optional::kSizePe32;
    const std::uint64_t rawOffset = 0x200;
    bytes.resize(rawOffset);
    bytes.insert(bytes.end(), resources.begin(), resources.end());
    // Both sizes must match the new bytes, or the header would still describe the section that was
    // cut off.
    PutU32(bytes, section + pe::section::kVirtualSize,
           static_cast<std::uint32_t>(resources.size()));
    PutU32(bytes, section + pe::section::kRawSize, static_cast<std::uint32_t>(resources.size()));
    return bytes;
}

} // namespace zort::test
