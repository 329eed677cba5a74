/*
 * Prepares and runs batches of callbook lookups for the commands that need station addresses.
 * CallbookRun::Open settles the cache, service, endpoint and account in that order, and the first
 * one that fails ends it with one message and an exit status. lookUp then lends the cache and
 * client to callbook::LookUp and saves the cache if anything was asked. An offline run has no
 * client, and that null pointer is the only mark of being offline.
 */
#include "cli/Callbook.h"

#include "callbook/Credentials.h"
#include "support/ExitStatus.h"
#include "support/Paths.h"
#include "support/Terminal.h"

#include <cstdlib>
#include <ostream>

namespace zort::cli {

constinit const OptionDescription kCallbookOption{
    {"callbook"}, "SERWIS", "pyta HamQTH (hamqth) albo QRZ.com (qrz) o adres stacji"};
constinit const OptionDescription kCallbookOfflineOption{
    {"callbook-offline"}, {}, "tylko odpowiedzi zapamiętane z HamQTH i QRZ.com, bez sieci"};

namespace {

// getenv returns null for an unset variable, and a std::string must not be built from null, so
// unset and empty look the same to the caller.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "2 min 5 s", "40 s".
std::string Duration(std::chrono::seconds time) {
    const long long s = time.count();
    // There is no unit above minutes: 60 s gives "1 min 0 s" and 3600 s gives "60 min 0 s".
    if (s >= 60)
        return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s) + " s";
}

} // namespace

// A --callbook name that ServiceOfKey doesn't know gives nothing at once; it does not fall back to
// the keyring or the environment.
std::optional<callbook::Service> ChosenService(const Arguments& arguments) {
    if (const auto named = arguments.value(kCallbookOption))
        return callbook::ServiceOfKey(*named);
    if (const auto kept = callbook::KeptService())
        return kept;
    return callbook::ServiceOfKey(EnvironmentValue("ZORT_CALLBOOK"));
}

std::unique_ptr<CallbookRun> CallbookRun::Open(const Arguments& arguments, Context& context,
                                               int& exit) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<CallbookRun> run(new CallbookRun(context));
    // `exit` is written only here, so the caller may read it only after getting a null result.
    auto fail = [&](const std::string& why, int status) {
        context.err << "zort-cli: " << why << "\n";
        exit = status;
        return nullptr;
    };
    // Checked before the cache is loaded, and offline too, so a mistyped name is a usage error and
    // not kExitCallbook.
    if (const auto named = arguments.value(kCallbookOption);
        named && !callbook::ServiceOfKey(*named))
        return fail("--callbook: nie znam serwisu „" + *named + "” (hamqth albo qrz)", kExitUsage);
    const auto path = callbook::CachePath();
    if (!path)
        return fail(path.error().message, kExitCallbook);
    run->cachePath_ = *path;
    // A warning does not end the run, which goes on with the cache that Load returned.
    std::string warning;
    run->cache_ = callbook::Cache::Load(run->cachePath_, warning);
    if (!warning.empty())
        context.err << "zort-cli: " << warning << "\n";
    const bool offline = arguments.isSet(kCallbookOfflineOption);
    // Offline without --callbook leaves the service empty and asks neither the keyring nor
    // ZORT_CALLBOOK. With both options the service is set but there is still no client.
    run->service_ =
        arguments.value(kCallbookOption) || !offline ? ChosenService(arguments) : std::nullopt;
    if (offline)
        return run;
    if (!run->service_)
        return fail("który serwis? podaj --callbook hamqth albo qrz, albo zapisz konto: zort-cli "
                    "callbook login hamqth",
                    kExitCallbook);
    const callbook::Service service = *run->service_;
    const std::string endpoint = callbook::ServiceEndpoint(service);
    // Must come before the account is read and the client made, so that no password goes to a
    // refused address.
    if (const auto refused = callbook::RefusedEndpoint(endpoint))
        return fail(std::string(callbook::ServiceName(service)) + ": " + *refused, kExitCallbook);
    // An account in the environment wins, and the keyring is then not opened at all.
    std::optional<callbook::Credentials> credentials = callbook::CredentialsFromEnvironment();
    std::string keyring;
    if (!credentials) {
        // Three outcomes: a keyring failure, a kept account, or none. A failure is held as text,
        // so the message about the missing account can say why.
        auto kept = callbook::LoadCredentials(service);
        if (const auto* failure = std::get_if<callbook::KeyringFailure>(&kept))
            keyring = " (" + failure->why + ")";
        else
            credentials = std::get<std::optional<callbook::Credentials>>(std::move(kept));
    }
    if (!credentials)
        return fail("brak konta " + std::string(callbook::ServiceName(service)) + keyring +
                        ": zort-cli callbook login " + std::string(callbook::ServiceKey(service)) +
                        ", albo ZORT_CALLBOOK_USER i ZORT_CALLBOOK_PASSWORD",
                    kExitCallbook);
    run->http_ = callbook::SystemHttp(callbook::ProgramTag());
    // The client works through *http_, so http_ is made first. Members are destroyed in reverse
    // order of declaration, so client_ also goes before it.
    run->client_ =
        std::make_unique<callbook::Client>(service, endpoint, std::move(*credentials), *run->http_);
    return run;
}

callbook::BatchResult CallbookRun::lookUp(const std::vector<std::string>& calls) {
    const InterruptCatcher interrupt;
    callbook::BatchRequest request;
    request.cache = &cache_;
    request.client = client_.get();
    request.cachedService = client_ ? service_ : std::nullopt;
    request.today = callbook::Today();
    // The request holds plain pointers to the catcher, cache and client, so all three must outlive
    // LookUp.
    request.interrupt = &interrupt.caught();
    bool drawn = false;
    if (context_.errorsAreTerminal)
        request.progress = [&](const callbook::BatchProgress& p) {
            // Returning to the line's start and erasing it keeps a shorter text from leaving the
            // tail of a longer one.
            context_.err << "\r\033[K"
                         << "znaki: sprawdzone " << p.done << ", znalezione " << p.found
                         << ", zostało " << p.left;
            if (p.remaining && p.left > 0)
                context_.err << ", jeszcze ok. " << Duration(*p.remaining);
            context_.err.flush();
            drawn = true;
        };
    callbook::BatchResult result = callbook::LookUp(calls, request);
    // Erases the progress line, so the messages below start on an empty one.
    if (drawn)
        context_.err << "\r\033[K";
    // A batch answered without asking the service leaves the file alone. A failed save prints its
    // line, but the result is still returned.
    if (result.asked > 0)
        save();
    if (result.stopped)
        context_.err << "zort-cli: " << *result.stopped << "\n";
    if (result.interrupted)
        context_.err << "zort-cli: przerwano (Ctrl+C); zapamiętane odpowiedzi zostają\n";
    return result;
}

bool CallbookRun::save() {
    if (auto saved = cache_.save(cachePath_); !saved) {
        context_.err << "zort-cli: " << saved.error().message << "\n";
        return false;
    }
    return true;
}

} // namespace zort::cli
