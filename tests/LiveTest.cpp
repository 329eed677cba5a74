/*
 * Checks the binary datagrams exchanged with WSJT-X, both read and written, and how sender,
 * addressee and grid are picked out of a decoded text. The tests spell the bytes out by hand
 * through Bytes and Append, so that the expected layout does not depend on the code under test.
 * Numbers are big-endian, and a text comes after its length in four bytes. One whole Decode serves
 * both as the good message and as the base that the refusal test damages in one place at a time.
 * The callsign table works on plain texts and needs no datagram.
 */
#include "live/DecodeText.h"
#include "live/WsjtxMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zort::live {
namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (const int value : values)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// Adds the characters alone; the caller has to put the four-byte length in front, as 0, 0, 0, 14
// before the 14 characters of the decoded text below.
void Append(std::vector<std::uint8_t>& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A Decode as WSJT-X 2.6 sends it (schema 3): "CQ SP9XYZ JO90" at
// 12:00:00, -10 dB, 0.1 s, 1500 Hz, FT8 ("~").
std::vector<std::uint8_t> DecodeDatagram() {
    std::vector<std::uint8_t> d =
        Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 6});
    Append(d, "WSJT-X");
    // In order: the new flag, the time 0x02932e00 = 43200000 ms, the signal 0xfffffff6 = -10, the
    // eight bytes of the double 0.1, 0x05dc = 1500 Hz, and the length 1 of the mode that follows.
    const auto rest =
        Bytes({1,    0x02, 0x93, 0x2e, 0x00, 0xff, 0xff, 0xff, 0xf6, 0x3f, 0xb9, 0x99, 0x99,
               0x99, 0x99, 0x99, 0x9a, 0,    0,    0x05, 0xdc, 0,    0,    0,    1});
    d.insert(d.end(), rest.begin(), rest.end());
    Append(d, "~");
    const auto text = Bytes({0, 0, 0, 14});
    d.insert(d.end(), text.begin(), text.end());
    Append(d, "CQ SP9XYZ JO90");
    d.push_back(0);
    d.push_back(0);
    return d;
}

TEST(WsjtxMessages, ADecodeAsWsjtxSendsIt) {
    const auto message = ReadMessage(DecodeDatagram());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->schema, 3u);
    EXPECT_EQ(message->id, "WSJT-X");
    const auto* decode = std::get_if<Decode>(&message->body);
    ASSERT_NE(decode, nullptr);
    EXPECT_TRUE(decode->isNew);
    EXPECT_EQ(decode->millisecondsOfDay, 43200000u);
    EXPECT_EQ(decode->snr, -10);
    EXPECT_DOUBLE_EQ(decode->deltaSeconds, 0.1);
    EXPECT_EQ(decode->deltaHz, 1500u);
    EXPECT_EQ(decode->mode, "~");
    EXPECT_EQ(decode->text, "CQ SP9XYZ JO90");
}

// What is no message of WSJT-X, or is cut short, reads as nothing; every
// prefix of a whole message is refused until its fields are all there.
TEST(WsjtxMessages, RefusesWhatIsNone) {
    std::vector<std::uint8_t> other = DecodeDatagram();
    other[0] = 0x00; // another magic number
    EXPECT_FALSE(ReadMessage(other));
    std::vector<std::uint8_t> oldSchema = DecodeDatagram();
    oldSchema[7] = 1; // schema 1, the broken one
    EXPECT_FALSE(ReadMessage(oldSchema));
    std::vector<std::uint8_t> longText = DecodeDatagram();
    // Offset 48 is the highest byte of that length, after 22 bytes of header and id, 21 of fixed
    // fields and 5 of mode. The length 14 turns into 0x7f00000e.
    longText[48] = 0x7f; // the text's length far past the datagram
    EXPECT_FALSE(ReadMessage(longText));
    const std::vector<std::uint8_t> whole = DecodeDatagram();
    // 68 bytes less 2 gives 66, so the cuts 0 to 65 must fail and 66 must pass.
    const std::size_t lastField = whole.size() - 2; // the two flags after the text may be absent
    for (std::size_t cut = 0; cut < lastField; ++cut)
        EXPECT_FALSE(ReadMessage({whole.data(), cut})) << cut;
    EXPECT_TRUE(ReadMessage({whole.data(), lastField}));
    EXPECT_FALSE(ReadMessage(std::vector<std::uint8_t>(kMaxDatagram + 1, 0)));
}

