// Connects the file layer to the host: the file built-ins get the save-area and bundle rules, the
// directory services, the CSV reader and the command line; zip archives get the async events and
// the job manager; the high-score table is read when the families register and saved at shutdown.
#pragma once

#include <span>

#include "runner/script/code/builtin_kit.h"

// Gives the file built-ins the resolvers, the directory services, the CSV reader and the
// command line, and fills the file family's registration slot.
void LoadSave_InstallFileAreas();
// Fills the high-score registrar slot and the shutdown save (start-up).
void Score_Install();
// The rows SystemFunctions_Register adds: save_settings_files, with which the game names the files
// it keeps its settings in (a failed write of one is told as the settings'); save_failure_told,
// with which the game takes the run's notice of a failed save for its own; save_failure_wait and
// save_failure_words, with which it gives that notice its words in the player's language;
// save_area_problem, with which it learns why the save area cannot be used, to tell the player in
// its own notice.
std::span<const BuiltinFunctionEntry> SaveFailure_Rows();
