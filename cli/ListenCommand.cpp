// zort-cli listen: the Polish stations heard in WSJT-X or JTDX, or spotted
// on a DX cluster, whose region the logs still need: marked in WSJT-X's
// band activity, printed, and served to loggers as a cluster of their own.
#include "adif/Fields.h"
#include "adif/Reader.h"
#include "award/AwardRun.h"
#include "award/Chase.h"
#include "callbook/Cache.h"
#include "cli/Callbook.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Inputs.h"
#include "cli/Library.h"
#include "cli/Output.h"
#include "ham/Bands.h"
#include "ham/Calls.h"
#include "ham/Modes.h"
#include "live/ClusterClient.h"
#include "live/ClusterServer.h"
#include "live/ClusterSpot.h"
#include "live/DecodeText.h"
#include "live/WsjtxMessage.h"
#include "report/CallbookHomes.h"
#include "report/Json.h"
#include "report/Words.h"
#include "support/Ascii.h"
#include "support/TcpSocket.h"
#include "support/Terminal.h"
#include "support/UdpSocket.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

namespace zort::cli {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constinit const OptionDescription kWsjtxOption{
    {"wsjtx"}, "[ADRES:]PORT", "gdzie słuchać WSJT-X i JTDX (domyślnie 127.0.0.1:2237)"};
constinit const OptionDescription kClusterOption{
    {"cluster"}, "HOST:PORT", "klaster DX, z którego czytać spoty (z --call)"};
constinit const OptionDescription kCallOption{
    {"call"}, "ZNAK", "twój znak, którym logować się do klastra"};
constinit const OptionDescription kServeOption{
    {"serve"}, "[ADRES:]PORT", "podawaj potrzebne spoty jako klaster DX (domyślnie na 127.0.0.1)"};
const CommandDescription kDescription{
    "listen",
    "listen [OPCJE] DZIENNIK.adi...",
    "Czyta dzienniki jak award, a potem słucha WSJT-X albo JTDX (ich komunikaty\n"
    "UDP) i klastra DX: polskie stacje, których region jest jeszcze potrzebny na\n"
    "tym paśmie i w tej emisji, są wyróżniane w oknie aktywności WSJT-X kolorem\n"
    "(czerwony: nowy region; pomarańczowy: nowe pasmo lub emisja; żółty:\n"
    "niepotwierdzony; niebieski: region nieznany), wypisywane i z --serve\n"
    "podawane programom jako klaster. Region stacji: ze spotu („ZORT KK”,\n"
    "„pow. KK”), z dzienników, z bazy znaków (zapamiętane odpowiedzi, a z\n"
    "--callbook też pytania), z lokatora dekodu. Łączność zapisana w WSJT-X od\n"
    "razu się liczy. Bez --cluster słucha WSJT-X na 127.0.0.1:2237; z --cluster\n"
    "tylko z --wsjtx. Ctrl+C kończy.",
    {kLibraryOption, kWsjtxOption, kClusterOption, kCallOption, kServeOption, kCallbookOption,
     kLotwOption, kEqslOption, kJsonOption, kHelpOption}};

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

// At most this many WSJT-X or JTDX instances are kept at once; a new one
// past them takes the place of the one heard longest ago.
constexpr std::size_t kMostInstances = 16;
// WSJT-X keeps at most this many highlights.
constexpr std::size_t kMostHighlights = 100;
// At most this many datagrams are read a turn, so that a flood of them
// does not keep the cluster waiting.
constexpr std::size_t kMostDatagramsPerTurn = 2000;
// How long the loop waits for a socket at most: Ctrl+C and the cluster's
// timers are looked at this often.
constexpr auto kTurn = 200ms;
// A station served on a band is served again only after this long.
constexpr auto kServedAgain = 5min;
// A square's candidate counties are named up to this many, else counted.
constexpr std::size_t kMostCandidatesNamed = 3;
// At most this many calls wait for the callbook.
constexpr std::size_t kMostWaitingCalls = 500;

// The band a frequency in MHz lies in; empty off the bands.
std::string BandAt(double megahertz) {
    return ham::BandOf("", std::to_string(megahertz));
}

// Whether the cluster and the served lines carry it: a station whose
// region is unknown may well be worked already.
bool IsNeeded(award::Need need) {
    return need != award::Need::Unknown;
}

std::string_view NeedKey(award::Need need) {
    switch (need) {
    case award::Need::NewRegion:
        return "new_region";
    case award::Need::NewBandOrMode:
        return "new_band_or_mode";
    case award::Need::Unconfirmed:
        return "unconfirmed";
    case award::Need::Unknown:
        break;
    }
    return "unknown";
}

// A station heard, with where and why it is needed.
struct Heard {
    std::string call, band, mode;
    const Region* region = nullptr;
    std::vector<std::string> candidates; // a square's counties, when no region
    award::Need need = award::Need::Unknown;
    const live::Spot* spot = nullptr; // when the cluster spotted it
};

// What the user sees: a line of words, or JSON Lines.
class Teller {
  public:
    Teller(std::ostream& out, bool json, const award::Places& places)
        : out_(out), json_(json), places_(places) {}

