// What the rollback module asks of the host above it: the steps of a frame that the rollback
// frame callback runs in its own order, the frame hooks, room switching, the game clock and the
// command line. The host fills it at start-up (runner/host/rollback_host.cpp); a null entry
// does nothing (or answers as noted).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RollbackHostServices {
    void (*frameBegin)(void* context) = nullptr;
    void (*frameInput)(void* context) = nullptr;
    void (*updateStep)(void* context) = nullptr;
    void (*frameDraw)(void* context) = nullptr;
    void (*frameGC)(void* context) = nullptr;
    // True when the game is ending (null: false).
    bool (*handleRoomChange)(void* context) = nullptr;
    void (*setFrameCallback)(void (*callback)(void* context)) = nullptr;
    void* (*frameContext)() = nullptr;
    void (*setSessionFrame)(int64_t frame) = nullptr;
    void (*setRollbackFrame)(int64_t frame) = nullptr;
    int64_t (*rollbackFrame)() = nullptr;  // null: 0
    void (*setRollbackStarted)(bool started) = nullptr;
    // Switches to the room at once (a saved state of another room).
    void (*roomSwitch)(int32_t room) = nullptr;
    double (*clockFPS)() = nullptr;  // null: 60
    // The program's command-line parameters, the program first (null: none).
    std::vector<std::string> (*parameters)() = nullptr;
};
extern RollbackHostServices g_RollbackHostServices;
