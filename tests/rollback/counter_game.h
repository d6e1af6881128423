// A small deterministic game for the session library's tests, kept outside the runner's world:
// its state is a frame counter and a running sum of every player's input bytes, saved as bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runner/rollback/lib/session.h"
#include "runner/rollback/lib/session_listener.h"

namespace rollback_test {

class CounterGame : public SessionListener {
public:
    Rollback::Session* session = nullptr;
    int32_t inputBytes = 1;   // per player
    int32_t players = 1;
    uint64_t sum = 0;
    int32_t frames = 0;
    // Makes the second run of frame n differ (the injected non-determinism), -1 never.
    int32_t noisyFrame = -1;
    int32_t runsOfFrame = 0;
    std::vector<SessionEvent> events;
    std::vector<std::string> logs;
    int32_t advances = 0, loads = 0, frees = 0, blocks = 0, compares = 0;
    std::vector<std::vector<uint8_t>> inputsSeen;
    // The state after each frame, as last simulated (a rollback's run replaces the first).
    std::map<int32_t, uint64_t> history;

    // One simulated frame: the inputs, the sum, the session told.
    bool Step() {
        std::vector<uint8_t> input(size_t(inputBytes * players));
        int32_t flags = 0;
        if (session->SyncInput(input.data(), inputBytes, &flags) != 0) return false;
        inputsSeen.push_back(input);
        for (uint8_t b : input) sum = sum * 31 + b;
        ++frames;
        if (frames == noisyFrame && ++runsOfFrame == 2) sum += 1;
        history[frames] = sum;
        session->AdvanceFrame();
        return true;
    }

    bool SaveGameState(uint8_t** state, int32_t* size, uint8_t** instances, int32_t* instancesSize) override {
        *state = static_cast<uint8_t*>(Alloc(12));
        std::memcpy(*state, &sum, 8);
        std::memcpy(*state + 8, &frames, 4);
        *size = 12;
        *instances = static_cast<uint8_t*>(Alloc(4));
        *instancesSize = 4;
        return true;
    }
    bool LoadGameState(const uint8_t* state, int32_t, const uint8_t*, int32_t) override {
        ++loads;
        std::memcpy(&sum, state, 8);
        std::memcpy(&frames, state + 8, 4);
        return true;
    }
    bool CompressState(const uint8_t*, int32_t, uint8_t**, int32_t*) override { return false; }
    bool DecompressState(const uint8_t*, int32_t, uint8_t**, int32_t*) override { return false; }
    bool LogGameState(const char* name, const uint8_t*, int32_t) override {
        logs.push_back(name);
        return false;
    }
    bool CompareGameStates(const uint8_t*, int32_t, const uint8_t*, int32_t) override {
        ++compares;
        return true;
    }
    void* Alloc(int32_t size) override {
        ++blocks;
        return std::calloc(size_t(size), 1);
    }
    void Free(void* block) override {
        ++frees;
        std::free(block);
    }
    bool AdvanceFrame() override {
        ++advances;
        return Step();
    }
    bool OnEvent(const SessionEvent& event) override {
        events.push_back(event);
        return true;
    }
    bool ArePlayersReady() override { return true; }

    int32_t Count(int32_t code) const {
        int32_t n = 0;
        for (const SessionEvent& e : events) n += e.code == code;
        return n;
    }
};

}  // namespace rollback_test
