#include "PostalSearch.h"

#include "Cp1250.h"
#include "DataLibrary.h"
#include "DataString.h"

#include <algorithm>
#include <array>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zort {
namespace {

// Compares the record's field at 0-based [first, first + 5) with `key` as
// strings, reading characters through `at` (0 where the record has ended).
template <typename At>
[[gnu::always_inline]] inline int CompareField(At& at, std::uint32_t first, std::string_view key) {
    for (std::uint32_t i = 0; i < 5; ++i) {
        const unsigned char c = at(first + i);
        if (c == 0) // the field ends here
            return i < key.size() ? -1 : 0;
        if (i >= key.size())
            return 1;
        const auto k = static_cast<unsigned char>(key[i]);
        if (c != k)
            return c < k ? -1 : 1;
    }
    return key.size() > 5 ? -1 : 0;
}

// Whether the range record encloses `key`: its lowest key (positions 1 to
// 5) is not above it and its highest key (7 to 11) not below it. Converts
// only the characters that decide it, so most ranges of a scan are passed
// over after a character or two.
#if defined(__SSE2__)
// The usual record: eleven or more units, the first eleven all ASCII and none
// U+0000, so they convert to themselves and the fields are full. The eleven
// units are read as units 0 to 7 and 3 to 10, packed to bytes and compared
// with the key at the same places: the lowest key at bytes 0 to 4, the
// highest (units 6 to 10) at bytes 11 to 15. Returns 1 or 0 for the answer,
// and -1 when the record is not a usual one.
struct PackedKey {
    explicit PackedKey(std::string_view key) {
        if (key.size() != 5)
            return;
        alignas(16) std::array<char, 16> lanes{};
        std::copy(key.begin(), key.end(), lanes.begin());
        std::copy(key.begin(), key.end(), lanes.begin() + 11);
        bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data()));
        usable = true;
    }
    __m128i bytes = _mm_setzero_si128();
    bool usable = false;
};

int UsualRangeEncloses(const DataLibrary::Units& units, const PackedKey& key) {
    constexpr std::uint32_t kRead = 11;
    if (!key.usable || units.count < kRead)
        return -1;
    auto stored = units.bytes.sub(0, 2 * std::uint64_t{kRead});
    if (!stored)
        return -1;
    const std::uint8_t* p = stored->bytes().data();
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 6));
    const __m128i zero = _mm_setzero_si128();
    const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i asciiFirst = _mm_cmpeq_epi16(_mm_and_si128(first, notAscii), zero);
    const __m128i asciiLast = _mm_cmpeq_epi16(_mm_and_si128(last, notAscii), zero);
    const int asciiMask = _mm_movemask_epi8(_mm_and_si128(asciiFirst, asciiLast));
    const int zeroMask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(first, zero), _mm_cmpeq_epi16(last, zero)));
    if (asciiMask != 0xFFFF || zeroMask != 0)
        return -1;
    const __m128i record = _mm_packus_epi16(first, last);
    const unsigned equal =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(record, key.bytes)));
    const unsigned notBelow = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(record, key.bytes), record)));
    const unsigned lowDiffers = ~equal & 0x001Fu;  // lowest key against the key
    const unsigned highDiffers = ~equal & 0xF800u; // highest key against the key
    const bool lowNotAbove = lowDiffers == 0 || (notBelow & lowDiffers & -lowDiffers) == 0;
    const bool highNotBelow = highDiffers == 0 || (notBelow & highDiffers & -highDiffers) != 0;
    return lowNotAbove && highNotBelow ? 1 : 0;
}
#endif

bool RangeEncloses(const DataLibrary::Units& units, std::string_view key,
                   const unsigned char* toAnsi) {
    constexpr std::uint32_t kRead = 11; // the comparison reads positions 1 to 11
    const std::uint32_t length = std::min<std::uint32_t>({units.count, kRecordCapacity - 1, kRead});
    auto stored = units.bytes.sub(0, 2 * std::uint64_t{length});
    if (!stored)
        return false;
    const std::uint8_t* p = stored->bytes().data();
    auto unit = [p](std::uint32_t i) -> std::uint32_t { return p[2 * i] | (p[2 * i + 1] << 8); };
    // A NUL ends the record, and only U+0000 converts to NUL: units are
    // checked for it left to right, so none is read past the record's end.
    std::uint32_t end = length;
    std::uint32_t checked = 0;
    auto at = [&](std::uint32_t i) -> unsigned char {
        for (; checked <= i; ++checked) {
            if (checked >= end)
                return 0;
            if (unit(checked) == 0) {
                end = checked;
                return 0;
            }
        }
        const std::uint32_t u = unit(i);
        return u < 0x80 ? static_cast<unsigned char>(u) : toAnsi[u];
    };
    return CompareField(at, 0, key) <= 0 && CompareField(at, 6, key) >= 0;
}

