/*
 * Opens a system library with dlopen and finds its functions with dlsym.
 */
#include "support/SharedLibrary.h"

#include <dlfcn.h>

namespace zort {

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& name, std::string& why) {
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror returns null when it has no message, and a string cannot be made from null.
        const char* error = ::dlerror();
        why = error ? error : name + ": nie można otworzyć";
        return std::nullopt;
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const {
    return ::dlsym(handle_, name);
}

} // namespace zort
