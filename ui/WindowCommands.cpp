#include "ui/WindowCommands.h"

#include "award/AwardRun.h"
#include "callbook/Batch.h"
#include "callbook/Cache.h"
#include "callbook/Client.h"
#include "callbook/Credentials.h"
#include "data/DataLibrary.h"
#include "data/StartupCheck.h"
#include "lookup/RangeRule.h"
#include "lookup/RegionFinder.h"
#include "report/Application.h"
#include "report/CallbookHomes.h"
#include "report/Page.h"
#include "report/Words.h"
#include "support/Ascii.h"
#include "support/OutputFile.h"
#include "support/Paths.h"
#include "support/SystemReason.h"
#include "text/Cp1250.h"
#include "text/TextInput.h"
#include "ui/Texts.h"

#include <sstream>
#include <system_error>

namespace zort {
namespace {

// A byte a page's name keeps: ASCII letters and digits, '-', '_', and every
// byte of a UTF-8 character beyond ASCII (Polish letters).
bool NameCharacter(char c) {
    return static_cast<unsigned char>(c) >= 0x80 || ascii::IsLetterOrDigit(c) || c == '-' ||
           c == '_';
}

// The files of a page: its own, and the application lists it links to,
// by their names.
struct PageFiles {
    std::string page;
    std::vector<std::pair<std::string, std::string>> applications;
};

// What the window's pages tell their reader to do: only what the window
// itself offers.
report::Audience WindowAudience() {
    report::Audience audience;
    audience.maker = kWindowMaker;
    audience.countMore = [](unsigned) { return std::string(kWindowCountMore); };
    audience.nameApplicant = kWindowNameApplicant;
    return audience;
}

// Where the callbook the user keeps says the stations live, as zort-cli
// award --callbook asks it: the cache first, then the service, the
// answers kept in the cache. Without the account or the cache's folder,
// nothing is asked.
Result<award::Homes> CallbookHomes(const std::vector<std::string>& stations,
                                   const std::function<void(double)>& progress) {
    const auto service = callbook::KeptService();
    const auto path = callbook::CachePath();
    if (!service || !path)
        return award::Homes();
    const auto kept = callbook::LoadCredentials(*service);
    const auto* credentials = std::get_if<std::optional<callbook::Credentials>>(&kept);
    const std::string endpoint = callbook::ServiceEndpoint(*service);
    if (!credentials || !*credentials || callbook::RefusedEndpoint(endpoint))
        return award::Homes();
    std::string warning;
    callbook::Cache cache = callbook::Cache::Load(*path, warning);
    const auto http = callbook::SystemHttp(callbook::ProgramTag());
    callbook::Client client(*service, endpoint, **credentials, *http);
    callbook::BatchRequest request;
    request.cache = &cache;
    request.client = &client;
    request.cachedService = service;
    request.today = callbook::Today();
    request.progress = [&](const callbook::BatchProgress& p) {
        if (progress && p.done + p.left > 0)
            progress(static_cast<double>(p.done) / static_cast<double>(p.done + p.left));
    };
    const callbook::BatchResult result = callbook::LookUp(stations, request);
    if (result.asked > 0)
        (void)cache.save(*path); // the answers are used now whether or not kept
    return report::HomesOf(result);
}

// The gazetteer beside the window's library, when there is one that fits it.
std::optional<Gazetteer> GazetteerOf(const DataLibrary& library,
                                     const std::filesystem::path& path) {
    const LibraryHeader header =
        ParseLibraryHeader(LoadDataString(library, HeaderRecord::kId, kHeaderCapacity));
    auto loaded = Gazetteer::Load(GazetteerBeside(path), Cp1250ToUtf8(header.versionText));
    if (!loaded)
        return std::nullopt;
    return std::move(*loaded);
}

// The page's bytes, or why there are none. A damaged log makes no page:
// the window has no terminal to say what was left out.
Result<PageFiles> PageOf(const PageRequest& request, const std::string& logName) {
    auto library = DataLibrary::Open(request.library);
    if (!library)
        return Error{ErrorKind::CannotRead, std::string(kLibraryErrorMessage)};
    std::vector<award::LogOpener> logs;
    for (const std::filesystem::path& log : request.logs) {
        logs.push_back([&log]() -> Result<TextInput> {
            const std::string name = TextOf(log.filename());
            auto input = TextInput::OpenFile(log, name, InputFile::Kind::Regular);
            if (!input)
                return Error{ErrorKind::CannotRead, name + ": " + input.error().message};
            return input;
        });
    }
    // The window's library is the one it finds for itself: the map lies beside it.
    if (request.choices.callbook && !callbook::KeptService())
        return Error{ErrorKind::CannotRead, std::string(kNoCallbookAccount)};
    award::Options options;
    options.confirmations = request.choices.confirmations;
    award::AwardRun run(*library, request.lastRegionId, options,
                        award::ProgramCountyMap(request.library),
                        GazetteerOf(*library, request.library));
    award::Reading reading;
    reading.progress = request.reading;
    if (request.choices.callbook)
        reading.homes = [&](const std::vector<std::string>& stations) {
            return CallbookHomes(stations, request.reading);
        };
    const auto read = run.read(logs, reading);
    if (!read)
        return read.error();
    if (!read->damages.empty())
        return Error{ErrorKind::CannotRead, read->damages.front()};
    // An application list for each category with a confirmed contact.
    PageFiles files;
    std::map<std::string, std::string> links;
    const std::string stem = PageFileName(request.logs.front());
    for (const award::DiplomaStanding& standing : run.tally().standings()) {
        for (const auto& category : standing.categories()) {
            if (category.confirmedUnits == 0)
                continue;
            const AwardChoices& who = request.choices;
            report::ApplicationRequest asked{
                standing.rules().diploma, category.category->name, {}, {}, {}};
            if (!who.call.empty())
                asked.applicant = ascii::Upper(ascii::Trimmed(who.call));
            asked.who.name = who.name;
            asked.who.address = who.address;
            const auto application = report::ApplicationOf(run.tally(), asked, WindowAudience());
            if (!application)
                continue;
            std::ostringstream bytes;
            report::WriteApplicationPage(bytes, *application);
            const std::string name = "zgloszenie-" + standing.rules().diploma + "-" +
                                     category.category->name + "-" +
                                     stem.substr(std::string_view("dyplom-").size());
            links.emplace(standing.rules().diploma + " " + category.category->name, name);
            files.applications.emplace_back(name, bytes.str());
        }
    }
    auto page = report::AwardPage(run, logName, WindowAudience(), std::move(links));
    if (!page)
        return page.error();
    files.page = std::move(*page);
    return files;
}

} // namespace

TownFinder::TownFinder(std::filesystem::path library, std::int32_t lastRegionId)
    : library_(std::move(library)), lastRegionId_(lastRegionId) {
    const auto opened = DataLibrary::Open(library_);
    if (!opened)
        return;
    places_ = GazetteerOf(*opened, library_);
}

TownSearch TownFinder::search(std::string_view text) const {
    TownSearch search;
    // Said when the dialog opens, and again when nothing is found.
    const std::string gazetteerNote = places_ ? "" : std::string(kNoGazetteer);
    const std::string wanted = Utf8ToCp1250(text);
    if (FoldForMatch(wanted).empty()) {
        search.status = gazetteerNote;
        return search;
    }
    const auto library = DataLibrary::Open(library_);
    if (!library) {
        search.status = kLibraryErrorMessage;
        return search;
    }
    const FoundRegions found =
        FindRegions(*library, lastRegionId_, wanted, places_ ? &*places_ : nullptr, kMostTownRows);
    for (const FoundRegion& region : found.best) {
        if (region.codes.empty())
            continue; // no code leads to it: nothing to put in the field
        search.rows.push_back({region.match, region.region, CodeText(region.codes.front().first)});
    }
    if (found.total > found.best.size())
        search.status = TownRowsCut(found.total);
    if (search.rows.empty())
        search.status = gazetteerNote.empty() ? std::string(kTownNotFound)
                                              : std::string(kTownNotFound) + ". " + gazetteerNote;
    return search;
}

std::string PageFileName(const std::filesystem::path& log) {
    constexpr std::size_t kMaxStem = 60;
    std::string stem = TextOf(log.stem());
    if (stem.size() > kMaxStem) {
        // Cut before the character the limit falls in, never inside it.
        std::size_t end = kMaxStem;
        // UTF-8 continuation bytes have the form 10xxxxxx. If a two-byte letter fills bytes 59 and
        // 60, stem[60] is a continuation byte, so the cut moves back to 59 and drops the whole
        // letter. Reading stem[60] is in range because the stem is longer than 60 here.
        while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80)
            --end;
        stem.resize(end);
    }
    // One byte replaces one byte, so the length limit still holds: "log 2024.adi" gives
    // "dyplom-log_2024.html".
    for (char& c : stem) {
        if (!NameCharacter(c))
            c = '_';
    }
    return "dyplom-" + (stem.empty() ? std::string("dziennik") : stem) + ".html";
}

