#pragma once

// What the Windows file layers share: a handle that closes itself, and the
// system's errors in the words of the POSIX layer, so that both systems say
// the same in the same case.
#include <string>
#include <utility>

#include <windows.h>

namespace zort::windows {

class Handle {
  public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (valid())
            ::CloseHandle(handle_);
    }
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

  private:
    HANDLE handle_;
};

// Why a call of the system failed (GetLastError's number), in Polish.
std::string Reason(DWORD error);

} // namespace zort::windows
