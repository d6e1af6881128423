// Whether the last whole-file read (buffer_load) was refused for want of memory, for game code
// that reads its own files through the runner (the save's reader): memory that ran out is no
// missing or empty file.
#pragma once

#include "runner/platform/file_read_outcome.h"
