/*
 * Holds the script table and takes each script from its record to a running call. SCPT_Load or
 * Script_InitFromLinkRecord fills the slots, Script_Prepare then gives each script bytecode or a
 * compiled function and runs the global scripts, and Script_CallByIndex dispatches on which of the
 * two it finds. Lookups by name use an index built along with the table, while lookups by function
 * or code index use caches filled on demand. All of this is file-wide state that FreeTable drops
 * together, so pointers to scripts do not outlive the table.
 */
#include "runner/script/code/script.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "runner/script/code/code.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/error/console.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/table/hash_key.h"
#include "runner/script/table/int_int_map.h"
#include "runner/script/memory/memory.h"
#include "runner/script/table/robin_hood_table.h"
#include "runner/script/table/string_int_map.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/script_ref.h"

// Borrowed, not owned: during a script call this points at the caller's argument array.
RValue* g_ScriptArguments = nullptr;
int32_t g_ScriptArgumentCount = 0;
ScriptHostServices g_ScriptHostServices;

namespace {

constexpr const char kScriptPrefix[] = "zvs_Script_";
// sizeof counts the terminator, so one is taken off: the prefix is 11 characters long.
constexpr size_t kScriptPrefixLength = sizeof kScriptPrefix - 1;

// The table: a script per slot (null where the chunk has none) and an owned copy of its name.
struct Table {
    int32_t count = 0;
    CScript** scripts = nullptr;
    char** names = nullptr;
};
Table g_table;
// Stored name to the last slot of that name: the link step looks up thousands of names.
StringIntMap* g_nameIndex = nullptr;

// The global scripts: the code indices handed over, and the entries made for them.
std::vector<int32_t>& GlobalList() {
    // Allocated once and never deleted, so no destructor runs for it at exit.
    static auto* list = new std::vector<int32_t>;
    return *list;
}
// Owned entries, kept after they have run until FreeGlobalCodes deletes them.
CCode** g_globalCodes = nullptr;
int32_t g_globalCodeCount = 0;

// Function pointer to slot; -1 remembers a miss.
struct FunctionEntry {
    uintptr_t key;
    int32_t value;
    int32_t hash;  // 0: empty
};
RobinHoodTable<FunctionEntry>* g_functionCache = nullptr;
// Code index to slot; -1 remembers a miss.
IntIntMap* g_codeIndexCache = nullptr;

// Deleting is enough, because each lookup makes its cache again when it finds none.
void ForgetCaches() {
    delete g_functionCache;
    g_functionCache = nullptr;
    delete g_codeIndexCache;
    g_codeIndexCache = nullptr;
}

// Deletes the scripts, the name copies, both arrays and everything that refers to slots. Works on
// an empty table too, where the loop does nothing and the pointers are null.
void FreeTable() {
    for (int32_t i = 0; i < g_table.count; ++i) {
        delete g_table.scripts[i];
        Mem_Free(g_table.names[i]);
    }
    Mem_Free(g_table.scripts);
    Mem_Free(g_table.names);
    g_table = Table{};
    // The slots the caches point at are gone.
    ForgetCaches();
    delete g_nameIndex;
    g_nameIndex = nullptr;
}

// Expects an empty table, since the old arrays would be overwritten. With a count of 0 both arrays
// stay null.
void AllocateTable(int32_t count) {
    g_table.count = count;
    if (count == 0) return;
    g_table.scripts = static_cast<CScript**>(MemoryManager::Alloc(sizeof(CScript*) * size_t(count), __FILE__, __LINE__, true));
    g_table.names = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * size_t(count), __FILE__, __LINE__, true));
}

