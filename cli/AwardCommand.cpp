// zort-cli award: which regions a radio log has worked for the POLSKA and
// ZORT diplomas, which are still needed, and which contacts could not be
// placed, and why.
#include "Adif.h"
#include "Ascii.h"
#include "Award.h"
#include "Cli.h"
#include "Commands.h"
#include "Cp1250.h"
#include "Csv.h"
#include "Inputs.h"
#include "Library.h"
#include "ListOrder.h"
#include "Output.h"
#include "OutputFile.h"
#include "Paths.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>

namespace zort::cli {
namespace {

const CommandDescription kDescription{
    "award",
    "award [OPCJE] DZIENNIK.adi...",
    "Które regiony dyplomów POLSKA i ZORT zalicza dziennik łączności (ADIF, .adi,\n"
    "w UTF-8 albo Windows-1250), których jeszcze brak i których łączności nie da się\n"
    "przypisać, z przyczyną. Liczą się łączności z polskimi stacjami (DXCC 269, kraj\n"
    "Poland albo polski prefiks znaku). Kod pocztowy: z pola --field, z ADDRESS,\n"
    "a bez niego miejscowość z QTH, gdy prowadzi do jednego regionu.\n"
    "Kod wyjścia: 0 wszystkie liczone łączności przypisane, 1 są nieprzypisane,\n"
    "5 dziennik uszkodzony (rekordy przed uszkodzeniem są policzone).",
    {
        kLibraryOption,
        {{"confirmed"}, {}, "tylko łączności potwierdzone (QSL, LoTW albo eQSL)"},
        {{"field"}, "NAZWA", "pole ADIF z kodem pocztowym, czytane przed ADDRESS"},
        kJsonOption,
        {{"csv"}, {}, "wynik jako CSV (średnik, UTF-8 z BOM) do arkusza"},
        {{"annotate"}, "PLIK", "zapisuje dziennik z polami APP_ZORT_* przy przypisanych"},
        {{"encoding"}, "KODOWANIE", "kodowanie dziennika: utf-8 albo cp1250 (domyślnie rozpoznane)"},
        kHelpOption,
    }};

enum class Format { Human, Json, Csv };

// A contact as the report names it.
struct Contact {
    std::string call, date, time, band, mode;
    std::string file;
    std::uint64_t record = 0;
    award::Source source = award::Source::Address;
    std::string code;
    // For choosing the first: the date, then the time (HHMM as HHMM00).
    std::string when() const { return date + (time.size() == 4 ? time + "00" : time); }
};

const char* SourceName(award::Source source) {
    switch (source) {
    case award::Source::Field:
        return "field";
    case award::Source::Address:
        return "ADDRESS";
    case award::Source::Qth:
        break;
    }
    return "QTH";
}

// 20240501 as 2024-05-01, 2015 or 201500 as 20:15; others as they stand.
std::string ShownDate(const std::string& date) {
    if (date.size() != 8)
        return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6);
}
std::string ShownTime(const std::string& time) {
    if (time.size() != 4 && time.size() != 6)
        return time;
    return time.substr(0, 2) + ":" + time.substr(2, 2);
}

Json JsonOf(const Contact& contact) {
    Json object = {{"call", contact.call},
                   {"date", ShownDate(contact.date)},
                   {"time", ShownTime(contact.time)},
                   {"band", contact.band},
                   {"mode", contact.mode},
                   {"record", contact.record}};
    if (!contact.file.empty())
        object["file"] = contact.file;
    return object;
}

std::string CsvRow(const std::vector<std::string>& values) {
    std::string row;
    for (std::size_t i = 0; i < values.size(); ++i)
        row += (i ? ";" : "") + CsvField(values[i], ';');
    return row + "\r\n";
}

const std::vector<std::string> kCsvHeadings = {"typ",    "zort",  "polska", "wojewodztwo",
                                               "powiat", "stan",  "znak",   "data",
                                               "godzina", "pasmo", "emisja", "zrodlo",
                                               "przyczyna"};

// The unresolved contacts, kept outside memory until the regions are told.
class Unresolved {
  public:
    Unresolved() : file_(std::tmpfile(), &std::fclose) {}
    bool usable() const { return file_ != nullptr; }
    void add(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), file_.get());
        ++count_;
    }
    std::size_t count() const { return count_; }
    bool copyTo(std::ostream& out) {
        std::rewind(file_.get());
        char chunk[65536];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file_.get())) > 0)
            out.write(chunk, static_cast<std::streamsize>(got));
        return !std::ferror(file_.get());
    }

  private:
    std::unique_ptr<FILE, int (*)(FILE*)> file_;
    std::size_t count_ = 0;
};

