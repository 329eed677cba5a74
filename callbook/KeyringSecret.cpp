/*
 * Keeps each service's login in the desktop keyring through libsecret, which is opened at run
 * time. The load, store and remove functions each get the function table from LoadSecret, and
 * answer with Missing when there is none. Errors that libsecret reports pass through FailureOf,
 * which also frees them. Storing removes the old item first, and what it joins into one secret,
 * loading splits again.
 */
#include "callbook/Credentials.h"

#include "support/SharedLibrary.h"

#include <libsecret/secret.h>

#include <string>

namespace zort::callbook {

namespace {

// One item per service, found by its "service" attribute; the secret holds
// the user's name and password, a line each, so that both come back from
// one lookup. The name is also an attribute, for the keyring's own viewer.
const SecretSchema* Schema() {
    // Static because callers get a pointer to it; the entry with a null name ends the attribute
    // list.
    static const SecretSchema schema = {"pl.zort.Callbook",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// libsecret's functions (and GLib's, which it brings), from the library
// opened when the keyring is first asked.
struct Secret {
    // decltype only reads the declared type, so naming the functions here does not make the
    // program link to libsecret.
    decltype(&secret_password_lookup_sync) lookup;
    decltype(&secret_password_store_sync) store;
    decltype(&secret_password_clear_sync) clear;
    decltype(&secret_password_free) free;
    decltype(&g_error_free) errorFree;
};

// The lambda runs once, at the first call, and its outcome lasts for the life of the process:
// after a failure, installing the library helps only from the next start. The reason is kept in a
// static too, so later callers also get it.
const Secret* LoadSecret(std::string& why) {
    static std::string failure;
    static const std::optional<Secret> secret = []() -> std::optional<Secret> {
        const auto library = SharedLibrary::Open("libsecret-1.so.0", failure);
        if (!library)
            return std::nullopt;
        Secret loaded{
            library->function<gchar*(const SecretSchema*, GCancellable*, GError**, ...)>(
                "secret_password_lookup_sync"),
            library->function<gboolean(const SecretSchema*, const gchar*, const gchar*,
                                       const gchar*, GCancellable*, GError**, ...)>(
                "secret_password_store_sync"),
            library->function<gboolean(const SecretSchema*, GCancellable*, GError**, ...)>(
                "secret_password_clear_sync"),
            library->function<void(gchar*)>("secret_password_free"),
            library->function<void(GError*)>("g_error_free"),
        };
        // One absent function rejects the whole table, so callers holding a non-null pointer need
        // not test its members.
        if (!loaded.lookup || !loaded.store || !loaded.clear || !loaded.free || !loaded.errorFree) {
            failure = "libsecret-1.so.0: brak funkcji secret_password_*";
            return std::nullopt;
        }
        return loaded;
    }();
    why = failure;
    return secret ? &*secret : nullptr;
}

KeyringFailure Missing(const std::string& why) {
    return {"brak biblioteki libsecret (pakiet libsecret-1-0): " + why};
}

// Takes ownership of the error: its message is copied before it is freed. A null error gives the
// bare sentence.
KeyringFailure FailureOf(const Secret& api, GError* error) {
    std::string why = "schowek haseł systemu (Secret Service) nie odpowiada";
    if (error) {
        why += ": ";
        why += error->message;
        api.errorFree(error);
    }
    return {why};
}

} // namespace

KeyringAnswer LoadCredentials(Service service) {
    std::string why;
    const Secret* api = LoadSecret(why);
    if (!api)
        return Missing(why);
    GError* error = nullptr;
    const std::string key(ServiceKey(service));
    // The attributes are name and value pairs, and the last nullptr ends them.
    gchar* secret = api->lookup(Schema(), nullptr, &error, "service", key.c_str(), nullptr);
    // The lookup returns null both on failure and when nothing is kept; only the error tells them
    // apart, so it is tested first.
    if (error)
        return FailureOf(*api, error);
    if (!secret)
        return std::optional<Credentials>();
    const std::string kept(secret);
    api->free(secret);
    // The first line break divides the two, so a password may hold one but a user name may not:
    // "ann\nx\ny" gives user "ann" and password "x\ny". An item without a line break counts as no
    // login.
    const auto split = kept.find('\n');
    if (split == std::string::npos)
        return std::optional<Credentials>();
    return std::optional<Credentials>(Credentials{kept.substr(0, split), kept.substr(split + 1)});
}

std::optional<KeyringFailure> StoreCredentials(Service service, const Credentials& credentials) {
    // The user is an attribute too, so storing under a new name would add a second item instead of
    // replacing the old one, and a lookup by service could find either.
    if (auto removed = RemoveCredentials(service); std::holds_alternative<KeyringFailure>(removed))
        return std::get<KeyringFailure>(removed);
    std::string why;
    const Secret* api = LoadSecret(why);
    if (!api)
        return Missing(why);
    GError* error = nullptr;
    const std::string key(ServiceKey(service));
    const std::string label =
        "ZORT: " + std::string(ServiceName(service)) + " (" + credentials.user + ")";
    const std::string secret = credentials.user + "\n" + credentials.password;
    api->store(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
               "service", key.c_str(), "user", credentials.user.c_str(), nullptr);
    if (error)
        return FailureOf(*api, error);
    return std::nullopt;
}

std::variant<bool, KeyringFailure> RemoveCredentials(Service service) {
    std::string why;
    const Secret* api = LoadSecret(why);
    if (!api)
        return Missing(why);
    GError* error = nullptr;
    const std::string key(ServiceKey(service));
    // Only the service is given, so the item goes whatever user it names. FALSE with no error
    // means there was nothing to remove.
    const gboolean removed = api->clear(Schema(), nullptr, &error, "service", key.c_str(), nullptr);
    if (error)
        return FailureOf(*api, error);
    return removed != FALSE;
}

} // namespace zort::callbook
