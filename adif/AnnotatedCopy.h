#pragma once

#include "support/TemporaryFile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A log's annotated copy while the log is read: its bytes as they stood,
// with marks where a record gains fields, kept aside (in memory, then in a
// temporary file) until the whole log is read, so that every mark becomes
// fields in the one form the whole log settled on.
namespace zort::adif {

class AnnotatedCopy {
  public:
    using Sink = std::function<void(std::string_view bytes)>;
    explicit AnnotatedCopy(const Sink& sink) : sink_(sink) {}

    bool bytes(std::string_view bytes) { return put(kBytes, bytes); }
    // Where the bytes for `key` go once the log is read.
    bool mark(std::string_view key) { return put(kMark, key); }
    const std::string& failure() const { return failure_; }

    // Everything to the sink, each mark as `fields` writes its key.
    bool finish(const std::function<std::string(std::string_view key)>& fields);

  private:
    static constexpr char kBytes = 'B', kMark = 'M';
    static constexpr std::size_t kBatch = std::size_t{1} << 16;

    bool put(char kind, std::string_view payload);
    bool flush();

    const Sink& sink_;
    std::optional<TemporaryFile> file_;
    std::string buffer_;
    std::string failure_;
};

} // namespace zort::adif