    void heard(const Heard& heard) {
        if (json_) {
            report::Json line = {{"event", heard.spot ? "spot" : "decode"},
                                 {"call", heard.call},
                                 {"band", heard.band},
                                 {"mode", heard.mode},
                                 {"need", NeedKey(heard.need)}};
            where(line, heard.region);
            if (!heard.candidates.empty())
                line["candidates"] = heard.candidates;
            if (heard.spot) {
                line["khz"] = heard.spot->kHz;
                line["spotter"] = heard.spot->spotter;
                line["comment"] = heard.spot->comment;
            }
            out_ << report::JsonLine(line) << "\n";
        } else {
            out_ << heard.call << " " << heard.band << " " << heard.mode;
            if (heard.spot) {
                char kHz[32];
                std::snprintf(kHz, sizeof kHz, "%.1f", heard.spot->kHz);
                out_ << " " << kHz << " kHz, DX de " << heard.spot->spotter;
            }
            out_ << ": " << words(heard.region) << report::NeedName(heard.need);
            // A square names its few counties; most of them lie in many.
            if (!heard.candidates.empty() && heard.candidates.size() <= kMostCandidatesNamed)
                out_ << ", z kwadratu: " << report::RegionsText(heard.candidates, places_);
            else if (!heard.candidates.empty())
                out_ << ", kwadrat w "
                     << report::Numbered(heard.candidates.size(), "regionie", "regionach",
                                         "regionach");
            out_ << "\n";
        }
        out_.flush();
    }

    void logged(const std::string& call, const std::string& band, const std::string& mode,
                const Region* region) {
        if (json_) {
            report::Json line = {
                {"event", "logged"}, {"call", call}, {"band", band}, {"mode", mode}};
            where(line, region);
            out_ << report::JsonLine(line) << "\n";
        } else {
            out_ << call << " " << band << " " << mode << ": zapisana, " << words(region)
                 << "liczy się\n";
        }
        out_.flush();
    }

  private:
    static void where(report::Json& line, const Region* region) {
        if (region) {
            line["region"] = region->zortDesignator;
            line["county"] = region->countyName;
            line["province"] = region->provinceName;
        }
    }
    static std::string words(const Region* region) {
        return region ? region->countyName + " (" + region->zortDesignator + "), " : "";
    }
    std::ostream& out_;
    bool json_;
    const award::Places& places_;
};

// The callbook asked in a thread of its own, one call at a time at the
// service's pace, so that no answer keeps WSJT-X or the cluster waiting;
// its answers go into the cache as they come, to be used from the next
// time the station is heard.
class CallbookAsker {
  public:
    CallbookAsker(callbook::Client& client) : client_(client), thread_([this] { run(); }) {}
    ~CallbookAsker() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // A base call to ask about, once.
    void ask(const std::string& call) {
        {
            const std::lock_guard lock(mutex_);
            if (asked_.size() >= kMostWaitingCalls + answered_ || !asked_.insert(call).second)
                return;
            waiting_.push_back(call);
        }
        wake_.notify_all();
    }

