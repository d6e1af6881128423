// The host's wiring of runner/rollback: the frame steps and hooks its frame callback runs, the
// room switch, the game clock, the command line, and its built-ins and variables.
#pragma once

void RollbackHost_Install();