Result<std::filesystem::path> WriteAwardPage(const PageRequest& request) {
    // A page never lands in whatever the working folder happens to be.
    if (!request.folder.is_absolute())
        return Error{ErrorKind::CannotWrite, std::string(kNoPageFolder)};
    if (request.logs.empty())
        return Error{ErrorKind::CannotRead, "nie wybrano dziennika"};
    const std::string logName =
        request.logs.size() == 1
            ? TextOf(request.logs.front().filename())
            : report::Numbered(request.logs.size(), "dziennik", "dzienniki", "dzienników");
    auto page = PageOf(request, logName);
    if (!page)
        return page.error();
    std::error_code error;
    std::filesystem::create_directories(request.folder, error);
    if (error)
        return Error{ErrorKind::CannotWrite,
                     TextOf(request.folder) + ": nie można utworzyć folderu strony: " +
                         SystemReason(error.default_error_condition().value())};
    auto write = [&](const std::filesystem::path& path, const std::string& bytes) {
        return WriteFileReplacing(
            path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    };
    // The lists first: the page links to them.
    for (const auto& [name, bytes] : page->applications) {
        if (auto written = write(request.folder / PathOf(name), bytes); !written)
            return written.error();
    }
    const std::filesystem::path path = request.folder / PathOf(PageFileName(request.logs.front()));
    if (auto written = write(path, page->page); !written)
        return written.error();
    return path;
}

} // namespace zort
