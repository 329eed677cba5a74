/*
 * Checks the callbook code from the bottom up: reading XML, turning a service's reply into a kind
 * and an address, building query strings, judging endpoint addresses, keeping answers for a time,
 * and running whole lookups. The lookup tests use no network: a scripted HTTP object hands the
 * client prepared replies in order, and the length of its request list shows whether the client
 * logged in again, went on or stayed silent. Cache tests pass the day in as text, so they don't
 * depend on the clock. The keyring test is built only on Windows, where it goes through the
 * system's own store.
 */
#include "callbook/Cache.h"
#include "callbook/Client.h"
#include "callbook/Credentials.h"
#include "callbook/Http.h"
#include "callbook/Protocol.h"
#include "callbook/Xml.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace zort::callbook {
namespace {

// The prefix q: is dropped, so callers look elements up by local name alone. Text is trimmed at
// both ends, and childText gives "" for an empty element as well as for a missing one, so it can't
// tell the two apart.
TEST(CallbookXml, ElementsWithoutTheirNamespace) {
    const auto root = ParseXml("<?xml version=\"1.0\"?>\n<q:HamQTH xmlns:q=\"x\"><q:search>"
                               "<adr_city> Kraków </adr_city><grid/></q:search></q:HamQTH>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "HamQTH");
    ASSERT_NE(root->child("search"), nullptr);
    EXPECT_EQ(root->child("search")->childText("adr_city"), "Kraków");
    EXPECT_EQ(root->child("search")->childText("grid"), "");
    EXPECT_EQ(root->child("search")->childText("none"), "");
}

// What is no answer of a service: broken, entity-laden, or built to make
// the reader work long.
TEST(CallbookXml, RefusesWhatIsNoAnswer) {
    // Both strings are well-formed XML, so only limits in the reader can refuse them: deep nests
    // 20 elements, wide puts 5000 siblings under one root. Raising a limit past these numbers
    // means raising the loops too.
    std::string deep, wide = "<a>";
    for (int i = 0; i < 20; ++i)
        deep += "<d>";
    for (int i = 0; i < 20; ++i)
        deep += "</d>";
    for (int i = 0; i < 5000; ++i)
        wide += "<b/>";
    wide += "</a>";
    const std::string cases[] = {
        "",
        "<html><body>502</body></html",
        "not xml at all",
        "<a></b>",
        "<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\">]><a>&x;&x;</a>",
        deep,
        wide,
    };
    // The message shows at most 40 bytes of the input, since wide alone is 20007 bytes long.
    for (const std::string& bytes : cases)
        EXPECT_FALSE(ParseXml(bytes)) << bytes.substr(0, 40);
}

TEST(CallbookProtocol, RepliesOfBothServices) {
    struct Case {
        Service service;
        const char* body;
        Reply::Kind kind;
    };
    // The kind depends on the wording inside the session element as well as on the structure, so
    // each text here pins one wording. Two different QRZ texts, a timeout and an invalid key, both
    // have to give Expired, because that is the kind a new login can cure.
    const Case cases[] = {
        {Service::HamQth, "<HamQTH><session><session_id>abc</session_id></session></HamQTH>",
         Reply::Kind::Session},
        {Service::HamQth, "<HamQTH><session><error>Callsign not found</error></session></HamQTH>",
         Reply::Kind::NotFound},
        {Service::HamQth,
         "<HamQTH><session><error>Session does not exist or expired</error></session></HamQTH>",
         Reply::Kind::Expired},
        {Service::HamQth,
         "<HamQTH><session><error>Wrong user name or password</error></session></HamQTH>",
         Reply::Kind::BadLogin},
        {Service::Qrz, "<QRZDatabase><Session><Key>k1</Key></Session></QRZDatabase>",
         Reply::Kind::Session},
        {Service::Qrz,
         "<QRZDatabase><Session><Error>Not found: SP9XYZ</Error></Session></QRZDatabase>",
         Reply::Kind::NotFound},
        {Service::Qrz,
         "<QRZDatabase><Session><Error>Session Timeout</Error></Session></QRZDatabase>",
         Reply::Kind::Expired},
        {Service::Qrz,
         "<QRZDatabase><Session><Error>Invalid session key</Error></Session></QRZDatabase>",
         Reply::Kind::Expired},
        {Service::Qrz,
         "<QRZDatabase><Session><Error>Username/password incorrect</Error></Session></QRZDatabase>",
         Reply::Kind::BadLogin},
        {Service::Qrz,
         "<QRZDatabase><Session><Message>A subscription is required to access the complete "
         "record.</Message></Session></QRZDatabase>",
         Reply::Kind::NoSubscription},
        {Service::Qrz,
         "<QRZDatabase><Session><Error>Daily lookup limit exceeded</Error></Session></QRZDatabase>",
         Reply::Kind::TooMany},
        // One service's answer is no answer of the other.
        {Service::Qrz, "<HamQTH><session><session_id>abc</session_id></session></HamQTH>",
         Reply::Kind::Garbage},
        {Service::HamQth, "<QRZDatabase><Session><Key>k1</Key></Session></QRZDatabase>",
         Reply::Kind::Garbage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadReply(c.service, c.body, "SP9XYZ").kind, c.kind) << c.body;
}

TEST(CallbookProtocol, TheAddressOfEachService) {
    const Reply hamqth =
        ReadReply(Service::HamQth,
                  "<HamQTH><search><callsign>sp9xyz</callsign><nick>Jan</nick><qth>Nowy Targ</qth>"
                  "<adr_name>Jan Kowalski</adr_name><adr_zip>34-400</adr_zip><adr_country>Poland"
                  "</adr_country><grid>kn09al</grid></search></HamQTH>",
                  "SP9XYZ");
    // The reply offers both nick "Jan" and adr_name "Jan Kowalski"; the fuller postal name has to
    // win.
    ASSERT_EQ(hamqth.kind, Reply::Kind::Found);
    EXPECT_EQ(hamqth.answer.name, "Jan Kowalski");
    EXPECT_EQ(hamqth.answer.town, "Nowy Targ"); // qth when adr_city is missing
    EXPECT_EQ(hamqth.answer.code, "34-400");
    // The reply spells the call in lower case, yet the answer carries it in capitals, the spelling
    // the cache tests look up.
    EXPECT_EQ(hamqth.answer.call, "SP9XYZ");

    const Reply qrz = ReadReply(Service::Qrz,
                                "<QRZDatabase><Callsign><call>SP6ABC</call><fname>Anna</fname>"
                                "<name>Nowak</name><addr2>Wrocław</addr2><zip>50106</zip>"
                                "<country>Poland</country></Callsign><Session><Key>k</Key>"
                                "</Session></QRZDatabase>",
                                "SP6ABC");
    // This reply holds a session key beside the record. The record decides: it must read as Found,
    // not as Session.
    ASSERT_EQ(qrz.kind, Reply::Kind::Found);
    // QRZ sends the name in two parts, so fname and name are joined with one space.
    EXPECT_EQ(qrz.answer.name, "Anna Nowak");
    EXPECT_EQ(qrz.answer.town, "Wrocław");
    EXPECT_EQ(qrz.answer.service, Service::Qrz);
}

// Values are percent-encoded, with a space as %20. Unencoded, the password a&b=c would end at "a"
// and add a parameter named b, and the slash in SP9XYZ/P is encoded as well. The services also
// name their session parameter differently: id for HamQTH, s for QRZ.
TEST(CallbookProtocol, QueriesEncodeTheirValues) {
    EXPECT_EQ(LoginQuery(Service::HamQth, "sp9 tst", "a&b=c"), "?u=sp9%20tst&p=a%26b%3Dc");
    EXPECT_EQ(LookupQuery(Service::Qrz, "k1", "SP9XYZ/P"), "?s=k1&callsign=SP9XYZ%2FP");
    EXPECT_EQ(LookupQuery(Service::HamQth, "s", "SP9XYZ"), "?id=s&callsign=SP9XYZ&prg=zort-2.0.0");
}

TEST(CallbookHttp, PlainHttpOnlyToThisComputer) {
    // Hosts have to match as a whole: 127.0.0.1.example.com merely begins like the loopback
    // address and is refused. Being local doesn't excuse another scheme such as ftp. An address
    // with its own query is refused too; the built queries bring their own leading question mark.
    const std::pair<const char*, bool> endpoints[] = {
        {"https://www.hamqth.com/xml.php", true},
        {"http://127.0.0.1:8080/xml.php", true},
        {"http://localhost/xml.php", true},
        {"http://[::1]:99/", true},
        {"http://www.hamqth.com/xml.php", false},
        {"http://127.0.0.1.example.com/", false},
        {"ftp://127.0.0.1/", false},
        {"https://www.hamqth.com/xml.php?u=x", false},
        {"https://", false},
    };
    // RefusedEndpoint tests as true when the address is refused, hence the negation.
    for (const auto& [url, allowed] : endpoints)
        EXPECT_EQ(!RefusedEndpoint(url), allowed) << url;
}

TEST(CallbookCache, FreshForNinetyDays) {
    Cache cache;
    // The not-found answer is both stored first and four days newer, so neither order nor date can
    // explain why the found one is preferred below.
    cache.put({Service::HamQth, "SP9XYZ", false, {}, {}, {}, {}, {}, {}, "2026-10-05"});
    cache.put(
        {Service::Qrz, "SP9XYZ", true, "Jan", {}, "Nowy Targ", "34-400", {}, {}, "2026-10-01"});
    // A found answer goes before a not-found one of either service.
    ASSERT_NE(cache.find("SP9XYZ", std::nullopt, "2026-12-30"), nullptr);
    EXPECT_EQ(cache.find("SP9XYZ", std::nullopt, "2026-12-30")->service, Service::Qrz);
    // Naming a service switches the preference off: its own not-found answer comes back, which
    // differs from a null result, meaning nothing fresh is held.
    EXPECT_EQ(cache.find("SP9XYZ", Service::HamQth, "2026-12-30")->found, false);
    // 2026-10-01 + 90 days is 2026-12-30; a day later it is stale.
    EXPECT_EQ(cache.find("SP9XYZ", Service::Qrz, "2026-12-31"), nullptr);
    // 2026-10-05 plus 90 days is 2027-01-03, the last fresh day, here across the turn of the year.
    EXPECT_NE(cache.find("SP9XYZ", Service::HamQth, "2027-01-03"), nullptr);
    EXPECT_EQ(cache.find("SP9XYZ", Service::HamQth, "2027-01-04"), nullptr);
    // Both entries were stale for some day asked above, yet both are still there to remove: find
    // passes over a stale answer without erasing it.
    EXPECT_EQ(cache.forget("SP9XYZ"), 2u);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(CallbookCache, SavedAndLoadedWhole) {
    const auto folder = std::filesystem::temp_directory_path() / "zort-callbook-cache-test";
    // A failed ASSERT leaves the test before the cleanup at its end, so leftovers of an earlier
    // run are cleared here. It also means that save has to create both missing folder levels
    // itself.
    std::filesystem::remove_all(folder);
    const auto path = folder / "zort" / "callbook.json";
    Cache cache;
    // Polish letters and typographic quotes are there to show that text outside ASCII survives the
    // JSON file; the comparison below covers the whole answer.
    const Answer kept{Service::HamQth, "SP9XYZ",    true,     "Jan „Janek” Kowalski",
                      "ul. Długa 5",   "Nowy Targ", "34-400", "Poland",
                      "KN09AL",        "2027-01-03"};
    cache.put(kept);
    ASSERT_TRUE(cache.save(path));
    std::string warning;
    const Cache loaded = Cache::Load(path, warning);
    EXPECT_EQ(warning, "");
    ASSERT_NE(loaded.find("SP9XYZ", Service::HamQth, "2027-01-03"), nullptr);
    EXPECT_EQ(*loaded.find("SP9XYZ", Service::HamQth, "2027-01-03"), kept);
    std::filesystem::remove_all(folder);
}

// An HTTP client that answers from a list, and remembers what it was asked.
class ScriptedHttp final : public Http {
  public:
    std::deque<HttpResult> replies;
    // Never cleared, so the sizes checked in the tests are running totals.
    std::vector<std::string> asked;
    HttpResult get(const std::string& url) override {
        asked.push_back(url);
        // A request beyond the script is still recorded above, then fails as unreachable; calling
        // front() on an empty deque would be undefined.
        if (replies.empty())
            return HttpFailure{HttpFailure::Kind::Unreachable, "no more"};
        HttpResult next = replies.front();
        replies.pop_front();
        return next;
    }
};

HttpReply Ok(const char* body) {
    return {200, body};
}

constexpr const char* kSession = "<HamQTH><session><session_id>s</session_id></session></HamQTH>";
constexpr const char* kExpired =
    "<HamQTH><session><error>Session does not exist or expired</error></session></HamQTH>";
constexpr const char* kFound = "<HamQTH><search><adr_zip>34-400</adr_zip></search></HamQTH>";

TEST(CallbookClient, RenewsAnExpiredSessionOnce) {
    ScriptedHttp http;
    // The replies are used up as login, lookup refused as expired, second login, repeated lookup:
    // four requests for one call.
    http.replies = {Ok(kSession), Ok(kExpired), Ok(kSession), Ok(kFound)};
    Client client(Service::HamQth, "http://127.0.0.1/x", {"u", "p"}, http,
                  std::chrono::milliseconds(0));
    const Lookup found = client.lookup("SP9XYZ");
    EXPECT_EQ(found.kind, Lookup::Kind::Found);
    EXPECT_EQ(found.answer.code, "34-400");
    EXPECT_EQ(http.asked.size(), 4u);

    // The session from the second login is still held, so this lookup starts without a login. It
    // expires, a new login succeeds, and the repeat expires again: three more requests, 4 + 3 = 7,
    // and the client stops instead of looping.
    http.replies = {Ok(kExpired), Ok(kSession), Ok(kExpired)};
    EXPECT_EQ(client.lookup("SP6ABC").kind, Lookup::Kind::Stopped);
    EXPECT_EQ(http.asked.size(), 7u);
    EXPECT_EQ(client.lookup("SP2TWN").kind, Lookup::Kind::Stopped);
    EXPECT_EQ(http.asked.size(), 7u); // stopped for good
}

TEST(CallbookClient, StopsAtTheFirstRefusal) {
    const std::pair<HttpResult, Lookup::Kind> firsts[] = {
        {Ok("<HamQTH><session><error>Wrong user name or password</error></session></HamQTH>"),
         Lookup::Kind::Stopped},
        {HttpReply{503, ""}, Lookup::Kind::Stopped},
        {HttpFailure{HttpFailure::Kind::TimedOut, "serwer nie odpowiada"}, Lookup::Kind::Stopped},
    };
    for (const auto& [first, kind] : firsts) {
        ScriptedHttp http;
        // The first reply answers the login. Good replies follow it, so a client that tried again
        // would reach Found and more than one request.
        http.replies = {first, Ok(kSession), Ok(kFound)};
        Client client(Service::HamQth, "http://127.0.0.1/x", {"sp9tst", "tajne-haslo"}, http,
                      std::chrono::milliseconds(0));
        EXPECT_EQ(client.lookup("SP9XYZ").kind, kind);
        EXPECT_EQ(client.lookup("SP6ABC").kind, Lookup::Kind::Stopped);
        EXPECT_EQ(http.asked.size(), 1u);
        ASSERT_TRUE(client.stopped());
        // The login query carries the password in the address, so the reason for stopping must not
        // quote it.
        EXPECT_EQ(client.stopped()->find("tajne-haslo"), std::string::npos) << *client.stopped();
    }
}

TEST(CallbookClient, OneBadAnswerCostsOneCall) {
    ScriptedHttp http;
    // Once logged in, an unreadable body, an oversized one and a status 500 each fail just their
    // own call. The session outlives them: D goes straight to its lookup, and a new login would
    // have used up the last reply.
    http.replies = {Ok(kSession), Ok("<html>"),
                    HttpFailure{HttpFailure::Kind::TooLarge, "odpowiedź dłuższa niż 256 KiB"},
                    HttpReply{500, ""}, Ok(kFound)};
    Client client(Service::HamQth, "http://127.0.0.1/x", {"u", "p"}, http,
                  std::chrono::milliseconds(0));
    EXPECT_EQ(client.lookup("A").kind, Lookup::Kind::Failed);
    EXPECT_EQ(client.lookup("B").kind, Lookup::Kind::Failed);
    EXPECT_EQ(client.lookup("C").kind, Lookup::Kind::Failed);
    EXPECT_EQ(client.lookup("D").kind, Lookup::Kind::Found);
}

#ifdef _WIN32
// The Credential Manager, as Wine keeps it.
TEST(CallbookKeyring, CredentialManagerKeepsAndForgets) {
    // StoreCredentials tests as false on success.
    ASSERT_FALSE(StoreCredentials(Service::Qrz, {"sp9tst", "hasło-ąę"}));
    const KeyringAnswer kept = LoadCredentials(Service::Qrz);
    const auto* credentials = std::get_if<std::optional<Credentials>>(&kept);
    // Two things are checked: the variant holds the credentials alternative, and the optional
    // inside it isn't empty.
    ASSERT_TRUE(credentials && *credentials);
    EXPECT_EQ((*credentials)->user, "sp9tst");
    EXPECT_EQ((*credentials)->password, "hasło-ąę");
    EXPECT_EQ(std::get<bool>(RemoveCredentials(Service::Qrz)), true);
    // The second removal finds nothing and says so with false, still as a bool and not as another
    // alternative; std::get would throw on that.
    EXPECT_EQ(std::get<bool>(RemoveCredentials(Service::Qrz)), false);
    const KeyringAnswer gone = LoadCredentials(Service::Qrz);
    EXPECT_FALSE(std::get<std::optional<Credentials>>(gone));
}
#endif

} // namespace
} // namespace zort::callbook
