/*
 * Translates between raw datagrams and the Message types. ReadMessage walks a Cursor through the
 * fields in their wire order: first the header that the handled types share, then a switch on the
 * type fills the matching body. A failed read leaves the Cursor failed, so the fields are read in
 * runs and ok() is asked once after each run. Nothing marks where a field starts, so unwanted
 * fields are still read to reach those behind them. HighlightCallsign goes the other way and
 * appends its fields to a Writer in the same big-endian encoding.
 */
#include "live/WsjtxMessage.h"

#include <bit>
#include <cstring>

namespace zort::live {

namespace {

// One cursor over the datagram owns every bounds check: a read past its
// end fails, and so does every read after it.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return at_ >= bytes_.size(); }

    // Shifts the bytes in from the most significant one, so 01 02 gives 0x0102, or 258. The
    // subtraction cannot wrap, because at_ moves only after this check and so stays within the
    // size. A failed read gives 0, which looks like a real value until ok() is asked.
    std::uint64_t unsignedOf(std::size_t size) {
        if (!ok_ || bytes_.size() - at_ < size) {
            ok_ = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value = value << 8 | bytes_[at_ + i];
        at_ += size;
        return value;
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(unsignedOf(4)); }
    std::uint64_t u64() { return unsignedOf(8); }
    // The cast keeps the bits: 0xfffffff6 on the wire becomes -10.
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    bool boolean() { return unsignedOf(1) != 0; }
    double real() { return std::bit_cast<double>(u64()); }
    std::string utf8() {
        const std::uint32_t length = u32();
        // The null marker has to be caught before the length check below, which would take it for
        // a text running past the end. A null text and an empty one both come out as an empty
        // string.
        if (!ok_ || length == 0xffffffffu)
            return {};
        // Compared before the string is built, so a length the datagram cannot hold allocates
        // nothing.
        if (bytes_.size() - at_ < length) {
            ok_ = false;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return text;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

class Writer {
  public:
    void u8(std::uint8_t value) { bytes.push_back(value); }
    void u16(std::uint16_t value) {
        u8(static_cast<std::uint8_t>(value >> 8));
        u8(static_cast<std::uint8_t>(value));
    }
    void u32(std::uint32_t value) {
        u16(static_cast<std::uint16_t>(value >> 16));
        u16(static_cast<std::uint16_t>(value));
    }
    // The length counts bytes, not characters: "SP1ABC" goes out as 00 00 00 06 and its six bytes.
    void utf8(std::string_view text) {
        u32(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // QColor: its colour model 1 (RGB) with 16-bit channels, or 0 (invalid).
    void colour(const std::optional<Colour>& colour) {
        u8(colour ? 1 : 0);
        u16(colour ? 0xffff : 0);
        // Multiplying by 257 spreads 8 bits over the full 16: 255 becomes 65535 and 128 becomes
        // 32896 (0x8080).
        u16(colour ? static_cast<std::uint16_t>(colour->red * 257) : 0);
        u16(colour ? static_cast<std::uint16_t>(colour->green * 257) : 0);
        u16(colour ? static_cast<std::uint16_t>(colour->blue * 257) : 0);
        u16(0);
    }
    std::vector<std::uint8_t> bytes;
};

} // namespace

std::optional<Message> ReadMessage(std::span<const std::uint8_t> datagram) {
    if (datagram.size() > kMaxDatagram)
        return std::nullopt;
    Cursor in(datagram);
    if (in.u32() != kWsjtxMagic)
        return std::nullopt;
    Message message;
    message.schema = in.u32();
    message.type = in.u32();
    message.id = in.utf8();
    if (!in.ok() || message.schema < 2)
        return std::nullopt;
    switch (static_cast<MessageType>(message.type)) {
    case MessageType::Heartbeat: {
        Heartbeat beat;
        // A heartbeat that ends after the id keeps the defaults. Once a single byte follows, all
        // three fields must be whole, or the check after the switch rejects the message.
        if (!in.atEnd()) {
            beat.maxSchema = in.u32();
            beat.version = in.utf8();
            beat.revision = in.utf8();
        }
        message.body = std::move(beat);
        break;
    }
    case MessageType::Status: {
        Status status;
        status.dialHz = in.u64();
        status.mode = in.utf8();
        status.dxCall = in.utf8();
        in.utf8();    // report
        in.utf8();    // Tx mode
        in.boolean(); // Tx enabled
        status.transmitting = in.boolean();
        status.decoding = in.boolean();
        in.u32(); // Rx DF
        in.u32(); // Tx DF
        status.deCall = in.utf8();
        status.deGrid = in.utf8();
        // The last point where a short Status is refused. The fields below may be missing, so this
        // case returns by itself; the check after the switch would reject a datagram that ends
        // here.
        if (!in.ok())
            return std::nullopt;
        // Later schemas add the DX grid, the watchdog and the sub-mode.
        in.utf8();
        in.boolean();
        const std::string subMode = in.utf8();
        if (in.ok())
            status.subMode = subMode;
        message.body = std::move(status);
        return message;
    }
    case MessageType::Decode: {
        Decode decode;
        decode.isNew = in.boolean();
        decode.millisecondsOfDay = in.u32();
        decode.snr = in.i32();
        decode.deltaSeconds = in.real();
        decode.deltaHz = in.u32();
        decode.mode = in.utf8();
        decode.text = in.utf8();
        if (!in.ok())
            return std::nullopt;
        // These two flags may be missing as well: a failed read gives false, and the return below
        // passes by the final check.
        decode.lowConfidence = in.boolean();
        decode.offAir = in.boolean();
        message.body = std::move(decode);
        return message;
    }
    case MessageType::QsoLogged: {
        QsoLogged logged;
        // Date & Time Off: the Julian day, milliseconds, the kind of time,
        // and an offset only for kind 2 (an offset from UTC).
        in.u64();
        in.u32();
        // Skipping the offset only when it is there keeps the cursor in step; otherwise the call's
        // length would be read four bytes off.
        if (in.unsignedOf(1) == 2)
            in.u32();
        logged.dxCall = in.utf8();
        logged.dxGrid = in.utf8();
        logged.txHz = in.u64();
        logged.mode = in.utf8();
        message.body = std::move(logged);
        break;
    }
    case MessageType::LoggedAdif:
        message.body = LoggedAdif{in.utf8()};
        break;
    // Other types keep an empty body, but the caller still gets their schema, type and id.
    default:
        break;
    }
    if (!in.ok())
        return std::nullopt;
    return message;
}

std::vector<std::uint8_t> HighlightCallsign(std::string_view id, std::string_view call,
                                            std::optional<Colour> background,
                                            std::optional<Colour> foreground,
                                            std::uint32_t schema) {
    Writer out;
    out.u32(kWsjtxMagic);
    out.u32(schema);
    out.u32(static_cast<std::uint32_t>(MessageType::HighlightCallsign));
    out.utf8(id);
    out.utf8(call);
    out.colour(background);
    out.colour(foreground);
    out.u8(0); // every instance of the call, not only the last
    return out.bytes;
}

} // namespace zort::live