// The fields the award reads, decoded.
const char* const kReadFields[] = {"CALL",      "QSO_DATE",      "TIME_ON",      "BAND",
                                   "MODE",      "DXCC",          "COUNTRY",      "QSL_RCVD",
                                   "LOTW_QSL_RCVD", "EQSL_QSL_RCVD", "ADDRESS", "QTH"};

// Our fields in the annotated log: the region's values, as a logger reads
// application fields back.
constexpr std::string_view kOwnFieldPrefix = "APP_ZORT_";

std::string AdifField(std::string_view name, std::string_view data) {
    return "<" + std::string(name) + ":" + std::to_string(data.size()) + ">" + std::string(data);
}

class AwardRun {
  public:
    AwardRun(Context& context, Format format, bool confirmedOnly,
             std::optional<std::string> codeField, award::Places& places)
        : context_(context), format_(format), confirmedOnly_(confirmedOnly),
          codeField_(std::move(codeField)), places_(places) {}

    // How the reading of a log ended.
    enum class Read { Whole, Damaged, Unreadable };
    // Reads one log; annotated into `annotated` when given. Damaged or
    // unreadable is said on standard error; the records before it count.
    Read read(Input& input, std::optional<Encoding> encoding, bool namedFiles,
              ReplacingFile* annotated);
    int report();
    bool writeFailed() const { return writeFailed_; }
    std::size_t unresolvedCount() const { return unresolved_.count(); }

  private:
    void annotate(const adif::Record& record, const award::Placement* placement, bool cp1250,
                  ReplacingFile& file);
    void unresolved(const Contact& contact, const std::string& reason);
    void write(ReplacingFile& file, std::string_view bytes);

    Context& context_;
    Format format_;
    bool confirmedOnly_;
    std::optional<std::string> codeField_;
    award::Places& places_;
    std::map<std::string, Contact> first_; // by region key
    Unresolved unresolved_;
    bool writeFailed_ = false;
};

void AwardRun::write(ReplacingFile& file, std::string_view bytes) {
    if (writeFailed_)
        return;
    auto written =
        file.write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (!written) {
        context_.err << "zort-cli: " << written.error().message << "\n";
        writeFailed_ = true;
    }
}

// The record as it stood, without fields of ours from an earlier run, and
// with the region's values before its <EOR> when it was placed.
void AwardRun::annotate(const adif::Record& record, const award::Placement* placement,
                        bool cp1250, ReplacingFile& file) {
    std::string bytes;
    std::size_t at = 0;
    for (const adif::Field& field : record.fields) {
        if (!field.name.starts_with(kOwnFieldPrefix))
            continue;
        bytes.append(record.bytes, at, field.begin - at);
        at = field.end;
    }
    bytes.append(record.bytes, at, record.endOfRecord - at);
    if (placement && placement->regionKey) {
        const award::Region& region = places_.regions().at(*placement->regionKey);
        auto encoded = [&](const std::string& utf8) {
            return cp1250 ? Utf8ToCp1250(utf8) : utf8;
        };
        bytes += AdifField("APP_ZORT_ZORT", encoded(region.zort));
        bytes += AdifField("APP_ZORT_POLSKA", encoded(region.polska));
        bytes += AdifField("APP_ZORT_PROVINCE", encoded(region.province));
        bytes += AdifField("APP_ZORT_COUNTY", encoded(region.county));
    }
    bytes.append(record.bytes, record.endOfRecord);
    write(file, bytes);
}

void AwardRun::unresolved(const Contact& contact, const std::string& reason) {
    switch (format_) {
    case Format::Human:
        unresolved_.add("  " + Printable(contact.call) + " " + ShownDate(contact.date) + " " +
                        ShownTime(contact.time) + " (" +
                        (contact.file.empty() ? "" : contact.file + ", ") + "rekord " +
                        std::to_string(contact.record) + "): " + reason + "\n");
        break;
    case Format::Json: {
        Json object = JsonOf(contact);
        object["type"] = "unresolved";
        object["reason"] = reason;
        unresolved_.add(JsonLine(object) + "\n");
        break;
    }
    case Format::Csv:
        unresolved_.add(CsvRow({"nieprzypisana", "", "", "", "", "", contact.call,
                                ShownDate(contact.date), ShownTime(contact.time), contact.band,
                                contact.mode, SourceName(contact.source), reason}));
        break;
    }
}

