/*
 * Prepares fixed-size input records and the per-player rings made of them, with frame -1 standing
 * for no frame yet.
 */
#include "runner/rollback/lib/game_input.h"

#include <cstring>

#include "runner/rollback/lib/session_log.h"

bool GameInput::Init(const uint8_t* source, int32_t newSize) {
    frame = -1;
    // Clearing the whole array first leaves zeros past newSize and when no source is given.
    std::memset(bits, 0, sizeof bits);
    if (!SESSION_CHECK(newSize, "new_size", "multiplayer/lib/game_input", 15)) return false;
    if (!SESSION_CHECK(newSize <= kGameInputMaxBytes, "new_size <= GAMEINPUT_MAX_BYTES * GAMEINPUT_MAX_PLAYERS",
                       "multiplayer/lib/game_input", 16)) return false;
    size = newSize;
    if (source) std::memcpy(bits, source, size_t(newSize));
    return true;
}

void GameInput::Clear() { std::memset(bits, 0, sizeof bits); }

PlayerInputRing::PlayerInputRing() {
    // Init's check refuses size 0, so the records hold four bytes until Reset gives the session's
    // size.
    for (GameInput& input : inputs) input.Init(nullptr, 4);
    spare.Init(nullptr, 4);
}

void PlayerInputRing::Reset(int32_t index, int32_t inputSize) {
    playerIndex = index;
    active = true;
    head = tail = length = firstFrame = lastUserFrame = lastAddedFrame = predictionFrame = -1;
    frameDelay = 0;
    for (GameInput& input : inputs) input.Init(nullptr, inputSize);
    spare.Init(nullptr, inputSize);
}
