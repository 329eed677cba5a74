/*
 * Keeps each service's login in the Windows Credential Manager, one generic credential under the
 * name that Target builds. Loading, storing and removing all use that same name and type, so they
 * meet the same entry. A missing entry is a normal answer, an empty optional or false; other
 * errors become a KeyringFailure with the system's code.
 */
#include "callbook/Credentials.h"

#include "callbook/WindowsText.h"

// windows.h first: the other system headers build on it.
#include <windows.h>

#include <wincred.h>

#include <string>

namespace zort::callbook {

namespace {

// One generic credential per service, "ZORT/hamqth" or "ZORT/qrz": the
// user's name as its user, the password (UTF-8) as its blob.
std::wstring Target(Service service) {
    std::wstring target = L"ZORT/";
    // Widening char by char is right only for ASCII keys.
    for (const char c : ServiceKey(service))
        target += static_cast<wchar_t>(c);
    return target;
}

KeyringFailure FailureOf(DWORD error) {
    return {"Menedżer poświadczeń Windows odmówił (błąd " + std::to_string(error) + ")"};
}

} // namespace

KeyringAnswer LoadCredentials(Service service) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(Target(service).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        const DWORD error = GetLastError();
        if (error == ERROR_NOT_FOUND)
            return std::optional<Credentials>();
        return FailureOf(error);
    }
    Credentials kept;
    kept.user = credential->UserName ? Utf8(credential->UserName) : std::string();
    // The blob is bytes with a length and no terminator.
    kept.password.assign(reinterpret_cast<const char*>(credential->CredentialBlob),
                         credential->CredentialBlobSize);
    // Wiped before CredFree, while the memory still belongs to this code.
    SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    return std::optional<Credentials>(std::move(kept));
}

std::optional<KeyringFailure> StoreCredentials(Service service, const Credentials& credentials) {
    // CREDENTIALW takes non-const pointers, so these are local copies, which must live until
    // CredWriteW returns.
    std::wstring target = Target(service);
    std::wstring user = Wide(credentials.user);
    std::string password = credentials.password;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    credential.CredentialBlobSize = static_cast<DWORD>(password.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(password.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    // An existing credential of the same name and type is replaced, so nothing has to be removed
    // first.
    const bool written = CredWriteW(&credential, 0) != FALSE;
    // Read at once, before another call can change it; it means something only when the write
    // failed.
    const DWORD error = GetLastError();
    SecureZeroMemory(password.data(), password.size());
    if (!written)
        return FailureOf(error);
    return std::nullopt;
}

std::variant<bool, KeyringFailure> RemoveCredentials(Service service) {
    if (CredDeleteW(Target(service).c_str(), CRED_TYPE_GENERIC, 0))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_FOUND)
        return false;
    return FailureOf(error);
}

} // namespace zort::callbook
