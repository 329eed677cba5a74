/*
 * Examines a data library in five passes and gathers what they say as lines sorted by string ID.
 * The passes share state, so their order matters: the header pass supplies the last region ID, and
 * the range pass supplies the code runs and the region keys that codes lead to. The region pass
 * then matches those keys against the region records in both directions. The cut pass compares
 * stored strings with what loading keeps of them, and the gap pass reports the runs that belong to
 * no range.
 */
#include "lookup/LibraryCheck.h"

#include "data/DataString.h"
#include "data/StartupCheck.h"
#include "lookup/PostalSearch.h"
#include "lookup/RangeRule.h"
#include "text/Cp1250.h"
#include "text/TextCodec.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace zort {
namespace {

// Library text as a line can show it: UTF-8, control characters escaped.
std::string Shown(std::string_view cp1250) {
    return EscapeDumpText(Cp1250ToUtf16(cp1250));
}

std::string Quoted(std::string_view cp1250) {
    return "„" + Shown(cp1250) + "”";
}

// Both ends are included; a single code is shown alone, not as a run from itself to itself.
std::string Span(std::uint32_t first, std::uint32_t last) {
    return first == last ? CodeText(first) : CodeText(first) + "–" + CodeText(last);
}

class Checker {
  public:
    Checker(const DataLibrary& library, std::string_view makerTag, GapsShown gaps)
        : library_(library), makerTag_(makerTag), gaps_(gaps) {}

    std::vector<CheckLine> run() {
        // checkRegions needs header_ and regionKeys_, and checkGaps needs runs_, so the header and
        // range checks must come before them.
        checkHeader();
        checkRanges();
        checkRegions();
        checkCuts();
        checkGaps();
        // As unsigned, the ID -1 becomes 4294967295, so lines about the whole table come last. The
        // stable sort keeps lines with the same ID in the order the checks added them.
        std::stable_sort(lines_.begin(), lines_.end(), [](const CheckLine& a, const CheckLine& b) {
            return static_cast<std::uint32_t>(a.id) < static_cast<std::uint32_t>(b.id);
        });
        return std::move(lines_);
    }

  private:
    // The codes no range covers: every run when they are few or all are
    // asked for; else how many, and the largest runs.
    void checkGaps() {
        // The pointers lead into runs_, which must not change while they are in use.
        std::vector<const FirstRanges::Run*> gaps;
        std::uint64_t codes = 0;
        for (const FirstRanges::Run& run : runs_) {
            // Range 0 marks a run that no range covers.
            if (run.range == 0) {
                gaps.push_back(&run);
                codes += run.last - run.first + 1;
            }
        }
        if (gaps.size() <= kListedGaps || gaps_ == GapsShown::Every) {
            for (const FirstRanges::Run* run : gaps)
                fact(-1, "kody bez zakresu: " + Span(run->first, run->last));
            return;
        }
        // More than kListedGaps (5) gaps are certain from here on, so the first three can be
        // indexed without a check. Raising kLargest above 6 would break that.
        constexpr std::size_t kLargest = 3;
        // Largest first; the stable sort leaves gaps of equal size in the order of the runs.
        std::stable_sort(gaps.begin(), gaps.end(), [](const auto* a, const auto* b) {
            return a->last - a->first > b->last - b->first;
        });
        std::string largest;
        for (std::size_t i = 0; i < kLargest; ++i)
            largest += (i ? ", " : "") + Span(gaps[i]->first, gaps[i]->last) + " (" +
                       std::to_string(gaps[i]->last - gaps[i]->first + 1) + ")";
        lines_.push_back({CheckLine::Kind::Gaps, -1,
                          "kody bez zakresu: " + std::to_string(codes) + " w " +
                              std::to_string(gaps.size()) +
                              " przedziałach (w prawdziwej bibliotece nieużywane numery); "
                              "największe: " +
                              largest});
    }

    void fact(std::int32_t id, std::string text) {
        lines_.push_back({CheckLine::Kind::Fact, id, std::move(text)});
    }
    void finding(std::int32_t id, std::string text) {
        lines_.push_back({CheckLine::Kind::Finding, id, std::move(text)});
    }
    // The next record of the cursor as the program reads it, when one is
    // stored.
    static std::optional<std::string> Next(DataLibrary::Cursor& cursor) {
        const auto units = cursor.next();
        // A count of 0 means nothing is stored under this ID. The caller skips it, but the cursor
        // has still been asked for it.
        if (units.count == 0)
            return std::nullopt;
        return ConvertString(units, kRecordCapacity);
    }

