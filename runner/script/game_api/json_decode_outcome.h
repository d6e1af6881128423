// Whether the last json_decode ran out of memory, for game code that reads a text the runner
// decodes (the save's reader): memory that ran out is no damaged text.
#pragma once

#include "runner/platform/json_decode_outcome.h"
