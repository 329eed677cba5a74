// zort-cli listen: the Polish stations heard in WSJT-X or JTDX whose
// region the logs still need, marked in their band activity and printed.
#include "adif/Fields.h"
#include "adif/Reader.h"
#include "award/AwardRun.h"
#include "award/Chase.h"
#include "callbook/Cache.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Inputs.h"
#include "cli/Library.h"
#include "cli/Output.h"
#include "ham/Bands.h"
#include "ham/Calls.h"
#include "ham/Modes.h"
#include "live/DecodeText.h"
#include "live/WsjtxMessage.h"
#include "report/CallbookHomes.h"
#include "report/Words.h"
#include "support/Ascii.h"
#include "support/Terminal.h"
#include "support/UdpSocket.h"

#include <deque>
#include <map>
#include <ostream>
#include <sstream>

namespace zort::cli {
namespace {

constinit const OptionDescription kWsjtxOption{
    {"wsjtx"}, "[ADRES:]PORT", "gdzie słuchać WSJT-X i JTDX (domyślnie 127.0.0.1:2237)"};
const CommandDescription kDescription{
    "listen",
    "listen [OPCJE] DZIENNIK.adi...",
    "Czyta dzienniki jak award, a potem słucha WSJT-X albo JTDX (ich komunikaty\n"
    "UDP): polskie stacje z dekodów, których region jest jeszcze potrzebny na tym\n"
    "paśmie i w tej emisji, są wyróżniane w oknie aktywności kolorem (czerwony:\n"
    "nowy region; pomarańczowy: nowe pasmo lub emisja; żółty: niepotwierdzony;\n"
    "niebieski: region nieznany) i wypisywane. Region stacji: z dzienników, potem\n"
    "z zapamiętanych odpowiedzi baz znaków (zort-cli call), potem z lokatora\n"
    "dekodu. Łączność zapisana w WSJT-X od razu się liczy. Ctrl+C kończy.",
    {kLibraryOption, kWsjtxOption, kLotwOption, kEqslOption, kHelpOption}};

// Each need's colours: background, then text.
struct Colours {
    live::Colour background, foreground;
};
Colours ColoursOf(award::Need need) {
    switch (need) {
    case award::Need::NewRegion:
        return {{220, 40, 40}, {255, 255, 255}};
    case award::Need::NewBandOrMode:
        return {{255, 165, 0}, {0, 0, 0}};
    case award::Need::Unconfirmed:
        return {{255, 240, 120}, {0, 0, 0}};
    case award::Need::Unknown:
        break;
    }
    return {{170, 210, 240}, {0, 0, 0}};
}

// WSJT-X keeps at most this many highlights.
constexpr std::size_t kMostHighlights = 100;

struct Instance {
    UdpPeer peer;
    std::string band;
    std::optional<ham::ModeGroup> group;
    std::string mode;
    std::map<std::string, award::Need> highlighted; // by call
    std::deque<std::string> order;                  // oldest first
};

class Listener {
  public:
    Listener(award::Tally& tally, UdpSocket& socket, Context& context)
        : tally_(tally), chase_(tally), socket_(socket), context_(context) {
        if (const auto path = callbook::CachePath()) {
            std::string warning;
            cache_ = callbook::Cache::Load(*path, warning);
        }
        today_ = callbook::Today();
    }

    void take(const live::Message& message, const UdpPeer& from) {
        Instance& instance = instances_[message.id];
        instance.peer = from;
        if (const auto* status = std::get_if<live::Status>(&message.body)) {
            instance.band = ham::BandOf("", std::to_string(status->dialHz / 1e6));
            instance.mode = status->mode;
            instance.group = ham::ModeGroupOf(status->mode);
        } else if (const auto* decode = std::get_if<live::Decode>(&message.body)) {
            heard(message.id, instance, *decode);
        } else if (const auto* logged = std::get_if<live::QsoLogged>(&message.body)) {
            loggedCall(message.id, instance, logged->dxCall, logged->dxGrid,
                       ham::BandOf("", std::to_string(logged->txHz / 1e6)));
        } else if (const auto* adif = std::get_if<live::LoggedAdif>(&message.body)) {
            loggedAdif(message.id, instance, adif->adif);
        } else if (message.type == static_cast<std::uint32_t>(live::MessageType::Clear)) {
            clearAll(message.id, instance, true);
        } else if (message.type == static_cast<std::uint32_t>(live::MessageType::Close)) {
            clearAll(message.id, instance, false);
            instances_.erase(message.id);
        }
    }

