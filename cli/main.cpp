// zort-cli: the entry point on each system, then the same program.
#include "cli/Cli.h"
#include "cli/Command.h"
#include "cli/System.h"
#include "data/StartupCheck.h"
#include "support/InputFile.h"
#include "support/Paths.h"
#include "support/Terminal.h"

#include <string>
#include <vector>

namespace {

int RunProgram(const std::vector<std::string>& arguments) {
    const zort::cli::StandardStreams streams = zort::cli::OpenStandardStreams();
    // Without its own folder the program names no library beside itself:
    // the one asked for says why, and --library still works.
    const auto folder = zort::ProgramFolder();
    const std::filesystem::path library =
        folder ? *folder / zort::kLibraryFileName : std::filesystem::path();
    zort::cli::Context context{streams.in, streams.out, streams.err, library};
    if (!folder)
        context.noDefaultLibrary = folder.error().message;
    context.inputIsTerminal = zort::StandardInputIsTerminal();
    context.outputIsTerminal = zort::StandardOutputIsTerminal();
    context.errorsAreTerminal = zort::StandardErrorIsTerminal();
    context.inputFile = zort::IdentityOfStandardInput();
    return zort::cli::Run(arguments, context);
}

} // namespace

#if defined(_WIN32)
#include "text/TextCodec.h"

// The arguments as the system has them, UTF-16, whatever its code page.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view argument = argv[i];
        arguments.push_back(zort::Utf16ToUtf8(std::u16string(argument.begin(), argument.end())));
    }
    return RunProgram(arguments);
}
#else
int main(int argc, char** argv) {
    return RunProgram({argv + 1, argv + argc});
}
#endif
