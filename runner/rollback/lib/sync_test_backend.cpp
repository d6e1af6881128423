/*
 * Runs each new frame normally, then rewinds to an earlier saved state and plays the frames up to
 * it again, comparing checksums. SyncInput hands out the inputs and AdvanceFrame saves the state,
 * records the first run and starts the check. During the check the listener's AdvanceFrame must
 * come back through SyncInput and AdvanceFrame exactly once per frame; rollingBack_ tells those
 * nested calls from first runs.
 */
#include "runner/rollback/lib/sync_test_backend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runner/platform/console/output_write.h"
#include "runner/rollback/lib/session_listener.h"
#include "runner/rollback/lib/session_log.h"

namespace sync_test_backend_cpp {

// The other players' random bytes: a generator of the library's own, apart from the game's.
uint8_t RandomByte() {
    // The fixed start value gives the same sequence in each process. It must not be zero, because
    // shifts and exclusive-ors would then yield zero for ever.
    static uint32_t state = 0x2545F491u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return uint8_t(state >> 24);
}

}  // namespace sync_test_backend_cpp

SyncTestBackend::SyncTestBackend(SessionListener* listener, int32_t players, int32_t inputSize, bool manualStart,
                                 bool prefsRequired, int32_t checkDistance)
    : listener_(listener),
      start_(listener, manualStart, prefsRequired),
      players_(std::clamp(players, 1, kMaxPlayers)),
      inputSize_(std::clamp(inputSize, 0, kGameInputMaxBytes)),
      checkDistance_(std::clamp(checkDistance, 1, kMaxCheckDistance)) {
    // With zero players Sync makes no input rings: this backend keeps the inputs itself in
    // current_, last_ and firstRuns_.
    sync_.Configure(SyncConfig{listener, 8, 0, 0});
}

int32_t SyncTestBackend::AddPlayer(const PlayerRecord& player, int32_t* handle) {
    if (player.number < 1 || player.number > players_) return kSessionPlayerOutOfRange;
    if (handle) *handle = player.number - 1;
    return kSessionOk;
}

int32_t SyncTestBackend::AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t count) {
    if (!start_.Started()) return kSessionNotStarted;
    if (handle < 0 || handle >= players_) return kSessionPlayerOutOfRange;
    count = std::clamp(count, 0, inputSize_);
    // Inputs are merged, not replaced, so several calls before one advance add up: 0x01 and then
    // 0x04 give 0x05. AdvanceFrame clears them for the next frame.
    for (int32_t i = 0; i < count; ++i) current_[handle].bits[i] |= bytes[i];
    return kSessionOk;
}

int32_t SyncTestBackend::SyncInput(uint8_t* buffer, int32_t, int32_t* flags) {
    const GameInput* source = rerunInputs_;
    if (!rollingBack_ || !source) {
        // Frame 0 has no NextFrame call that would save it, so its state is stored here, before
        // the first inputs are handed out.
        if (sync_.frameCount == 0) sync_.SaveState();
        // Player 0 is left out and keeps its real input; the random bytes replace whatever
        // AddLocalInput merged for the others.
        if (randomInput_)
            for (int32_t p = 1; p < players_; ++p)
                for (int32_t i = 0; i < inputSize_; ++i) current_[p].bits[i] = sync_test_backend_cpp::RandomByte();
        source = current_;
    }
    // AdvanceFrame clears current_ before it records the first run, so the inputs handed out must
    // survive in last_.
    std::copy(source, source + players_, last_);
    if (buffer && inputSize_ > 0)
        for (int32_t p = 0; p < players_; ++p) std::memcpy(buffer + p * inputSize_, last_[p].bits, size_t(inputSize_));
    if (flags) *flags = 0;
    return kSessionOk;
}

const SyncTestBackend::FirstRun* SyncTestBackend::FirstRunOf(int32_t frame) const {
    for (const FirstRun& run : firstRuns_)
        if (run.frame == frame) return &run;
    return nullptr;
}

