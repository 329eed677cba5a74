#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The UDP messages WSJT-X and JTDX exchange with the programs beside them,
// as their own header (Network/NetworkMessage.hpp) defines them: a magic
// number and a schema, the type and the instance's id, then the fields in
// Qt's data-stream encoding (big-endian; utf8 as a quint32 length and the
// bytes, 0xffffffff for a null text; bool as one byte; double as IEEE 754;
// QTime as milliseconds since midnight; QColor as its colour model, then alpha,
// red, green, blue and padding, 16 bits each).
namespace zort::live {

inline constexpr std::uint32_t kWsjtxMagic = 0xadbccbda;
// The schema this program writes (Qt_5_4's encoding, schema 3) and the
// largest datagram it reads.
inline constexpr std::uint32_t kWsjtxSchema = 3;
inline constexpr std::size_t kMaxDatagram = 64 * 1024;

enum class MessageType : std::uint32_t {
    Heartbeat = 0,
    Status = 1,
    Decode = 2,
    Clear = 3,
    QsoLogged = 5,
    Close = 6,
    LoggedAdif = 12,
    HighlightCallsign = 13,
};

struct Heartbeat {
    std::uint32_t maxSchema = 2; // schema 2 when the field is missing
    std::string version, revision;
};
struct Status {
    std::uint64_t dialHz = 0;
    std::string mode, dxCall, deCall, deGrid, subMode;
    bool transmitting = false, decoding = false;
};
struct Decode {
    bool isNew = true;
    std::uint32_t millisecondsOfDay = 0;
    std::int32_t snr = 0;
    double deltaSeconds = 0;
    std::uint32_t deltaHz = 0;
    std::string mode, text;
    bool lowConfidence = false, offAir = false;
};
struct QsoLogged {
    std::string dxCall, dxGrid, mode;
    std::uint64_t txHz = 0;
};
struct LoggedAdif {
    std::string adif;
};

struct Message {
    std::uint32_t schema = 0;
    std::uint32_t type = 0;
    std::string id; // the instance's unique key
    // The fields of the types read; none for Clear, Close and the rest.
    std::variant<std::monostate, Heartbeat, Status, Decode, QsoLogged, LoggedAdif> body;
};

// What a datagram holds; nothing when it is no WSJT-X message (another
// magic number, a schema below 2, cut short inside a field it must have,
// a text longer than the datagram, or over kMaxDatagram). Fields a later
// schema adds after those read are ignored.
std::optional<Message> ReadMessage(std::span<const std::uint8_t> datagram);

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Highlight Callsign for instance `id`: the call shown in these colours;
// without colours (an invalid QColor, as the protocol reads it) the call's
// highlight is cleared.
std::vector<std::uint8_t> HighlightCallsign(std::string_view id, std::string_view call,
                                            std::optional<Colour> background,
                                            std::optional<Colour> foreground,
                                            std::uint32_t schema = kWsjtxSchema);

} // namespace zort::live
