/*
 * Writes a whole buffer through one ReplacingFile; an error before the commit returns early, and
 * the destructor drops the temporary file.
 */
#include "OutputFile.h"

namespace zort {

Result<void> WriteFileReplacing(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes) {
    auto file = ReplacingFile::Create(path);
    if (!file)
        return file.error();
    if (auto written = file->write(bytes); !written)
        return written.error();
    return file->commit();
}

} // namespace zort
