/*
 * Finds regions by the name of a county or a place. The searched text and the record's names are
 * folded to one form, then compared and graded. FindRegions first gathers the codes that lead to
 * each region key, then walks the regions collecting matches, and last sorts these and builds full
 * results for the best. Until then the matches point into the code map and the gazetteer, so
 * neither may lose entries.
 */
#include "lookup/RegionFinder.h"

#include "support/Ascii.h"
#include "text/Cp1250.h"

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
    // Stepping by one character tries every occurrence, since a later one may be better: "lodz" in
    // "lodzka lodz" gives 1 at position 0, where "k" follows, and 2 at position 7.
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
            // A blank is added only after a character that is not one, which drops leading blanks
            // and leaves at most one at the end for the final check to remove.
            if (!folded.empty() && folded.back() != ' ')
                folded.push_back(' ');
            continue;
        }
        const char base = BaseLetter(c);
        // A byte for which BaseLetter gives 0 is kept unchanged.
        folded.push_back(base != 0 ? ascii::ToLower(base) : c);
    }
    if (!folded.empty() && folded.back() == ' ')
        folded.pop_back();
    return folded;
}

FoundRegions FindRegions(const DataLibrary& library, std::int32_t lastRegionId,
                         std::string_view text, const Gazetteer* gazetteer, std::size_t most) {
    FoundRegions result;
    const std::string wanted = FoldForMatch(text);
    // Text of nothing but blanks and hyphens folds to an empty string, which would be found in
    // every name.
    if (wanted.empty())
        return result;

    // Which codes reach which region key: each code goes to its first range.
    const FirstRanges ranges(library);
    std::map<std::string, std::vector<CodeSpan>> codesOfKey;
    for (const FirstRanges::Run& run : ranges.codeRuns()) {
        if (run.range == 0)
            continue;
        auto& spans = codesOfKey[std::string(ranges.record(run.range).regionKey())];
        // Neighbouring ranges can share a region key: runs 100 to 199 and 200 to 299 with the same
        // key become the one span 100 to 299.
        if (!spans.empty() && spans.back().second + 1 == run.first)
            spans.back().second = run.last;
        else
            spans.emplace_back(run.first, run.last);
    }

    // Every match, light, in region order; only the best `most` are made
    // whole (a letter typed in the find dialog matches ten thousand places).
    struct Match {
        FoundRegion::Kind kind;
        bool wholeWord;
        // An index, because `regions` still grows while matches are collected and may move its
        // elements.
        std::size_t region;            // in `regions`
        std::string name;              // a library's name, UTF-8
        const Gazetteer::Place* place; // or the gazetteer's place
        const std::vector<CodeSpan>* codes;
    };
    std::vector<std::pair<std::uint16_t, Region>> regions;
    std::vector<Match> matches;
    ForEachRegion(library, lastRegionId, [&](std::uint16_t id, const RegionRecord& record) {
        regions.emplace_back(id, RegionOf(record));
        const std::size_t regionAt = regions.size() - 1;
        const std::span<const Gazetteer::Place> places =
            gazetteer ? gazetteer->placesOf(regions.back().second.zortDesignator)
                      : std::span<const Gazetteer::Place>();
        auto add = [&](std::string_view folded, std::string name, const Gazetteer::Place* place,
                       const std::vector<CodeSpan>& codes) {
            const int strength = MatchStrength(folded, wanted);
            if (strength == 0)
                return;
            // The order of the tests decides the kind. For "biala", the name "biala podlaska" is
            // Start although it also matches a whole word, and "bielsko biala" is Word.
            matches.push_back({folded == wanted             ? FoundRegion::Kind::Exact
                               : folded.starts_with(wanted) ? FoundRegion::Kind::Start
                               : strength == 2              ? FoundRegion::Kind::Word
                                                            : FoundRegion::Kind::Part,
                               strength == 2, regionAt, std::move(name), place, &codes});
        };
        std::vector<std::string_view> names = record.localities();
        names.insert(names.begin(), record.county());
        // A key that no range leads to gets an empty list here. Adding to a std::map moves no
        // existing value, so the addresses kept in the matches hold.
        const std::vector<CodeSpan>& regionCodes = codesOfKey[std::string(record.key())];
        std::set<std::string> reported; // folded, so that none is found twice
        for (const std::string_view name : names) {
            std::string folded = FoldForMatch(name);
            if (MatchStrength(folded, wanted) == 0 || !reported.insert(folded).second)
                continue;
            // The gazetteer's entry says more: its gmina and own codes.
            if (name != record.county() &&
                std::any_of(places.begin(), places.end(),
                            [&](const Gazetteer::Place& p) { return p.folded == folded; }))
                continue;
            add(folded, Cp1250ToUtf8(name), nullptr, regionCodes);
        }
        for (const Gazetteer::Place& place : places)
            add(place.folded, {}, &place, place.codes);
    });
    // Kinds compare in their declared order, best first, and the stable sort keeps region order
    // within each kind.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& a, const Match& b) { return a.kind < b.kind; });
    result.total = matches.size();
    for (std::size_t i = 0; i < matches.size() && i < most; ++i) {
        const Match& m = matches[i];
        const auto& [id, region] = regions[m.region];
        // A match with a place was added with an empty name, so its name comes from the gazetteer,
        // which is not null in that case.
        result.best.push_back({id, region, m.place ? m.place->name : m.name,
                               m.place ? gazetteer->gminaOf(*m.place) : std::string(), m.kind,
                               m.wholeWord, *m.codes});
    }
    return result;
}

} // namespace zort