AwardRun::Read AwardRun::read(Input& input, std::optional<Encoding> encoding, bool namedFiles,
                    ReplacingFile* annotated) {
    // The bytes of a record too long to keep go to the copy as they come.
    adif::Reader reader(input.text(), annotated != nullptr, [&](std::string_view bytes) {
        write(*annotated, bytes);
    });
    TextDecoder decoder(input.name(), input.utf16() ? Encoding::Utf8 : encoding, context_.err);
    const std::string& header = reader.header();
    if (annotated)
        write(*annotated, header);
    adif::Record record;
    adif::Reader::Next next;
    while ((next = reader.next(record)) == adif::Reader::Next::Record) {
        if (record.oversize) {
            Contact contact;
            contact.file = namedFiles ? input.name() : "";
            contact.record = record.number;
            unresolved(contact, "rekord dłuższy niż 1 MiB (na przykład z obrazkiem), pominięty");
            if (annotated)
                write(*annotated, record.bytes);
            continue;
        }
        std::string all;
        for (const adif::Field& field : record.fields)
            all += field.data;
        decoder.settle(all, "rekord " + std::to_string(record.number));
        award::Fields fields;
        for (const char* name : kReadFields)
            fields[name] = decoder.decode(record.value(name));
        if (codeField_)
            fields[*codeField_] = decoder.decode(record.value(*codeField_));
        Contact contact{fields["CALL"], fields["QSO_DATE"], fields["TIME_ON"],
                        fields["BAND"], fields["MODE"], namedFiles ? input.name() : "",
                        record.number};
        const bool counts = award::IsPolishStation(fields) &&
                            (!confirmedOnly_ || award::IsConfirmed(fields));
        std::optional<award::Placement> placement;
        if (counts) {
            placement = places_.place(fields, codeField_);
            contact.source = placement->source;
            contact.code = placement->code;
            if (placement->regionKey) {
                auto [it, fresh] = first_.try_emplace(*placement->regionKey, contact);
                if (!fresh && contact.when() < it->second.when())
                    it->second = contact;
            } else {
                unresolved(contact, placement->reason);
            }
        }
        if (annotated)
            annotate(record, placement ? &*placement : nullptr, decoder.readsCp1250(),
                     *annotated);
    }
    if (reader.lengthsInCharacters())
        context_.err << "zort-cli: " << input.name()
                     << ": długości pól liczą znaki UTF-8, nie bajty; czytam je tak\n";
    if (next == adif::Reader::Next::Damaged) {
        const adif::Damage& damage = reader.damage();
        context_.err << "zort-cli: " << input.name() << ": bajt " << input.fileOffset(damage.offset)
                     << ", rekord "
                     << damage.record << ": " << damage.what
                     << "; rekordy przed nim są policzone\n";
        return Read::Damaged;
    }
    if (!input.finish(context_.err))
        return Read::Unreadable;
    if (annotated)
        write(*annotated, reader.tail());
    return Read::Whole;
}

int AwardRun::report() {
    std::ostream& out = context_.out;
    // By province, then county, in Polish order.
    std::vector<const award::Region*> regions;
    for (const auto& [key, region] : places_.regions())
        regions.push_back(&region);
    std::stable_sort(regions.begin(), regions.end(), [&](const auto* a, const auto* b) {
        const int province = ComparePolish(a->province, b->province);
        return province != 0 ? province < 0 : ComparePolish(a->county, b->county) < 0;
    });
    std::map<std::string, std::pair<std::size_t, std::size_t>> byProvince; // worked, all
    if (format_ == Format::Csv)
        out << "\xEF\xBB\xBF" << CsvRow(kCsvHeadings);
    for (const award::Region* region : regions) {
        const auto first = first_.find(region->zort);
        const bool worked = first != first_.end();
        auto& [workedThere, all] = byProvince[region->province];
        workedThere += worked;
        ++all;
        switch (format_) {
        case Format::Human: {
            out << Printable(region->zort) << "  " << Printable(region->polska) << "  "
                << Printable(region->province) << " / " << Printable(region->county) << ": ";
            if (worked) {
                const Contact& c = first->second;
                out << "zaliczony: " << Printable(c.call) << " " << ShownDate(c.date) << " "
                    << ShownTime(c.time) << " " << Printable(c.band) << " " << Printable(c.mode)
                    << " (" << SourceName(c.source) << (c.code.empty() ? "" : " " + c.code)
                    << ")\n";
            } else {
                out << "potrzebny\n";
            }
            break;
        }
        case Format::Json: {
            Json object = {{"type", "region"},       {"zort", region->zort},
                           {"polska", region->polska},  {"province", region->province},
                           {"county", region->county},  {"worked", worked}};
            if (worked) {
                Json contact = JsonOf(first->second);
                contact["source"] = SourceName(first->second.source);
                if (!first->second.code.empty())
                    contact["code"] = first->second.code;
                object["first"] = std::move(contact);
            }
            out << JsonLine(object) << "\n";
            break;
        }
        case Format::Csv: {
            const Contact none;
            const Contact& c = worked ? first->second : none;
            out << CsvRow({"region", region->zort, region->polska, region->province,
                           region->county, worked ? "zaliczony" : "potrzebny", c.call,
                           ShownDate(c.date), ShownTime(c.time), c.band, c.mode,
                           worked ? SourceName(c.source) : "", ""});
            break;
        }
        }
        if (!StillWriting(out, context_.err, false))
            return kExitOutput;
    }
    if (format_ == Format::Human) {
        out << "\nZaliczone " << first_.size() << " z " << regions.size() << " regionów, potrzebne "
            << regions.size() - first_.size() << ".\n";
        std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> provinces(
            byProvince.begin(), byProvince.end());
        std::stable_sort(provinces.begin(), provinces.end(), [&](const auto& a, const auto& b) {
            return ComparePolish(a.first, b.first) < 0;
        });
        for (const auto& [province, counts] : provinces)
            out << "  " << Printable(province) << ": " << counts.first << " z " << counts.second
                << "\n";
        if (unresolved_.count() > 0)
            out << "\nŁączności bez regionu (" << unresolved_.count() << "):\n";
    }
    if (!unresolved_.copyTo(out)) {
        context_.err << "zort-cli: plik tymczasowy: błąd odczytu\n";
        return kExitOutput;
    }
    return Written(out, context_.err) ? kExitOk : kExitOutput;
}