TEST(WsjtxMessages, HeartbeatAndClose) {
    std::vector<std::uint8_t> beat =
        Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 4});
    Append(beat, "JTDX");
    const auto rest = Bytes({0, 0, 0, 3, 0, 0, 0, 5});
    beat.insert(beat.end(), rest.begin(), rest.end());
    Append(beat, "2.6.1");
    beat.insert(beat.end(), {0xff, 0xff, 0xff, 0xff}); // a null revision
    const auto read = ReadMessage(beat);
    ASSERT_TRUE(read);
    const auto* heartbeat = std::get_if<Heartbeat>(&read->body);
    ASSERT_NE(heartbeat, nullptr);
    EXPECT_EQ(heartbeat->maxSchema, 3u);
    EXPECT_EQ(heartbeat->version, "2.6.1");
    // The length 0xffffffff marks a null text, which is read as an empty one and not as a length.
    EXPECT_EQ(heartbeat->revision, "");

    std::vector<std::uint8_t> close =
        Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 2, 0, 0, 0, 6, 0, 0, 0, 1});
    Append(close, "X");
    const auto closed = ReadMessage(close);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->type, static_cast<std::uint32_t>(MessageType::Close));
    // A Close carries nothing after the id, so only the type tells what it is and the body stays
    // empty.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(closed->body));
}

TEST(WsjtxMessages, HighlightCallsignAsTheProtocolReadsIt) {
    std::vector<std::uint8_t> expected =
        Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0, 0, 0, 13, 0, 0, 0, 6});
    Append(expected, "WSJT-X");
    expected.insert(expected.end(), {0, 0, 0, 6});
    Append(expected, "SP9XYZ");
    // Background (255, 128, 0) and foreground (0, 0, 0), each RGB with
    // 16-bit channels and full alpha; then "highlight last" false.
    expected.insert(expected.end(), {1, 0xff, 0xff, 0xff, 0xff, 0x80, 0x80, 0, 0, 0, 0});
    expected.insert(expected.end(), {1, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0});
    expected.push_back(0);
    EXPECT_EQ(HighlightCallsign("WSJT-X", "SP9XYZ", Colour{255, 128, 0}, Colour{0, 0, 0}),
              expected);

    // Cleared: both colours invalid (colour model 0).
    const auto cleared = HighlightCallsign("WSJT-X", "SP9XYZ", std::nullopt, std::nullopt);
    ASSERT_EQ(cleared.size(), expected.size());
    // The header and id take 22 bytes and the callsign with its length 10, so the background
    // starts at 32; a colour takes 11, so the foreground starts at 43. The size is the same
    // because an invalid colour still fills its 11 bytes.
    EXPECT_EQ(cleared[32], 0);
    EXPECT_EQ(cleared[43], 0);
}

TEST(DecodeText, FromAndToOfTheStandardMessages) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* grid;
    };
    // RR73 has the letters and digits of a grid yet must not count as one. The brackets round a
    // callsign are dropped, while <...> names no sender and gives no result.
    const Case cases[] = {
        {"CQ SP9XYZ JO90", "SP9XYZ", "", "JO90"},
        {"CQ POTA SP9XYZ JO90", "SP9XYZ", "", "JO90"},
        {"CQ DX SP9XYZ", "SP9XYZ", "", ""},
        {"CQ 290 SP9XYZ KO00", "SP9XYZ", "", "KO00"},
        {"QRZ SP9XYZ", "SP9XYZ", "", ""},
        {"DL1ABC SP9XYZ -10", "SP9XYZ", "DL1ABC", ""},
        {"DL1ABC SP9XYZ RR73", "SP9XYZ", "DL1ABC", ""},
        {"SP9XYZ DL1ABC JO31", "DL1ABC", "SP9XYZ", "JO31"},
        {"<SP9XYZ/P> DL1ABC R-05", "DL1ABC", "SP9XYZ/P", ""},
        {"CQ SP9XYZ/P JO90", "SP9XYZ/P", "", "JO90"},
        {"DL1ABC <...> -12", nullptr, nullptr, nullptr},
        {"TNX 73 GL", nullptr, nullptr, nullptr},
        {"CQ", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto calls = CallsOf(c.text);
        if (!c.from) {
            EXPECT_FALSE(calls) << c.text;
            continue;
        }
        ASSERT_TRUE(calls) << c.text;
        EXPECT_EQ(calls->from, c.from) << c.text;
        EXPECT_EQ(calls->to, c.to) << c.text;
        EXPECT_EQ(calls->grid.value_or(""), c.grid) << c.text;
    }
}

} // namespace
} // namespace zort::live
