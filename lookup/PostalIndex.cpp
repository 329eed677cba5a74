#include "PostalIndex.h"

#include "DataString.h"

#include <algorithm>
#include <numeric>

namespace zort {
namespace {

// The codes a batch can ask for are five characters, each a blank or a
// digit: 11^5 keys. In byte order a blank comes before the digits, so a
// key's rank in that order is its value in base 11.
constexpr std::uint32_t kAlphabet = 11;
constexpr std::uint32_t kKeyLength = 5;
constexpr std::uint32_t kKeyCount = 161051; // 11^5

std::optional<std::uint32_t> Letter(unsigned char c) {
    if (c == ' ')
        return 0;
    if (c >= '0' && c <= '9')
        return 1 + (c - '0');
    return std::nullopt;
}

// How many letters sort below c.
std::uint32_t LettersBelow(unsigned char c) {
    if (c <= ' ')
        return 0;
    if (c < '0')
        return 1;
    if (c <= '9')
        return 1 + (c - '0');
    return kAlphabet;
}

// The number of keys that sort below `text` (any bytes, any length).
std::uint32_t KeysBelow(std::string_view text) {
    std::uint32_t count = 0;
    std::uint32_t weight = kKeyCount;
    for (std::uint32_t i = 0; i < kKeyLength; ++i) {
        weight /= kAlphabet;
        // Keys that run on where `text` ends are longer, so above it.
        if (i == text.size())
            return count;
        const auto c = static_cast<unsigned char>(text[i]);
        count += LettersBelow(c) * weight;
        if (!Letter(c))
            return count;
    }
    return count; // the key equal to text[0..5) is not below it
}

std::optional<std::uint32_t> KeyRank(std::string_view key) {
    if (key.size() != kKeyLength)
        return std::nullopt;
    std::uint32_t rank = 0;
    for (char c : key) {
        auto letter = Letter(static_cast<unsigned char>(c));
        if (!letter)
            return std::nullopt;
        rank = rank * kAlphabet + *letter;
    }
    return rank;
}

std::uint32_t RegionKeyCode(std::string_view key) {
    std::uint32_t code = static_cast<std::uint32_t>(key.size()) << 16;
    for (std::size_t i = 0; i < key.size(); ++i)
        code |= std::uint32_t{static_cast<unsigned char>(key[i])} << (8 * (1 - i));
    return code;
}

const TLookupResult& Fixed(TLookupStatus status) {
    static const TLookupResult results[] = {
        {lsEmptyCode, {}, {}, {}, {}, {}},
        {lsLibraryError, {}, {}, {}, {}, {}},
        {lsNotFound, {}, {}, {}, {}, {}},
        {lsNoRegion, {}, {}, {}, {}, {}},
    };
    return results[status];
}

} // namespace

std::string_view PostalIndex::Range::field(long position, long count) const {
    return Field(std::string_view(text.data(), length), position, count);
}

PostalIndex::PostalIndex(const DataLibrary& library, std::int32_t lastRegionId)
    : library_(library) {
    IndexRanges();
    IndexRegions(lastRegionId);
}

void PostalIndex::IndexRanges() {
    ranges_.resize(kLastRangeId);
    for (std::uint32_t id = kFirstRangeId; id <= kLastRangeId; ++id) {
        Range& range = ranges_[id - 1];
        range.length = static_cast<std::uint8_t>(
            LoadDataPrefix(library_, static_cast<std::uint16_t>(id), kRecordCapacity, range.text));
    }
    // Each range covers a run of key ranks; give every rank the first range
    // by ID that covers it, painting each rank once.
    rangeByKey_.assign(kKeyCount, 0);
    std::vector<std::uint32_t> nextUnpainted(kKeyCount + 1);
    std::iota(nextUnpainted.begin(), nextUnpainted.end(), 0u);
    auto find = [&](std::uint32_t rank) {
        while (nextUnpainted[rank] != rank) {
            nextUnpainted[rank] = nextUnpainted[nextUnpainted[rank]];
            rank = nextUnpainted[rank];
        }
        return rank;
    };
    for (std::uint32_t id = kFirstRangeId; id <= kLastRangeId; ++id) {
        const Range& range = ranges_[id - 1];
        const std::string_view high = range.field(7, 5);
        const std::uint32_t first = KeysBelow(range.field(1, 5));
        const std::uint32_t end = KeysBelow(high) + (KeyRank(high) ? 1 : 0);
        for (std::uint32_t rank = find(first); rank < end; rank = find(rank)) {
            rangeByKey_[rank] = static_cast<std::uint16_t>(id);
            nextUnpainted[rank] = rank + 1;
        }
    }
}

void PostalIndex::IndexRegions(std::int32_t lastRegionId) {
    if (lastRegionId < kFirstRegionId)
        return;
    const std::int32_t lastId = std::min(lastRegionId, kLastStringId);
    for (std::int32_t id = kFirstRegionId; id <= lastId; ++id) {
        std::array<char, 2> start;
        const std::size_t length =
            LoadDataPrefix(library_, static_cast<std::uint16_t>(id), kRecordCapacity, start);
        regionByKey_.try_emplace(RegionKeyCode({start.data(), length}),
                                 static_cast<std::uint16_t>(id));
    }
}

std::uint16_t PostalIndex::FirstRangeFor(std::string_view key) const {
    if (auto rank = KeyRank(key))
        return rangeByKey_[*rank];
    // Keys a batch does not make: the search's own linear scan.
    for (std::uint32_t id = kFirstRangeId; id <= kLastRangeId; ++id) {
        const Range& range = ranges_[id - 1];
        if (!(range.field(1, 5) > key) && !(range.field(7, 5) < key))
            return static_cast<std::uint16_t>(id);
    }
    return 0;
}

const TLookupResult& PostalIndex::RegionResult(const Range& range) {
    const std::string_view regionKey = range.field(13, 2);
    auto region = regionByKey_.find(RegionKeyCode(regionKey));
    if (region == regionByKey_.end()) // also when no region ID is searched at all
        return Fixed(lsNoRegion);
    auto [result, isNew] = results_.try_emplace(region->second);
    if (isNew) {
        result->second = SplitRegionRecord(
            LoadDataString(library_, region->second, kRecordCapacity), std::string(regionKey));
    }
    return result->second;
}

const TLookupResult& PostalIndex::Search(std::string_view fieldText) {
    if (fieldText == kEmptyFieldText)
        return Fixed(lsEmptyCode);
    const std::uint16_t id = FirstRangeFor(SearchKey(fieldText));
    if (id == 0)
        return Fixed(lsNotFound);
    return RegionResult(ranges_[id - 1]);
}

} // namespace zort
