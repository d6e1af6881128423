// Registration of the misc family: events, native libraries, debug output, alarms, variables
// and structs by name, the collector, the clipboard, dates, the game speed and extension
// queries. The order fixes each built-in's function index.
#pragma once

#include "runner/script/registry/function_registry.h"

// The routines of this family that live in higher layers (events, native libraries, windows,
// the call stack, GIF capture, the clipboard, extensions) are handed in by name at start-up,
// before the family registers. A name never handed in still takes its place in the table, with
// a routine that answers undefined, so the indices after it stay put.
void Misc_ProvideRoutine(const char* name, BuiltinRoutine routine);
// Forgets what was handed in (relaunch, tests).
void Misc_ClearProvidedRoutines();

// Appends the family's entries to the built-in function table. The native-library entries are
// left out under the store platform; the GIF and collector entries need a game header of major
// version 2 or more.
void Misc_RegisterFunctions();
