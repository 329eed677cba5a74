/*
 * Names the temporary files that replacing writes go through, clears out those left by processes
 * that no longer run, and writes a whole buffer in one call. TemporaryNameOf and
 * ProcessOfTemporary build and parse the same format, so a change to one must be matched in the
 * other. The process number in the name is what lets RemoveStaleTemporaries spare a file that is
 * still being written.
 */
#include "support/OutputFile.h"

#include "support/Ascii.h"
#include "support/Paths.h"
#include "support/TemporaryName.h"

#include <charconv>
#include <string>
#include <system_error>

namespace zort {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

// The process number in NAME.tmp-PROCESS-ATTEMPT when that is exactly what
// `entry` is for the target named `name`.
std::optional<std::uint64_t> ProcessOfTemporary(std::string_view entry, std::string_view name) {
    if (!entry.starts_with(name))
        return std::nullopt;
    entry.remove_prefix(name.size());
    if (!entry.starts_with(kTemporaryMark))
        return std::nullopt;
    entry.remove_prefix(kTemporaryMark.size());
    const auto dash = entry.find('-');
    // Both numbers must be there and be all digits: for list.txt, list.txt.tmp-812-0 gives 812,
    // while list.txt.tmp-812 and list.txt.tmp-812-0.bak give nothing and so are not removed.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == entry.size() ||
        !ascii::IsDigits(entry.substr(0, dash)) || !ascii::IsDigits(entry.substr(dash + 1)))
        return std::nullopt;
    std::uint64_t process = 0;
    if (std::from_chars(entry.data(), entry.data() + dash, process).ec != std::errc())
        return std::nullopt;
    return process;
}

} // namespace

std::filesystem::path TemporaryNameOf(const std::filesystem::path& target, std::uint64_t process,
                                      int attempt) {
    std::filesystem::path temporary = target;
    // += extends the file name itself, so the temporary file lies in the target's own folder,
    // where a rename can put it in place.
    temporary +=
        std::string(kTemporaryMark) + std::to_string(process) + "-" + std::to_string(attempt);
    return temporary;
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
    std::error_code ec;
    // A bare file name has an empty parent path, so the current folder is listed instead.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string name = TextOf(target.filename());
    std::filesystem::directory_iterator entries(folder, ec);
    std::size_t looked = 0;
    // Cleaning up is best effort: a folder that cannot be listed just ends the loop, and the cap
    // bounds the work in a very large one.
    for (; !ec && entries != std::filesystem::directory_iterator() && looked < kMaxEntriesLooked;
         entries.increment(ec), ++looked) {
        const auto process = ProcessOfTemporary(TextOf(entries->path().filename()), name);
        std::error_code ignored;
        if (process && !ProcessRuns(*process) && entries->is_regular_file(ignored))
            std::filesystem::remove(entries->path(), ignored);
    }
}

Result<void> WriteFileReplacing(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes, Readers readers) {
    auto file = ReplacingFile::Create(path, readers);
    if (!file)
        return file.error();
    // An early return destroys `file` without a commit, so the target keeps its old contents.
    if (auto written = file->write(bytes); !written)
        return written.error();
    return file->commit();
}

} // namespace zort
