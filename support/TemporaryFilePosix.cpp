// The POSIX layer of temporary files: made with mkstemp in the temporary
// folder and unlinked at once, so that nothing is left whatever happens.
#include "support/TemporaryFile.h"

#include "support/SystemReason.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zort {
namespace {

Error Failure(const std::string& what, int error) {
    return Error{ErrorKind::CannotWrite, "plik tymczasowy: " + what + ": " + SystemReason(error)};
}

} // namespace

// Owns the descriptor, where -1 means nothing was opened and there is nothing to close. Since the
// name is already unlinked, closing is also what frees the disk space.
struct TemporaryFile::Handle {
    int fd = -1;
    ~Handle() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Defined here because destroying a unique_ptr needs the complete Handle. A moved-from file holds
// no handle, so it must not be written or read.
TemporaryFile::TemporaryFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
TemporaryFile::TemporaryFile(TemporaryFile&&) noexcept = default;
TemporaryFile& TemporaryFile::operator=(TemporaryFile&&) noexcept = default;
TemporaryFile::~TemporaryFile() = default;

Result<std::filesystem::path> TemporaryFolder() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        return Failure("nie ma folderu tymczasowego", ec.value());
    return folder;
}

Result<TemporaryFile> TemporaryFile::Create() {
    const auto found = TemporaryFolder();
    if (!found)
        return found.error();
    const std::filesystem::path& folder = *found;
    std::string name = (folder / "zort-XXXXXX").string();
    auto handle = std::make_unique<Handle>();
    // mkostemp overwrites the six X in place, hence the writable string; O_CLOEXEC keeps the
    // descriptor from programs started by exec.
    handle->fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (handle->fd < 0)
        return Failure("nie można utworzyć w " + folder.string(), errno);
    ::unlink(name.c_str());
    return TemporaryFile(std::move(handle));
}

Result<void> TemporaryFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(handle_->fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        // A short write is no error: the loop goes on with the rest. A result of 0 sets no errno,
        // so it is reported as a full disk.
        if (wrote <= 0)
            return Failure("błąd zapisu", wrote < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return {};
}

// Rewinds, then hands over pieces of at most 64 << 10 = 65536 bytes; an empty file gives none.
// Each view points into the one buffer, which the next read overwrites, so the callback must copy
// what it keeps.
Result<void> TemporaryFile::readBack(const std::function<void(std::string_view)>& piece) {
    if (::lseek(handle_->fd, 0, SEEK_SET) != 0)
        return Failure("błąd odczytu", errno);
    std::vector<char> buffer(std::size_t{64} << 10);
    for (;;) {
        const ssize_t got = ::read(handle_->fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failure("błąd odczytu", errno);
        if (got == 0)
            return {};
        piece({buffer.data(), static_cast<std::size_t>(got)});
    }
}

} // namespace zort
