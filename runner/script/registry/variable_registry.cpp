#include "runner/script/registry/variable_registry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runner/script/registry/builtin_variables.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"

QZObjectBase* g_GlobalObject = nullptr;

namespace {

constexpr int32_t kListGrowStep = 8;

// A growable array of owned name copies; entries may be null.
struct NameList {
    char** names = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    void Free() {
        for (int32_t i = 0; i < count; ++i) Mem_Free(names[i]);
        Mem_Free(names);
        *this = NameList{};
    }
    // Room for at least n entries; new entries are null.
    bool Reserve(int32_t n) {
        if (n <= capacity) return true;
        auto* grown = static_cast<char**>(CodeMain_Realloc(names, sizeof(char*) * size_t(n)));
        if (!grown) return false;
        std::memset(grown + capacity, 0, sizeof(char*) * size_t(n - capacity));
        names = grown;
        capacity = n;
        return true;
    }
    // Stores an owned copy at position, growing as needed; false when the list cannot grow (it
    // stays as it was). It grows to twice its room, at least the step and past the position: a
    // read that makes many new names (a file's members) copies the table a few times in all, where
    // growing by the step alone copied it whole every 8 names.
    bool Store(int32_t position, const char* name) {
        if (position >= capacity) {
            const int64_t wanted = std::max({int64_t(capacity) * 2, int64_t(capacity) + kListGrowStep,
                                             int64_t(position) + kListGrowStep});
            if (!Reserve(int32_t(std::min<int64_t>(wanted, INT32_MAX)))) return false;
        }
        Mem_Free(names[position]);
        names[position] = MemoryManager::DuplicateString(name);
        if (position >= count) count = position + 1;
        return true;
    }
    const char* At(int32_t position) const {
        return (position >= 0 && position < count) ? names[position] : nullptr;
    }
    int32_t FirstEmpty() const {
        for (int32_t i = 0; i < count; ++i)
            if (!names[i]) return i;
        return count;
    }
    int32_t Find(const char* name) const {
        for (int32_t i = 0; i < count; ++i)
            if (names[i] && std::strcmp(names[i], name) == 0) return i;
        return -1;
    }
};

struct Tables {
    NameList globals;
    // Every named variable's name at its position (id - 100000).
    NameList dynamic;
    // The names the compiled code and old-layout bytecode added, at their positions.
    NameList compiled;
    // Name to id for every named variable; keys are the dynamic list's copies. Names a file
    // brings (a save's members) come in at run time: keyed.
    StringIntMap ids;
    // Name to position in the compiled list; keys are the compiled list's copies. Only the data
    // file's code brings names here (the link step, the bytecode loader), so its placing is the
    // cheap one, and a lookup of such a name is done here first.
    StringIntMap compiledIndex{StringIntMap::Placing::Plain};
    int32_t globalCount = 0;
    bool newLayout = false;
    int32_t freeHint = 0;  // every position below it is taken

    uint8_t* flags = nullptr;
    int32_t flagCount = 0;

    Tables() = default;
    ~Tables() {
        globals.Free();
        dynamic.Free();
        compiled.Free();
        Mem_Free(flags);
    }
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
};

Tables* g_tables = nullptr;

Tables& T() {
    if (!g_tables) g_tables = new Tables();  // never destroyed: ids may be asked for late
    return *g_tables;
}

uint32_t g_nameChanges = 0;

// Records a named variable at position in the dynamic list and the map.
int32_t RegisterNamed(int32_t position, const char* name) {
    Tables& t = T();
    if (!t.dynamic.Store(position, name)) return -1;
    ++g_nameChanges;
    t.ids.Insert(t.dynamic.names[position], kNamedVariableBase + position);
    return kNamedVariableBase + position;
}

// A compiled name's id is the same in both maps (the position in the compiled list is the one its
// id names), so the cheap map answers for every name the code uses.
int32_t MappedId(const char* name) {
    const Tables& t = T();
    const size_t length = std::strlen(name);
    if (const StringIntMap::Entry* compiled = t.compiledIndex.Find(name, length)) return kNamedVariableBase + compiled->value;
    const StringIntMap::Entry* entry = t.ids.Find(name, length);
    return entry ? entry->value : -1;
}

// Ids of named variables never collide whichever table added them first: the next position is
// past both lists.
int32_t NextNamedPosition() { return std::max(T().dynamic.count, T().compiled.count); }

int32_t KnownNamedPositions() { return NextNamedPosition(); }

// The first position that no table has taken (the compiled code's reserved entries are free
// for names made at run time), else the next one.
int32_t FreePosition() {
    Tables& t = T();
    const int32_t end = NextNamedPosition();
    // Positions are taken and never given back, so the search resumes where the last one ended.
    while (t.freeHint < end && (t.dynamic.At(t.freeHint) || t.compiled.At(t.freeHint))) ++t.freeHint;
    return t.freeHint;
}

}  // namespace

void Variable_InitTables(int32_t globalCount, int32_t dynamicCapacity, int32_t) {
    Tables& t = T();
    ++g_nameChanges;
    t.ids.Clear();
    t.compiledIndex.Clear();
    t.globals.Free();
    t.dynamic.Free();
    // The compiled list shares the id space: dropping the dynamic names drops it too.
    t.compiled.Free();
    t.freeHint = 0;
    t.globalCount = std::max(globalCount, 0);
    t.globals.Reserve(t.globalCount);
    t.dynamic.Reserve(std::max(dynamicCapacity, 0));
}

