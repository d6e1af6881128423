// The record through which the compiled game code introduces itself, and the start-up steps
// that write the run-time ids into its link tables. Compiled code reads a link record's id at
// every use, so it never hashes a name while the game runs.
#pragma once

#include <cstdint>

struct ScriptTraceFrame;

// One per distinct name the compiled code uses. id before linking: -1 a variable name, 0 a
// function name, 100000 + k the name of script k.
struct CodeLinkName {
    const char* name;
    int32_t id;
};

// Any compiled function; callers cast it back to the shape the function has.
using CompiledFunction = void (*)();

// Row k belongs to the script whose code index is k.
struct CodeLinkFunction {
    const char* name;
    CompiledFunction function;
    CodeLinkName* reference;  // may be null
};

constexpr uint32_t kCodeLinkMagic = 0x1a767a0d;

struct CodeLinkRecord {
    const void* embeddedGameData;  // null: the game data is read from its file
    uint32_t magic;
    int32_t globalVariableCount;
    int32_t defaultSlotCount;  // slot count of new structs; capacity of the dynamic name list
    int32_t scriptFunctionCount;
    CodeLinkName** variableNames;  // null-terminated
    CodeLinkName** functionNames;  // null-terminated
    CodeLinkFunction* scriptFunctions;  // scriptFunctionCount rows
    ScriptTraceFrame** traceHead;
};

// First link step, at the variable tables: sizes the name tables for the record's counts (a
// count below 1 keeps the current global count; the global count is kept once the global
// object exists) and gives each of the first global-count variable records its global slot.
void CodeLink_ResolveGlobals(CodeLinkRecord* record);

struct CodeLinkResult {
    bool ok;                         // every function name resolved
    const char* unresolvedFunction;  // the first that did not (its record keeps -1)
    int32_t scriptCount;             // highest script index named, plus one
};

// Last link step, after the data file is read: the remaining variable records (variable names
// get their ids, script names are handed to the script table), then every function record,
// then the reference record of every script-function row whose name resolves above 0.
CodeLinkResult CodeLink_ResolveNames(CodeLinkRecord* record);
