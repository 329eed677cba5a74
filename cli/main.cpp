#include "Cli.h"
#include "Command.h"
#include "InputFile.h"
#include "StartupCheck.h"

#include <filesystem>
#include <iostream>
#include <system_error>

int main(int argc, char** argv) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = std::filesystem::absolute(argv[0], ec);
    const auto library = self.parent_path() / zort::kLibraryFileName;
    std::ios::sync_with_stdio(false);
    zort::cli::Context context{std::cin, std::cout, std::cerr, library};
    context.inputIsTerminal = zort::StandardInputIsTerminal();
    context.outputIsTerminal = zort::StandardOutputIsTerminal();
    context.inputFile = zort::IdentityOfStandardInput();
    return zort::cli::Run({argv + 1, argv + argc}, context);
}
