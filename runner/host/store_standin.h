// The store platform's calls, answered by a stand-in of our own on this machine: achievements and
// uploaded scores are kept in one text file in the save area ("store.txt"), and nothing leaves the
// machine. steam_get_achievement, steam_set_achievement, steam_upload_score_buffer (the score with
// its buffer's bytes kept as base64), steam_download_scores (the kept scores of a board, best
// first, answered as a store-platform event), steam_update (nothing to pump) and
// steam_get_persona_name (nobody signed in: the empty text).
#pragma once

#include <span>

#include "runner/script/code/builtin_kit.h"

// The rows SystemFunctions_Register adds.
std::span<const BuiltinFunctionEntry> StoreStandIn_Rows();
// Forgets what was read of the file (tests that change the save area).
void StoreStandIn_Reset();