    // The parts of [first, last] whose codes an earlier range finds, with
    // the range that finds each.
    std::vector<std::pair<CodeSpan, std::uint16_t>>
    takenFrom(std::uint32_t first, std::uint32_t last, std::uint16_t id) const {
        std::vector<std::pair<CodeSpan, std::uint16_t>> taken;
        // Finds the first run that starts after `first` and steps back to the one holding it. This
        // needs runs_ to be ascending and to begin at or below `first`, or the step back would
        // leave the vector.
        auto run = std::upper_bound(
            runs_.begin(), runs_.end(), first,
            [](std::uint32_t code, const FirstRanges::Run& r) { return code < r.first; });
        for (--run; run != runs_.end() && run->first <= last; ++run) {
            // Clips each foreign run to the range asked about. For range 7 over 10-000 to 10-099,
            // where range 3 wins 10-050 to 10-069, the result is 10-050 to 10-069 with 3.
            if (run->range != id)
                taken.push_back(
                    {{std::max(run->first, first), std::min(run->last, last)}, run->range});
        }
        return taken;
    }

    void checkHeader() {
        const std::string text = LoadDataString(library_, HeaderRecord::kId, kHeaderCapacity);
        // Kept as a member because checkRegions needs the last region ID later.
        header_ = ParseLibraryHeader(text);
        fact(0, "wersja biblioteki " + Quoted(header_.versionText));
        const std::string_view tag = HeaderRecord(text).makerTag();
        if (tag == makerTag_)
            fact(0, "znacznik " + Quoted(tag) + ": ten program ją przyjmie");
        else
            finding(0, "znacznik " + Quoted(tag) + " (pozycje 17–22): ten program oczekuje „" +
                           std::string(makerTag_) + "” i jej nie przyjmie");
        if (header_.lastRegionIdFallback)
            finding(0, "nagłówek nie podaje po „*” ostatniego numeru regionu: program przyjmie " +
                           std::to_string(kFallbackLastRegionId));
        else
            fact(0, "ostatni numer regionu " + std::to_string(header_.lastRegionId));
    }

    void checkRanges() {
        const FirstRanges ranges(library_);
        // Kept beyond this method: takenFrom and checkGaps read the runs after `ranges` is gone or
        // for other IDs.
        runs_ = ranges.codeRuns();
        // The ranges that some code leads to, and the region keys they give.
        std::set<std::uint16_t> leadTo;
        // The set drops repeats and goes through the IDs in ascending order, so try_emplace below
        // keeps the lowest range ID for each region key. That ID is the one named if the key has
        // no region record.
        for (const FirstRanges::Run& run : runs_)
            leadTo.insert(run.range);
        for (std::uint16_t id : leadTo) {
            if (id != 0)
                regionKeys_.try_emplace(std::string(ranges.record(id).regionKey()), id);
        }
        DataLibrary::Cursor cursor(library_, kFirstRangeId);
        // The cursor and `id` advance together, so Next must be called exactly once per pass,
        // before any continue; otherwise findings would name the wrong ID.
        for (std::uint32_t id = kFirstRangeId; id <= kLastRangeId; ++id) {
            const auto stored = Next(cursor);
            if (!stored)
                continue;
            const std::string& text = *stored;
            const auto keys = RangeKeysOf(RangeRecord(text));
            if (!keys) {
                finding(id, "zakres " + Quoted(text) +
                                ": klucze na pozycjach 1–5 i 7–11 nie są "
                                "pięcioma cyframi");
                continue;
            }
            const auto [first, last] = *keys;
            // Tested before takenFrom and the count below, which both assume first <= last.
            if (first > last) {
                finding(id, "zakres " + Quoted(text) +
                                ": dolny klucz powyżej górnego, żaden kod go nie znajdzie");
                continue;
            }
            const auto taken = takenFrom(first, last, static_cast<std::uint16_t>(id));
            std::uint32_t takenCount = 0;
            std::string parts;
            for (const auto& [span, winner] : taken) {
                // Both ends count, hence the 1. If 10-000 to 10-099 loses 20 codes, 20 of 100 are
                // taken and the range is found in part; at 100 it is never found.
                takenCount += span.second - span.first + 1;
                parts += (parts.empty() ? "" : ", ") + Span(span.first, span.second) +
                         " (wygrywa ID " + std::to_string(winner) + ")";
            }
            if (takenCount == last - first + 1)
                finding(id, "zakres " + Span(first, last) +
                                " cały zajęty przez wcześniejsze: " + parts);
            else if (!taken.empty())
                finding(id, "zakres " + Span(first, last) +
                                ": tych kodów nigdy nie znajdzie: " + parts);
        }
    }

