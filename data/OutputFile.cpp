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

Result<void> WriteFileReplacing(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes) {
    mode_t existingMode = 0;
    auto target = ResolveTarget(path, existingMode);
    if (!target)
        return target.error();

    SignalCleanup cleanup;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = *target;
        temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (temporary.native().size() >= sizeof g_temporary)
            return CannotWrite(path, "ścieżka jest za długa");
        fd = SignalCleanup::Blocked([&] {
            const int opened = ::open(temporary.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (opened >= 0) {
                std::strcpy(g_temporary, temporary.c_str());
                g_hasTemporary = 1;
            }
            return opened;
        });
        if (fd < 0 && errno != EEXIST)
            return SystemFailure(path, errno);
    }
    if (fd < 0)
        return CannotWrite(path, "nie można utworzyć pliku tymczasowego");

    auto discard = [&](Error error) {
        if (fd >= 0)
            ::close(fd);
        DropTemporary(temporary);
        return error;
    };
    // Errors name the file the user asked for; the temporary one is gone.
    if (existingMode != 0 && ::fchmod(fd, existingMode) != 0)
        return discard(SystemFailure(path, errno));
    if (auto written = WriteAll(fd, bytes); !written)
        return discard(CannotWrite(path, written.error().message));
    if (::fsync(fd) != 0)
        return discard(SystemFailure(path, errno));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return discard(SystemFailure(path, errno));
    const int renamed = SignalCleanup::Blocked([&] {
        const int result = ::rename(temporary.c_str(), target->c_str()) == 0 ? 0 : errno;
        if (result != 0)
            ::unlink(temporary.c_str());
        g_hasTemporary = 0;
        return result;
    });
    if (renamed != 0)
        return SystemFailure(*target, renamed);
    return {};
}

} // namespace zort
