#include "RegionFinder.h"

#include "Ascii.h"
#include "DataString.h"
#include "PostalSearch.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace zort {
namespace {

// Windows-1250 letters with diacritics, as the ASCII letter they carry.
constexpr std::array<std::pair<unsigned char, char>, 50> kBaseLetters = {{
    {0x8A, 's'}, {0x8C, 's'}, {0x8D, 't'}, {0x8E, 'z'}, {0x8F, 'z'}, {0x9A, 's'}, {0x9C, 's'},
    {0x9D, 't'}, {0x9E, 'z'}, {0x9F, 'z'}, {0xA3, 'l'}, {0xA5, 'a'}, {0xAA, 's'}, {0xAF, 'z'},
    {0xB3, 'l'}, {0xB9, 'a'}, {0xBA, 's'}, {0xBF, 'z'}, {0xC0, 'r'}, {0xC1, 'a'}, {0xC4, 'a'},
    {0xC6, 'c'}, {0xC8, 'c'}, {0xC9, 'e'}, {0xCA, 'e'}, {0xCB, 'e'}, {0xCC, 'e'}, {0xCD, 'i'},
    {0xD1, 'n'}, {0xD2, 'n'}, {0xD3, 'o'}, {0xD4, 'o'}, {0xD6, 'o'}, {0xD9, 'u'}, {0xDA, 'u'},
    {0xDC, 'u'}, {0xDD, 'y'}, {0xE1, 'a'}, {0xE4, 'a'}, {0xE6, 'c'}, {0xE8, 'c'}, {0xE9, 'e'},
    {0xEA, 'e'}, {0xEB, 'e'}, {0xEC, 'e'}, {0xF1, 'n'}, {0xF3, 'o'}, {0xF6, 'o'}, {0xFC, 'u'},
    {0xFD, 'y'},
}};

bool IsWordCharacter(char c) {
    return ascii::IsLower(c) || ascii::IsDigit(c);
}

// Where `text` occurs in `name` (both folded): 0 nowhere, 1 inside a word,
// 2 as whole words.
int MatchStrength(std::string_view name, std::string_view text) {
    int best = 0;
    for (auto at = name.find(text); at != std::string_view::npos; at = name.find(text, at + 1)) {
        const bool startsWord = at == 0 || !IsWordCharacter(name[at - 1]);
        const std::size_t end = at + text.size();
        const bool endsWord = end == name.size() || !IsWordCharacter(name[end]);
        best = std::max(best, startsWord && endsWord ? 2 : 1);
    }
    return best;
}

} // namespace

std::string FoldForMatch(std::string_view cp1250) {
    std::string folded;
    folded.reserve(cp1250.size());
    for (char c : cp1250) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ' || c == '\t' || c == '-') {
            if (!folded.empty() && folded.back() != ' ')
                folded.push_back(' ');
            continue;
        }
        if (ascii::IsUpper(c)) {
            folded.push_back(ascii::ToLower(c));
            continue;
        }
        const auto base = std::find_if(kBaseLetters.begin(), kBaseLetters.end(),
                                       [byte](const auto& pair) { return pair.first == byte; });
        folded.push_back(base != kBaseLetters.end() ? base->second : c);
    }
    if (!folded.empty() && folded.back() == ' ')
        folded.pop_back();
    return folded;
}

std::vector<FoundRegion> FindRegions(const DataLibrary& library, std::int32_t lastRegionId,
                                     std::string_view text) {
    const std::string wanted = FoldForMatch(text);
    if (wanted.empty())
        return {};

    // Which codes reach which region key: each code goes to its first range.
    const FirstRanges ranges(library);
    std::map<std::string, std::vector<CodeSpan>> codesOfKey;
    for (const FirstRanges::Run& run : ranges.codeRuns()) {
        if (run.range == 0)
            continue;
        auto& spans = codesOfKey[std::string(Field(ranges.record(run.range), 13, 2))];
        if (!spans.empty() && spans.back().second + 1 == run.first)
            spans.back().second = run.last;
        else
            spans.emplace_back(run.first, run.last);
    }

    std::vector<FoundRegion> found;
    std::set<std::string> keysSeen;
    const std::int32_t lastId = std::min<std::int32_t>(lastRegionId, kLastStringId);
    DataLibrary::Cursor cursor(library, kFirstRegionId);
    for (std::int32_t id = kFirstRegionId; id <= lastId; ++id) {
        const auto regionId = static_cast<std::uint16_t>(id);
        const auto units = cursor.next();
        if (units.count == 0)
            continue;
        const std::string record = ConvertString(units, kRecordCapacity);
        std::string key(Field(record, 1, 2));
        if (!keysSeen.insert(key).second)
            continue; // the search never reads past the first record of a key
        const TLookupResult region = SplitRegionRecord(record, key);
        std::vector<std::string> names = {region.countyName};
        names.insert(names.end(), region.localities.begin(), region.localities.end());
        std::set<std::string> reported;
        for (const std::string& name : names) {
            const std::string folded = FoldForMatch(name);
            const int strength = MatchStrength(folded, wanted);
            if (strength == 0 || !reported.insert(name).second)
                continue;
            FoundRegion match;
            match.regionId = regionId;
            match.zortDesignator = region.zortDesignator;
            match.polskaDesignator = region.polskaDesignator;
            match.provinceName = region.provinceName;
            match.countyName = region.countyName;
            match.match = name;
            match.wholeWord = strength == 2;
            match.kind = folded == wanted           ? FoundRegion::Kind::Exact
                         : folded.starts_with(wanted) ? FoundRegion::Kind::Start
                         : strength == 2              ? FoundRegion::Kind::Word
                                                      : FoundRegion::Kind::Part;
            match.codes = codesOfKey[key];
            found.push_back(std::move(match));
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const FoundRegion& a, const FoundRegion& b) {
        return a.kind < b.kind;
    });
    return found;
}

} // namespace zort