    // The answers come since the last call, and why the service stopped,
    // when it did.
    std::vector<callbook::Lookup> answers() {
        const std::lock_guard lock(mutex_);
        std::vector<callbook::Lookup> done(std::make_move_iterator(done_.begin()),
                                           std::make_move_iterator(done_.end()));
        done_.clear();
        return done;
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return ending_ || (!waiting_.empty() && !stopped_); });
            if (ending_)
                return;
            const std::string call = waiting_.front();
            waiting_.pop_front();
            lock.unlock();
            callbook::Lookup lookup = client_.lookup(call);
            lock.lock();
            ++answered_;
            stopped_ = lookup.kind == callbook::Lookup::Kind::Stopped;
            done_.push_back(std::move(lookup));
        }
    }

    callbook::Client& client_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> waiting_;
    std::set<std::string> asked_;
    std::size_t answered_ = 0;
    std::vector<callbook::Lookup> done_;
    bool ending_ = false, stopped_ = false;
    std::thread thread_;
};

struct Instance {
    UdpPeer peer;
    std::uint32_t schema = live::kWsjtxSchema;
    std::string band;
    std::optional<ham::ModeGroup> group;
    std::string mode;
    std::string deCall;
    std::uint64_t dialHz = 0;
    std::map<std::string, award::Need> highlighted; // by call
    std::deque<std::string> order;                  // oldest first
    std::uint64_t lastHeard = 0;                    // the message's number
};

class Listener {
  public:
    Listener(award::Tally& tally, Teller& teller, Context& context, CallbookRun* callbook)
        : tally_(tally), chase_(tally), teller_(teller), context_(context), callbook_(callbook) {
        if (callbook_) {
            if (auto* client = callbook_->client())
                asker_.emplace(*client);
        } else if (const auto path = callbook::CachePath()) {
            std::string warning;
            cache_ = callbook::Cache::Load(*path, warning);
        }
        today_ = callbook::Today();
    }

    void useSocket(UdpSocket* socket) { socket_ = socket; }
    void serveTo(live::ClusterServer* server) { server_ = server; }

    void take(const live::Message& message, const UdpPeer& from) {
        const bool known = instances_.contains(message.id);
        if (!known && instances_.size() >= kMostInstances) {
            const auto oldest = std::min_element(instances_.begin(), instances_.end(),
                                                 [](const auto& a, const auto& b) {
                                                     return a.second.lastHeard < b.second.lastHeard;
                                                 });
            instances_.erase(oldest);
        }
        Instance& instance = instances_[message.id];
        instance.lastHeard = ++heard_;
        instance.peer = from;
        // A newer client is answered in the newest schema spoken here.
        instance.schema = std::min(message.schema, live::kWsjtxSchema);
        const auto* heartbeat = std::get_if<live::Heartbeat>(&message.body);
        if (!known)
            context_.err << "zort-cli: słyszę „" << message.id << "”"
                         << (heartbeat ? " " + heartbeat->version : std::string()) << "\n";
        if (const auto* status = std::get_if<live::Status>(&message.body)) {
            const std::string band = BandAt(static_cast<double>(status->dialHz) / 1e6);
            if (band != instance.band || status->mode != instance.mode)
                context_.err << "zort-cli: „" << message.id
                             << "”: " << (band.empty() ? std::string("pasmo nieznane") : band)
                             << " " << status->mode << "\n";
            instance.band = band;
            instance.mode = status->mode;
            instance.group = ham::ModeGroupOf(status->mode);
            instance.deCall = status->deCall;
            instance.dialHz = status->dialHz;
        } else if (const auto* decode = std::get_if<live::Decode>(&message.body)) {
            decoded(message.id, instance, *decode);
        } else if (const auto* logged = std::get_if<live::QsoLogged>(&message.body)) {
            loggedCall(message.id, instance, logged->dxCall, logged->dxGrid,
                       BandAt(static_cast<double>(logged->txHz) / 1e6), logged->mode);
        } else if (const auto* adif = std::get_if<live::LoggedAdif>(&message.body)) {
            loggedAdif(message.id, instance, adif->adif);
        } else if (message.type == static_cast<std::uint32_t>(live::MessageType::Clear)) {
            clearAll(message.id, instance, true);
        } else if (message.type == static_cast<std::uint32_t>(live::MessageType::Close)) {
            clearAll(message.id, instance, false);
            instances_.erase(message.id);
        }
    }

