// The one interface through which the session library reaches the game, and the event record it
// hands over. The runner's implementation is Rollback::ZVSessionListener (zv_session_listener.h);
// tests give their own.
#pragma once

#include <cstdint>

constexpr int32_t kSessionEventDataBytes = 800;

// Built on the stack for one OnEvent call; the listener copies what it keeps.
struct SessionEvent {
    int32_t code = 0;
    int32_t player = 0;
    int32_t value = 0;
    uint8_t data[kSessionEventDataBytes] = {};
};

class SessionListener {
public:
    // Hands out a new block (from Alloc's allocation) holding the current frame's state and
    // the list of saved instances beside it. False when the state could not be written.
    virtual bool SaveGameState(uint8_t** state, int32_t* size, uint8_t** instances, int32_t* instancesSize) = 0;
    virtual bool CompressState(const uint8_t* bytes, int32_t size, uint8_t** out, int32_t* outSize) = 0;
    // Puts the game back to a saved state; instances may be null.
    virtual bool LoadGameState(const uint8_t* state, int32_t size, const uint8_t* instances, int32_t instancesSize) = 0;
    virtual bool DecompressState(const uint8_t* bytes, int32_t size, uint8_t** out, int32_t* outSize) = 0;
    virtual bool LogGameState(const char* fileName, const uint8_t* state, int32_t size) = 0;
    virtual bool CompareGameStates(const uint8_t* base, int32_t baseSize, const uint8_t* rollback, int32_t rollbackSize) = 0;
    virtual void* Alloc(int32_t size) = 0;
    virtual void Free(void* block) = 0;
    // Simulates one frame again (the sync test's second run).
    virtual bool AdvanceFrame() = 0;
    virtual bool OnEvent(const SessionEvent& event) = 0;
    virtual bool ArePlayersReady() = 0;
    virtual ~SessionListener() = default;
};
