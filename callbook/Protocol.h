#pragma once

#include "callbook/Answer.h"

#include <string>
#include <string_view>

// The two services' XML interfaces as their documentation describes them:
// the query that opens a session, the query that asks for one call, and
// what each reply says.
//
// HamQTH (https://www.hamqth.com/xml.php): "?u=USER&p=PASSWORD" answers
// <HamQTH><session><session_id>…</session_id></session></HamQTH>, valid for
// an hour; "?id=SESSION&callsign=CALL&prg=PROGRAM" answers
// <HamQTH><search>…</search></HamQTH> with adr_name, adr_street1,
// adr_city, adr_zip, adr_country, qth, country and grid, or
// <session><error>…</error></session> ("Callsign not found", "Session does
// not exist or expired", "Wrong user name or password").
//
// QRZ.com (https://xmldata.qrz.com/xml/current/):
// "?username=USER&password=PASSWORD&agent=PROGRAM" answers
// <QRZDatabase><Session><Key>…</Key></Session></QRZDatabase>;
// "?s=KEY&callsign=CALL" answers <Callsign> with fname, name, addr1,
// addr2 (the town), zip, country and grid beside the <Session>, whose
// <Error> says "Not found: CALL", "Session Timeout", "Invalid session
// key" or "Username/password incorrect", and whose <Message> says when
// the account's subscription does not give addresses.
namespace zort::callbook {

// The program as the services ask requests to name it: "zort-2.0.0".
std::string ProgramTag();

std::string LoginQuery(Service service, std::string_view user, std::string_view password);
std::string LookupQuery(Service service, std::string_view session, std::string_view call);

struct Reply {
    enum class Kind {
        Session,        // `session`: the login's session
        Found,          // `answer`
        NotFound,       // the service does not know the call
        Expired,        // the session ended: log in again
        BadLogin,       // the name or the password was refused
        NoSubscription, // the account's subscription does not give this data
        TooMany,        // the account asked more than the service allows
        Refused,        // another error of the service: `message`
        Garbage,        // not the service's XML
    };
    Kind kind = Kind::Garbage;
    std::string session;
    Answer answer;
    std::string message; // the service's own words, for Refused
};

// What a reply says; `call` is the call asked, for the answer.
Reply ReadReply(Service service, std::string_view body, std::string_view call);

// Percent-encodes a query value (RFC 3986's unreserved characters stay).
std::string QueryValue(std::string_view value);

} // namespace zort::callbook