void Variable_SizeCompiledList(int32_t count) {
    Tables& t = T();
    t.compiledIndex.Clear();
    t.compiled.Free();
    t.freeHint = 0;
    if (count > 0 && t.compiled.Reserve(count)) t.compiled.count = count;
}

int32_t Variable_FindOrAddName(const char* name) {
    if (!name) return -1;
    const int32_t builtin = BuiltinVar_Find(name);
    if (builtin >= 0) return builtin;
    Tables& t = T();
    if (const StringIntMap::Entry* entry = t.compiledIndex.Find(name)) return kNamedVariableBase + entry->value;
    const StringIntMap::Entry* known = t.ids.Find(name);
    int32_t id = known ? known->value : -1;
    int32_t position;
    if (id >= kNamedVariableBase) {
        // Registered at run time or by the bytecode loader already: keep its id.
        position = id - kNamedVariableBase;
        if (t.compiled.At(position)) return id;
    } else {
        position = NextNamedPosition();
        id = RegisterNamed(position, name);
        if (id < 0) return -1;
    }
    if (!t.compiled.Store(position, name)) return id;
    t.compiledIndex.Insert(t.compiled.names[position], position);
    return id;
}

int32_t Variable_ResolveScoped(const char* name, int32_t, int32_t) {
    if (!name) return -1;
    Tables& t = T();
    const int32_t global = t.globals.Find(name);
    if (global >= 0) return global;
    const int32_t mapped = MappedId(name);
    if (mapped >= 0) return mapped;
    const int32_t builtin = BuiltinVar_Find(name);
    if (builtin >= 0) return builtin;
    return RegisterNamed(NextNamedPosition(), name);
}

void Variable_RestoreNamedId(const char* name, int32_t id) {
    if (!name || id < kNamedVariableBase || MappedId(name) >= 0) return;
    const int32_t position = id - kNamedVariableBase;
    if (T().dynamic.At(position)) return;  // taken by another name since
    RegisterNamed(position, name);
}

int32_t Variable_GetIdForName(QZObjectBase*, const char* name) {
    if (!name) return -1;
    const int32_t mapped = MappedId(name);
    if (mapped >= 0) return mapped;
    const int32_t builtin = BuiltinVar_Find(name);
    if (builtin >= 0) return builtin;
    return RegisterNamed(FreePosition(), name);
}

int32_t Variable_GetIdForName(const char* name) { return Variable_GetIdForName(nullptr, name); }

int32_t Variable_FindId(QZObjectBase*, const char* name) { return Variable_FindIdByName(name); }

int32_t Variable_FindId(const char* name) { return Variable_FindIdByName(name); }

int32_t Variable_FindIdByName(const char* name) { return name ? MappedId(name) : -1; }

uint32_t Variable_NameChanges() { return g_nameChanges; }

const char* Variable_GetName(int32_t, int32_t id) {
    if (id < kNamedVariableBase) return BuiltinVar_GetName(id);
    const Tables& t = T();
    const int32_t position = id - kNamedVariableBase;
    const char* name = t.newLayout ? t.dynamic.At(position) : t.compiled.At(position);
    // Names registered at run time live only in the dynamic list.
    if (!name && !t.newLayout) name = t.dynamic.At(position);
    return name ? name : "<unknown variable>";
}

StringIntMap::Entry* VariableNameMap_Find(const char* key) { return key ? T().ids.Find(key) : nullptr; }

void Variable_SetNewLayout(bool newLayout) { T().newLayout = newLayout; }

int32_t Variable_AddGlobalName(const char* name) {
    Tables& t = T();
    const int32_t slot = t.globals.FirstEmpty();
    return t.globals.Store(slot, name ? name : "") ? slot : -1;
}

const char* Variable_GetGlobalName(int32_t slot) { return T().globals.At(slot); }
int32_t Variable_GlobalNameCount() { return T().globals.count; }
int32_t Variable_GlobalCount() { return T().globalCount; }

VariableTablesScope::VariableTablesScope() : saved_(g_tables) { g_tables = new Tables(); }

VariableTablesScope::~VariableTablesScope() {
    delete g_tables;
    g_tables = static_cast<Tables*>(saved_);
}

// --- global-declaration flags ---

void Variable_Global_Init() {
    Tables& t = T();
    Mem_Free(t.flags);
    t.flags = static_cast<uint8_t*>(
        MemoryManager::Alloc(size_t(kGlobalFlagCount), __FILE__, __LINE__, true));
    t.flagCount = t.flags ? kGlobalFlagCount : 0;
}

void Variable_Global_Free() {
    Tables& t = T();
    Mem_Free(t.flags);
    t.flags = nullptr;
    t.flagCount = 0;
}

uint8_t Variable_IsGlobalDeclared(int32_t id) {
    const Tables& t = T();
    const int64_t position = int64_t(id) - kNamedVariableBase;
    return (position >= 0 && position < t.flagCount) ? t.flags[position] : 0;
}

int32_t Variable_GlobalFlagCount() { return T().flagCount; }

int32_t Variable_GlobalFlagLimit() { return std::max({kGlobalFlagCount, T().flagCount, KnownNamedPositions()}); }

void Variable_ReplaceGlobalFlags(uint8_t* flags, int32_t count) {
    Tables& t = T();
    Mem_Free(t.flags);
    t.flags = flags;
    t.flagCount = count;
}
