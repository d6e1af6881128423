/*
 * Creates the session's backends and polls the current one. Both start functions go through
 * StartWith, so a new start replaces the running backend, whose destructor runs only once its
 * successor is installed.
 */
#include "runner/rollback/lib/session.h"

#include "runner/rollback/lib/sync_test_backend.h"

namespace Rollback {

int32_t Session::StartWith(std::unique_ptr<Backend> backend) {
    // The new backend is in place before the old one goes.
    std::unique_ptr<Backend> previous = std::move(backend_);
    backend_ = std::move(backend);
    previous.reset();
    return kSessionOk;
}

int32_t Session::StartSinglePlayer(SessionListener* listener, bool manualStart, bool prefsRequired) {
    return StartWith(std::make_unique<SinglePlayerBackend>(listener, manualStart, prefsRequired));
}

int32_t Session::StartSyncTest(SessionListener* listener, int32_t players, int32_t inputSize, bool manualStart,
                               bool prefsRequired, int32_t checkDistance) {
    return StartWith(
        std::make_unique<SyncTestBackend>(listener, players, inputSize, manualStart, prefsRequired, checkDistance));
}

int32_t Session::Poll() {
    if (!backend_) return kSessionNoBackend;
    const int32_t result = backend_->DoPoll();
    // Refreshed after every poll, whatever its result; a backend that does not override GetStats
    // leaves the words as they were.
    backend_->GetStats(statistics);
    return result;
}

}  // namespace Rollback
