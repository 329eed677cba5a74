/*
 * Builds the Polish plain-text reports: answers about single codes and found regions, the list of
 * contacts to confirm, and the whole award report. The code and region functions return finished
 * strings, while the award functions write to a stream the caller owns. For the award,
 * WriteAwardText makes a TextParts and hands it to WalkAward, which calls back one method per part
 * of the report; TextParts only turns the values it is given into lines. WriteCategoriesText and
 * WriteToConfirmLines are free functions that TextParts calls too, so a change to their wording
 * also alters the full report. Text from logs and records goes through Printable at the point
 * where it is joined to the output or written.
 */
#include "report/Text.h"

#include "ham/Modes.h"
#include "report/AwardWalk.h"
#include "report/Words.h"
#include "text/Cp1250.h"
#include "text/TextCodec.h"

#include <ostream>

namespace zort::report {
namespace {

using award::Contact;
using award::Count;
using award::State;

// Prefix telling where a line came from, such as "log.txt, wiersz 12: ". Either half may be
// missing: an empty source or a number of 0 drops out, and with neither the prefix is empty, so
// callers can prepend it unconditionally.
std::string Where(const Line& line) {
    std::string where;
    if (!line.source.empty())
        where = line.source + ", ";
    if (line.number > 0)
        where += "wiersz " + std::to_string(line.number) + ": ";
    return where;
}

// Confirmed over worked, not over the total: 4 confirmed of 7 worked gives "4/7". Callers that
// want the total add it themselves.
std::string Ratio(const Count& count) {
    return std::to_string(count.confirmed) + "/" + std::to_string(count.worked);
}

} // namespace

// Goes through UTF-16 because the escaping is shared with the dump, which keeps both outputs
// alike.
std::string Printable(std::string_view utf8) {
    return EscapeDumpText(Utf8ToUtf16(utf8));
}

// "powiat słupski (pomorskie), …": the other counties a code serves, each
// with its province (ten county names repeat across provinces).
std::string AlsoServed(const Line& line) {
    // Stays empty when the code serves no other county. Both callers test line.also first, so
    // their label is not printed with nothing after it.
    std::string text;
    for (const Region& region : line.also)
        text += (text.empty() ? "" : ", ") + std::string("powiat ") + Printable(region.countyName) +
                " (" + Printable(region.provinceName) + ")";
    return text;
}

// Has three shapes: an invalid code is quoted with its status, another code without a region gets
// one line with its status, and a found one gets the full block. Line.result is read only for
// Answer::Found.
std::string HumanBlock(const Line& line) {
    const std::string where = Where(line);
    if (line.answer == Answer::Invalid)
        return where + "„" + Printable(line.text) + "”: " + HumanStatus(line.answer) + "\n";
    std::string text = where + line.text + ": ";
    if (line.answer != Answer::Found)
        return text + HumanStatus(line.answer) + "\n";
    const Region& r = line.result;
    text += "POLSKA: " + Printable(r.polskaDesignator) + "  ZORT: " + Printable(r.zortDesignator) +
            "\n";
    text += "  Województwo: " + Printable(r.provinceName) + "\n";
    text += "  Powiat: " + Printable(r.countyName) + "\n";
    if (!line.also.empty())
        text += "  Kod obsługuje też: " + AlsoServed(line) + "\n";
    text += "  Ważniejsze miejscowości:";
    // Each locality brings its own leading line break, so the heading has none; with no localities
    // the heading stands alone and the final break still ends the block.
    for (const auto& locality : ListedLocalities(r))
        text += "\n    " + Printable(locality);
    return text + "\n";
}

// Answers other than Found go to HumanBlock, which already keeps those to a single line.
std::string HumanLine(const Line& line) {
    if (line.answer != Answer::Found)
        return HumanBlock(line);
    const Region& r = line.result;
    std::string text = Where(line) + line.text + ": POLSKA " + Printable(r.polskaDesignator) +
                       ", ZORT " + Printable(r.zortDesignator) + ", woj. " +
                       Printable(r.provinceName) + ", powiat " + Printable(r.countyName) + ":";
    // The first locality follows the colon after a space, later ones after a comma: ": A, B, C".
    const char* separator = " ";
    for (const auto& locality : ListedLocalities(r)) {
        text += separator + Printable(locality);
        separator = ", ";
    }
    if (!line.also.empty())
        text += "; kod obsługuje też: " + AlsoServed(line);
    return text + "\n";
}

// The gmina line appears only when one is known, while the codes line is always there, saying in
// words when no code leads to the region.
std::string HumanFound(const FoundRegion& found) {
    return Printable(found.match) + ": POLSKA: " + Printable(found.region.polskaDesignator) +
           "  ZORT: " + Printable(found.region.zortDesignator) + "\n" +
           "  Województwo: " + Printable(found.region.provinceName) + "\n" +
           "  Powiat: " + Printable(found.region.countyName) + "\n" +
           (found.gmina.empty() ? "" : "  Gmina: " + Printable(found.gmina) + "\n") + "  Kody: " +
           (found.codes.empty() ? "żaden kod tu nie prowadzi" : CodeSpans(found.codes, ", ")) +
           "\n";
}

// Does no escaping of its own; TextParts::span passes the whole sentence through Printable, and
// another caller would have to do the same.
std::string SpanText(const award::LogSpan& span) {
    std::string text;
    if (span.stations.size() == 1)
        text = "Stacja: " + span.stations.front();
    else if (span.stations.size() > 1)
        text = "Stacje: " + StationsText(span) + ", liczone razem";
    // An empty firstDate means no dates are known, and lastDate is then not looked at. The opening
    // word is capitalised only when no station precedes it, and equal dates collapse to one:
    // "Stacja: SP9XYZ; łączności z dnia 2024-05-01."
    if (!span.firstDate.empty())
        text += (text.empty() ? "Łączności " : "; łączności ") +
                (span.firstDate == span.lastDate
                     ? "z dnia " + ShownDate(span.firstDate)
                     : "od " + ShownDate(span.firstDate) + " do " + ShownDate(span.lastDate));
    return text.empty() ? text : text + ".";
}

void WriteCategoriesText(std::ostream& out, const std::vector<award::DiplomaStanding>& standings) {
    for (const award::DiplomaStanding& standing : standings) {
        const auto categories = standing.categories();
        const std::string excluded = ExcludedText(standing);
        // A diploma with no categories but with something left out by its rules still gets its
        // heading, so that the reader sees the exclusion.
        if (categories.empty() && excluded.empty())
            continue;
        out << "\nKategorie dyplomu " << standing.rules().diploma << " (zaliczone: "
            << (standing.rules().counts == award::DiplomaRules::Counts::Provinces
                    ? "potwierdzone łączności z różnymi stacjami w każdym województwie"
                    : "potwierdzone regiony")
            << "):\n";
        for (const auto& category : categories)
            out << "  " << CategoryName(*category.category) << ": "
                << Printable(CategoryText(standing, category)) << "\n";
        if (!excluded.empty())
            out << "  " << Printable(excluded) << "\n";
    }
}

// Writes the smaller of list.size() and `most` entries in the order given, without sorting. The
// file, place and QSL parts are optional, each bringing its own punctuation, and the gains come
// after the colon, parted by semicolons.
void WriteToConfirmLines(std::ostream& out, const std::vector<award::ToConfirm>& list,
                         std::size_t most, const award::Places& places) {
    for (std::size_t i = 0; i < list.size() && i < most; ++i) {
        const award::ToConfirm& entry = list[i];
        out << "  " << Printable(ContactText(entry.contact));
        if (!entry.contact.file.empty())
            out << " (" << Printable(entry.contact.file) << ")";
        if (const std::string where = ToConfirmWhere(entry.contact, places); !where.empty())
            out << ", " << Printable(where);
        if (!entry.contact.qslSent.empty())
            out << ", QSL wysłana: " << Printable(entry.contact.qslSent);
        out << ":";
        const std::vector<std::string> gains = GainTexts(entry, places);
        for (std::size_t g = 0; g < gains.size(); ++g)
            out << (g ? "; " : " ") << Printable(gains[g]);
        out << "\n";
    }
}

// Unlike the full report, passes the list's own size as the limit, so nothing is cut.
Result<void> WriteToConfirmText(std::ostream& out, const award::Tally& tally,
                                const Audience& audience) {
    const std::vector<award::ToConfirm> list = award::ToConfirmList(tally);
    out << ConfirmationsText(tally.options().confirmations, audience) << "\n";
    if (list.empty())
        out << "Żadne potwierdzenie nie doda regionu ani nie przybliży klasy.\n";
    else
        out << "Co potwierdzić najpierw (" << list.size() << "):\n";
    WriteToConfirmLines(out, list, list.size(), tally.places());
    // One check at the end is enough, because a stream that has failed stays failed until its
    // state is cleared. The error carries no message.
    return out ? Result<void>() : Result<void>(Error{ErrorKind::CannotWrite, {}});
}

namespace {

// The award for people: each part as lines of text.
class TextParts : public AwardParts {
  public:
    // Keeps references only, so the stream, the audience and the places must outlive this object.
    TextParts(std::ostream& out, const Audience& audience, const award::Places& places)
        : out_(out), audience_(audience), places_(places) {}

