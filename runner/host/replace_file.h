// Writes a file of the save area so that a reader never sees it half written: the bytes go to a
// new temporary file beside it, which then takes the name in one rename. A failed write leaves
// the old file as it was.
#pragma once

#include <cstddef>

// False when the name is refused or the file cannot be written (the old file is then untouched).
bool LoadSave_ReplaceFile(const char* name, const void* bytes, size_t length);
