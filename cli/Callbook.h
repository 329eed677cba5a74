#pragma once

#include "callbook/Batch.h"
#include "callbook/Cache.h"
#include "callbook/Client.h"
#include "cli/Command.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the commands that ask a callbook share: which service, its
// address, the account, the cache, the progress line and Ctrl+C.
namespace zort::cli {

extern const OptionDescription kCallbookOption;
extern const OptionDescription kCallbookOfflineOption;

// A run of lookups: the cache loaded, and unless offline, a client of the
// service logged in at its first call.
class CallbookRun {
  public:
    // Nothing, after one line saying why, when the service cannot be used
    // (no service named or known, its address refused, no account) or
    // the cache has no folder; `exit` is then the status to end with.
    static std::unique_ptr<CallbookRun> Open(const Arguments& arguments, Context& context,
                                             int& exit);
    // Each call from the cache or the service, with a progress line on a
    // terminal and Ctrl+C stopping between calls; the cache is saved after.
    callbook::BatchResult lookUp(const std::vector<std::string>& calls);
    // The cache saved; false after one line saying why.
    bool save();

    std::optional<callbook::Service> service() const { return service_; }
    bool offline() const { return !client_; }
    callbook::Cache& cache() { return cache_; }
    // The service's client; nothing when offline.
    callbook::Client* client() { return client_.get(); }

  private:
    CallbookRun(Context& context) : context_(context) {}
    Context& context_;
    std::optional<callbook::Service> service_;
    std::filesystem::path cachePath_;
    callbook::Cache cache_;
    std::unique_ptr<callbook::Http> http_;
    std::unique_ptr<callbook::Client> client_;
};

// Which service was named: --callbook, else the one whose account the
// keyring keeps, else ZORT_CALLBOOK; nothing when none.
std::optional<callbook::Service> ChosenService(const Arguments& arguments);

} // namespace zort::cli