    void spotted(const live::Spot& spot) {
        if (!ham::IsPolishPrefix(ham::LocationOfCall(spot.call)))
            return;
        const std::string band = BandAt(spot.kHz / 1000);
        const auto mode = live::ModeOfSpot(spot);
        const Where where = whereIs(spot.call, std::nullopt, live::CountyReferenceIn(spot.comment));
        const auto need =
            chase_.need(where.region, band, mode ? std::optional(mode->group) : std::nullopt);
        if (!need)
            return;
        const Heard heard{spot.call, band, mode ? mode->name : "", regionNamed(where.region), {},
                          *need,     &spot};
        teller_.heard(heard);
        serve(spot, heard);
    }

    // The callbook's answers come since the last turn, into the cache.
    void takeAnswers() {
        if (!asker_)
            return;
        for (callbook::Lookup& lookup : asker_->answers()) {
            if (lookup.kind == callbook::Lookup::Kind::Found ||
                lookup.kind == callbook::Lookup::Kind::NotFound) {
                lookup.answer.date = today_;
                callbook_->cache().put(std::move(lookup.answer));
                answered_ = true;
            } else if (lookup.kind == callbook::Lookup::Kind::Stopped) {
                context_.err << "zort-cli: " << lookup.why << "\n";
            }
        }
    }

    // Every highlight sent is taken back, and the callbook's answers kept,
    // as the program ends.
    void finish() {
        for (auto& [id, instance] : instances_)
            clearAll(id, instance, true);
        asker_.reset();
        takeAnswers();
        if (answered_)
            callbook_->save();
    }

  private:
    callbook::Cache& cache() { return callbook_ ? callbook_->cache() : cache_; }

    const Region* regionNamed(const std::optional<std::string>& key) const {
        if (!key)
            return nullptr;
        const auto found = tally_.places().regions().find(*key);
        return found == tally_.places().regions().end() ? nullptr : &found->second;
    }

    // Where a station is: where a spot's comment says; else, at home, its
    // latest contact placed by its own clues, then the callbook; else its
    // square, which names its counties as candidates when it places none.
    // Nothing when none tells; a portable station only by the comment and
    // the square.
    struct Where {
        std::optional<std::string> region;
        std::vector<std::string> candidates;
    };
    Where whereIs(const std::string& call, const std::optional<std::string>& grid,
                  const std::optional<std::string>& reference) {
        const std::string base = ham::BaseCall(call);
        if (reference) {
            if (auto placed = tally_.places()
                                  .place({{"CALL", call}, {"CNTY", *reference}}, std::nullopt)
                                  .regionKey)
                return {placed, {}};
        }
        if (!ham::IsPortableCall(call)) {
            if (auto home = tally_.homeOf(base))
                return {home, {}};
            if (const callbook::Answer* answer = cache().find(base, std::nullopt, today_)) {
                if (answer->found && callbook::InPoland(*answer)) {
                    if (auto placed =
                            tally_.places().placeHome(base, report::HomeOf(*answer)).regionKey)
                        return {placed, {}};
                }
            } else if (asker_) {
                asker_->ask(base);
            }
        }
        if (grid) {
            award::Home square;
            square.locator = *grid;
            award::Placement placed = tally_.places().placeHome(base, square);
            return {placed.regionKey, std::move(placed.candidates)};
        }
        return {};
    }

    void decoded(const std::string& id, Instance& instance, const live::Decode& decode) {
        const auto calls = live::CallsOf(decode.text);
        if (!calls)
            return;
        for (const std::string* call : {&calls->from, &calls->to}) {
            if (call->empty() || !ham::IsPolishPrefix(ham::LocationOfCall(*call)))
                continue;
            const auto grid = call == &calls->from ? calls->grid : std::nullopt;
            const Where where = whereIs(*call, grid, std::nullopt);
            const auto need = chase_.need(where.region, instance.band, instance.group);
            if (!need) {
                unhighlight(id, instance, *call);
                continue;
            }
            highlight(id, instance, *call, *need);
            const Heard heard{
                *call, instance.band, instance.mode, regionNamed(where.region), where.candidates,
                *need};
            teller_.heard(heard);
            // Only the station transmitting is on the frequency heard.
            if (call == &calls->from)
                serve(SpotOf(instance, decode, *call), heard);
        }
    }

