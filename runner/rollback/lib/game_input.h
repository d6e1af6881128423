// One frame's input bits as the session library keeps them.
#pragma once

#include <cstdint>

// The bytes of all players of one frame.
constexpr int32_t kGameInputMaxBytes = 30;

struct GameInput {
    int32_t frame = -1;
    int32_t size = 0;
    uint8_t bits[kGameInputMaxBytes] = {};

    // Frame -1, the size, the bits zeroed and then size bytes copied from bits when given. A size
    // of 0 or over 30 fails the library's check and leaves the record empty.
    bool Init(const uint8_t* source, int32_t newSize);
    void Clear();
};

// One player's ring of inputs, built by Sync::Configure for each configured player.
struct PlayerInputRing {
    static constexpr int32_t kLength = 128;
    PlayerInputRing();
    void Reset(int32_t index, int32_t inputSize);

    int32_t playerIndex = -1;
    bool active = true;
    bool spareFlag = false;
    int32_t head = -1, tail = -1, length = -1, firstFrame = -1, lastUserFrame = -1, lastAddedFrame = -1,
            predictionFrame = -1;
    int32_t frameDelay = 0;
    GameInput inputs[kLength];
    GameInput spare;
};
