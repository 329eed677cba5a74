#pragma once

#include "callbook/Cache.h"
#include "callbook/Client.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Many calls looked up as one run: each from the cache when it holds a
// fresh answer, else from the service (when there is a client), the
// service's answers put in the cache as they come.
namespace zort::callbook {

struct BatchProgress {
    std::size_t done = 0, found = 0, left = 0;
    // The time the calls left will take at the pace so far; nothing until
    // the service was asked.
    std::optional<std::chrono::seconds> remaining;
};

struct BatchResult {
    // By call: the answer, or why there is none. A call the cache could
    // not answer and no service was asked for is missing.
    std::unordered_map<std::string, Lookup> byCall;
    std::optional<std::string> stopped; // why the service stopped answering
    std::size_t asked = 0, fromCache = 0;
    bool interrupted = false; // `interrupt` was set before every call was done
};

struct BatchRequest {
    Cache* cache = nullptr;
    Client* client = nullptr;             // none: the cache alone
    std::optional<Service> cachedService; // the service whose answers count; none: either
    std::string today;                    // YYYY-MM-DD
    std::function<void(const BatchProgress&)> progress; // after each call asked
    const std::atomic<bool>* interrupt = nullptr;       // set to stop between calls
};

BatchResult LookUp(const std::vector<std::string>& calls, const BatchRequest& request);

} // namespace zort::callbook
