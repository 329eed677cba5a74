/*
 * Decides whether a data library can be used and turns its header string into a version text and a
 * last region ID. CheckDataLibrary tests for the file, opens it, then compares the maker tag, and
 * returns early when either of the first two steps fails. The header is parsed whether or not the
 * tag matches, so a foreign library still yields its version. ParseInteger reads the region ID,
 * and a fallback stands in when it finds no number.
 */
#include "data/StartupCheck.h"

#include "data/DataLibrary.h"
#include "data/DataString.h"
#include "data/Records.h"
#include "support/Ascii.h"

#include <system_error>

#ifndef ZORT_MAKER_TAG
#error "ZORT_MAKER_TAG must be defined by the build"
#endif

namespace zort {
namespace {

std::string_view TrimControlAndBlank(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up, such as Windows-1250 letters,
    // would otherwise be negative and be trimmed as blanks.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// At most eight significant digits; a set top bit gives a negative value.
std::optional<std::int32_t> ParseHex(std::string_view digits) {
    const auto value = ascii::ParseHex(digits, 8);
    if (!value)
        return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The negative range reaches one further, so "-2147483648" is accepted while "2147483648"
    // gives nothing.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : text) {
        if (!ascii::IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit, so the value never exceeds ten times the limit plus nine and 64
        // bits hold it however long the text is.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

std::string_view BuiltInMakerTag() {
    return ZORT_MAKER_TAG;
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    // A sign is read only by the decimal branch: "$2A" gives 42, but "-$2A" fails at the "$".
    // Blanks are not skipped here, so callers trim first.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix))
            return ParseHex(text.substr(prefix.size()));
    }
    return ParseDecimal(text);
}

LibraryHeader ParseLibraryHeader(std::string_view header) {
    const HeaderRecord record(header);
    LibraryHeader result;
    result.versionText = std::string(record.version()) + "  " + std::string(record.versionDetail());
    const auto parsed = ParseInteger(TrimControlAndBlank(record.lastRegionIdText()));
    result.lastRegionId = parsed.value_or(kFallbackLastRegionId);
    // Set only when parsing failed; a header that itself says 10378 leaves it false.
    result.lastRegionIdFallback = !parsed;
    return result;
}

StartupCheckResult CheckDataLibrary(const std::filesystem::path& libraryPath,
                                    std::string_view makerTag) {
    // Any regular file counts as present, whatever its time stamps.
    std::error_code ec;
    // With the error code this overload does not throw: a path that cannot be examined also ends
    // as Missing.
    if (!std::filesystem::is_regular_file(libraryPath, ec))
        return {StartupStatus::Missing, std::nullopt, {}, std::nullopt};
    auto library = DataLibrary::Open(libraryPath);
    if (!library)
        return {StartupStatus::CannotOpen, std::nullopt, library.error().message, std::nullopt};
    const std::string header = LoadDataString(*library, HeaderRecord::kId, kHeaderCapacity);
    const bool ours = HeaderRecord(header).makerTag() == makerTag;
    return {ours ? StartupStatus::Ok : StartupStatus::Foreign,
            ParseLibraryHeader(header),
            {},
            std::move(*library)};
}

} // namespace zort
