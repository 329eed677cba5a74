#include "report/Text.h"

#include "ham/Modes.h"
#include "text/Cp1250.h"
#include "text/TextCodec.h"

#include <ostream>

namespace zort::report {
namespace {

using award::Contact;
using award::Count;
using award::State;
using award::Summary;

std::string Where(const Line& line) {
    std::string where;
    if (!line.source.empty())
        where = line.source + ", ";
    if (line.number > 0)
        where += "wiersz " + std::to_string(line.number) + ": ";
    return where;
}

std::string Ratio(const Count& count) {
    return std::to_string(count.confirmed) + "/" + std::to_string(count.worked);
}

} // namespace

std::string Printable(std::string_view utf8) {
    return EscapeDumpText(Utf8ToUtf16(utf8));
}

// "powiat słupski (pomorskie), …": the other counties a code serves, each
// with its province (ten county names repeat across provinces).
std::string AlsoServed(const Line& line) {
    std::string text;
    for (const Region& region : line.also)
        text += (text.empty() ? "" : ", ") + std::string("powiat ") + Printable(region.countyName) +
                " (" + Printable(region.provinceName) + ")";
    return text;
}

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
    for (const auto& locality : ListedLocalities(r))
        text += "\n    " + Printable(locality);
    return text + "\n";
}

std::string HumanLine(const Line& line) {
    if (line.answer != Answer::Found)
        return HumanBlock(line);
    const Region& r = line.result;
    std::string text = Where(line) + line.text + ": POLSKA " + Printable(r.polskaDesignator) +
                       ", ZORT " + Printable(r.zortDesignator) + ", woj. " +
                       Printable(r.provinceName) + ", powiat " + Printable(r.countyName) + ":";
    const char* separator = " ";
    for (const auto& locality : ListedLocalities(r)) {
        text += separator + Printable(locality);
        separator = ", ";
    }
    if (!line.also.empty())
        text += "; kod obsługuje też: " + AlsoServed(line);
    return text + "\n";
}

std::string HumanFound(const FoundRegion& found) {
    return Printable(found.match) + ": POLSKA: " + Printable(found.region.polskaDesignator) +
           "  ZORT: " + Printable(found.region.zortDesignator) + "\n" +
           "  Województwo: " + Printable(found.region.provinceName) + "\n" +
           "  Powiat: " + Printable(found.region.countyName) + "\n" +
           (found.gmina.empty() ? "" : "  Gmina: " + Printable(found.gmina) + "\n") + "  Kody: " +
           (found.codes.empty() ? "żaden kod tu nie prowadzi" : CodeSpans(found.codes, ", ")) +
           "\n";
}

std::string SpanText(const award::LogSpan& span) {
    std::string text;
    if (span.stations.size() == 1)
        text = "Stacja: " + span.stations.front();
    else if (span.stations.size() > 1)
        text = "Stacje: " + award::StationsText(span) + ", liczone razem";
    if (!span.firstDate.empty())
        text += (text.empty() ? "Łączności " : "; łączności ") +
                (span.firstDate == span.lastDate ? "z dnia " + award::ShownDate(span.firstDate)
                                                 : "od " + award::ShownDate(span.firstDate) +
                                                       " do " + award::ShownDate(span.lastDate));
    return text.empty() ? text : text + ".";
}

void WriteCategoriesText(std::ostream& out, const award::Tally& tally) {
    for (const award::DiplomaStanding& standing : tally.standings()) {
        const auto categories = standing.categories();
        const std::string excluded = award::ExcludedText(standing);
        if (categories.empty() && excluded.empty())
            continue;
        out << "\nKategorie dyplomu " << standing.rules().diploma << " (zaliczone: "
            << (standing.rules().counts == award::DiplomaRules::Counts::Provinces
                    ? "potwierdzone łączności z różnymi stacjami w każdym województwie"
                    : "potwierdzone regiony")
            << "):\n";
        for (const auto& category : categories)
            out << "  " << category.category->name << ": "
                << Printable(award::CategoryText(standing, category)) << "\n";
        if (!excluded.empty())
            out << "  " << Printable(excluded) << "\n";
    }
}

void WriteToConfirmLines(std::ostream& out, const std::vector<award::ToConfirm>& list,
                         std::size_t most) {
    for (std::size_t i = 0; i < list.size() && i < most; ++i) {
        const award::ToConfirm& entry = list[i];
        out << "  " << Printable(award::ContactText(entry.contact));
        if (!entry.contact.file.empty())
            out << " (" << Printable(entry.contact.file) << ")";
        if (!entry.contact.qslSent.empty())
            out << ", QSL wysłana: " << Printable(entry.contact.qslSent);
        out << ":";
        for (std::size_t g = 0; g < entry.gains.size(); ++g)
            out << (g ? "; " : " ") << Printable(entry.gains[g]);
        out << "\n";
    }
}

