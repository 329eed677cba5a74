/*
 * Answers a list of call signs from the cache first, then puts the rest to the client one at a
 * time, in list order. An interrupt or a stop ends the loop early but keeps the answers gathered
 * so far. A call that was never answered has no entry in the result.
 */
#include "callbook/Batch.h"

namespace zort::callbook {

BatchResult LookUp(const std::vector<std::string>& calls, const BatchRequest& request) {
    BatchResult result;
    result.byCall.reserve(calls.size());
    // Points into the caller's list, so no string is copied.
    std::vector<const std::string*> toAsk;
    for (const std::string& call : calls) {
        if (const Answer* cached =
                request.cache ? request.cache->find(call, request.cachedService, request.today)
                              : nullptr) {
            result.byCall[call] = Lookup{
                cached->found ? Lookup::Kind::Found : Lookup::Kind::NotFound, *cached, {}, true};
            ++result.fromCache;
        } else if (request.client) {
            toAsk.push_back(&call);
        }
    }
    BatchProgress progress;
    progress.left = toAsk.size();
    const auto started = std::chrono::steady_clock::now();
    for (const std::string* call : toAsk) {
        if (request.interrupt && request.interrupt->load()) {
            result.interrupted = true;
            break;
        }
        Lookup lookup = request.client->lookup(*call);
        // A stop leaves this call out of both the asked count and the result.
        if (lookup.kind == Lookup::Kind::Stopped) {
            result.stopped = lookup.why;
            break;
        }
        ++result.asked;
        // Other outcomes reach the result but not the cache.
        if (lookup.kind == Lookup::Kind::Found || lookup.kind == Lookup::Kind::NotFound) {
            lookup.answer.date = request.today;
            if (request.cache)
                request.cache->put(lookup.answer);
        }
        progress.found += lookup.kind == Lookup::Kind::Found;
        ++progress.done;
        --progress.left;
        const auto spent = std::chrono::steady_clock::now() - started;
        // Done is already at least 1 here, so the division holds: 3 calls in 6 s with 4 left gives
        // 8 s.
        progress.remaining =
            std::chrono::duration_cast<std::chrono::seconds>(spent / progress.done * progress.left);
        result.byCall[*call] = std::move(lookup);
        if (request.progress)
            request.progress(progress);
    }
    return result;
}

} // namespace zort::callbook
