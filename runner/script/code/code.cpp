/*
 * Keeps the code entries and runs them. An entry is bound when it is constructed, to bytecode if
 * the data file supplies some and otherwise to a row of the link record, and Code_Execute later
 * picks the way to run it from that binding. Entries live in two structures: a linked list that
 * each one joins in its constructor, and a growing table that owns those made by Code_Add. A
 * failed bytecode run is reported through a single shared pending text, which the next text set
 * replaces.
 */
#include "runner/script/code/code.h"

#include <cstring>
#include <string>

#include "runner/script/code/entry_points.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/code/script.h"
#include "runner/script/value/script_ref.h"
#include "runner/profiler/profiler.h"


bool g_CompiledCodePresent = false;
int32_t g_DataFileCodeCount = 0;
bool g_OldExec = false;

namespace {

CCode* g_listHead = nullptr;
int32_t g_listCount = 0;

CCode** g_codeTable = nullptr;
int32_t g_tableCount = 0;
int32_t g_tableCapacity = 0;

// The string is allocated once and never destroyed, so it can still be used while static objects
// are being torn down.
std::string& PendingErrorText() {
    static auto* text = new std::string;
    return *text;
}

bool HasPrefix(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// --- VMBuffer ---

VMBuffer::~VMBuffer() { Destroy(); }

void VMBuffer::Destroy() {
    // The interpreter's tables are released first, while code still points at the block they were
    // prepared from.
    if (releasePrepared) releasePrepared(this);
    // Bytecode read from the game data stays in the image; only copies are ours to free.
    const auto inImage = g_InterpreterServices.wadContainsPointer;
    // Without a wadContainsPointer service every block counts as a copy and is freed. Clearing the
    // pointer afterwards keeps the destructor from freeing it again after an explicit Destroy.
    if (code && !(inImage && inImage(code))) Mem_Free(code);
    code = nullptr;
}

// --- CCode ---

CCode::CCode(int32_t codeIndex, int32_t entryKind) {
    constant.InitUnset();
    // Index 0x80000005 becomes index 5 with codeFlags 0x80000000, so index is never negative and
    // the bounds checks below need only an upper limit.
    index = codeIndex & 0x7fffffff;
    codeFlags = codeIndex & int32_t(0x80000000u);
    const CodeLinkRecord* record = Code_LinkRecord();
    // An entry the data file gives bytecode runs it, compiled code present or not: one game may
    // mix the two.
    if (index < g_DataFileCodeCount && g_InterpreterServices.codeLoadBytecode) {
        g_InterpreterServices.codeLoadBytecode(this);
        // An empty buffer is dropped so that the entry can still be bound to a compiled function.
        if (codeBuffer && codeBuffer->size <= 0) {
            delete codeBuffer;
            codeBuffer = nullptr;
        }
    }
    if (codeBuffer) {
        // Bytecode: nothing to bind.
    } else if (g_CompiledCodePresent && record) {
        // An index past the table names no function: the entry keeps no name and runs nothing.
        if (index < record->scriptFunctionCount) {
            compiled = &record->scriptFunctions[index];
            name = compiled->name;
            // The name's prefix alone decides which function type Code_Execute casts to; a wrong
            // answer here would call the function with the wrong parameters.
            scriptSignature = (HasPrefix(name, "zvs_Script") || HasPrefix(name, "zvs_GlobalScript")) ? 1 : 0;
        }
    }
    // Stored kinds are one above the caller's: 0 becomes 1, which runs, and 2 becomes 3, which
    // gives the constant.
    kind = entryKind + 1;
    next = g_listHead;
    g_listHead = this;
    ++g_listCount;
}

CCode::~CCode() {
    if (!unlisted) {
        // Walking the links rather than the entries lets the head be removed in the same way as
        // any other entry.
        for (CCode** link = &g_listHead; *link; link = &(*link)->next) {
            if (*link == this) {
                *link = next;
                --g_listCount;
                break;
            }
        }
    }
    delete codeBuffer;
    delete debugBuffer;
    constant.Free();
}

QZObjectBase* CCode::GetStaticStruct(CCode* entry) {
    if (!entry) return nullptr;
    if (!entry->staticStruct) entry->staticStruct = MethodStruct_New();
    return entry->staticStruct;
}

// Gives the address of the field, so a caller can also set it; the address holds only as long as
// the entry does.
QZObjectBase** Code_StaticStructField(int32_t codeIndex) {
    const int32_t wanted = codeIndex & 0x7fffffff;
    for (CCode* entry = g_listHead; entry; entry = entry->next)
        if (entry->index == wanted) return &entry->staticStruct;
    return nullptr;
}

CCode* Code_ListHead() { return g_listHead; }
int32_t Code_ListCount() { return g_listCount; }

// --- the code table ---

int32_t Code_Add(int32_t codeIndex, int32_t entryKind) {
    if (g_tableCount == g_tableCapacity) {
        // Grows by half, rounded up: 8 gives 12, then 18, then 27, then 41. The added 1 matters
        // for a capacity of 1, which would otherwise stay at 1.
        int64_t capacity = (int64_t(g_tableCapacity) * 3 + 1) / 2;
        if (capacity == 0) capacity = g_DataFileCodeCount;
        // Without a data file's code the table still has to start somewhere.
        if (capacity == 0) capacity = 8;
        if (capacity <= g_tableCapacity || capacity > INT32_MAX / int64_t(sizeof(CCode*))) return 0;
        auto* grown = static_cast<CCode**>(CodeMain_Realloc(g_codeTable, size_t(capacity) * sizeof(CCode*)));
        if (!grown) return 0;
        g_codeTable = grown;
        g_tableCapacity = int32_t(capacity);
    }
    CCode* entry = nullptr;
    // A null entry still takes a position, so later positions do not shift.
    if ((g_CompiledCodePresent || g_DataFileCodeCount > 0) && codeIndex != -1) entry = new CCode(codeIndex, entryKind);
    g_codeTable[g_tableCount] = entry;
    return g_tableCount++;
}

CCode* Code_GetEntry(int32_t position) {
    if (position < 0 || position >= g_tableCount) return nullptr;
    return g_codeTable[position];
}

int32_t Code_TableCount() { return g_tableCount; }
int32_t Code_TableCapacity() { return g_tableCapacity; }

void Code_FreeTable() {
    // Each entry's destructor also takes it off the list, unless it is marked unlisted.
    for (int32_t i = 0; i < g_tableCount; ++i) delete g_codeTable[i];
    Mem_Free(g_codeTable);
    g_codeTable = nullptr;
    g_tableCount = 0;
    g_tableCapacity = 0;
}

// --- running ---

const CodeEntryWatch* g_CodeEntryWatch = nullptr;

bool Code_Execute(QZObjectBase* self, QZObjectBase* other, CCode* entry, RValue* result, int32_t argc) {
    if (g_OldExec) return true;
    Script_ClearErrorRaised();
    if (!entry) return true;
    ProfileScope mark(kProfileCode, entry->index);
    // Leaves the watch on every return path. It keeps the pointer read at the start, so enter and
    // leave go to the same watch even if g_CodeEntryWatch changes during the run.
    struct Watched {
        CCode* entry;
        const CodeEntryWatch* watch;
        ~Watched() {
            if (watch) watch->leave(entry);
        }
    } watched{entry, g_CodeEntryWatch};
    if (watched.watch) watched.watch->enter(entry, self, other);
    if (entry->kind == 1 || entry->kind == 2) {
        if (entry->compiled) {
            if (!entry->compiled->function) return true;
            if (entry->scriptSignature) {
                // A script-shaped function always writes through its result reference, so a caller
                // without a result gets a scratch value that is freed afterwards.
                RValue scratch;
                scratch.InitUnset();
                RValue& out = result ? *result : scratch;
                reinterpret_cast<ScriptFunction>(entry->compiled->function)(self, other, out, 0, nullptr);
                if (!result) scratch.Free();
            } else {
                reinterpret_cast<EventFunction>(entry->compiled->function)(self, other);
            }
        } else if (const auto execute = g_InterpreterServices.executeCode;
                   entry->codeBuffer && entry->codeBuffer->size > 0 && entry->codeBuffer->code && execute) {
            // The interpreter's answer is the one way this function can return false; an entry
            // with nothing to run counts as success.
            return execute(entry, self, other, result, g_ScriptArguments, argc);
        }
    } else if (entry->kind == 3 && result) {
        result->Free();
        result->CopyInto(entry->constant);
    }
    return true;
}

// Mirrors the tests in Code_Execute, so a new condition there belongs here too. Calling the
// returned function skips the watch and the profile mark.
DirectEventFunction Code_DirectEventFunction(const CCode* entry) {
    if (g_OldExec || !entry || (entry->kind != 1 && entry->kind != 2)) return nullptr;
    if (!entry->compiled || entry->scriptSignature) return nullptr;
    return reinterpret_cast<DirectEventFunction>(entry->compiled->function);
}

bool Code_ExecuteOrReport(QZObjectBase* self, QZObjectBase* other, CCode* entry, RValue* result, int32_t argc) {
    if (Code_Execute(self, other, entry, result, argc)) return true;
    // The text is shown before the raised state is cleared, and the caller still gets false.
    Error_Show(Code_PendingErrorText(), false);
    Script_ClearErrorRaised();
    return false;
}

bool Code_ExecuteOrErrorValue(QZObjectBase* self, QZObjectBase* other, CCode* entry, RValue* result, int32_t argc,
                              bool /*haveSelf*/) {
    return Code_Execute(self, other, entry, result, argc);
}

// The pointer is good until the next Code_SetPendingErrorText, which may move the string's
// storage.
const char* Code_PendingErrorText() { return PendingErrorText().c_str(); }
void Code_SetPendingErrorText(const char* text) { PendingErrorText() = text ? text : ""; }

// --- method values ---

BUILTIN(F_MethodToString) {
    const char* name = nullptr;
    if (self && self->IsMethod()) {
        auto* method = static_cast<CScriptRef*>(self);
        name = method->name;
        // A compiled method is named by its function's row in the link record.
        if (!name && method->compiledFunction) {
            if (const CodeLinkRecord* record = Code_LinkRecord()) {
                const auto function = reinterpret_cast<CompiledFunction>(method->compiledFunction);
                // Compares function addresses row by row and stops at the first match that has a
                // name.
                for (int32_t k = 0; k < record->scriptFunctionCount && !name; ++k)
                    if (record->scriptFunctions[k].function == function) name = record->scriptFunctions[k].name;
            }
        }
    }
    // A missing and an empty name both give plain "function", with no trailing blank; a method
    // named move gives "function move".
    if (!name || !*name) {
        RValue_SetString(&result, "function");
        return;
    }
    std::string text = "function ";
    text += name;
    RValue_SetString(&result, text.c_str(), text.size());
}