    // A decode as a spot: the dial and the audio offset, the operator's
    // own call as the spotter, mode and report as the comment.
    static live::Spot SpotOf(const Instance& instance, const live::Decode& decode,
                             const std::string& call) {
        live::Spot spot;
        spot.spotter = instance.deCall.empty() ? std::string("ZORT") : instance.deCall;
        spot.kHz = static_cast<double>(instance.dialHz + decode.deltaHz) / 1000.0;
        spot.call = call;
        spot.comment = instance.mode + " " + std::to_string(decode.snr) + " dB";
        const std::uint32_t minutes = decode.millisecondsOfDay / 60000;
        char time[8];
        std::snprintf(time, sizeof time, "%02u%02uZ", (minutes / 60) % 24, minutes % 60);
        spot.time = time;
        return spot;
    }

    // A needed spot to the loggers that read our cluster: the region and
    // the need before the spot's own comment, each station once a band in
    // a while.
    void serve(const live::Spot& spot, const Heard& heard) {
        if (!server_ || !IsNeeded(heard.need))
            return;
        const auto now = Clock::now();
        // Forgotten oldest first, once their time is up, rather than by a
        // sweep of every station at every spot.
        while (!servedOrder_.empty() && now - servedOrder_.front().first >= kServedAgain) {
            served_.erase(servedOrder_.front().second);
            servedOrder_.pop_front();
        }
        const std::string key = heard.call + " " + heard.band;
        if (!served_.insert(key).second)
            return;
        servedOrder_.emplace_back(now, key);
        live::Spot served = spot;
        served.comment = (heard.region ? heard.region->zortDesignator + " " : std::string()) +
                         std::string(report::NeedName(heard.need)) + " " + spot.comment;
        server_->send(live::SpotLine(served));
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
        send(instance, live::HighlightCallsign(id, call, colours.background, colours.foreground,
                                               instance.schema));
    }

    void unhighlight(const std::string& id, Instance& instance, const std::string& call,
                     bool sent = true) {
        if (instance.highlighted.erase(call) == 0)
            return;
        std::erase(instance.order, call);
        if (sent)
            send(instance,
                 live::HighlightCallsign(id, call, std::nullopt, std::nullopt, instance.schema));
    }

    void send(const Instance& instance, const std::vector<std::uint8_t>& datagram) {
        if (socket_)
            socket_->send(datagram, instance.peer);
    }

    void clearAll(const std::string& id, Instance& instance, bool sent) {
        const std::deque<std::string> calls = instance.order;
        for (const std::string& call : calls)
            unhighlight(id, instance, call, sent);
    }

    void loggedCall(const std::string& id, Instance& instance, const std::string& call,
                    const std::string& grid, std::string band, std::string mode) {
        if (band.empty())
            band = instance.band;
        if (mode.empty())
            mode = instance.mode;
        const auto region =
            whereIs(call, grid.size() >= 4 ? std::optional(grid.substr(0, 4)) : std::nullopt,
                    std::nullopt)
                .region;
        if (region && ham::IsPolishPrefix(ham::LocationOfCall(call))) {
            chase_.logged(*region, band, ham::ModeGroupOf(mode));
            teller_.logged(call, band, mode, regionNamed(region));
        }
        unhighlight(id, instance, call);
    }

    // The ADIF of the one contact logged: its CALL, GRIDSQUARE, BAND and MODE.
    void loggedAdif(const std::string& id, Instance& instance, const std::string& adif) {
        std::stringbuf text(adif);
        adif::Reader reader(text, false);
        adif::Record record;
        if (reader.next(record) != adif::Reader::Next::Record)
            return;
        const std::string call = ascii::Upper(ascii::Trimmed(record.value("CALL")));
        if (!call.empty())
            loggedCall(id, instance, call, ascii::Upper(ascii::Trimmed(record.value("GRIDSQUARE"))),
                       ascii::Lower(ascii::Trimmed(record.value("BAND"))),
                       ascii::Upper(ascii::Trimmed(record.value("MODE"))));
    }

    award::Tally& tally_;
    award::Chase chase_;
    Teller& teller_;
    Context& context_;
    CallbookRun* callbook_;
    std::optional<CallbookAsker> asker_;
    bool answered_ = false;
    UdpSocket* socket_ = nullptr;
    live::ClusterServer* server_ = nullptr;
    callbook::Cache cache_;
    std::string today_;
    std::map<std::string, Instance> instances_;
    std::uint64_t heard_ = 0; // messages taken
    // The stations served in the last kServedAgain, by call and band, and
    // when, oldest first.
    std::set<std::string> served_;
    std::deque<std::pair<Clock::time_point, std::string>> servedOrder_;
};

