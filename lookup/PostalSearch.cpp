#include "lookup/PostalSearch.h"

#include "data/DataLibrary.h"
#include "data/DataString.h"
#include "lookup/RangeRule.h"
#include "text/Cp1250.h"

#include <algorithm>
#include <array>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zort {
namespace {

// The range rule (RangeRule.h) as a scan applies it to each record.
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
    constexpr std::uint32_t kRead = RangeRecord::kKeysLength;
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

// The start of a range record as read: all the rule looks at.
bool UnitsEnclose(const DataLibrary::Units& units, std::string_view key) {
    std::array<char, RangeRecord::kKeysLength> start;
    const std::size_t length = ConvertPrefix(units, kRecordCapacity, start);
    return RangeEncloses(RangeRecord({start.data(), length}), key);
}

TLookupResult Outcome(TLookupStatus status) {
    TLookupResult result;
    result.status = status;
    return result;
}

} // namespace

std::string SearchKey(std::string_view fieldText) {
    return std::string(Field(fieldText, 1, 2)) + std::string(Field(fieldText, 4, 3));
}

TLookupResult SearchPostalCode(std::string_view fieldText, std::int32_t lastRegionId,
                               const DataLibrary& library) {
    if (fieldText == kEmptyFieldText)
        return Outcome(TLookupStatus::lsEmptyCode);
    const std::string key = SearchKey(fieldText);

    std::optional<std::string> regionKey; // of the first enclosing range
    DataLibrary::Cursor ranges(library, kFirstRangeId);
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
        const bool encloses = usual >= 0 ? usual == 1 : UnitsEnclose(units, key);
#else
        const bool encloses = UnitsEnclose(units, key);
#endif
        if (encloses) {
            std::array<char, RangeRecord::kReadLength> start;
            const std::size_t length = ConvertPrefix(units, kRecordCapacity, start);
            regionKey = RangeRecord({start.data(), length}).regionKey();
            break;
        }
    }
    if (!regionKey)
        return Outcome(TLookupStatus::lsNotFound);
    const auto regionId = FirstRegionWithKey(library, lastRegionId, *regionKey);
    if (!regionId)
        return Outcome(TLookupStatus::lsNoRegion);
    const std::string record = LoadDataString(library, *regionId, kRecordCapacity);
    TLookupResult result;
    static_cast<Region&>(result) = RegionOf(RegionRecord(record));
    result.status = TLookupStatus::lsFound;
    return result;
}

TLookupResult SearchPostalCode(std::string_view fieldText, std::int32_t lastRegionId,
                               const std::filesystem::path& libraryPath) {
    if (fieldText == kEmptyFieldText)
        return Outcome(TLookupStatus::lsEmptyCode);
    auto library = DataLibrary::Open(libraryPath);
    if (!library)
        return Outcome(TLookupStatus::lsLibraryError);
    return SearchPostalCode(fieldText, lastRegionId, *library);
}

} // namespace zort
