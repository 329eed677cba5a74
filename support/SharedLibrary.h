#pragma once

#include <optional>
#include <string>

// A system library opened when a feature first needs it, not by the loader
// at every start: the commands that never use it start as fast as if it
// were not there, and a system without it says so only when it is asked
// for. POSIX only (Windows' own libraries cost nothing to have).
namespace zort {

class SharedLibrary {
  public:
    // The library by its file name ("libcurl.so.4"); why not, when it
    // cannot be opened.
    static std::optional<SharedLibrary> Open(const std::string& name, std::string& why);

    // A function of the library, or null.
    template <typename Function> Function* function(const char* name) const {
        return reinterpret_cast<Function*>(symbol(name));
    }

  private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* symbol(const char* name) const;
    // Kept open until the program ends: a library such as GLib keeps
    // threads and state that outlive its last call.
    void* handle_;
};

} // namespace zort
