#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zort {

// A read-only window on bytes. Every read of the data library goes through
// here, so this is the one place that checks offsets and sizes against the
// end; all arithmetic is 64-bit and subtract-first, so nothing can wrap.
class ByteView {
  public:
    ByteView() = default;
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    bool contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::optional<std::uint8_t> u8(std::uint64_t offset) const {
        if (!contains(offset, 1))
            return std::nullopt;
        return bytes_[static_cast<std::size_t>(offset)];
    }

    std::optional<std::uint16_t> u16(std::uint64_t offset) const {
        if (!contains(offset, 2))
            return std::nullopt;
        const auto* p = bytes_.data() + offset;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }

    std::optional<std::uint32_t> u32(std::uint64_t offset) const {
        if (!contains(offset, 4))
            return std::nullopt;
        const auto* p = bytes_.data() + offset;
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }

    // The part [offset, offset + length), or nothing when it does not fit.
    std::optional<ByteView> sub(std::uint64_t offset, std::uint64_t length) const {
        if (!contains(offset, length))
            return std::nullopt;
        return ByteView(
            bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
    }

    // From offset to the end, or nothing when offset lies past the end.
    std::optional<ByteView> from(std::uint64_t offset) const {
        if (offset > bytes_.size())
            return std::nullopt;
        return ByteView(bytes_.subspan(static_cast<std::size_t>(offset)));
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace zort
