#include "support/OutputFile.h"
#include "support/SystemReason.h"
#include "support/TemporaryName.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <limits>
#include <string>

#include <fcntl.h>
#include <pthread.h>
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

// The temporary files that a signal must take with it, one slot each for
// as many replacing files as may be open at once. Only the handler reads
// them; they are set with the signals blocked.
constexpr std::size_t kSlots = 8;
char g_temporary[kSlots][PATH_MAX];
volatile std::sig_atomic_t g_used[kSlots] = {};
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporaryAndDie(int signal) {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        if (g_used[slot])
            ::unlink(g_temporary[slot]);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Runs `change` with the cleanup signals held back, on this thread (the
// window writes from more than one).
template <typename Change> auto WithSignalsBlocked(Change change) {
    sigset_t blocked, old;
    sigemptyset(&blocked);
    for (int s : kCleanupSignals)
        sigaddset(&blocked, s);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &old);
    auto result = change();
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return result;
}

// While any lives, SIGINT, SIGTERM and SIGHUP remove the registered
// temporary files before the program dies of them as it would have; the
// first to come installs the handler, the last to go puts back what was.
// A signal the program was started with ignored (nohup, trap '' HUP) stays
// ignored: it would not have ended the program.
class SignalCleanup {
  public:
    SignalCleanup() {
        WithSignalsBlocked([] {
            if (users_++ > 0)
                return 0;
            struct sigaction action {};
            action.sa_handler = RemoveTemporaryAndDie;
            sigemptyset(&action.sa_mask);
            for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
                ::sigaction(kCleanupSignals[i], nullptr, &previous_[i]);
                if (previous_[i].sa_handler != SIG_IGN)
                    ::sigaction(kCleanupSignals[i], &action, nullptr);
            }
            // Past a file-size limit a write then fails with its reason,
            // and the temporary file goes, instead of the program dying
            // with it left behind.
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, &previousFileSize_);
            return 0;
        });
    }
    ~SignalCleanup() {
        WithSignalsBlocked([] {
            if (--users_ > 0)
                return 0;
            for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i)
                ::sigaction(kCleanupSignals[i], &previous_[i], nullptr);
            ::sigaction(SIGXFSZ, &previousFileSize_, nullptr);
            return 0;
        });
    }
    SignalCleanup(const SignalCleanup&) = delete;
    SignalCleanup& operator=(const SignalCleanup&) = delete;

  private:
    static inline int users_ = 0;
    static inline struct sigaction previous_[std::size(kCleanupSignals)] = {};
    static inline struct sigaction previousFileSize_ = {};
};

// Where the bytes must go: the path itself, or the target of the symbolic
// link at the path. Refuses anything that exists and is not a regular file
// its owner may write.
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
    // Not replaced behind its owner's back, as root could.
    if ((status.st_mode & S_IWUSR) == 0)
        return CannotWrite(path, "plik jest tylko do odczytu");
    existingMode = status.st_mode & 07777;
    return target;
}

// Removes the temporary file and frees its slot.
void DropTemporary(const std::filesystem::path& temporary, std::size_t slot) {
    WithSignalsBlocked([&] {
        ::unlink(temporary.c_str());
        g_used[slot] = 0;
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

bool ProcessRuns(std::uint64_t process) {
    if (process == 0 || process > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()))
        return false;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

struct ReplacingFile::State {
    std::filesystem::path path;      // as the user gave it, for messages
    std::filesystem::path target;    // where the bytes go
    std::filesystem::path temporary; // where they are written first
    std::size_t slot = kSlots;       // its slot for the signal handler
    int fd = -1;
    SignalCleanup cleanup; // while the temporary file exists
};

Result<ReplacingFile> ReplacingFile::Create(const std::filesystem::path& path, Readers readers) {
    mode_t existingMode = 0;
    auto target = ResolveTarget(path, existingMode);
    if (!target)
        return target.error();
    const mode_t createMode = readers == Readers::OwnerOnly ? 0600 : 0666;
    if (readers == Readers::OwnerOnly)
        existingMode = 0600;
    RemoveStaleTemporaries(*target);
    auto state = std::make_unique<State>();
    state->path = path;
    state->target = *target;
    for (int attempt = 0; state->fd < 0 && attempt < 100; ++attempt) {
        state->temporary =
            TemporaryNameOf(*target, static_cast<std::uint64_t>(::getpid()), attempt);
        if (state->temporary.native().size() >= PATH_MAX)
            return CannotWrite(path, "ścieżka jest za długa");
        int error = 0;
        state->fd = WithSignalsBlocked([&] {
            const auto free = std::find(std::begin(g_used), std::end(g_used), 0);
            if (free == std::end(g_used)) {
                error = EMFILE;
                return -1;
            }
            const int opened =
                ::open(state->temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, createMode);
            error = errno;
            if (opened >= 0) {
                state->slot = static_cast<std::size_t>(free - std::begin(g_used));
                std::strcpy(g_temporary[state->slot], state->temporary.c_str());
                g_used[state->slot] = 1;
            }
            return opened;
        });
        if (state->fd < 0 && error != EEXIST)
            return SystemFailure(path, error);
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
    DropTemporary(state_->temporary, state_->slot);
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
    const int renamed = WithSignalsBlocked([&] {
        const int result =
            ::rename(state_->temporary.c_str(), state_->target.c_str()) == 0 ? 0 : errno;
        if (result != 0)
            ::unlink(state_->temporary.c_str());
        g_used[state_->slot] = 0;
        return result;
    });
    const std::filesystem::path target = state_->target;
    state_.reset(); // renamed or removed: nothing left to drop
    if (renamed != 0)
        return SystemFailure(target, renamed);
    return {};
}

} // namespace zort
