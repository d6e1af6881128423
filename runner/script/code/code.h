// Code entries: everything the runner can run by number (a script, an object event, a timeline
// moment, a room's creation code, a game-end entry). In this runner they are compiled functions
// from the link record; an entry may also hold bytecode for the interpreter, and Code_Execute
// hides the difference.
#pragma once

#include <cstdint>

#include "runner/script/code/code_link.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/rvalue.h"

class QZObjectBase;
class CCode;

// A block of bytecode (or of a debug line table) and the interpreter's prepared tables.
class VMBuffer {
public:
    VMBuffer() = default;
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    // Releases the interpreter's registration of the buffer, frees the code block unless it
    // lies inside the loaded game data, and clears the pointer.
    void Destroy();

    int32_t size = 0;  // bytes
    int32_t localCount = 0;
    int32_t argumentCount = 0;
    uint8_t* code = nullptr;  // a memory-manager block, or a pointer into the game data
    // The interpreter's own fields (built by its Prepare, freed by its Release, which Prepare
    // leaves here so that the buffer frees them in whatever program holds it).
    void* handlerTable = nullptr;
    int32_t* wordToOrdinal = nullptr;
    void* decoded = nullptr;   // the instructions as the fast loop runs them
    void* endItems = nullptr;  // what the code leaves on the value stack where it ends, or null
    void* localsPlan = nullptr;  // the slots of its locals, or null when they are reached by name
    void (*releasePrepared)(VMBuffer* buffer) = nullptr;
};

class CCode {
public:
    // Index: the code index, its bit 31 a flag kept in codeFlags. Kind: the caller's kind (0).
    CCode(int32_t index, int32_t kind);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    // The script function's static struct, made on first use.
    static QZObjectBase* GetStaticStruct(CCode* entry);

    CCode* next = nullptr;  // the list of all entries
    int32_t kind = 0;       // 1 and 2 run; 3 gives the constant
    const char* loadedSource = "";
    const char* source = "";
    RValue constant;  // unset until set
    VMBuffer* codeBuffer = nullptr;
    VMBuffer* debugBuffer = nullptr;
    const char* name = nullptr;
    int32_t index = 0;
    const CodeLinkFunction* compiled = nullptr;  // the row of the link record, or null
    bool unlisted = false;     // the destructor leaves the list alone
    int32_t scriptSignature = 0;  // compiled: 1 script shape, 0 event shape; bytecode: locals
    int32_t arguments = 0;
    int32_t codeFlags = 0;
    QZObjectBase* staticStruct = nullptr;
};

// What watches every code entry run (the debugger link while a debugger is connected): told as
// each entry starts and ends. Null when nothing watches; events then run their functions
// directly.
struct CodeEntryWatch {
    void (*enter)(CCode* entry, QZObjectBase* self, QZObjectBase* other);
    void (*leave)(CCode* entry);
};
extern const CodeEntryWatch* g_CodeEntryWatch;

// The list of all entries (newest first).
CCode* Code_ListHead();
int32_t Code_ListCount();
// The static-struct field of the newest listed entry with that code index (top bit ignored),
// or null.
QZObjectBase** Code_StaticStructField(int32_t codeIndex);

// Compiled code present: entries take their functions from the link record (set by
// Code_FillLinkRecord).
extern bool g_CompiledCodePresent;
// The data file's code count (0: its code was not read).
extern int32_t g_DataFileCodeCount;
// "-oldexec": no entry runs; every request reports success.
extern bool g_OldExec;

// The code table (room creation code and the like). Appends an entry for index (a null slot for
// -1 or when there is no code at all); returns its position, or 0 when the table cannot grow.
int32_t Code_Add(int32_t index, int32_t kind);
// Null at or past the count.
CCode* Code_GetEntry(int32_t position);
int32_t Code_TableCount();
int32_t Code_TableCapacity();
// Deletes the table's entries and frees it (relaunch, tests).
void Code_FreeTable();

// Runs the entry: a compiled script-shaped function with no arguments, an event function with
// self and other, a bytecode entry through the interpreter; kind 3 copies its constant.
bool Code_Execute(QZObjectBase* self, QZObjectBase* other, CCode* entry, RValue* result, int32_t argc);
// The same, reporting the pending error text when a bytecode run failed.
bool Code_ExecuteOrReport(QZObjectBase* self, QZObjectBase* other, CCode* entry, RValue* result, int32_t argc);
// The same, leaving the pending error text for the caller; haveSelf tells whether self is real.
bool Code_ExecuteOrErrorValue(QZObjectBase* self, QZObjectBase* other, CCode* entry, RValue* result,
                              int32_t argc, bool haveSelf);
// The compiled event function Code_Execute runs for the entry and nothing else, or null when
// running the entry takes any other step (no entry, entries switched off by "-oldexec", a
// script-shaped or bytecode entry, a constant, a row without a function). A caller that runs one
// entry many times looks it up once and calls the function itself, after
// Script_ClearErrorRaised as Code_Execute does: such a run never fails.
using DirectEventFunction = void (*)(QZObjectBase* self, QZObjectBase* other);
DirectEventFunction Code_DirectEventFunction(const CCode* entry);

// The text a failed bytecode run leaves for its caller ("" when none).
const char* Code_PendingErrorText();
void Code_SetPendingErrorText(const char* text);

// Fills the link record from the compiled-code registry (compiled_code.h): rows sorted by
// name, so code index = row; the magic; null-terminated name lists; g_ScriptTraceHead. Both
// variable counts are 0: no global variable slots are fixed ahead of time, every name the
// compiled code uses gets a named id. Sets g_CompiledCodePresent. A name registered twice is a fault of the game code: it is written
// to the debug console and the process ends.
void Code_FillLinkRecord(CodeLinkRecord* record);
// The record filled last (null before).
CodeLinkRecord* Code_LinkRecord();

// The "toString" routine of method values: "function", then a blank and the function's name
// when self is a method with a name.
BUILTIN(F_MethodToString);
