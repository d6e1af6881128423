// The script table: one record per script asset of the game data file, bound to the compiled
// functions of the link record. Script ids are 100000 + the script's index in the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/script/code/code_link.h"
#include "runner/script/value/object_base.h"

class CCode;
struct RValue;
struct ScriptEntryView;

struct CScript {
    CScript() = default;
    virtual ~CScript();  // deletes the code entry
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Compiled code present: binds the row (code index & 0x7fffffff) of the link record's
    // function table. Else a code entry for the code index when the data file's code was
    // read; false when it was not.
    bool Prepare();
    CCode* GetCode() const { return code; }
    // The compiled function, or null.
    ScriptFunction Function() const;

    CCode* code = nullptr;                       // owned; bytecode only
    const CodeLinkFunction* compiled = nullptr;  // a row of the link record
    QZObjectBase* staticStruct = nullptr;        // made on first use; the collector keeps it
    int32_t codeIndex = 0;                       // top bit: a constructor
    const char* name = "";                       // as stored: "zvs_Script_" and the name
};

// Builds the table from an "SCPT" chunk. The chunk body (bodySize bytes) lies inside the data
// file image (imageSize bytes); every count, offset and name is checked against them. A
// malformed chunk leaves an empty table, writes why on the debug console and gives false.
bool SCPT_Load(const uint8_t* body, size_t bodySize, const uint8_t* image, size_t imageSize);
// Builds the table without a data file: one script per "zvs_Script_*" row of the record, in
// row order, each named by its row and with the row as its code index.
void Script_InitFromLinkRecord(const CodeLinkRecord* record);
// Empties the table (logged on the status console when one existed).
void Script_Init();
// The global scripts to run once at preparation: the code indices of the data file's "GLOB"
// chunk. The list is copied.
void Script_SetGlobalScripts(const int32_t* codeIndices, int32_t count);
// Makes the method prototype, prepares every script and runs the global scripts with the
// global struct as self and other, stopping when a game end is requested. False (after
// raising "COMPILATION ERROR in Script: ...") when a script cannot be prepared.
bool Script_Prepare();
// Empties the table and the global scripts (relaunch).
void Script_Free();

int32_t Script_GetCount();
// Null for an index outside the table or an empty slot.
CScript* Script_Get(int32_t index);
// An index or an id (100000 and up).
bool Script_Exists(int32_t indexOrId);
// The last slot whose stored name is exactly the text, or -1.
int32_t Script_FindByFullName(const char* name);
// The id (100000 + index) of the last slot stored as the text or as "zvs_Script_" + the text;
// -1 when none.
int32_t Script_FindByName(const char* name);
// The name without its "zvs_Script_" prefix; "<undefined>" for an invalid or empty slot.
const char* Script_GetName(int32_t indexOrId);
// Cached lookups (misses are remembered too).
CScript* Script_FindByFunction(ScriptFunction function);
CScript* Script_FindByCodeIndex(int32_t codeIndex);
// Appends 100000 + i for every slot, empty ones included.
void Script_ListIds(std::vector<int32_t>& ids);

// Runs script indexOrId with argc contiguous arguments (args may be null when argc is 0).
// False for an invalid script or a failed bytecode run (its text, "In script <name>:\n...",
// is then the pending error text).
bool Script_CallByIndex(int32_t indexOrId, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* result,
                        RValue* args);

// The interpreter's current arguments, saved and replaced around Script_CallByIndex.
extern RValue* g_ScriptArguments;
extern int32_t g_ScriptArgumentCount;

// The script table's side of the seams of the entry points and registries (ScriptRuntime_Init
// installs them).
bool Script_ViewForEntryPoints(int32_t scriptIndex, ScriptEntryView* view);
// The slot of the script whose compiled function this is, or -1 (cached).
int32_t Script_SlotOfFunction(ScriptFunction function);
// The link step names script index: its name copy (used in error texts) becomes name.
void Script_LinkName(int32_t index, const char* name);