    // Every highlight sent is taken back, as the program ends.
    void finish() {
        for (auto& [id, instance] : instances_)
            clearAll(id, instance, true);
    }

  private:
    std::optional<std::string> regionOf(const std::string& call,
                                        const std::optional<std::string>& grid) {
        const std::string base = ham::BaseCall(call);
        const bool portable = ham::IsPortableCall(call);
        if (!portable) {
            if (auto home = tally_.homeOf(base))
                return home;
            if (const callbook::Answer* answer = cache_.find(base, std::nullopt, today_);
                answer && answer->found && callbook::InPoland(*answer)) {
                if (auto placed =
                        tally_.places().placeHome(base, report::HomeOf(*answer)).regionKey)
                    return placed;
            }
        }
        if (grid) {
            award::Home square;
            square.locator = *grid;
            return tally_.places().placeHome(base, square).regionKey;
        }
        return std::nullopt;
    }

    void heard(const std::string& id, Instance& instance, const live::Decode& decode) {
        const auto calls = live::CallsOf(decode.text);
        if (!calls)
            return;
        for (const std::string* call : {&calls->from, &calls->to}) {
            if (call->empty() || !ham::IsPolishPrefix(ham::LocationOfCall(*call)))
                continue;
            const auto grid = call == &calls->from ? calls->grid : std::nullopt;
            const auto region = regionOf(*call, grid);
            const auto need = chase_.need(region, instance.band, instance.group);
            if (!need) {
                unhighlight(id, instance, *call);
                continue;
            }
            highlight(id, instance, *call, *need);
            say(*call, region, instance, *need);
        }
    }

    void say(const std::string& call, const std::optional<std::string>& region,
             const Instance& instance, award::Need need) {
        std::string where;
        if (region) {
            const auto found = tally_.places().regions().find(*region);
            if (found != tally_.places().regions().end())
                where = found->second.countyName + " (" + *region + "), ";
        }
        context_.out << call << " " << instance.band << " " << instance.mode << ": " << where
                     << report::NeedName(need) << "\n";
        context_.out.flush();
    }

    void highlight(const std::string& id, Instance& instance, const std::string& call,
                   award::Need need) {
        const auto known = instance.highlighted.find(call);
        if (known != instance.highlighted.end() && known->second == need)
            return;
        if (known == instance.highlighted.end()) {
            if (instance.highlighted.size() >= kMostHighlights) {
                const std::string oldest = instance.order.front();
                unhighlight(id, instance, oldest);
            }
            instance.order.push_back(call);
        }
        instance.highlighted[call] = need;
        const Colours colours = ColoursOf(need);
        socket_.send(live::HighlightCallsign(id, call, colours.background, colours.foreground),
                     instance.peer);
    }

    void unhighlight(const std::string& id, Instance& instance, const std::string& call,
                     bool send = true) {
        if (instance.highlighted.erase(call) == 0)
            return;
        std::erase(instance.order, call);
        if (send)
            socket_.send(live::HighlightCallsign(id, call, std::nullopt, std::nullopt),
                         instance.peer);
    }

    void clearAll(const std::string& id, Instance& instance, bool send) {
        const std::deque<std::string> calls = instance.order;
        for (const std::string& call : calls)
            unhighlight(id, instance, call, send);
    }

