// The runner's session listener: saves and loads game states, has frames simulated again, prints
// and compares states, and reports session events to scripts as rollback session events (other
// event 78). It holds nothing of its own: everything lives in the module state.
#pragma once

#include "runner/rollback/lib/session_listener.h"

namespace Rollback {

class ZVSessionListener final : public SessionListener {
public:
    bool SaveGameState(uint8_t** state, int32_t* size, uint8_t** instances, int32_t* instancesSize) override;
    bool CompressState(const uint8_t* bytes, int32_t size, uint8_t** out, int32_t* outSize) override;
    bool LoadGameState(const uint8_t* state, int32_t size, const uint8_t* instances, int32_t instancesSize) override;
    bool DecompressState(const uint8_t* bytes, int32_t size, uint8_t** out, int32_t* outSize) override;
    bool LogGameState(const char* fileName, const uint8_t* state, int32_t size) override;
    bool CompareGameStates(const uint8_t* base, int32_t baseSize, const uint8_t* rollback, int32_t rollbackSize) override;
    void* Alloc(int32_t size) override;
    void Free(void* block) override;
    bool AdvanceFrame() override;
    bool OnEvent(const SessionEvent& event) override;
    bool ArePlayersReady() override;
};

}  // namespace Rollback
