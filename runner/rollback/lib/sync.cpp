/*
 * Keeps saved game states in a ring slotted by frame number modulo 22, so that a recent frame can
 * be put back. SaveState takes the buffers from the listener and checksums the state; LoadState
 * hands them back and rewinds the frame counter. The ring owns the buffers until Release returns
 * them, so the listener must outlive this object.
 */
#include "runner/rollback/lib/sync.h"

#include "runner/rollback/lib/session_listener.h"
#include "runner/rollback/lib/session_log.h"

uint32_t Sync_Checksum(const uint8_t* bytes, int32_t length) {
    int32_t a = 0xFFFF, b = 0xFFFF;
    // A length of zero or less reads no byte, so a null state of size 0 is accepted and gives
    // 0xFFFFFFFF.
    int32_t words = length > 0 ? length / 2 : 0;
    const uint8_t* p = bytes;
    while (words > 0) {
        const int32_t block = words < 360 ? words : 360;
        words -= block;
        for (int32_t i = 0; i < block; ++i, p += 2) {
            a += int16_t(uint16_t(p[0] | (p[1] << 8)));
            b += a;
        }
        // Folds the carries back in. The bytes 1, 0, 2 leave a = 1 and b = 0x10000 here; the odd
        // last byte makes them 3 and 0x10003, and the result is 0x00040003.
        a = (a & 0xFFFF) + (a >> 16);
        b = (b & 0xFFFF) + (b >> 16);
    }
    if (length > 0 && (length & 1)) {
        a += *p;
        b += a;
    }
    const uint32_t high = uint32_t((b >> 16) + (b & 0xFFFF)) << 16;
    return high | uint32_t((a >> 16) + (a & 0xFFFF));
}

Sync::~Sync() {
    for (SavedState& entry : saved_.frames) Release(entry);
}

void Sync::Release(SavedState& entry) {
    if (entry.state && listener_) listener_->Free(entry.state);
    entry.state = nullptr;
    if (entry.instances && listener_) listener_->Free(entry.instances);
    entry.instances = nullptr;
}

void Sync::Configure(const SyncConfig& config) {
    config_ = config;
    listener_ = config.listener;
    frameCount = 0;
    rings_.reset();
    players_ = config.players > 0 ? config.players : 0;
    if (players_ == 0) return;
    rings_ = std::make_unique<PlayerInputRing[]>(size_t(players_));
    for (int32_t i = 0; i < players_; ++i) rings_[i].Reset(i, config.inputSize);
}

void Sync::SaveState() {
    SavedState& entry = saved_.frames[Slot(frameCount)];
    // Frame 25 shares slot 3 with frame 3, whose buffers must go back before the pointers are
    // overwritten.
    Release(entry);
    entry.frame = frameCount;
    entry.stateSize = entry.instancesSize = 0;
    if (listener_) listener_->SaveGameState(&entry.state, &entry.stateSize, &entry.instances, &entry.instancesSize);
    entry.checksum = Sync_Checksum(entry.state, entry.stateSize);
    Session_Log("=== Saved frame info %d (size: %d  checksum: %08x).\n", entry.frame, entry.stateSize, entry.checksum);
    saved_.lastSaved = frameCount;
}

bool Sync::LoadState(int32_t frame) {
    SavedState& entry = saved_.frames[Slot(frame)];
    if (!SESSION_CHECK(entry.frame == frame, "state->frame == frame", "multiplayer/lib/sync", 273)) return false;
    Session_Log("=== Loading frame info %d (size: %d  checksum: %08x).\n", entry.frame, entry.stateSize, entry.checksum);
    // An unused slot also carries frame 0, so the frame test alone would accept frame 0 before it
    // was saved.
    if (!SESSION_CHECK(entry.state && entry.stateSize, "state->state && state->state_size", "multiplayer/lib/sync", 277)) return false;
    if (listener_) listener_->LoadGameState(entry.state, entry.stateSize, entry.instances, entry.instancesSize);
    frameCount = frame;
    saved_.lastSaved = frame;
    return true;
}
