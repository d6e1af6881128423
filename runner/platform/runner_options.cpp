#include "runner/platform/runner_options.h"

RunnerOptions g_RunnerOptions;
