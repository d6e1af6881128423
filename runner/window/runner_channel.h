// The channel of a game_change chain: the runner that owns the window and the runner it started
// on another game file (and any that one starts in its turn) share one local socket pair. The
// window's owner sends on it the window's events, which the game running now takes as its own,
// and the word that lets a runner waiting at its start go on. A runner started this way finds its
// end in "ZORVANE_RUNNER_INPUT_HANDLE" and hands the same end on to a runner it starts.
//
// The pair is made for the chain and handed from runner to runner, never named: nothing outside
// the chain can write to a game's input, and no other program a runner starts holds it.
#pragma once

#include <spawn.h>

#include <cstdint>

struct WindowEvent;

constexpr const char* kRunnerChannelVariable = "ZORVANE_RUNNER_INPUT_HANDLE";

// A runner started by game_change takes its end of the channel from the environment (and takes
// the name out of it); false when it names none.
bool RunnerChannel_Attach();
// Waits until the window's owner lets this runner go on, the owner is gone, or a quit request
// comes (quit_wake.h).
enum class RunnerResume { kResumed, kOwnerGone, kQuit };
RunnerResume RunnerChannel_WaitForResume();
// Before a runner is started: the channel is made (by the window's owner, the first time), its
// far end named in the environment for the child and handed to that start alone (answered); -1
// when no channel can be made.
int RunnerChannel_ExportForChild(posix_spawn_file_actions_t* start);
void RunnerChannel_ClearExport();

// The owner's side: an event for the game running now, and the word that lets a waiting runner
// go on.
void RunnerChannel_Send(const WindowEvent& event);
void RunnerChannel_SendResume();
// The game's side: hands every event waiting on the channel to the window (Window_HandleEvent).
void RunnerChannel_Drain();
// Whether this runner has a channel (it was started by game_change, or it started one).
bool RunnerChannel_Active();
// Closes this runner's ends: a runner that leaves the block its starter shares leaves the
// chain's channel with it (and tests start afresh).
void RunnerChannel_Reset();