    void loggedCall(const std::string& id, Instance& instance, const std::string& call,
                    const std::string& grid, std::string band) {
        if (band.empty())
            band = instance.band;
        const auto region =
            regionOf(call, grid.size() >= 4 ? std::optional(grid.substr(0, 4)) : std::nullopt);
        if (region)
            chase_.logged(*region, band, instance.group);
        unhighlight(id, instance, call);
    }

    // The ADIF of the one contact logged: its CALL, GRIDSQUARE and BAND.
    void loggedAdif(const std::string& id, Instance& instance, const std::string& adif) {
        std::stringbuf text(adif);
        adif::Reader reader(text, false);
        adif::Record record;
        if (reader.next(record) != adif::Reader::Next::Record)
            return;
        const std::string call = ascii::Upper(ascii::Trimmed(record.value("CALL")));
        if (!call.empty())
            loggedCall(id, instance, call, ascii::Upper(ascii::Trimmed(record.value("GRIDSQUARE"))),
                       ascii::Lower(ascii::Trimmed(record.value("BAND"))));
    }

    award::Tally& tally_;
    award::Chase chase_;
    UdpSocket& socket_;
    Context& context_;
    callbook::Cache cache_;
    std::string today_;
    std::map<std::string, Instance> instances_;
};

// What counts, as award counts it: QSL cards, and LoTW and eQSL when asked.
award::Options OptionsOf(const Arguments& arguments) {
    award::Options options;
    options.confirmations = adif::kQsl | (arguments.isSet(kLotwOption) ? adif::kLotw : 0u) |
                            (arguments.isSet(kEqslOption) ? adif::kEqsl : 0u);
    return options;
}

// "2237", "127.0.0.1:2237", "224.0.0.73:2237".
bool ReadEndpoint(const std::string& text, std::string& address, std::uint16_t& port) {
    const auto colon = text.rfind(':');
    const std::string number = colon == std::string::npos ? text : text.substr(colon + 1);
    if (colon != std::string::npos)
        address = text.substr(0, colon);
    if (number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(number);
    if (value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

int Listen(const Arguments& arguments, Context& context) {
    if (arguments.positional.empty())
        return UsageError(context, "listen potrzebuje dziennika łączności (.adi)");
    std::string address = "127.0.0.1";
    std::uint16_t port = 2237;
    if (const auto given = arguments.value(kWsjtxOption);
        given && !ReadEndpoint(*given, address, port))
        return UsageError(context, "--wsjtx: „" + *given + "” to nie [ADRES:]PORT");
    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    award::AwardRun run(library->library, library->header.lastRegionId, OptionsOf(arguments),
                        award::ProgramCountyMap(ProgramLibrary(context)),
                        GazetteerOf(*library, context, "miejscowości szukam tylko w bibliotece"));
    std::vector<award::LogOpener> logs;
    for (const std::string& path : arguments.positional)
        logs.push_back([&context, path] { return OpenInputAt(path, context); });
    const auto read = run.read(logs, {});
    if (!read) {
        context.err << "zort-cli: " << read.error().message << "\n";
        return read.error().kind == ErrorKind::CannotWrite ? kExitOutput : kExitDamagedLog;
    }
    auto socket = UdpSocket::Bind(address, port);
    if (!socket) {
        context.err << "zort-cli: --wsjtx: " << socket.error().message << "\n";
        return kExitUsage;
    }
    context.err << "zort-cli: słucham WSJT-X na " << address << ":" << socket->port()
                << " (Ctrl+C kończy)\n";
    const InterruptCatcher interrupt;
    Listener listener(run.tally(), *socket, context);
    std::vector<std::uint8_t> buffer(live::kMaxDatagram);
    while (!interrupt.caught()) {
        UdpPeer from;
        const auto size = socket->receive(buffer, from, std::chrono::milliseconds(200));
        if (!size)
            continue;
        if (const auto message = live::ReadMessage({buffer.data(), *size}))
            listener.take(*message, from);
    }
    listener.finish();
    return Written(context.out, context.err) ? kExitOk : kExitOutput;
}

} // namespace

const Command kListenCommand{kDescription, Listen};

} // namespace zort::cli