// The script keeps the given name pointer itself, so the data file image or link record must
// outlive the table. The separate copy in names is the one Script_LinkName can replace.
void AddScript(int32_t slot, const char* name, int32_t codeIndex) {
    auto* script = new CScript;
    script->name = name;
    script->codeIndex = codeIndex;
    g_table.scripts[slot] = script;
    g_table.names[slot] = String_Duplicate(name);
    // Slots come in ascending order, so a repeated name ends on its last slot.
    if (!g_nameIndex) g_nameIndex = new StringIntMap(StringIntMap::Placing::Plain);  // the data file's scripts
    g_nameIndex->Insert(script->name, slot);
}

void FreeGlobalCodes() {
    for (int32_t i = 0; i < g_globalCodeCount; ++i) delete g_globalCodes[i];
    Mem_Free(g_globalCodes);
    g_globalCodes = nullptr;
    g_globalCodeCount = 0;
}

// Maps an id to its slot and leaves an index alone: 100003 and 3 both give 3. Negative numbers
// pass through and are turned down by Script_Get.
int32_t ReduceId(int32_t indexOrId) { return indexOrId >= kFirstScriptFunction ? indexOrId - kFirstScriptFunction : indexOrId; }

// --- reading the chunk ---

uint32_t ReadU32(const uint8_t* p) {
    // Little-endian, read byte by byte so that the offset needs no alignment: 10 27 00 00 gives
    // 10000.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct ChunkReader {
    const uint8_t* image;
    size_t imageSize;

    // The record at offset: 8 bytes inside the image.
    bool RecordFits(uint32_t offset) const { return uint64_t(offset) + 8 <= imageSize; }
    // A name at offset: its terminator inside the image.
    const char* Name(uint32_t offset) const {
        if (offset >= imageSize) return nullptr;
        // The search stops at the end of the image, so a name without a terminator gives null here
        // and is never read past the end later.
        const void* end = std::memchr(image + offset, 0, imageSize - offset);
        return end ? reinterpret_cast<const char*>(image + offset) : nullptr;
    }
};

[[gnu::format(printf, 1, 2)]] bool Malformed(const char* fmt, ...);

// Gives false so that a check can report and return in one statement. Text beyond 255 characters
// is cut.
bool Malformed(const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    DebugConsole_Output("SCPT chunk is malformed: %s\n", text);
    return false;
}

// Checks every count, offset and name of the chunk before anything is built.
bool ValidateChunk(const uint8_t* body, size_t bodySize, const ChunkReader& reader) {
    const auto base = reinterpret_cast<uintptr_t>(reader.image);
    const auto start = reinterpret_cast<uintptr_t>(body);
    // The order matters: start is known to be at or after base, and within the image, before the
    // subtractions that rely on it, so none of them can wrap.
    if (!reader.image || !body || start < base || start - base > reader.imageSize ||
        bodySize > reader.imageSize - (start - base))
        return Malformed("the chunk lies outside the data file");
    if (bodySize < 4) return Malformed("the chunk is truncated");
    const uint32_t count = ReadU32(body);
    // Computed in 64 bits, as a count of 0x40000000 times 4 would wrap to 0 in 32. Three slots
    // need 4 + 12 = 16 bytes.
    if (count > uint32_t(INT32_MAX) || 4 + uint64_t(count) * 4 > bodySize)
        return Malformed("%u slots do not fit in a chunk of %zu bytes", count, bodySize);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = ReadU32(body + 4 + 4 * size_t(i));
        // Offset 0 marks an empty slot, which keeps its number but gets no script.
        if (record == 0) continue;
        if (!reader.RecordFits(record)) return Malformed("the record of slot %u lies outside the data file", i);
        const uint32_t name = ReadU32(reader.image + record);
        if (name != 0 && !reader.Name(name)) return Malformed("the name of slot %u is not a text inside the data file", i);
    }
    return true;
}

// --- the caches ---

// The cached slot of a function, or -1 when the cache has none.
int32_t CachedSlot(uintptr_t key, int32_t hash) {
    // What comes back is a position in the cache, to be passed to At, and not a script slot. Keys
    // are compared because different functions can share a hash.
    const int32_t found = g_functionCache->FindIndex(hash, [key](const FunctionEntry& e) { return e.key == key; });
    return found >= 0 ? found : -1;
}

