/*
 * Finds, loads and checks the data library and its gazetteer for the commands; most failures
 * become one line on the error stream and an empty result. CheckLibraryOption works from a path,
 * and its CheckedLibrary then leads GazetteerOf and SharedCodesOf to the file beside it.
 * ReadLibraryArgument takes a named file or standard input through ReadBounded instead. Both
 * routes pass DamagedLibrary before a library is handed out. ProgramLibrary alone prints nothing
 * and returns its reason.
 */
#include "cli/Library.h"

#include "support/FileBytes.h"
#include "support/Paths.h"
#include "support/SystemReason.h"
#include "text/Cp1250.h"

#include <cerrno>
#include <istream>
#include <ostream>
#include <system_error>

namespace zort::cli {
namespace {

// Why there is no library file at `path`: nothing there, a directory, or
// something that is not a file.
std::string WhyMissing(const std::filesystem::path& path) {
    // With an error code, status does not throw. For a loop of links it gives a status that is
    // neither a directory nor existing, so ec is looked at after both tests.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status))
        return SystemReason(EISDIR);
    if (std::filesystem::exists(status))
        return "to nie jest zwykły plik";
    // A loop of links, a part of the path that is no folder: said as such.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return SystemReason(ec.value());
    return "brak pliku biblioteki danych";
}

// Why a library's own structure makes it unusable, or nothing.
std::optional<std::string> DamagedLibrary(const DataLibrary& library) {
    const std::string damage = library.damage();
    if (damage.empty())
        return std::nullopt;
    return "plik biblioteki jest ucięty albo uszkodzony: " + damage;
}

} // namespace

std::optional<CheckedLibrary> CheckLibraryOption(const Arguments& arguments, Context& context) {
    const auto named = arguments.value(kLibraryOption);
    if (!named && context.defaultLibrary.empty()) {
        context.err << "zort-cli: " << context.noDefaultLibrary
                    << "; bibliotekę danych wskaż opcją --library\n";
        return std::nullopt;
    }
    const std::filesystem::path library = named ? PathOf(*named) : context.defaultLibrary;
    const std::string name = named ? *named : TextOf(library);
    StartupCheckResult check = CheckDataLibrary(library);
    // Damage is looked at before the status, so a damaged library is called damaged even where its
    // status is Foreign or Ok.
    if (const auto damaged = check.library ? DamagedLibrary(*check.library) : std::nullopt) {
        context.err << "zort-cli: " << name << ": " << *damaged << "\n";
        return std::nullopt;
    }
    if (check.status == StartupStatus::Ok)
        return CheckedLibrary{library, *check.header, std::move(*check.library)};
    context.err << "zort-cli: " << name << ": ";
    switch (check.status) {
    case StartupStatus::Missing:
        context.err << WhyMissing(library) << "\n";
        break;
    case StartupStatus::Foreign:
        context.err << "niewłaściwa biblioteka danych: jej znacznik (pozycje 17–22 nagłówka) "
                       "różni się od znacznika tego programu, "
                    << BuiltInMakerTag() << "\n";
        break;
    case StartupStatus::CannotOpen:
    // Ok has already returned above; it is listed so that the switch covers it.
    case StartupStatus::Ok:
        context.err << check.reason << "\n";
        break;
    }
    return std::nullopt;
}

namespace {

// Turns either loader's Result into an optional, so that both callers below word a failure alike:
// the path, the reason, then what is done without the file.
template <typename Loaded>
std::optional<Loaded> Said(Result<Loaded> loaded, const std::filesystem::path& path,
                           Context& context, std::string_view without) {
    if (loaded)
        return std::move(*loaded);
    context.err << "zort-cli: " << TextOf(path) << ": " << loaded.error().message << "; " << without
                << "\n";
    return std::nullopt;
}

} // namespace

std::optional<Gazetteer> GazetteerOf(const CheckedLibrary& library, Context& context,
                                     std::string_view without) {
    // Starts from the library in use, so --library changes the gazetteer too. The version text is
    // held in Windows-1250 and goes to Load in UTF-8.
    const auto path = GazetteerBeside(library.path);
    return Said(Gazetteer::Load(path, Cp1250ToUtf8(library.header.versionText)), path, context,
                without);
}

std::optional<SharedCodes> SharedCodesOf(const CheckedLibrary& library, Context& context,
                                         std::string_view without) {
    const auto path = GazetteerBeside(library.path);
    return Said(Gazetteer::LoadShared(path, Cp1250ToUtf8(library.header.versionText)), path,
                context, without);
}

std::optional<std::vector<std::uint8_t>> ReadBounded(const std::string& path, std::istream& in,
                                                     std::ostream& err) {
    if (path != "-") {
        auto bytes = ReadRegularFile(PathOf(path), kLibraryFileLimit);
        if (!bytes) {
            err << "zort-cli: " << path << ": " << bytes.error().message << "\n";
            return std::nullopt;
        }
        // Copied so that a file and standard input return the same type.
        return std::vector<std::uint8_t>(bytes->bytes().begin(), bytes->bytes().end());
    }
    std::vector<std::uint8_t> bytes;
    char chunk[65536];
    // The last, short read fails, yet its bytes count: of 70000 bytes the first read takes 65536,
    // the second fails with gcount 4464, the third with 0, which ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        // Tested after each chunk, so endless input is held to one chunk past the limit at most.
        if (bytes.size() > kMaxLibraryFileSize) {
            err << "zort-cli: standardowe wejście: więcej niż " << kMaxLibraryFileSize
                << " bajtów, a tyle biblioteka danych mieć nie może\n";
            return std::nullopt;
        }
    }
    // Tells a read error from a plain end of input; what was read before the error is not
    // returned.
    if (in.bad()) {
        err << "zort-cli: standardowe wejście: błąd odczytu\n";
        return std::nullopt;
    }
    return bytes;
}

std::optional<DataLibrary> ReadLibraryArgument(const std::string& file, std::istream& in,
                                               std::ostream& err) {
    auto bytes = ReadBounded(file, in, err);
    if (!bytes)
        return std::nullopt;
    auto library = DataLibrary::FromBytes(*bytes);
    const auto damaged = library ? DamagedLibrary(*library) : std::nullopt;
    // Bytes can load and still be damaged. When loading failed, damaged is empty, so the message
    // is chosen by library.
    if (!library || damaged) {
        err << "zort-cli: " << file << ": " << (library ? *damaged : library.error().message)
            << "\n";
        return std::nullopt;
    }
    return std::move(*library);
}

// Gives the path alone, without opening the file, and pays no heed to --library.
Result<std::filesystem::path> ProgramLibrary(const Context& context) {
    if (context.defaultLibrary.empty())
        return Error{ErrorKind::CannotRead, context.noDefaultLibrary};
    return context.defaultLibrary;
}

} // namespace zort::cli
