// The debug-information file (".qzdebug" beside the game file): for each code index its debug
// record, and the script-name and instance-name tables.
#pragma once

#include <cstddef>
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
// The longest name the tables' texts may give: an instance's name is a short identifier.
constexpr size_t kDebugInfoMostNameBytes = 1024;
// The name of placed instance `ordinal` (its entry of the instance-name table is the offset of the
// text in the file), or null when there is no such entry, or its text does not end within the
// file and kDebugInfoMostNameBytes: each placed instance's name is sent to a debugger, and a few
// entries naming one text as long as the file made a packet of as many times its size.
const char* DebugInfo_InstanceName(int32_t ordinal);