int32_t SyncTestBackend::AdvanceFrame() {
    const int32_t previous = sync_.frameCount;
    sync_.NextFrame();
    for (GameInput& input : current_) input.Clear();
    // A rerun stops here. Going on would record it as a first run and start another check inside
    // the running one.
    if (rollingBack_) return kSessionOk;

    // Kept for the check: this frame's first run.
    const int32_t frame = sync_.frameCount;
    const SavedState& saved = sync_.LastSavedState();
    FirstRun run;
    run.frame = frame;
    run.checksum = saved.checksum;
    std::copy(last_, last_ + players_, run.inputs);
    // A deep copy is needed: the rerun saves into the same ring slot and releases the buffer that
    // the first run left there.
    run.state.assign(saved.state, saved.state + (saved.state ? saved.stateSize : 0));
    firstRuns_.push_back(std::move(run));
    while (int32_t(firstRuns_.size()) > checkDistance_) firstRuns_.pop_front();

    // The first advance, and the two next to a sync-on-frame mark, are not verified.
    if (previous == syncOnFrameMark_ || previous == syncOnFrameMark_ + 1) {
        floor_ = frame;
        return kSessionOk;
    }
    // With a check distance of 3 and floor_ at 1, frame 3 rolls back to max(0, 1) = 1 and runs
    // frames 2 and 3 again.
    const int32_t from = std::max(frame - checkDistance_, floor_);
    if (from < frame) CheckFrom(from, frame);
    return kSessionOk;
}

void SyncTestBackend::CheckFrom(int32_t from, int32_t frame) {
    if (!sync_.LoadState(from)) {
        // After a failed load, later checks start no earlier than this frame and so do not ask for
        // the lost state again.
        floor_ = frame;
        return;
    }
    rollingBack_ = true;
    bool reported = false;
    for (int32_t f = from + 1; f <= frame; ++f) {
        const FirstRun* first = FirstRunOf(f);
        rerunInputs_ = first ? first->inputs : last_;
        if (listener_) listener_->AdvanceFrame();
        if (sync_.frameCount != f) {
            Output_Printf(STDOUT_FILENO, "Frame number %d does not match saved frame number %d\n", sync_.frameCount, f);
            Session_Log("Frame number %d does not match saved frame number %d\n", sync_.frameCount, f);
            ++mismatches_;
            Session_DebugBreak("the frame number after a rollback does not match the saved one");
            break;  // the game did not advance: running on would not bring it back
        }
        const SavedState& again = sync_.LastSavedState();
        // A differing frame does not end the loop: the remaining frames still run, so that the
        // game gets back to the frame where the check began.
        if (!first || again.checksum == first->checksum || reported) continue;
        // Later frames grow from the differing one: only the first of a check is reported.
        reported = true;
        if (listener_) {
            const int32_t copySize = int32_t(first->state.size());
            listener_->LogGameState("state-original.log", first->state.data(), copySize);
            listener_->LogGameState("state-rollback.log", again.state, again.stateSize);
            listener_->CompareGameStates(first->state.data(), copySize, again.state, again.stateSize);
        }
        Output_Printf(STDOUT_FILENO, "Checksum for frame %d does not match saved (%d != %d)\n", f, int32_t(again.checksum), int32_t(first->checksum));
        ++mismatches_;
        Session_DebugBreak("a frame run again after a rollback does not match its first run");
    }
    // Reached after a break as well. If the flag stayed set, the next normal frame would be taken
    // for a rerun and go unchecked.
    rerunInputs_ = nullptr;
    rollingBack_ = false;
}

int32_t SyncTestBackend::GetCurrentFrame() {
    const int32_t frame = sync_.frameCount - (rollingBack_ ? 0 : 1);
    // A counter of 5 gives 4 in a first run and 5 during a rerun; 0 gives 0 in both.
    return frame < 0 ? 0 : frame;
}
