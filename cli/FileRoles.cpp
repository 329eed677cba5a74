/*
 * Compares the named files by identity where they have one, and two outputs by folder and name
 * where they have none. reads and writes only append; check then walks both lists in the order
 * given and stops at the first clash, so it must run after the last of them. An output meets the
 * inputs through SameFile and the earlier outputs through SameOutput, which alone falls back on
 * places.
 */
#include "cli/FileRoles.h"

#include "cli/Inputs.h"
#include "support/Ascii.h"
#include "support/Paths.h"

#include <ostream>

namespace zort::cli {
namespace {

constexpr std::string_view kStandardStream = "-";

// Where an output would lie: its folder, and its name in that folder.
struct Place {
    std::optional<FileIdentity> folder;
    std::string name;
};

// "wynik.adi" has an empty parent; taking "." gives it the same folder as "./wynik.adi".
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

Place PlaceOf(const std::string& path) {
    const std::filesystem::path file = PathOf(path);
    std::string name = TextOf(file.filename());
#if defined(_WIN32)
    name = ascii::Lower(name); // the system's names are alike in any case
#endif
    return {IdentityOf(FolderOf(file)), name};
}

// Whether two outputs are one file: the same file, or, while neither
// exists, the same name in the same folder.
bool SameOutput(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    const auto first = IdentityOf(PathOf(a)), second = IdentityOf(PathOf(b));
    // The place decides only when neither has an identity; if just one has, the optionals differ
    // and so do the files.
    if (first || second)
        return first == second;
    const Place one = PlaceOf(a), other = PlaceOf(b);
    // The folder must be known: two empty optionals are equal, and without this test x.adi in two
    // missing folders would pass for one file.
    return one.folder && one.folder == other.folder && one.name == other.name;
}

} // namespace

void FileRoles::reads(std::string role, std::string path) {
    inputs_.push_back({std::move(role), std::move(path)});
}

void FileRoles::writes(std::string role, std::string path) {
    outputs_.push_back({std::move(role), std::move(path)});
}

bool FileRoles::check() const {
    std::ostream& err = context_.err;
    const Named* standardInput = nullptr;
    for (const Named& input : inputs_) {
        if (input.path != kStandardStream)
            continue;
        if (standardInput) {
            err << "zort-cli: -: standardowe wejście podane dwa razy (" << standardInput->role
                << " i " << input.role << "); można je przeczytać tylko raz\n";
            return false;
        }
        standardInput = &input;
    }
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const Named& output = outputs_[i];
        if (output.path == kStandardStream)
            continue;
        for (const Named& input : inputs_) {
            if (SameFile(output.path, input.path, context_)) {
                err << "zort-cli: " << output.path << ": " << output.role << " to ten sam plik co "
                    << input.role << "; wynik trzeba zapisać obok\n";
                return false;
            }
        }
        // Each pair is compared once: the third output meets the first and the second.
        for (std::size_t j = 0; j < i; ++j) {
            if (outputs_[j].path != kStandardStream && SameOutput(outputs_[j].path, output.path)) {
                err << "zort-cli: " << output.path << ": " << outputs_[j].role << " i "
                    << output.role << " to ten sam plik; każdy wynik trzeba zapisać osobno\n";
                return false;
            }
        }
    }
    return true;
}

} // namespace zort::cli