// Only scripts already bound by Prepare can be found. A miss is remembered until the table is
// freed, so lookups belong after Script_Prepare.
int32_t SlotOfFunction(ScriptFunction function) {
    if (!function) return -1;
    if (!g_functionCache) {
        g_functionCache = new RobinHoodTable<FunctionEntry>;
        g_functionCache->Reset(8);
    }
    const auto key = reinterpret_cast<uintptr_t>(function);
    const int32_t hash = RobinHood_StoredHash(Hash_PointerKey(reinterpret_cast<const void*>(key)));
    if (const int32_t found = CachedSlot(key, hash); found >= 0) return g_functionCache->At(found).value;
    // A miss walks the table once and caches every compiled function it holds, the first slot of
    // each, so that the next misses are found without a walk of their own (a test world asks for
    // thousands of them, each a walk of thousands of slots).
    for (int32_t i = 0; i < g_table.count; ++i) {
        const CScript* script = g_table.scripts[i];
        if (!script || !script->compiled || !script->compiled->function) continue;
        const auto k = reinterpret_cast<uintptr_t>(script->compiled->function);
        const int32_t h = RobinHood_StoredHash(Hash_PointerKey(reinterpret_cast<const void*>(k)));
        // Skipping known functions keeps the first slot: a function shared by slots 2 and 5 is
        // cached as 2.
        if (CachedSlot(k, h) >= 0) continue;
        g_functionCache->GrowIfFull();
        g_functionCache->Add(FunctionEntry{k, i, h});
    }
    if (const int32_t found = CachedSlot(key, hash); found >= 0) return g_functionCache->At(found).value;
    g_functionCache->GrowIfFull();
    // Reached when no script has the function; storing -1 spares the next request the walk.
    g_functionCache->Add(FunctionEntry{key, -1, hash});
    return -1;
}

// Expects the index without the constructor bit. The walk stops at the first match, so the lowest
// slot wins.
int32_t SlotOfCodeIndex(int32_t codeIndex) {
    if (!g_codeIndexCache) g_codeIndexCache = new IntIntMap(8);
    if (const int32_t* cached = g_codeIndexCache->Find(codeIndex)) return *cached;
    int32_t slot = -1;
    for (int32_t i = 0; i < g_table.count && slot < 0; ++i) {
        const CScript* script = g_table.scripts[i];
        // Compiled scripts have no code entry: their own code index stands in for its index.
        if (!script) continue;
        // The mask drops the constructor bit, so 0x80000005 is compared as 5.
        const int32_t own = script->code ? script->code->index : script->codeIndex & 0x7fffffff;
        if (own == codeIndex) slot = i;
    }
    g_codeIndexCache->Insert(codeIndex, slot);
    return slot;
}

// Restores the interpreter's argument frame however the call is left.
class ArgumentFrameScope {
public:
    // Saves the outer call's frame before replacing it, so nested script calls each see their own
    // arguments.
    ArgumentFrameScope(RValue* args, int32_t argc) : args_(g_ScriptArguments), count_(g_ScriptArgumentCount) {
        g_ScriptArguments = args;
        g_ScriptArgumentCount = argc;
    }
    ~ArgumentFrameScope() {
        g_ScriptArguments = args_;
        g_ScriptArgumentCount = count_;
    }
    // A copy would restore the same frame a second time, possibly after another call has set its
    // own.
    ArgumentFrameScope(const ArgumentFrameScope&) = delete;
    ArgumentFrameScope& operator=(const ArgumentFrameScope&) = delete;
private:
    RValue* args_;
    int32_t count_;
};

}  // namespace

// --- CScript ---

