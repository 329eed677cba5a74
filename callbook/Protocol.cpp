/*
 * Builds the query strings for both services and turns their XML replies into one common Reply.
 * ReadReply parses the body and hands the root to the reader for that service, which looks for
 * call data first, then for an error, then for a session. Error texts are sorted into kinds by the
 * words in them. Whatever matches nothing stays Garbage, the default kind.
 */
#include "callbook/Protocol.h"

#include "callbook/Xml.h"
#include "generated/ProjectInfo.h"

#include <algorithm>
#include <cctype>

namespace zort::callbook {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values, which a plain char can hold in UTF-8 text, hence
    // unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Only the text is lowered, so the words must be given in lower case.
bool Says(std::string_view text, std::string_view words) {
    return Lower(text).find(words) != std::string::npos;
}

// The kind of an error text, as either service words it.
Reply::Kind ErrorKindOf(std::string_view error) {
    // The first match wins, so the order of these tests counts. "Session does not exist or
    // expired" ends as Expired, "Username/password incorrect" as BadLogin.
    if (Says(error, "not found"))
        return Reply::Kind::NotFound;
    if (Says(error, "expired") || Says(error, "timeout") || Says(error, "invalid session") ||
        Says(error, "session does not exist"))
        return Reply::Kind::Expired;
    if (Says(error, "password") || Says(error, "user name") || Says(error, "username"))
        return Reply::Kind::BadLogin;
    if (Says(error, "subscription"))
        return Reply::Kind::NoSubscription;
    if (Says(error, "limit") || Says(error, "exceeded") || Says(error, "too many"))
        return Reply::Kind::TooMany;
    return Reply::Kind::Refused;
}

Reply ErrorReply(std::string error) {
    Reply reply;
    // The kind is worked out before the text is moved away.
    reply.kind = ErrorKindOf(error);
    reply.message = std::move(error);
    return reply;
}

Reply HamQthReply(const XmlElement& root, std::string_view call) {
    if (root.name != "HamQTH")
        return {};
    if (const XmlElement* search = root.child("search")) {
        Reply reply;
        reply.kind = Reply::Kind::Found;
        Answer& a = reply.answer;
        a.found = true;
        // The call as it was asked, not as the service spells it.
        a.call = std::string(call);
        a.name = search->childText("adr_name");
        // The address fields come first; nick, qth and country only fill in where those are empty.
        if (a.name.empty())
            a.name = search->childText("nick");
        a.street = search->childText("adr_street1");
        a.town = search->childText("adr_city");
        if (a.town.empty())
            a.town = search->childText("qth");
        a.code = search->childText("adr_zip");
        a.country = search->childText("adr_country");
        if (a.country.empty())
            a.country = search->childText("country");
        a.locator = search->childText("grid");
        return reply;
    }
    const XmlElement* session = root.child("session");
    if (!session)
        return {};
    if (std::string error = session->childText("error"); !error.empty())
        return ErrorReply(std::move(error));
    if (std::string id = session->childText("session_id"); !id.empty()) {
        Reply reply;
        reply.kind = Reply::Kind::Session;
        reply.session = std::move(id);
        return reply;
    }
    return {};
}

Reply QrzReply(const XmlElement& root, std::string_view call) {
    if (root.name != "QRZDatabase")
        return {};
    const XmlElement* session = root.child("Session");
    // Tested before the session, because call data comes with a Session beside it: if its Key were
    // read first, a found call would pass for a login.
    if (const XmlElement* found = root.child("Callsign")) {
        Reply reply;
        reply.kind = Reply::Kind::Found;
        Answer& a = reply.answer;
        a.found = true;
        a.call = std::string(call);
        const std::string first = found->childText("fname"), last = found->childText("name");
        // A space goes in only when both parts are there, so a lone first or last name gets no
        // stray blank.
        a.name = first.empty() ? last : last.empty() ? first : first + " " + last;
        a.street = found->childText("addr1");
        a.town = found->childText("addr2");
        a.code = found->childText("zip");
        a.country = found->childText("country");
        a.locator = found->childText("grid");
        return reply;
    }
    if (!session)
        return {};
    if (std::string error = session->childText("Error"); !error.empty())
        return ErrorReply(std::move(error));
    // A key outranks a Message, so a login that also carries a notice still opens the session.
    if (std::string key = session->childText("Key"); !key.empty()) {
        Reply reply;
        reply.kind = Reply::Kind::Session;
        reply.session = std::move(key);
        return reply;
    }
    // Sorted by its words like an error: one that mentions a subscription becomes NoSubscription,
    // one with no known words Refused.
    if (std::string message = session->childText("Message"); !message.empty())
        return ErrorReply(std::move(message));
    return {};
}

} // namespace

std::string ProgramTag() {
    return "zort-" + std::string(kProjectVersion);
}

// Works byte by byte, so a UTF-8 letter becomes several escapes: "ą" is C4 85 and gives "%C4%85".
std::string QueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            // High four bits, then low four: a slash is 47, so 47 >> 4 is 2 and 47 & 15 is 15,
            // giving "%2F".
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

std::string LoginQuery(Service service, std::string_view user, std::string_view password) {
    if (service == Service::Qrz)
        return "?username=" + QueryValue(user) + "&password=" + QueryValue(password) +
               "&agent=" + QueryValue(ProgramTag());
    return "?u=" + QueryValue(user) + "&p=" + QueryValue(password);
}

std::string LookupQuery(Service service, std::string_view session, std::string_view call) {
    if (service == Service::Qrz)
        return "?s=" + QueryValue(session) + "&callsign=" + QueryValue(call);
    return "?id=" + QueryValue(session) + "&callsign=" + QueryValue(call) +
           "&prg=" + QueryValue(ProgramTag());
}

Reply ReadReply(Service service, std::string_view body, std::string_view call) {
    const std::optional<XmlElement> root = ParseXml(body);
    // Unreadable XML gives the same Garbage as a foreign root element.
    if (!root)
        return {};
    Reply reply = service == Service::Qrz ? QrzReply(*root, call) : HamQthReply(*root, call);
    // Set here once for both readers, which do not know the Service value.
    if (reply.kind == Reply::Kind::Found)
        reply.answer.service = service;
    return reply;
}

} // namespace zort::callbook