Result<void> WriteToConfirmText(std::ostream& out, const award::Tally& tally) {
    const std::vector<award::ToConfirm> list = award::ToConfirmList(tally);
    out << award::ConfirmationsText(tally.options().confirmations) << "\n";
    if (list.empty())
        out << "Żadne potwierdzenie nie doda regionu ani nie przybliży klasy.\n";
    else
        out << "Co potwierdzić najpierw (" << list.size() << "):\n";
    WriteToConfirmLines(out, list, list.size());
    return out ? Result<void>() : Result<void>(Error{ErrorKind::CannotWrite, {}});
}

Result<void> WriteAwardText(std::ostream& out, award::Tally& tally, award::RegionsListed listed,
                            Detail detail) {
    const Summary summary = award::Summarize(tally);
    if (const std::string span = SpanText(tally.span()); !span.empty())
        out << Printable(span) << "\n";
    auto total = [&](const char* diploma, const Count& count, const char* of) {
        out << "Dyplom " << diploma << ": potwierdzone " << count.confirmed << " z " << count.total
            << " " << of << ", zrobione " << count.worked;
        if (count.worked > count.confirmed)
            out << " (" << count.worked - count.confirmed << " bez potwierdzenia)";
        out << ", potrzebne " << count.total - count.worked << ".\n";
    };
    total("ZORT", summary.overall.zort, "regionów");
    total("POLSKA", summary.overall.polska, "wyróżników");
    out << award::RecordCountsText(tally.recordCounts()) << "\n"
        << award::ConfirmationsText(tally.options().confirmations) << "\n";
    if (detail == Detail::Summary)
        return out ? Result<void>() : Result<void>(Error{ErrorKind::CannotWrite, {}});
    out << "\nWojewództwa (potwierdzone/zrobione ze wszystkich):\n";
    for (const auto& [province, counts] : summary.provinces)
        out << "  " << Printable(province) << ": ZORT " << Ratio(counts.zort) << " z "
            << counts.zort.total << ", POLSKA " << Ratio(counts.polska) << " z "
            << counts.polska.total << "\n";
    if (!summary.bands.empty() || !summary.modes.empty()) {
        out << "\nPasma i emisje (potwierdzone/zrobione):\n";
        for (const auto& [band, counts] : summary.bands)
            out << "  pasmo " << Printable(band) << ": ZORT " << Ratio(counts.zort) << ", POLSKA "
                << Ratio(counts.polska) << "\n";
        for (const auto& [mode, counts] : summary.modes)
            out << "  " << ham::ModeGroupWords(mode) << ": ZORT " << Ratio(counts.zort)
                << ", POLSKA " << Ratio(counts.polska) << "\n";
    }
    WriteCategoriesText(out, tally);
    const std::vector<award::ToConfirm> toConfirm = award::ToConfirmList(tally);
    if (!toConfirm.empty()) {
        out << "\nCo potwierdzić najpierw (" << toConfirm.size() << "):\n";
        WriteToConfirmLines(out, toConfirm, kToConfirmInReport);
        if (toConfirm.size() > kToConfirmInReport)
            out << "  … i " << toConfirm.size() - kToConfirmInReport
                << " więcej (wszystkie: --to-confirm)\n";
    }
    out << "\n";
    for (const Region* region : award::RegionsInOrder(tally.places())) {
        const State state = award::StateOf(tally, *region);
        if (!award::Listed(listed, state))
            continue;
        out << Printable(region->zortDesignator) << "  " << Printable(region->polskaDesignator)
            << "  " << Printable(region->provinceName) << " / " << Printable(region->countyName)
            << ": " << award::StateName(state);
        if (const award::Progress* progress = award::ProgressOf(tally, *region))
            out << ": " << Printable(award::ProgressText(*progress));
        out << "\n";
        if (!out)
            return Error{ErrorKind::CannotWrite, {}};
    }
    if (tally.unresolvedCount() > 0)
        out << "\nŁączności bez regionu (" << tally.unresolvedCount() << "):\n";
    return tally.unresolved([&](const Contact& contact, const std::string& reason) {
        out << "  " << Printable(award::ContactText(contact)) << " ("
            << (contact.file.empty() ? "" : Printable(contact.file) + ", ") << "rekord "
            << contact.record << "): " << Printable(reason) << "\n";
    });
}

} // namespace zort::report
