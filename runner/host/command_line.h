// The runner's command line: a tokeniser that honours double quotes, the parameter list scripts
// read, and the parser that turns the switches into host options (g_RunnerOptions and the flags
// the script runtime owns).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A token is cut to this many bytes; the rest of a longer token is skipped, not made into a
// second token. The process entry refuses an argument longer than this (Runner_Main), so only a
// line of the runner's own making could be cut.
constexpr int32_t kCommandLineMaxTokenBytes = 4095;
// At most this many tokens are kept in the parameter list; later ones still act as options.
constexpr int32_t kCommandLineMaxParameters = 100;
// The debug overlay windows that "-debug" (and the options' "Debug" switch) open.
constexpr uint32_t kDebugOverlayMask = 0x40000002;

// Reads the token that starts at or after `position` into the token buffer, appends a copy to
// the parameter list, and returns the position of the byte that ended it. Blanks and control
// characters separate tokens; a double quote switches quoting on and off (blanks inside quotes
// belong to the token) and is not copied, except that two double quotes inside quotes stand for
// one. With no line, or only blanks left, the buffer is empty, nothing is appended, and the
// position of the line's end is returned (so a caller looping "while bytes are left" stops).
int32_t CommandLine_NextToken(int32_t position, const char* line);
// The last token read (empty when none).
const char* CommandLine_Token();
// Every token of a line by the same rules, the parameter list left as it is.
std::vector<std::string> CommandLine_Split(const char* line);

// Resets the per-pass switches, then reads every token of the UTF-8 line and acts on the
// switches it names. Unknown tokens are ignored. False, with one line saying why, when an
// option's value cannot be taken: missing, empty, itself one of the options, or for a number
// option anything but decimal digits in its range (a port 1 to 65535, seconds, milliseconds and
// a monitor's index 0 to 2147483647); the reading stops there.
bool Runner_ParseCommandLine(const char* line);

// The options "-help" lists, a line each with its arguments and what it does.
void CommandLine_PrintHelp(std::FILE* out);

int32_t CommandLine_ParameterCount();
// The i-th parameter, or null out of range.
const char* CommandLine_Parameter(int32_t index);

// A decimal number read the way the C library's atoi reads it (leading blanks, a sign, digits;
// anything else ends it; no digits give 0), saturated to the int32 range instead of overflowing.
int32_t Text_ReadDecimal(const char* text);