    void span(const award::LogSpan& span) override {
        if (const std::string text = SpanText(span); !text.empty())
            out_ << Printable(text) << "\n";
    }
    void totals(const award::Counts& overall) override {
        total("ZORT", overall.zort, "regionów");
        total("POLSKA", overall.polska, "wyróżników");
    }
    void records(const award::RecordCounts& records, const award::LogSpan& span,
                 unsigned confirmations) override {
        out_ << RecordCountsText(records, span.logs, audience_) << "\n"
             << ConfirmationsText(confirmations, audience_) << "\n";
    }
    void provinces(const std::vector<std::pair<std::string, award::Counts>>& rows) override {
        out_ << "\nWojewództwa (potwierdzone/zrobione ze wszystkich):\n";
        for (const auto& [province, counts] : rows)
            out_ << "  " << Printable(province) << ": ZORT " << Ratio(counts.zort) << " z "
                 << counts.zort.total << ", POLSKA " << PolskaOfProvinceText(counts.polska) << "\n";
    }
    void
    bandsAndModes(const std::vector<std::pair<std::string, award::Counts>>& bands,
                  const std::vector<std::pair<ham::ModeGroup, award::Counts>>& modes) override {
        // The heading covers both tables, so it is dropped only when both are empty.
        if (bands.empty() && modes.empty())
            return;
        out_ << "\nPasma i emisje (potwierdzone/zrobione):\n";
        for (const auto& [band, counts] : bands)
            out_ << "  pasmo " << Printable(band) << ": ZORT " << Ratio(counts.zort) << ", POLSKA "
                 << Ratio(counts.polska) << "\n";
        for (const auto& [mode, counts] : modes)
            out_ << "  " << ham::ModeGroupWords(mode) << ": ZORT " << Ratio(counts.zort)
                 << ", POLSKA " << Ratio(counts.polska) << "\n";
    }
    void categories(const std::vector<award::DiplomaStanding>& standings) override {
        WriteCategoriesText(out_, standings);
    }
    void toConfirm(const std::vector<award::ToConfirm>& list) override {
        if (!list.empty()) {
            out_ << "\nCo potwierdzić najpierw (" << list.size() << "):\n";
            WriteToConfirmLines(out_, list, kToConfirmInReport, places_);
            // Says how many entries the limit cut: with 23 in the list, 20 are written and this
            // line reports 3 more. The pointer to the whole list is added only if the audience has
            // one.
            if (list.size() > kToConfirmInReport)
                out_ << "  … i " << list.size() - kToConfirmInReport << " więcej"
                     << (audience_.wholeToConfirm.empty()
                             ? std::string()
                             : " (wszystkie: " + audience_.wholeToConfirm + ")")
                     << "\n";
        }
        // Written even when the list is empty, so that what follows is set off by a blank line.
        out_ << "\n";
    }
    // `progress` may be null; the line then ends after the state.
    void region(const Region& region, award::State state,
                const award::Progress* progress) override {
        out_ << Printable(region.zortDesignator) << "  " << Printable(region.polskaDesignator)
             << "  " << Printable(region.provinceName) << " / " << Printable(region.countyName)
             << ": " << StateName(state);
        if (progress)
            out_ << ": " << Printable(ProgressText(*progress));
        out_ << "\n";
    }
    // Writes the heading for the lines that unresolved() adds, and nothing at all for a count of
    // 0.
    void unresolvedCount(std::uint64_t count) override {
        if (count > 0)
            out_ << "\nŁączności bez regionu (" << count << "):\n";
    }
    void unresolved(const award::Contact& contact, const award::Unplaced&,
                    const std::string& reason) override {
        out_ << "  " << Printable(ContactText(contact)) << " ("
             << (contact.file.empty() ? "" : Printable(contact.file) + ", ") << "rekord "
             << contact.record << "): " << Printable(reason) << "\n";
    }
    // False once a write has failed, which is how the walk can learn that going on is pointless.
    bool writing() const override { return static_cast<bool>(out_); }

  private:
    // With 10 in total, 7 worked and 4 confirmed: "potwierdzone 4 z 10", "zrobione 7 (3 bez
    // potwierdzenia)", "potrzebne 3". What is needed counts from worked, so an unconfirmed region
    // is not among the missing. This relies on worked not exceeding total.
    void total(const char* diploma, const award::Count& count, const char* of) {
        out_ << "Dyplom " << diploma << ": potwierdzone " << count.confirmed << " z " << count.total
             << " " << of << ", zrobione " << count.worked;
        if (count.worked > count.confirmed)
            out_ << " (" << count.worked - count.confirmed << " bez potwierdzenia)";
        out_ << ", potrzebne " << count.total - count.worked << ".\n";
    }

    std::ostream& out_;
    const Audience& audience_;
    const award::Places& places_;
};

} // namespace

// The order of parts, the effect of `listed` and `detail`, and the result all come from WalkAward,
// whose error is returned unchanged. Output written before a failure remains in the stream.
Result<void> WriteAwardText(std::ostream& out, award::Tally& tally, award::RegionsListed listed,
                            const Audience& audience, Detail detail) {
    TextParts parts(out, audience, tally.places());
    return WalkAward(tally, listed, detail, parts);
}

} // namespace zort::report
