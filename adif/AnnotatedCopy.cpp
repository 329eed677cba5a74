/*
 * Queues runs of log bytes and keys as tagged pieces, then replays them in order into the sink
 * once the caller can turn keys into fields. put() appends each piece to one buffer, which flush()
 * moves to the temporary file whenever it reaches 64 KiB. The first failure text stays set and
 * makes later put() and flush() calls return false. finish() is the last call, since it flushes
 * the rest and reads the file back.
 */
#include "adif/AnnotatedCopy.h"

#include <charconv>

namespace zort::adif {

// Kept as pieces: the kind, the payload's length, ':' and the payload.
bool AnnotatedCopy::put(char kind, std::string_view payload) {
    if (!failure_.empty())
        return false;
    buffer_ += kind;
    buffer_ += std::to_string(payload.size());
    buffer_ += ':';
    buffer_ += payload;
    return buffer_.size() < kBatch || flush();
}

bool AnnotatedCopy::flush() {
    if (!failure_.empty())
        return false;
    if (buffer_.empty())
        return true;
    if (!file_) {
        auto created = TemporaryFile::Create();
        if (!created) {
            failure_ = created.error().message;
            return false;
        }
        file_.emplace(std::move(*created));
    }
    if (auto written = file_->write(buffer_); !written) {
        failure_ = written.error().message;
        return false;
    }
    buffer_.clear();
    return true;
}

bool AnnotatedCopy::finish(const std::function<std::string(std::string_view key)>& fields) {
    if (!flush())
        return false;
    // flush() creates the file for any non-empty buffer, so having none here means nothing was
    // ever put.
    if (!file_)
        return true;
    std::string pending;
    auto read = file_->readBack([&](std::string_view piece) {
        pending += piece;
        std::string_view rest = pending;
        while (rest.size() > 1) {
            // For "M2:ab" the colon is at 2 and the length is 2, so 5 bytes are consumed. A piece
            // cut off by the end of this read stays in `pending` for the next one.
            const auto colon = rest.find(':');
            std::size_t length = 0;
            if (colon == std::string_view::npos ||
                std::from_chars(rest.data() + 1, rest.data() + colon, length).ec != std::errc() ||
                rest.size() - colon - 1 < length)
                break;
            const std::string_view payload = rest.substr(colon + 1, length);
            if (rest[0] == kMark)
                sink_(fields(payload));
            else
                sink_(payload);
            rest.remove_prefix(colon + 1 + length);
        }
        pending.erase(0, pending.size() - rest.size());
    });
    if (!read)
        failure_ = read.error().message;
    return read.ok();
}

} // namespace zort::adif
