// The Windows layer of temporary files: made in the user's temporary folder
// (GetTempPath), shared with no one, deleted by the system when closed.
#include "support/TemporaryFile.h"

#include "support/WindowsHandle.h"

#include <string>
#include <vector>

namespace zort {
namespace {

// The kind is CannotWrite for reading back too; only the text tells the two apart.
Error Failure(const std::string& what, DWORD error) {
    return Error{ErrorKind::CannotWrite,
                 "plik tymczasowy: " + what + ": " + windows::Reason(error)};
}

} // namespace

// Closing this handle is what deletes the file, so the file lasts as long as the TemporaryFile
// that owns it.
struct TemporaryFile::Handle {
    windows::Handle file;
};

TemporaryFile::TemporaryFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
TemporaryFile::TemporaryFile(TemporaryFile&&) noexcept = default;
TemporaryFile& TemporaryFile::operator=(TemporaryFile&&) noexcept = default;
TemporaryFile::~TemporaryFile() = default;

Result<std::filesystem::path> TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH)
        return Failure("nie ma folderu tymczasowego", ::GetLastError());
    // On success the length leaves out the terminating null, so exactly that many characters make
    // the path.
    return std::filesystem::path(std::wstring(folder, length));
}

Result<TemporaryFile> TemporaryFile::Create() {
    const auto folder = TemporaryFolder();
    if (!folder)
        return folder.error();
    wchar_t name[MAX_PATH + 1];
    // With 0 as the number, the system picks a free name and creates an empty file there to
    // reserve it. That is why the open below uses CREATE_ALWAYS: CREATE_NEW would fail on the file
    // just made.
    if (::GetTempFileNameW(folder->c_str(), L"zrt", 0, name) == 0)
        return Failure("nie można utworzyć", ::GetLastError());
    auto handle = std::make_unique<Handle>();
    handle->file = windows::Handle(
        ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!handle->file.valid()) {
        // The error is saved before DeleteFileW can replace it. The reserved file must be deleted
        // by hand here, as no handle was opened that would do it on closing.
        const DWORD error = ::GetLastError();
        ::DeleteFileW(name);
        return Failure("nie można utworzyć", error);
    }
    return TemporaryFile(std::move(handle));
}

Result<void> TemporaryFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD wrote = 0;
        // WriteFile takes a 32-bit count, so one call is given at most 1 GiB: 2.5 GiB goes as 1, 1
        // and 0.5 when each call writes all it was given.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(handle_->file.get(), bytes.data(), wanted, &wrote, nullptr))
            return Failure("błąd zapisu", ::GetLastError());
        bytes.remove_prefix(wrote);
    }
    return {};
}

Result<void> TemporaryFile::readBack(const std::function<void(std::string_view)>& piece) {
    if (::SetFilePointer(handle_->file.get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return Failure("błąd odczytu", ::GetLastError());
    std::vector<char> buffer(std::size_t{64} << 10);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(handle_->file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                        nullptr))
            return Failure("błąd odczytu", ::GetLastError());
        if (got == 0)
            return {};
        // The view is good only during the call, because the next ReadFile fills the same buffer.
        piece({buffer.data(), got});
    }
}

} // namespace zort
