#include "RegionFinder.h"

#include "Ascii.h"
#include "Cp1250.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace zort {
namespace {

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
        if (c == ' ' || c == '\t' || c == '-') {
            if (!folded.empty() && folded.back() != ' ')
                folded.push_back(' ');
            continue;
        }
        const char base = BaseLetter(c);
        folded.push_back(base != 0 ? ascii::ToLower(base) : c);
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
        auto& spans = codesOfKey[std::string(ranges.record(run.range).regionKey())];
        if (!spans.empty() && spans.back().second + 1 == run.first)
            spans.back().second = run.last;
        else
            spans.emplace_back(run.first, run.last);
    }

    std::vector<FoundRegion> found;
    ForEachRegion(library, lastRegionId, [&](std::uint16_t id, const RegionRecord& record) {
        std::vector<std::string_view> names = record.localities();
        names.insert(names.begin(), record.county());
        const Region region = RegionOf(record);
        std::set<std::string_view> reported;
        for (const std::string_view name : names) {
            const std::string folded = FoldForMatch(name);
            const int strength = MatchStrength(folded, wanted);
            if (strength == 0 || !reported.insert(name).second)
                continue;
            FoundRegion match;
            match.regionId = id;
            match.region = region;
            match.match = Cp1250ToUtf8(name);
            match.wholeWord = strength == 2;
            match.kind = folded == wanted             ? FoundRegion::Kind::Exact
                         : folded.starts_with(wanted) ? FoundRegion::Kind::Start
                         : strength == 2              ? FoundRegion::Kind::Word
                                                      : FoundRegion::Kind::Part;
            match.codes = codesOfKey[std::string(record.key())];
            found.push_back(std::move(match));
        }
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundRegion& a, const FoundRegion& b) { return a.kind < b.kind; });
    return found;
}

} // namespace zort