// What counts, as award counts it: QSL cards, and LoTW and eQSL when asked.
award::Options OptionsOf(const Arguments& arguments) {
    award::Options options;
    options.confirmations = adif::kQsl | (arguments.isSet(kLotwOption) ? adif::kLotw : 0u) |
                            (arguments.isSet(kEqslOption) ? adif::kEqsl : 0u);
    return options;
}

// "2237", "127.0.0.1:2237", "224.0.0.73:2237", "dxc.example.org:7300",
// "[::1]:7300"; the address is left as it was when the text names none.
bool ReadEndpoint(const std::string& text, std::string& address, std::uint16_t& port) {
    const auto colon = text.rfind(':');
    const std::string number = colon == std::string::npos ? text : text.substr(colon + 1);
    if (colon != std::string::npos) {
        address = text.substr(0, colon);
        if (address.size() > 2 && address.front() == '[' && address.back() == ']')
            address = address.substr(1, address.size() - 2);
    }
    if (number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(number);
    if (value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return !address.empty();
}

// Where to listen, whom to ask and where to serve, as the options say.
struct Endpoints {
    std::optional<std::pair<std::string, std::uint16_t>> wsjtx, cluster, serve;
    std::string call;
};

std::optional<Endpoints> EndpointsOf(const Arguments& arguments, Context& context, int& exit) {
    Endpoints endpoints;
    auto read = [&](const OptionDescription& option, std::string address, std::uint16_t port,
                    bool portNeeded) -> std::optional<std::pair<std::string, std::uint16_t>> {
        const auto given = arguments.value(option);
        if (!given)
            return std::pair(address, port);
        const bool named = given->find(':') != std::string::npos;
        if (!ReadEndpoint(*given, address, port) || (portNeeded && (!named || port == 0))) {
            exit = UsageError(context, "--" + std::string(option.key()) + ": „" + *given +
                                           "” to nie " + std::string(option.valueName));
            return std::nullopt;
        }
        return std::pair(address, port);
    };
    if (arguments.isSet(kWsjtxOption) || !arguments.isSet(kClusterOption)) {
        endpoints.wsjtx = read(kWsjtxOption, "127.0.0.1", 2237, false);
        if (!endpoints.wsjtx)
            return std::nullopt;
    }
    if (arguments.isSet(kClusterOption)) {
        endpoints.cluster = read(kClusterOption, "", 0, true);
        if (!endpoints.cluster)
            return std::nullopt;
        const auto call = arguments.value(kCallOption);
        if (!call) {
            exit = UsageError(context, "--cluster potrzebuje --call ZNAK: klaster pyta o znak");
            return std::nullopt;
        }
        endpoints.call = ascii::Upper(*call);
        if (!live::LooksLikeCall(endpoints.call)) {
            exit = UsageError(context, "--call: „" + *call + "” to nie znak");
            return std::nullopt;
        }
    }
    if (arguments.isSet(kServeOption)) {
        endpoints.serve = read(kServeOption, "127.0.0.1", 0, false);
        if (!endpoints.serve)
            return std::nullopt;
    }
    return endpoints;
}

// What listen listens on and serves, opened as the options ask, each said
// where it is.
struct Sockets {
    std::optional<UdpSocket> udp;
    std::optional<live::ClusterServer> server;
    std::optional<live::ClusterClient> cluster;

    // False after one line saying why one could not be opened.
    bool open(const Endpoints& endpoints, Context& context) {
        if (endpoints.wsjtx &&
            !Opened(UdpSocket::Bind(endpoints.wsjtx->first, endpoints.wsjtx->second), udp,
                    kWsjtxOption, "słucham WSJT-X na", endpoints.wsjtx->first, context))
            return false;
        if (endpoints.serve &&
            !Opened(live::ClusterServer::Listen(endpoints.serve->first, endpoints.serve->second),
                    server, kServeOption, "podaję potrzebne spoty na", endpoints.serve->first,
                    context))
            return false;
        if (endpoints.cluster)
            cluster.emplace(endpoints.cluster->first, endpoints.cluster->second, endpoints.call);
        context.err << "zort-cli: Ctrl+C kończy\n";
        context.err.flush();
        return true;
    }

  private:
    template <typename Socket>
    static bool Opened(Result<Socket> opened, std::optional<Socket>& into,
                       const OptionDescription& option, std::string_view doing,
                       const std::string& address, Context& context) {
        if (!opened) {
            context.err << "zort-cli: --" << option.key() << ": " << opened.error().message << "\n";
            return false;
        }
        into.emplace(std::move(*opened));
        context.err << "zort-cli: " << doing << " " << address << ":" << into->port() << "\n";
        return true;
    }
};

// What was dropped while listening.
struct Dropped {
    std::size_t datagrams = 0, lines = 0;
};

// The loop: WSJT-X's datagrams, the cluster's lines and the served
// cluster's users, each taken as it comes, until Ctrl+C or SIGTERM.
Dropped ListenUntilInterrupted(Sockets& sockets, Listener& listener,
                               const InterruptCatcher& interrupt, Context& context) {
    std::vector<std::uint8_t> buffer(live::kMaxDatagram);
    Dropped dropped;
    std::vector<SocketWait> waits;
    while (!interrupt.caught()) {
        waits.clear();
        if (sockets.udp)
            waits.push_back({sockets.udp->handle(), false});
        const std::size_t clusterAt = waits.size();
        const auto clusterWait = sockets.cluster ? sockets.cluster->wait() : std::nullopt;
        if (clusterWait)
            waits.push_back(*clusterWait);
        if (sockets.server)
            sockets.server->addWaits(waits);
        WaitForSockets(waits, kTurn);
        if (sockets.udp && waits.front().ready) {
            UdpPeer from;
            for (std::size_t i = 0; i < kMostDatagramsPerTurn; ++i) {
                const auto size = sockets.udp->receive(buffer, from, 0ms);
                if (!size)
                    break;
                if (const auto message = live::ReadMessage({buffer.data(), *size}))
                    listener.take(*message, from);
                else
                    ++dropped.datagrams;
            }
        }
        if (sockets.cluster) {
            auto turn = sockets.cluster->step(Clock::now(), clusterWait && waits[clusterAt].ready);
            for (const std::string& said : turn.said)
                context.err << "zort-cli: " << said << "\n";
            context.err.flush();
            for (const live::Spot& spot : turn.spots)
                listener.spotted(spot);
            dropped.lines = sockets.cluster->dropped();
        }
        if (sockets.server)
            sockets.server->step();
        listener.takeAnswers();
    }
    return dropped;
}

int Listen(const Arguments& arguments, Context& context) {
    if (arguments.positional.empty())
        return UsageError(context, "listen potrzebuje dziennika łączności (.adi)");
    int exit = kExitOk;
    const auto endpoints = EndpointsOf(arguments, context, exit);
    if (!endpoints)
        return exit;
    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    std::unique_ptr<CallbookRun> callbook;
    if (arguments.isSet(kCallbookOption)) {
        callbook = CallbookRun::Open(arguments, context, exit);
        if (!callbook)
            return exit;
    }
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

    Sockets sockets;
    if (!sockets.open(*endpoints, context))
        return kExitUsage;
    const InterruptCatcher interrupt;
    Teller teller(context.out, arguments.isSet(kJsonOption), run.tally().places());
    Listener listener(run.tally(), teller, context, callbook.get());
    listener.useSocket(sockets.udp ? &*sockets.udp : nullptr);
    listener.serveTo(sockets.server ? &*sockets.server : nullptr);
    const Dropped dropped = ListenUntilInterrupted(sockets, listener, interrupt, context);
    listener.finish();
    if (dropped.datagrams > 0)
        context.err << "zort-cli: pominięte datagramy spoza protokołu WSJT-X: " << dropped.datagrams
                    << "\n";
    if (dropped.lines > 0)
        context.err << "zort-cli: pominięte wiersze klastra (za długie albo nie do odczytania): "
                    << dropped.lines << "\n";
    return Written(context.out, context.err) ? kExitOk : kExitOutput;
}

} // namespace

const Command kListenCommand{kDescription, Listen};

} // namespace zort::cli