CScript::~CScript() {
    // Only the code entry is owned. The compiled row belongs to the link record and the static
    // struct to the collector, so those pointers are just cleared.
    delete code;
    code = nullptr;
    compiled = nullptr;
    staticStruct = nullptr;
}

// Tries bytecode first, then the compiled function, and last a plain code entry. Old entries are
// deleted before new ones are made, so it can be called again on the same script.
bool CScript::Prepare() {
    const int32_t row = codeIndex & 0x7fffffff;
    // A script whose code entry carries bytecode runs it, compiled code present or not.
    if (g_DataFileCodeCount > row && g_InterpreterServices.codeLoadBytecode) {
        delete code;
        code = new CCode(codeIndex, 0);
        // An entry without a code buffer has nothing to interpret, so it is dropped and the
        // compiled function gets its turn.
        if (code->codeBuffer) {
            compiled = nullptr;
            return true;
        }
        delete code;
        code = nullptr;
    }
    if (g_CompiledCodePresent) {
        const CodeLinkRecord* record = Code_LinkRecord();
        // A record naming a function the executable lacks: the data file belongs to another build.
        if (!record || row >= record->scriptFunctionCount) {
            // Only records the reason; Script_Prepare adds it to the error it raises.
            Code_SetPendingErrorText(("no compiled function has code index " + std::to_string(row)).c_str());
            return false;
        }
        compiled = &record->scriptFunctions[row];
        return true;
    }
    if (g_DataFileCodeCount <= 0) return false;
    delete code;
    code = new CCode(codeIndex, 0);
    return true;
}

ScriptFunction CScript::Function() const {
    return compiled ? reinterpret_cast<ScriptFunction>(compiled->function) : nullptr;
}

// --- building and freeing the table ---

