// zort-cli callbook: the callbook account kept in the system's keyring.
#include "callbook/Client.h"
#include "callbook/Credentials.h"
#include "cli/Callbook.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "support/Terminal.h"

#include <istream>
#include <ostream>

namespace zort::cli {
namespace {

// kHelpOption is defined in another file, but it is constant-initialized, so it is ready before
// this vector copies it.
const CommandDescription kDescription{
    "callbook",
    "callbook login|logout [hamqth|qrz]",
    "Konto w serwisie HamQTH albo QRZ.com, z którego call i award --callbook\n"
    "biorą adresy stacji. login pyta o nazwę użytkownika i hasło (hasło nie jest\n"
    "pokazywane), sprawdza je w serwisie i zapisuje w schowku haseł systemu\n"
    "(Secret Service, w Windows Menedżer poświadczeń), nigdy w pliku; logout je\n"
    "stamtąd usuwa (bez nazwy serwisu: oba). Skrypty mogą zamiast tego podać\n"
    "ZORT_CALLBOOK_USER i ZORT_CALLBOOK_PASSWORD.",
    {kHelpOption}};

// One line typed, without its line end; nothing at the end of input.
std::optional<std::string> TypedLine(Context& context, std::string_view prompt) {
    // Prompts go to the error stream, so redirected output holds only the result. No line end
    // follows, hence the flush before waiting for input.
    context.err << prompt;
    context.err.flush();
    std::string line;
    // Fails only when nothing could be read; a last line without a line end still counts.
    if (!std::getline(context.in, line))
        return std::nullopt;
    // getline drops only the '\n', so "abc\r\n" arrives as "abc\r" and would spoil a password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The order matters: the endpoint is checked before the password is sent, and the account is
// stored only after the service has accepted it. A failed login leaves the keyring as it was.
int Login(callbook::Service service, Context& context) {
    const std::string name(callbook::ServiceName(service));
    callbook::Credentials credentials;
    const auto user = TypedLine(context, "Nazwa użytkownika " + name + ": ");
    std::optional<std::string> password;
    {
        // The block ends this object's life once the password is read, before any later message is
        // printed.
        const HiddenTyping hidden;
        password = TypedLine(context, "Hasło: ");
    }
    // Tested after both prompts, so input that ends at the user name still shows the password
    // prompt.
    if (!user || user->empty() || !password || password->empty())
        return UsageError(context, "potrzebna nazwa użytkownika i hasło");
    credentials.user = *user;
    credentials.password = *password;

    const std::string endpoint = callbook::ServiceEndpoint(service);
    if (const auto refused = callbook::RefusedEndpoint(endpoint)) {
        context.err << "zort-cli: " << name << ": " << *refused << "\n";
        return kExitCallbook;
    }
    // Declared before the client that uses it, and so destroyed after it.
    const auto http = callbook::SystemHttp(callbook::ProgramTag());
    callbook::Client client(service, endpoint, credentials, *http);
    if (const auto refused = client.logIn()) {
        context.err << "zort-cli: " << *refused << "\n";
        return kExitCallbook;
    }
    if (const auto failure = callbook::StoreCredentials(service, credentials)) {
        context.err << "zort-cli: " << failure->why << "\n";
        return kExitCallbook;
    }
    context.out << name << ": konto " << credentials.user
                << " sprawdzone i zapisane w schowku haseł systemu\n";
    // The account is already stored here, so kExitOutput means only that the confirmation could
    // not be written.
    return Written(context.out, context.err) ? kExitOk : kExitOutput;
}

// Stops at the first keyring failure. When both services are given, the first may already be
// removed and the second not tried.
int Logout(const std::vector<callbook::Service>& services, Context& context) {
    for (const callbook::Service service : services) {
        const auto removed = callbook::RemoveCredentials(service);
        if (const auto* failure = std::get_if<callbook::KeyringFailure>(&removed)) {
            context.err << "zort-cli: " << failure->why << "\n";
            return kExitCallbook;
        }
        // Finding no kept account is not an error, so logging out twice ends with kExitOk.
        context.out << callbook::ServiceName(service)
                    << (std::get<bool>(removed) ? ": konto usunięte ze schowka haseł\n"
                                                : ": nie było zapisanego konta\n");
    }
    return Written(context.out, context.err) ? kExitOk : kExitOutput;
}

int Callbook(const Arguments& arguments, Context& context) {
    const std::vector<std::string>& words = arguments.positional;
    const std::string action = words.empty() ? std::string() : words[0];
    std::optional<callbook::Service> service;
    // The service is checked before the action, so an unknown one is reported whatever the first
    // word is. "logout hamqth qrz" has three words and is refused too.
    if (words.size() > 1) {
        service = callbook::ServiceOfKey(words[1]);
        if (!service || words.size() > 2)
            return UsageError(context, "serwis to hamqth albo qrz");
    }
    if (action == "login") {
        // login has no default service, while logout without one covers both.
        if (!service)
            return UsageError(context, "callbook login hamqth albo callbook login qrz");
        return Login(*service, context);
    }
    if (action == "logout")
        return Logout(service ? std::vector{*service}
                              : std::vector{callbook::Service::HamQth, callbook::Service::Qrz},
                      context);
    return UsageError(context, "callbook login SERWIS albo callbook logout");
}

} // namespace

const Command kCallbookCommand{kDescription, Callbook};

} // namespace zort::cli