int Award(const Arguments& arguments, Context& context) {
    if (arguments.isSet("json") && arguments.isSet("csv"))
        return UsageError(context, "--json i --csv wykluczają się");
    const Format format = arguments.isSet("json")  ? Format::Json
                          : arguments.isSet("csv") ? Format::Csv
                                                   : Format::Human;
    std::optional<Encoding> encoding;
    if (!EncodingOption(arguments, context, encoding))
        return kExitUsage;
    std::optional<std::string> codeField = arguments.value("field");
    if (codeField)
        codeField = ascii::Upper(*codeField);
    const std::vector<std::string>& logs = arguments.positional;
    if (logs.empty())
        return UsageError(context, "award potrzebuje dziennika łączności (.adi)");
    const auto annotate = arguments.value("annotate");
    if (annotate) {
        if (logs.size() != 1)
            return UsageError(context, "--annotate opisuje jeden dziennik");
        if (*annotate == "-" || SameFile(*annotate, logs.front(), context)) {
            context.err << "zort-cli: " << *annotate
                        << ": to ten sam plik co dziennik albo standardowe wyjście; dziennik "
                           "opisany trzeba zapisać obok\n";
            return kExitUsage;
        }
    }
    std::vector<Input> inputs;
    for (const auto& path : logs) {
        auto input = OpenInput(path, context);
        if (!input)
            return kExitUsage;
        inputs.push_back(std::move(*input));
    }
    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    if (annotate && SameFile(*annotate, TextOf(library->path), context)) {
        context.err << "zort-cli: " << *annotate
                    << ": to plik biblioteki danych; dziennik opisany trzeba zapisać obok\n";
        return kExitUsage;
    }
    award::Places places(library->library, library->header.lastRegionId);

    std::optional<ReplacingFile> annotated;
    if (annotate) {
        auto created = ReplacingFile::Create(PathOf(*annotate));
        if (!created) {
            context.err << "zort-cli: " << created.error().message << "\n";
            return kExitOutput;
        }
        annotated.emplace(std::move(*created));
    }
    AwardRun run(context, format, arguments.isSet("confirmed"), codeField, places);
    bool damaged = false;
    for (Input& input : inputs) {
        const auto read =
            run.read(input, encoding, inputs.size() > 1, annotated ? &*annotated : nullptr);
        if (read == AwardRun::Read::Unreadable)
            return kExitUsage;
        damaged = damaged || read == AwardRun::Read::Damaged;
    }
    if (run.writeFailed())
        return kExitOutput;
    // A damaged log is not annotated: its copy would lose what follows.
    if (annotated && damaged)
        context.err << "zort-cli: " << *annotate
                    << ": nie zapisany, bo dziennik jest uszkodzony\n";
    if (annotated && !damaged) {
        if (auto committed = annotated->commit(); !committed) {
            context.err << "zort-cli: " << committed.error().message << "\n";
            return kExitOutput;
        }
    }
    const int reported = run.report();
    if (reported != kExitOk)
        return reported;
    if (damaged)
        return kExitDamagedLog;
    return run.unresolvedCount() > 0 ? kExitUnresolved : kExitOk;
}

} // namespace

const Command kAwardCommand{kDescription, Award};

} // namespace zort::cli
