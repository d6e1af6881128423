/*
 * Gates the start of a session on one machine and carries its input. LocalStart withholds the
 * running event until the manual start and preference conditions are met, and SinglePlayerBackend
 * refuses input until that event has gone out. Each frame runs AddLocalInput, SyncInput,
 * AdvanceFrame in that order, since advancing clears the collected input.
 */
#include "runner/rollback/lib/backend.h"

#include <algorithm>
#include <cstring>

#include "runner/rollback/lib/session_listener.h"

void LocalStart::Poll() {
    if (started_) return;
    // Required preferences do not start the session by themselves: ManualStart must still follow,
    // and it is refused until they are set.
    if ((!manualStartRequired_ && !prefsRequired_) || manualStartGiven_) {
        SessionEvent event;
        event.code = kEventRunning;
        if (listener_) listener_->OnEvent(event);
        started_ = true;
    }
}

int32_t LocalStart::ManualStart() {
    if (prefsRequired_ && !prefsSet_) return kSessionNotAllowedNow;
    manualStartGiven_ = true;
    return kSessionOk;
}

int32_t LocalStart::SetPrefs(const uint8_t* data, uint32_t count, int32_t player) {
    if (!prefsRequired_ || started_) return kSessionNotAllowedNow;
    // The limit equals the size of the event's data field, so the copy below stays inside it.
    if (count > uint32_t(kSessionPrefsMaxBytes)) return kSessionPrefsTooLarge;
    SessionEvent event;
    event.code = kEventPrefs;
    event.player = player;
    event.value = int32_t(count);
    if (count && data) std::memcpy(event.data, data, count);
    if (listener_) listener_->OnEvent(event);
    prefsSet_ = true;
    return kSessionOk;
}

int32_t LocalStart::Chat(const char* text, int32_t recipient) {
    SessionEvent event;
    event.code = kEventChat;
    event.value = recipient;
    // The text fills a 128-byte field; a longer one loses its end (and its terminator).
    if (text) std::memcpy(event.data, text, std::min<size_t>(std::strlen(text), kSessionChatBytes));
    if (listener_) listener_->OnEvent(event);
    return kSessionOk;
}

int32_t SinglePlayerBackend::AddPlayer(const PlayerRecord& player, int32_t* handle) {
    if (player.number != 1) return kSessionPlayerOutOfRange;
    if (handle) *handle = 0;
    return kSessionOk;
}

int32_t SinglePlayerBackend::AddLocalInput(int32_t, const uint8_t* bytes, int32_t count) {
    if (!start_.Started()) return kSessionNotStarted;
    count = std::clamp(count, 0, kGameInputMaxBytes);
    // Several adds in one frame merge: 0x01 and then 0x04 give 0x05.
    for (int32_t i = 0; i < count; ++i) input_[i] |= bytes[i];
    return kSessionOk;
}

int32_t SinglePlayerBackend::SyncInput(uint8_t* buffer, int32_t count, int32_t* flags) {
    count = std::clamp(count, 0, kGameInputMaxBytes);
    if (buffer && count) std::memcpy(buffer, input_, size_t(count));
    if (flags) *flags = 0;
    return kSessionOk;
}

int32_t SinglePlayerBackend::AdvanceFrame() {
    ++currentFrame_;
    // Adds only set bits, so without this clear a bit would stay set in later frames.
    std::memset(input_, 0, sizeof input_);
    return kSessionOk;
}
