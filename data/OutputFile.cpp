#include "OutputFile.h"
#include "SystemReason.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zort {
namespace {

Error CannotWrite(const std::filesystem::path& path, const std::string& why) {
    return Error{ErrorKind::CannotWrite, path.string() + ": " + why};
}

Error SystemFailure(const std::filesystem::path& path, int error) {
    return CannotWrite(path, SystemReason(error));
}

// The temporary file that a signal must take with it. Only the handler
// reads these; they are set with the signals blocked.
char g_temporary[PATH_MAX];
volatile std::sig_atomic_t g_hasTemporary = 0;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (g_hasTemporary)
        ::unlink(g_temporary);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// While it lives, SIGINT, SIGTERM and SIGHUP remove the registered
// temporary file before the program dies of them as it would have.
class SignalCleanup {
  public:
    SignalCleanup() {
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndDie;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i)
            ::sigaction(kCleanupSignals[i], &action, &previous_[i]);
    }
    ~SignalCleanup() {
        for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i)
            ::sigaction(kCleanupSignals[i], &previous_[i], nullptr);
    }
    SignalCleanup(const SignalCleanup&) = delete;
    SignalCleanup& operator=(const SignalCleanup&) = delete;

    // Runs `change` with the cleanup signals held back.
    template <typename Change> static auto Blocked(Change change) {
        sigset_t blocked, old;
        sigemptyset(&blocked);
        for (int s : kCleanupSignals)
            sigaddset(&blocked, s);
        ::sigprocmask(SIG_BLOCK, &blocked, &old);
        auto result = change();
        ::sigprocmask(SIG_SETMASK, &old, nullptr);
        return result;
    }

  private:
    struct sigaction previous_[std::size(kCleanupSignals)];
};

// Where the bytes must go: the path itself, or the target of the symbolic
// link at the path. Refuses anything that exists and is not a regular file.
Result<std::filesystem::path> ResolveTarget(const std::filesystem::path& path,
                                            mode_t& existingMode) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return path;
        return SystemFailure(path, errno);
    }
    std::filesystem::path target = path;
    if (S_ISLNK(status.st_mode)) {
        std::error_code ec;
        target = std::filesystem::canonical(path, ec);
        if (ec == std::errc::too_many_symbolic_link_levels)
            return SystemFailure(path, ELOOP);
        if (ec)
            return CannotWrite(path, "dowiązanie symboliczne prowadzi do pliku, którego nie ma");
        if (::stat(target.c_str(), &status) != 0)
            return SystemFailure(target, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return CannotWrite(path, target == path
                                     ? "istnieje i nie jest zwykłym plikiem"
                                     : "dowiązanie symboliczne prowadzi do " + target.string() +
                                           ", które nie jest zwykłym plikiem");
    }
    existingMode = status.st_mode & 07777;
    return target;
}

// Removes the temporary file and stops the signal handler from doing so.
void DropTemporary(const std::filesystem::path& temporary) {
    SignalCleanup::Blocked([&] {
        ::unlink(temporary.c_str());
        g_hasTemporary = 0;
        return 0;
    });
}

// Writes all of `bytes` to an open descriptor, retrying short writes.
Result<void> WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return Error{ErrorKind::CannotWrite, SystemReason(errno)};
        }
        done += static_cast<std::size_t>(wrote);
    }
    return {};
}

} // namespace

struct ReplacingFile::State {
    std::filesystem::path path;      // as the user gave it, for messages
    std::filesystem::path target;    // where the bytes go
    std::filesystem::path temporary; // where they are written first
    int fd = -1;
    SignalCleanup cleanup; // while the temporary file exists
};

Result<ReplacingFile> ReplacingFile::Create(const std::filesystem::path& path) {
    mode_t existingMode = 0;
    auto target = ResolveTarget(path, existingMode);
    if (!target)
        return target.error();
    auto state = std::make_unique<State>();
    state->path = path;
    state->target = *target;
    for (int attempt = 0; state->fd < 0 && attempt < 100; ++attempt) {
        state->temporary = *target;
        state->temporary +=
            ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (state->temporary.native().size() >= sizeof g_temporary)
            return CannotWrite(path, "ścieżka jest za długa");
        state->fd = SignalCleanup::Blocked([&] {
            const int opened = ::open(state->temporary.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (opened >= 0) {
                std::strcpy(g_temporary, state->temporary.c_str());
                g_hasTemporary = 1;
            }
            return opened;
        });
        if (state->fd < 0 && errno != EEXIST)
            return SystemFailure(path, errno);
    }
    if (state->fd < 0)
        return CannotWrite(path, "nie można utworzyć pliku tymczasowego");
    ReplacingFile file(std::move(state));
    if (existingMode != 0 && ::fchmod(file.state_->fd, existingMode) != 0)
        return SystemFailure(path, errno); // the destructor removes the temporary file
    return file;
}

ReplacingFile::ReplacingFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
ReplacingFile::ReplacingFile(ReplacingFile&&) noexcept = default;

ReplacingFile::~ReplacingFile() {
    if (!state_)
        return;
    if (state_->fd >= 0)
        ::close(state_->fd);
    DropTemporary(state_->temporary);
}

// Errors name the file the user asked for; the temporary one is gone.
Result<void> ReplacingFile::write(std::span<const std::uint8_t> bytes) {
    if (auto written = WriteAll(state_->fd, bytes); !written)
        return CannotWrite(state_->path, written.error().message);
    return {};
}

Result<void> ReplacingFile::commit() {
    if (::fsync(state_->fd) != 0)
        return SystemFailure(state_->path, errno);
    const int closed = ::close(state_->fd);
    state_->fd = -1;
    if (closed != 0)
        return SystemFailure(state_->path, errno);
    const int renamed = SignalCleanup::Blocked([&] {
        const int result =
            ::rename(state_->temporary.c_str(), state_->target.c_str()) == 0 ? 0 : errno;
        if (result != 0)
            ::unlink(state_->temporary.c_str());
        g_hasTemporary = 0;
        return result;
    });
    const std::filesystem::path target = state_->target;
    state_.reset(); // renamed or removed: nothing left to drop
    if (renamed != 0)
        return SystemFailure(target, renamed);
    return {};
}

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