    void checkRegions() {
        // The header's number may exceed the highest string ID, so it is capped. The walk still
        // goes to kLastStringId, because records past the last region ID are to be reported too.
        const std::int64_t lastId = std::min<std::int64_t>(header_.lastRegionId, kLastStringId);
        WalkRegionRecords(library_, kLastStringId, [&](const RegionEntry& entry) {
            if (!entry.stored)
                return;
            const std::string key(entry.key());
            // Tested before the repeated key, so a record past the end gets this finding alone,
            // and neither kind reaches checkFields.
            if (entry.id > lastId) {
                finding(entry.id,
                        "rekord regionu " + Quoted(key) + " za ostatnim numerem regionu (" +
                            std::to_string(header_.lastRegionId) + "): program go nie czyta");
                return;
            }
            if (!entry.firstOfKey()) {
                finding(entry.id, "rekord regionu " + Quoted(key) + " powtarza klucz rekordu ID " +
                                      std::to_string(entry.firstIdOfKey) +
                                      ": program go nie czyta");
                return;
            }
            // No return here: a record that no code leads to still has its fields checked and its
            // key marked as reachable.
            if (!regionKeys_.contains(key))
                finding(entry.id, "rekord regionu " + Quoted(key) +
                                      ": żaden kod tu nie prowadzi (żaden zakres, który coś "
                                      "znajduje, nie ma tego klucza)");
            checkFields(entry.id, entry.record());
        });
        // Runs after the walk, once reachable_ is complete. The finding goes under the range's ID,
        // as there is no region record to name.
        for (const auto& [key, rangeId] : regionKeys_) {
            if (!reachable_.contains(key))
                finding(rangeId, "klucz regionu " + Quoted(key) +
                                     " nie ma rekordu regionu do ostatniego numeru regionu: "
                                     "kody tego zakresu kończą się brakiem danych");
        }
    }

    // The values the window shows: the POLSKA designator at position 4, and
    // from position 6 the province and the county, each ended by ";".
    void checkFields(std::uint32_t id, const RegionRecord& record) {
        // Recorded before the fields are judged, so a record with empty fields is not also
        // reported as missing.
        reachable_.insert(std::string(record.key()));
        std::vector<std::string> missing;
        const std::string_view polska = record.polska();
        if (polska.empty() || polska == " ")
            missing.push_back("wyróżnika POLSKA (pozycja 4)");
        const std::string_view tail = record.names();
        // Counts terminators rather than names: "A;B;" has both, "A;B" has one and so lacks the
        // county, and "A" lacks both. Extra semicolons are accepted, and a name that is empty but
        // ended is not noticed.
        const auto separators = std::count(tail.begin(), tail.end(), ';');
        if (separators == 0)
            missing.push_back("województwa i powiatu (od pozycji 6, każde zakończone „;”)");
        else if (separators == 1)
            missing.push_back("powiatu (po województwie, zakończonego „;”)");
        if (missing.empty())
            return;
        std::string list;
        for (const std::string& what : missing)
            list += (list.empty() ? "" : " ani ") + what;
        finding(id, "rekord regionu " + Quoted(record.key()) + " nie ma " + list +
                        ": program pokaże puste pola");
    }

    void checkCuts() {
        for (const std::uint16_t id : library_.IdsOfPresentBlocks()) {
            const auto stored = library_.StoredString(id);
            if (!stored)
                continue;
            // The header is loaded with a smaller capacity than the records, so it is cut sooner.
            const int capacity = id == 0 ? kHeaderCapacity : kRecordCapacity;
            // Loads the string as the program would; if its length equals the stored one, nothing
            // was lost.
            const std::size_t kept = LoadDataString(library_, id, capacity).size();
            if (kept == stored->size())
                continue;
            const std::string lost = EscapeDumpText(stored->substr(kept));
            // The capacity includes the terminator, so 241 leaves room for 240 characters. Fewer
            // kept, say 12, means a NUL ended the text early; exactly 240 is reported as a cut by
            // capacity, even if the next character is a NUL.
            if (kept < static_cast<std::size_t>(capacity - 1))
                finding(id, "napis ucięty na znaku NUL po " + std::to_string(kept) +
                                " znakach; traci „" + lost + "”");
            else
                finding(id, "napis ucięty do " + std::to_string(capacity - 1) + " znaków; traci „" +
                                lost + "”");
        }
    }

    // Held by reference, so the library must outlive the checker.
    const DataLibrary& library_;
    std::string makerTag_;
    GapsShown gaps_;
    LibraryHeader header_;
    // Set by checkRanges; empty until then.
    std::vector<FirstRanges::Run> runs_;
    std::map<std::string, std::uint32_t> regionKeys_; // key -> first range a code leads to
    std::set<std::string> reachable_;                 // keys of the region records a search reads
    std::vector<CheckLine> lines_;
};

} // namespace

std::vector<CheckLine> CheckLibrary(const DataLibrary& library, std::string_view makerTag,
                                    GapsShown gaps) {
    // A new checker for each call, since run() moves its lines out and the sets it fills are never
    // cleared.
    return Checker(library, makerTag, gaps).run();
}

} // namespace zort
