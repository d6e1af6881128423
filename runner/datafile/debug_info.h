// The debug-information file (".qzdebug" beside the game file): for each code index its debug
// record, and the script-name and instance-name tables.
#pragma once

#include <cstdint>
#include <vector>

// Walks the file (kept: "DBGI", "SCPT", "INST"); false when it is malformed or its size does
// not match its FORM length (nothing is kept then).
bool DebugInfo_Load(std::vector<uint8_t> image);
void DebugInfo_Release();
// The whole file as it was read (empty when none was kept): the debugger is sent it.
const std::vector<uint8_t>& DebugInfo_Image();
// The debug record of a code index, or null (no file, index or debug index out of range, offset 0
// or a record outside the file).
const uint8_t* Code_GetCompiledEntry(int32_t codeIndex);
// The script-name and instance-name tables: counts and their 32-bit entries (as stored).
uint32_t DebugInfo_ScriptNameCount();
uint32_t DebugInfo_ScriptNameEntry(uint32_t index);
uint32_t DebugInfo_InstanceNameCount();
uint32_t DebugInfo_InstanceNameEntry(uint32_t index);
