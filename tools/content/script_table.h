// The script table of a data file for the game code linked into the program that writes it:
// every compiled script, constructor and method under its stored name at its registry row, and
// the script assets' top-level code as the start-up list. The runner links its script names
// through this table, so every data file it runs must carry it.
#pragma once

#include <string>

#include "tools/datafile/datafile_builder.h"

// Writes "SCPT" (and "GLOB" when there is top-level code). False, with the name in `twice`, when a
// function is compiled in twice.
bool WriteScriptTable(DataFileBuilder& builder, std::string* twice = nullptr);
