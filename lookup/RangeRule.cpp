#include "lookup/RangeRule.h"

#include "support/Ascii.h"

#include <cstdio>
#include <numeric>

namespace zort {
namespace {

// The keys a code field makes are five characters, each a blank or a
// digit: 11^5 keys. In byte order a blank comes before the digits, so a
// key's rank in that order is its value in base 11.
constexpr std::uint32_t kAlphabet = 11;
constexpr std::uint32_t kKeyLength = 5;
constexpr std::uint32_t kKeyCount = 161051; // 11^5

std::optional<std::uint32_t> Letter(unsigned char c) {
    if (c == ' ')
        return 0;
    if (ascii::IsDigit(static_cast<char>(c)))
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

// The rank of the key of five digits that spells `code`.
std::uint32_t RankOfCode(std::uint32_t code) {
    std::uint32_t rank = 0;
    for (std::uint32_t divisor = 10000; divisor > 0; divisor /= 10)
        rank = rank * kAlphabet + 1 + code / divisor % 10;
    return rank;
}

std::optional<std::uint32_t> FiveDigits(std::string_view key) {
    if (key.size() != 5 || !ascii::IsDigits(key))
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : key)
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value;
}

} // namespace

bool RangeEncloses(const RangeRecord& record, std::string_view key) {
    return !(record.lowestKey() > key) && !(record.highestKey() < key);
}

std::string CodeText(std::uint32_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u-%03u", code / 1000 % 100, code % 1000);
    return text;
}

std::optional<CodeSpan> RangeKeysOf(const RangeRecord& record) {
    const auto first = FiveDigits(record.lowestKey());
    const auto last = FiveDigits(record.highestKey());
    if (!first || !last)
        return std::nullopt;
    return CodeSpan{*first, *last};
}

FirstRanges::FirstRanges(const DataLibrary& library) : records_(kLastRangeId) {
    DataLibrary::Cursor cursor(library, kFirstRangeId);
    for (Record& record : records_)
        record.length =
            static_cast<std::uint8_t>(ConvertPrefix(cursor.next(), kRecordCapacity, record.text));
    // Each range encloses a run of key ranks (the rule, as ranks): give
    // every rank the first range by ID that encloses it, painting each
    // rank once.
    byKeyRank_.assign(kKeyCount, 0);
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
        const RangeRecord range = record(static_cast<std::uint16_t>(id));
        const std::string_view high = range.highestKey();
        const std::uint32_t first = KeysBelow(range.lowestKey());
        const std::uint32_t end = KeysBelow(high) + (KeyRank(high) ? 1 : 0);
        for (std::uint32_t rank = find(first); rank < end; rank = find(rank)) {
            byKeyRank_[rank] = static_cast<std::uint16_t>(id);
            nextUnpainted[rank] = rank + 1;
        }
    }
}

RangeRecord FirstRanges::record(std::uint16_t id) const {
    const Record& r = records_[id - kFirstRangeId];
    return RangeRecord({r.text.data(), r.length});
}

std::uint16_t FirstRanges::firstFor(std::string_view key) const {
    if (auto rank = KeyRank(key))
        return byKeyRank_[*rank];
    for (std::uint32_t id = kFirstRangeId; id <= kLastRangeId; ++id) {
        if (RangeEncloses(record(static_cast<std::uint16_t>(id)), key))
            return static_cast<std::uint16_t>(id);
    }
    return 0;
}

std::vector<FirstRanges::Run> FirstRanges::codeRuns() const {
    std::vector<Run> runs;
    for (std::uint32_t code = 0; code <= kLastCode; ++code) {
        const std::uint16_t range = byKeyRank_[RankOfCode(code)];
        if (!runs.empty() && runs.back().range == range)
            runs.back().last = code;
        else
            runs.push_back({code, code, range});
    }
    return runs;
}

} // namespace zort