// Takes the text before the next ';' and drops it with the ';'. Without a
// ';' the name is empty and nothing is dropped.
std::string TakeName(std::string_view& tail) {
    const auto separator = tail.find(';');
    if (separator == std::string_view::npos)
        return {};
    std::string name(tail.substr(0, separator));
    tail.remove_prefix(separator + 1);
    return name;
}

TLookupResult Outcome(TLookupStatus status) {
    TLookupResult result;
    result.status = status;
    return result;
}

} // namespace

TLookupResult SplitRegionRecord(std::string_view record, std::string regionKey) {
    TLookupResult result;
    result.status = lsFound;
    result.zortDesignator = std::move(regionKey);
    result.polskaDesignator = Field(record, 4, 1);
    std::string_view tail = FieldFrom(record, 6);
    result.provinceName = TakeName(tail);
    result.countyName = TakeName(tail);
    for (;;) {
        const auto separator = tail.find(';');
        result.localities.emplace_back(tail.substr(0, separator));
        if (separator == std::string_view::npos)
            break;
        tail.remove_prefix(separator + 1);
    }
    return result;
}

std::string SearchKey(std::string_view fieldText) {
    return std::string(Field(fieldText, 1, 2)) + std::string(Field(fieldText, 4, 3));
}

TLookupResult SearchPostalCode(std::string_view fieldText, std::int32_t lastRegionId,
                               const DataLibrary& library) {
    if (fieldText == kEmptyFieldText)
        return Outcome(lsEmptyCode);
    const std::string key = SearchKey(fieldText);

    std::optional<std::string> regionKey; // of the first enclosing range
    DataLibrary::Cursor ranges(library, kFirstRangeId);
    const unsigned char* toAnsi = Utf16ToCp1250Table();
#if defined(__SSE2__)
    const PackedKey packedKey(key);
#endif
    // An empty record encloses only an empty key, and so an absent block
    // of ranges is passed over whole.
    for (;;) {
        if (!key.empty())
            ranges.skipAbsentBlocks();
        if (ranges.nextId() > kLastRangeId)
            break;
        const DataLibrary::Units units = ranges.next();
#if defined(__SSE2__)
        const int usual = UsualRangeEncloses(units, packedKey);
        const bool encloses = usual >= 0 ? usual == 1 : RangeEncloses(units, key, toAnsi);
#else
        const bool encloses = RangeEncloses(units, key, toAnsi);
#endif
        if (encloses) {
            std::array<char, 14> start; // the region key is at positions 13 to 14
            const std::size_t length = ConvertPrefix(units, kRecordCapacity, start);
            regionKey = Field(std::string_view(start.data(), length), 13, 2);
            break;
        }
    }
    if (!regionKey)
        return Outcome(lsNotFound);

    const std::int32_t lastId = std::min<std::int32_t>(lastRegionId, kLastStringId);
    DataLibrary::Cursor regions(library, kFirstRegionId);
    for (;;) {
        if (!regionKey->empty()) // nor does an absent region record match a key
            regions.skipAbsentBlocks();
        const std::uint32_t id = regions.nextId();
        if (lastId < kFirstRegionId || id > static_cast<std::uint32_t>(lastId))
            break;
        std::array<char, 2> start;
        const std::size_t length = ConvertPrefix(regions.next(), kRecordCapacity, start);
        if (std::string_view(start.data(), length) == *regionKey)
            return SplitRegionRecord(
                LoadDataString(library, static_cast<std::uint16_t>(id), kRecordCapacity),
                *regionKey);
    }
    return Outcome(lsNoRegion);
}

TLookupResult SearchPostalCode(std::string_view fieldText, std::int32_t lastRegionId,
                               const std::filesystem::path& libraryPath) {
    if (fieldText == kEmptyFieldText)
        return Outcome(lsEmptyCode);
    auto library = DataLibrary::Open(libraryPath);
    if (!library)
        return Outcome(lsLibraryError);
    return SearchPostalCode(fieldText, lastRegionId, *library);
}

} // namespace zort
