// The 56-byte block of window state that a runner shares with the runner it starts on another
// game file: sizes, size limits, focus and fullscreen flags, the window handle. The first runner
// makes it in an anonymous shared memory file that game_change hands its child alone (no other
// program the runner starts gets it); the child finds the file descriptor in
// "ZORVANE_RUNNER_BLOCK_HANDLE". Without a mapping a process-local block serves.
#pragma once

#include <spawn.h>

#include <cstdint>

#pragma pack(push, 1)
struct SharedRunnerBlock {
    int32_t clientWidth = 640, clientHeight = 480;
    int32_t windowWidth = 640, windowHeight = 480;
    int32_t minWidth = -1, minHeight = -1, maxWidth = -1, maxHeight = -1;
    uint8_t hasFocus = 1;
    uint8_t fullscreen = 0;
    uint8_t swapChainFullscreen = 0;
    uint8_t padding0[5] = {};
    uint64_t windowHandle = 0;
    uint32_t childThreadId = 0;
    uint32_t padding1 = 0;
};
#pragma pack(pop)
static_assert(sizeof(SharedRunnerBlock) == 56, "the block's layout is shared between processes");

constexpr const char* kSharedRunnerBlockVariable = "ZORVANE_RUNNER_BLOCK_HANDLE";

// Maps the inherited block named by the environment, or makes a new one. A value that names no
// usable block, or a block that says what no runner writes (a size no window has, a flag of
// neither 0 nor 1), is logged in one line and ignored: this runner makes its own.
void SharedRunnerBlock_Init();
// Leaves an inherited block for one of this runner's own, as if none had been named (the window
// it names is none the display knows).
void SharedRunnerBlock_Leave();
SharedRunnerBlock* SharedRunnerBlock_Get();
bool SharedRunnerBlock_IsShared();
// False when the block came from a parent runner.
bool SharedRunnerBlock_OwnWindow();
// What tells this block from every other: the device and inode of its memory file, which only the
// runners of one chain hold (the window's owner marks its window with them). False for a block
// of the process's own memory.
bool SharedRunnerBlock_Identity(uint64_t* device, uint64_t* inode);
// Names the block in the environment for a child about to start and hands its file to that
// start alone (answered; -1 where there is no block); takes the name away after.
int SharedRunnerBlock_ExportHandle(posix_spawn_file_actions_t* start);
void SharedRunnerBlock_ClearHandle();
// Unmaps and forgets the block (tests).
void SharedRunnerBlock_Release();