bool SCPT_Load(const uint8_t* body, size_t bodySize, const uint8_t* image, size_t imageSize) {
    // The old table goes before the new chunk is checked, which is why a malformed chunk leaves an
    // empty table and not the previous one.
    if (g_table.count || g_table.scripts) Script_Init();
    const ChunkReader reader{image, imageSize};
    if (!ValidateChunk(body, bodySize, reader)) return false;
    const uint32_t count = ReadU32(body);
    AllocateTable(int32_t(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = ReadU32(body + 4 + 4 * size_t(i));
        if (record == 0) continue;
        const uint32_t nameOffset = ReadU32(image + record);
        const char* name = nameOffset ? reader.Name(nameOffset) : "";
        // A record is two 32-bit numbers: the name's offset, then at byte 4 the code index, whose
        // top bit is kept.
        AddScript(int32_t(i), name, int32_t(ReadU32(image + record + 4)));
    }
    return true;
}

void Script_InitFromLinkRecord(const CodeLinkRecord* record) {
    if (g_table.count || g_table.scripts) Script_Init();
    if (!record || !record->scriptFunctions) return;
    auto isScript = [](const CodeLinkFunction& row) {
        return std::strncmp(row.name, kScriptPrefix, kScriptPrefixLength) == 0;
    };
    int32_t count = 0;
    // The rows are counted first because the arrays are allocated once at their final size; each
    // match adds 1.
    for (int32_t k = 0; k < record->scriptFunctionCount; ++k) count += isScript(record->scriptFunctions[k]);
    AllocateTable(count);
    int32_t slot = 0;
    // Slots are consecutive while k stays the row: if rows 0, 3 and 4 are scripts, they take slots
    // 0, 1 and 2 with code indices 0, 3 and 4.
    for (int32_t k = 0; k < record->scriptFunctionCount; ++k)
        if (isScript(record->scriptFunctions[k])) AddScript(slot++, record->scriptFunctions[k].name, k);
}

void Script_Init() {
    if (!g_table.scripts && !g_table.count) return;
    StatusConsole.Output("Script_Init called with Script_Main_number %d\n", g_table.count);
    FreeTable();
}

// Replaces the earlier list; a null pointer or a count of 0 just clears it. Nothing runs until
// Script_Prepare.
void Script_SetGlobalScripts(const int32_t* codeIndices, int32_t count) {
    auto& list = GlobalList();
    list.clear();
    if (codeIndices && count > 0) list.assign(codeIndices, codeIndices + count);
}

bool Script_Prepare() {
    MethodPrototype_Get();
    for (int32_t i = 0; i < g_table.count; ++i) {
        CScript* script = g_table.scripts[i];
        // Empty slots are passed over, and the first script that fails ends the preparation before
        // any global script has run.
        if (!script || script->Prepare()) continue;
        const std::string text =
            std::string("COMPILATION ERROR in Script: ") + g_table.names[i] + "\n" + Code_PendingErrorText();
        Script_RuntimeErrorText(text.c_str());
        return false;
    }
    // Entries from an earlier preparation are deleted here, before the array is replaced. Global
    // scripts come after the loop so that every script they may call is already prepared.
    FreeGlobalCodes();
    const auto& list = GlobalList();
    if (list.empty()) return true;
    g_globalCodeCount = int32_t(list.size());
    g_globalCodes =
        static_cast<CCode**>(MemoryManager::Alloc(sizeof(CCode*) * list.size(), __FILE__, __LINE__, true));
    QZObjectBase* global = GlobalStruct_Get();
    for (size_t i = 0; i < list.size(); ++i) {
        // Asked before each script, so an end requested by one global script keeps the following
        // ones from starting.
        if (g_ScriptHostServices.gameEndRequested && g_ScriptHostServices.gameEndRequested()) break;
        g_globalCodes[i] = new CCode(list[i], 0);
        RValue result;
        result.InitUnset();
        Code_ExecuteOrReport(global, global, g_globalCodes[i], &result, 0);
        result.Free();
    }
    return true;
}

// Unlike Script_Init this also deletes the global code entries. The list of global code indices
// stays until Script_SetGlobalScripts replaces it.
void Script_Free() {
    StatusConsole.Output("Script_Free called with %d and global %d\n", g_table.count, g_globalCodeCount);
    FreeTable();
    FreeGlobalCodes();
}

// --- lookups ---

int32_t Script_GetCount() { return g_table.count; }

CScript* Script_Get(int32_t index) {
    if (index < 0 || index >= g_table.count) return nullptr;
    return g_table.scripts[index];
}

bool Script_Exists(int32_t indexOrId) { return Script_Get(ReduceId(indexOrId)) != nullptr; }

int32_t Script_FindByFullName(const char* name) {
    if (!name || !g_nameIndex) return -1;
    const StringIntMap::Entry* found = g_nameIndex->Find(name);
    return found ? found->value : -1;
}

int32_t Script_FindByName(const char* name) {
    if (!name) return -1;
    // The last slot stored either as the name or with the prefix before it.
    const std::string prefixed = kScriptPrefix + std::string(name);
    // A miss is -1, so the larger result is the later slot or the only hit. With "foo" in slot 4
    // and "zvs_Script_foo" in slot 9, "foo" gives 100009.
    const int32_t slot = std::max(Script_FindByFullName(name), Script_FindByFullName(prefixed.c_str()));
    return slot < 0 ? -1 : kFirstScriptFunction + slot;
}

const char* Script_GetName(int32_t indexOrId) {
    const CScript* script = Script_Get(ReduceId(indexOrId));
    if (!script) return "<undefined>";
    const char* name = script->name;
    // Points into the stored name, past the prefix, so the caller must not free it.
    return std::strncmp(name, kScriptPrefix, kScriptPrefixLength) == 0 ? name + kScriptPrefixLength : name;
}

// A miss arrives as slot -1, which Script_Get turns into null.
CScript* Script_FindByFunction(ScriptFunction function) { return Script_Get(SlotOfFunction(function)); }

CScript* Script_FindByCodeIndex(int32_t codeIndex) { return Script_Get(SlotOfCodeIndex(codeIndex)); }

void Script_ListIds(std::vector<int32_t>& ids) {
    for (int32_t i = 0; i < g_table.count; ++i) ids.push_back(kFirstScriptFunction + i);
}

// --- calls ---

bool Script_CallByIndex(int32_t indexOrId, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* result,
                        RValue* args) {
    const int32_t index = ReduceId(indexOrId);
    CScript* script = Script_Get(index);
    if (!script) return false;
    CCode* code = script->code;
    // A script that has a code entry but no bytecode to run counts as a successful call that does
    // nothing; result is left as it was.
    if (code && (code->compiled || !code->codeBuffer || code->codeBuffer->size == 0)) return true;
    if (argc < 0 || !args) argc = 0;

    RValue scratch;
    scratch.InitUnset();
    // A caller that passes no result still needs somewhere for the value to go; scratch takes it
    // and is freed at the end.
    RValue& out = result ? *result : scratch;
    bool ok = true;
    {
        // Lives only for this block, so the outer frame is back on every way out, including the
        // early return and an exception.
        ArgumentFrameScope frame(args, argc);
        if (!code) {
            ScriptFunction function = script->Function();
            if (!function) return false;
            constexpr int32_t kInline = 16;
            RValue* inlinePointers[kInline];
            std::unique_ptr<RValue*[]> heapPointers;
            RValue** pointers = inlinePointers;
            if (argc > kInline) {
                heapPointers.reset(new RValue*[size_t(argc)]);
                pointers = heapPointers.get();
            }
            // Compiled functions take an array of pointers. These point at the caller's own
            // values, so a write to an argument reaches the caller. Up to 16 need no allocation.
            for (int32_t i = 0; i < argc; ++i) pointers[i] = &args[i];
            function(self, other, out, argc, pointers);
        } else {
            ok = Code_ExecuteOrErrorValue(self, other, code, &out, argc, self != nullptr);
            if (!ok) {
                const char* name = g_table.names[index] ? g_table.names[index] : "<undefined>";
                const std::string text = std::string("In script ") + name + ":\n" + Code_PendingErrorText();
                // Puts the script's name in front of the pending text. Each failing level of
                // nested calls that passes through here adds its own line.
                Code_SetPendingErrorText(text.c_str());
            }
            // After bytecode the argument values are released and left undefined, so the caller
            // must not expect them back; the compiled branch leaves them alone. This reads the
            // current frame and so must come before the scope restores the outer one.
            for (int32_t i = 0; i < g_ScriptArgumentCount; ++i) g_ScriptArguments[i].SetUndefined();
        }
    }
    scratch.Free();
    return ok;
}

// --- the seams of the entry points and registries ---

bool Script_ViewForEntryPoints(int32_t scriptIndex, ScriptEntryView* view) {
    CScript* script = Script_Get(scriptIndex);
    if (!script || !view) return false;
    view->function = script->Function();
    view->name = script->name;
    view->constructor = (uint32_t(script->codeIndex) & 0x80000000u) != 0;
    // The field's address is handed out, not its value, so a struct made later is seen through the
    // view. It is valid only while the script exists.
    view->staticStruct = &script->staticStruct;
    // Set only when there is no compiled function and a code buffer exists, so a view never offers
    // both ways to run.
    view->bytecode = !view->function && script->code && script->code->codeBuffer ? script : nullptr;
    return true;
}

int32_t Script_SlotOfFunction(ScriptFunction function) { return SlotOfFunction(function); }

// Changes only the copy used in error texts. Script_GetName and the name index keep the script's
// own stored name, so lookups are not affected.
void Script_LinkName(int32_t index, const char* name) {
    if (index < 0 || index >= g_table.count || !name) return;
    Mem_Free(g_table.names[index]);
    g_table.names[index] = String_Duplicate(name);
}
