// zort-cli build: a library from its text form.
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileRoles.h"
#include "cli/Inputs.h"
#include "cli/Library.h"
#include "cli/Output.h"
#include "data/LibrarySource.h"
#include "data/LibraryWriter.h"
#include "support/FileBytes.h"
#include "support/OutputFile.h"
#include "support/Paths.h"

#include <filesystem>
#include <ostream>

namespace zort::cli {
namespace {

constinit const OptionDescription kOutputOption{
    {"o", "output"}, "PLIK", "plik biblioteki do zapisania"};

const CommandDescription kDescription{
    "build",
    "build [OPCJE] ŹRÓDŁO -o PLIK",
    "Buduje bibliotekę danych z pliku źródłowego w postaci wyniku dump.\n"
    "- jako ŹRÓDŁO to standardowe wejście, jako PLIK standardowe wyjście.",
    {
        kOutputOption,
        kHelpOption,
    }};

// Everything that can be wrong with the arguments or the source is settled before the output is
// touched, so a bad source leaves an existing library as it was. Those failures return kExitUsage;
// kExitOutput is kept for the writing itself.
int Build(const Arguments& arguments, Context& context) {
    const auto output = arguments.value(kOutputOption);
    if (arguments.positional.size() != 1 || !output)
        return UsageError(context, "build potrzebuje ŹRÓDŁA i -o PLIK");
    const std::string& source = arguments.positional.front();
    // Both names are declared with their roles and checked together before the source is read,
    // because one command may be given the same name, or "-", on both sides.
    FileRoles roles(context);
    roles.reads("źródło", source);
    roles.writes("-o", *output);
    if (!roles.check())
        return kExitUsage;
    auto text = ReadBounded(source, context.in, context.err);
    if (!text)
        return kExitUsage;
    // The view points into the bytes held by `text` without copying them, so `text` has to outlive
    // its use.
    auto table = ParseLibrarySource(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (!table) {
        // "ŹRÓDŁO, wiersz N: …" for a line, "ŹRÓDŁO: …" for the whole file.
        const std::string& why = table.error().message;
        context.err << "zort-cli: " << source << (why.starts_with("wiersz ") ? ", " : ": ") << why
                    << "\n";
        return kExitUsage;
    }
    const std::vector<std::uint8_t> library = BuildStringLibrary(*table);
    // A library the readers would refuse is not written at all.
    if (auto fits = FileBytes::ForSize(library.size(), kLibraryFileLimit); !fits) {
        context.err << "zort-cli: " << *output << ": " << fits.error().message << "\n";
        return kExitUsage;
    }
    // Standard output gets the raw library bytes, with no replacing step, and its success is known
    // only from the check after the write.
    if (*output == "-") {
        context.out.write(reinterpret_cast<const char*>(library.data()),
                          static_cast<std::streamsize>(library.size()));
        return Written(context.out, context.err) ? kExitOk : kExitOutput;
    }
    // A failure here is reported by its message alone, without the output's name in front.
    auto written = WriteFileReplacing(PathOf(*output), library);
    if (!written) {
        context.err << "zort-cli: " << written.error().message << "\n";
        return kExitOutput;
    }
    return kExitOk;
}

} // namespace

const Command kBuildCommand{kDescription, Build};

} // namespace zort::cli
