// Source lines of bytecode (vm_lines.cpp): the line table of a code entry and the directive table
// of its source text.
#pragma once

#include <cstdint>
#include <string>

class VMBuffer;
struct VMExec;

// One pair of a line table: a bytecode offset and the source character position (code points)
// its instruction came from. A table's pairs ascend by offset.
struct VMLinePair {
    int32_t offset;
    int32_t position;
};

// The last pair whose offset is at most the given one (null without a table or before its first).
const VMLinePair* Debug_FindLineEntry(const VMBuffer* lineTable, int32_t offset);
// The line of the pair's source position, counting "#line <file> <n>" directives (the directive's
// own line is n); -1 without a pair or source. The file name of the line when asked.
int32_t Debug_GetLineNumber(const VMLinePair* pair, const char* source, std::string* fileName);
// The text of that line (a buffer the next call reuses), "<unknown source line>" without a pair.
const char* Debug_GetSourceLineText(const VMLinePair* pair, const char* source);
// The line of the instruction the context runs, and its text; false when the code has no lines.
bool VM_CurrentLine(const VMExec* ctx, int32_t* line, const char** lineText);
