#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zort {

enum class ErrorKind {
    CannotRead,    // the file could not be opened or read, or is no regular file
    TooLarge,      // the file is larger than any data library can be
    NotPeImage,    // the bytes are not a PE image
    InvalidSource, // a library source text is malformed
    CannotWrite,   // an output file could not be written
    NoRecords,     // a file read as a radio log holds no record of one
};

struct Error {
    ErrorKind kind;
    std::string message;
};

// A value or the error that prevented it; errors travel as values.
template <typename T> class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<T>(state_); }
    const T& value() const { return std::get<T>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<Error>(state_); }

  private:
    std::variant<T, Error> state_;
};

// Success with nothing to hand back, or the error.
template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }

  private:
    std::optional<Error> error_;
};

} // namespace zort
