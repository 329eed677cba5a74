// libFuzzer target: any bytes as what listen hears. The first byte says
// which: even, a WSJT-X datagram, read and answered with a highlight; odd,
// what a DX cluster sends, given to a session in pieces of the sizes the
// second byte says, each spot read written again as a DX de line and its
// mode and county reference read.
#include "live/ClusterClient.h"
#include "live/ClusterSpot.h"
#include "live/DecodeText.h"
#include "live/WsjtxMessage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t kind = data[0];
    const std::size_t piece = 1 + data[1];
    data += 2;
    size -= 2;
    if (kind % 2 == 0) {
        if (const auto message = zort::live::ReadMessage({data, size})) {
            if (const auto* decode = std::get_if<zort::live::Decode>(&message->body)) {
                if (const auto calls = zort::live::CallsOf(decode->text))
                    zort::live::HighlightCallsign(message->id, calls->from, std::nullopt,
                                                  std::nullopt, message->schema);
            }
        }
        return 0;
    }
    zort::live::ClusterSession session("SP9ZZZ");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const auto heard = session.take(bytes.substr(at, piece));
        for (const zort::live::Spot& spot : heard.spots) {
            zort::live::ReadSpot(zort::live::SpotLine(spot));
            zort::live::ModeOfSpot(spot);
            zort::live::CountyReferenceIn(spot.comment);
        }
    }
    session.refusal();
    return 0;
}
