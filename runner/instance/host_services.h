// What instance code asks of the host above it: the frame loop's feature set, rollback frame,
// game clock and frame timing, the process's exit code, game changes, sleeps and the scheduler
// period, and the game's directories. The host fills it at
// start-up (HostSeams_Install); a null entry gives the neutral answer noted beside it, as a host
// that has not run a frame would.
#pragma once

#include <cstdint>

struct RValue;

// The directories the built-in variables name.
enum class HostDirectory { Save, Working, Temp, Cache, Program };

struct HostServices {
    // --- the frame loop ---
    // Whether the second feature set paces the loop (null: the loaded header's flag).
    bool (*version2)() = nullptr;
    int64_t (*rollbackFrame)() = nullptr;  // null: 0
    bool (*rollbackStarted)() = nullptr;   // null: false
    // The game clock's frames per second (null: 30, a clock that has not ticked), and a new
    // fixed rate for it (null: nothing).
    double (*clockFPS)() = nullptr;
    void (*setClockFPS)(double rate) = nullptr;
    // Microseconds between the starts of the last two frames, and frames in the last whole
    // second (null: 0).
    int64_t (*frameDelta)() = nullptr;
    int32_t (*framesPerSecond)() = nullptr;

    // --- the process ---
    int32_t (*exitCode)() = nullptr;  // null: 0
    void (*setExitCode)(int32_t code) = nullptr;
    // Starts another game in a new process (null: nothing).
    void (*gameChange)(const char* parameters, const char* workingDirectory) = nullptr;
    // A sleep with the runner's margin (null: none).
    void (*sleep)(int64_t microseconds) = nullptr;
    // The scheduler period a game asks for, and the one requested (null: nothing, and -1).
    void (*setSchedulerResolution)(int32_t milliseconds) = nullptr;
    int32_t (*schedulerResolution)() = nullptr;
    // The directory as a variable's value, with the getter's answer (null: undefined).
    bool (*directory)(HostDirectory which, RValue* result) = nullptr;
};
extern HostServices g_HostServices;

// The calls through the seam with their null answers.
namespace host {
bool Version2();
int64_t RollbackFrame();
bool RollbackStarted();
double ClockFPS();
void SetClockFPS(double rate);
int64_t FrameDelta();
int32_t FramesPerSecond();
int32_t ExitCode();
void SetExitCode(int32_t code);
void GameChange(const char* parameters, const char* workingDirectory);
void Sleep(int64_t microseconds);
void SetSchedulerResolution(int32_t milliseconds);
int32_t SchedulerResolution();
bool Directory(HostDirectory which, RValue* result);
}  // namespace host
