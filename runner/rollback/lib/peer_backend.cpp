/*
 * Runs a two-player session over datagrams. Each DoPoll first takes in what the partner sent;
 * until the greeting is acknowledged it repeats it, and afterwards it repairs wrong predictions,
 * prunes old inputs and sends its own. Between polls the game calls AddLocalInput, SyncInput and
 * AdvanceFrame for each frame. SyncInput records the guesses it hands out, Receive compares them
 * with the real inputs and notes the earliest mistake, and the next step of DoPoll rolls back to
 * it.
 */
#include "runner/rollback/lib/peer_backend.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/rollback/lib/session_listener.h"
#include "runner/rollback/lib/session_log.h"

namespace peer_backend_cpp {

enum MessageType : uint8_t { kHello = 1, kHelloAck = 2, kInputs = 3 };
// The most frames one datagram carries, and the most datagrams one poll takes.
constexpr int32_t kMaxFramesPerMessage = 64;
constexpr int32_t kMaxDatagramsPerPoll = 256;

// Integers travel in the machine's own byte order, so both players must share it.
void PutI32(std::vector<uint8_t>& out, int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// The fields sit at offsets 1, 5 and 9, so they are copied out rather than read through a
// misaligned pointer.
int32_t GetI32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Send(SessionListener* listener, int32_t code, int32_t player) {
    SessionEvent event;
    event.code = code;
    event.player = player;
    if (listener) listener->OnEvent(event);
}

}  // namespace peer_backend_cpp

// Both players' inputs share one 30-byte frame, which limits each to 15 bytes.
PeerBackend::PeerBackend(SessionListener* listener, int32_t localPlayer, int32_t inputSize,
                         std::unique_ptr<PeerTransport> transport)
    : listener_(listener),
      transport_(std::move(transport)),
      local_(std::clamp(localPlayer, 0, 1)),
      inputSize_(std::clamp(inputSize, 1, kGameInputMaxBytes / 2)) {
    sync_.Configure(SyncConfig{listener, kMaxPrediction, 0, 0});
}

int32_t PeerBackend::SetInputFrameDelay(int32_t frames) {
    if (started_) return kSessionNotAllowedNow;
    delay_ = std::clamp(frames, 0, kMaxPrediction);
    return kSessionOk;
}

int32_t PeerBackend::AddPlayer(const PlayerRecord& player, int32_t* handle) {
    if (player.number < 1 || player.number > 2) return kSessionPlayerOutOfRange;
    if (handle) *handle = player.number - 1;
    return kSessionOk;
}

// With frames up to 5 confirmed, a request for frame 7 gets the input of frame 5.
PeerBackend::Input PeerBackend::RemoteFor(int32_t frame) const {
    auto it = remoteInputs_.find(frame);
    if (it != remoteInputs_.end()) return it->second;
    // The prediction: the last input confirmed before it (nothing before the first).
    auto last = remoteInputs_.upper_bound(frame);
    if (last == remoteInputs_.begin()) return Input{};
    return std::prev(last)->second;
}

void PeerBackend::Receive() {
    using namespace peer_backend_cpp;
    uint8_t datagram[2048];
    long size;
    // A poll takes a bounded number: the partner cannot hold the frame by sending fast.
    for (int32_t taken = 0; taken < kMaxDatagramsPerPoll && (size = transport_->Receive(datagram, sizeof datagram)) >= 0;
         ++taken) {
        if (size < 1) continue;
        peerSeen_ = true;
        switch (datagram[0]) {
            case kHello: {
                const uint8_t ack = kHelloAck;
                // Every greeting is answered, even after the start, because the partner repeats it
                // until an acknowledgement gets through.
                transport_->Send(&ack, 1);
                break;
            }
            case kHelloAck: helloAcknowledged_ = true; break;
            case kInputs: {
                // The header is 13 bytes: the type and three 4-byte integers.
                if (size < 13) break;
                const int32_t start = GetI32(datagram + 1), count = GetI32(datagram + 5), ack = GetI32(datagram + 9);
                // A datagram whose count does not fit its size is dropped whole.
                if (count < 0 || count > kMaxFramesPerMessage || 13 + size_t(count) * size_t(inputSize_) != size_t(size))
                    break;
                // An acknowledgement of frames never sent is not taken (it would stop the sending).
                if (ack <= localAdded_) remoteAck_ = std::max(remoteAck_, ack);
                for (int32_t i = 0; i < count; ++i) {
                    const int32_t frame = start + i;
                    // Resent frames are passed over: with 4 confirmed, a datagram of frames 3 to 6
                    // adds only 5 and 6.
                    if (frame <= remoteConfirmed_) continue;
                    if (frame != remoteConfirmed_ + 1) break;  // a gap: wait for the frames before
                    Input input{};
                    std::memcpy(input.data(), datagram + 13 + size_t(i) * size_t(inputSize_), size_t(inputSize_));
                    remoteInputs_[frame] = input;
                    remoteConfirmed_ = frame;
                    auto guess = predicted_.find(frame);
                    if (guess != predicted_.end()) {
                        // Only the earliest mistake is kept, since rolling back to it simulates
                        // the later frames again too.
                        if (guess->second != input && (firstWrong_ < 0 || frame < firstWrong_)) firstWrong_ = frame;
                        predicted_.erase(guess);
                    }
                }
                break;
            }
            default: break;
        }
    }
}

void PeerBackend::SendInputs() {
    using namespace peer_backend_cpp;
    if (localAdded_ < 0) return;
    // With frame 9 acknowledged and 12 added, this sends 10, 11 and 12. With nothing outstanding
    // the count is 0, but the message still goes out to carry our own acknowledgement.
    const int32_t start = std::max(remoteAck_ + 1, localAdded_ - kMaxFramesPerMessage + 1);
    const int32_t count = std::max(0, localAdded_ - start + 1);
    std::vector<uint8_t> message{kInputs};
    PutI32(message, start);
    PutI32(message, count);
    PutI32(message, remoteConfirmed_);
    for (int32_t f = start; f < start + count; ++f) {
        const Input& input = localInputs_[f];
        message.insert(message.end(), input.begin(), input.begin() + inputSize_);
    }
    transport_->Send(message.data(), message.size());
}

// The listener's AdvanceFrame has to come back through SyncInput and this backend's AdvanceFrame,
// which moves frame_ towards the target. SyncInput then hands out the confirmed inputs and records
// new guesses for frames still unconfirmed.
void PeerBackend::Rollback(int32_t toFrame) {
    const int32_t target = frame_;
    Session_Log("Rolling back from frame %d to %d.\n", target, toFrame);
    if (!sync_.LoadState(toFrame)) return;
    ++rollbacks_;
    frame_ = toFrame;
    rollingBack_ = true;
    while (frame_ < target && listener_) {
        const int32_t before = frame_;
        listener_->AdvanceFrame();
        if (frame_ == before) break;  // the game did not advance: stop rather than spin
    }
    rollingBack_ = false;
}

int32_t PeerBackend::DoPoll() {
    using namespace peer_backend_cpp;
    Receive();
    if (!started_) {
        if (!helloAcknowledged_) {
            const uint8_t hello = kHello;
            transport_->Send(&hello, 1);
        } else if (peerSeen_) {
            started_ = true;
            // The partner's index is 1 - local_, as the players are 0 and 1.
            Send(listener_, kEventConnected, 1 - local_);
            Send(listener_, kEventSynchronized, 1 - local_);
            Send(listener_, kEventRunning, 0);
        }
        return kSessionOk;
    }
    if (firstWrong_ >= 0) {
        const int32_t wrong = firstWrong_;
        firstWrong_ = -1;
        if (wrong < frame_) Rollback(wrong);
    }
    // What both have confirmed is never needed again.
    const int32_t keepFrom = std::min(remoteConfirmed_, remoteAck_) - 1;
    // With 20 confirmed, 18 acknowledged and frame 22 next, keepFrom is 17 and the rollback window
    // begins at 13, so frames below 13 go. The last confirmed remote input stays, because
    // predictions repeat it.
    localInputs_.erase(localInputs_.begin(), localInputs_.lower_bound(std::min(keepFrom, frame_ - kMaxPrediction - 1)));
    remoteInputs_.erase(remoteInputs_.begin(), remoteInputs_.lower_bound(std::min(keepFrom, frame_ - kMaxPrediction - 1)));
    SendInputs();
    return kSessionOk;
}

int32_t PeerBackend::AddLocalInput(int32_t, const uint8_t* bytes, int32_t count) {
    if (!started_) return kSessionNotStarted;
    // With nothing confirmed (-1), frames 0 to 7 may run and frame 8 is refused. Sending while
    // stalled keeps our inputs and acknowledgement flowing to a partner who may be waiting too.
    if (frame_ - remoteConfirmed_ > kMaxPrediction) {
        SendInputs();
        return kSessionPredictionThreshold;
    }
    const int32_t frame = frame_ + delay_;
    if (frame <= localAdded_) return kSessionOk;  // this frame's input is already in
    // The first frames, before the delay lets any input through, have none.
    for (int32_t f = localAdded_ + 1; f < frame; ++f) localInputs_[f] = Input{};
    Input input{};
    std::memcpy(input.data(), bytes, size_t(std::clamp(count, 0, inputSize_)));
    localInputs_[frame] = input;
    localAdded_ = frame;
    return kSessionOk;
}

int32_t PeerBackend::SyncInput(uint8_t* buffer, int32_t, int32_t* flags) {
    // Frame 0 is saved before it is first simulated, so that a wrong guess for it can be rolled
    // back.
    if (frame_ == 0 && !rollingBack_ && sync_.Ring().lastSaved < 0) sync_.SaveState();
    auto local = localInputs_.find(frame_);
    const Input mine = local == localInputs_.end() ? Input{} : local->second;
    const Input theirs = RemoteFor(frame_);
    // Kept so that Receive can compare the guess with the real input.
    if (frame_ > remoteConfirmed_) predicted_[frame_] = theirs;
    const Input* byPlayer[2] = {local_ == 0 ? &mine : &theirs, local_ == 0 ? &theirs : &mine};
    if (buffer)
        for (int32_t p = 0; p < 2; ++p) std::memcpy(buffer + p * inputSize_, byPlayer[p]->data(), size_t(inputSize_));
    if (flags) *flags = 0;
    return kSessionOk;
}

// Runs for new and repeated frames alike, so frame_ and sync_ advance together.
int32_t PeerBackend::AdvanceFrame() {
    ++frame_;
    sync_.NextFrame();
    return kSessionOk;
}

// The partner can be ahead: with 12 confirmed and frame 10 next, the answer is 9, the last frame
// simulated here.
int32_t PeerBackend::GetCurrentFrame() { return std::min(remoteConfirmed_, frame_ - 1); }
