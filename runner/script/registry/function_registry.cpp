#include "runner/script/registry/function_registry.h"

#include "runner/script/registry/code_services.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/memory/memory.h"
#include "runner/script/table/string_int_map.h"


FunctionRegistrar g_Registrar_HighScore = nullptr;
FunctionRegistrar g_Registrar_Game = nullptr;
FunctionRegistrar g_Registrar_Math = nullptr;
FunctionRegistrar g_Registrar_Graphic = nullptr;
FunctionRegistrar g_Registrar_File = nullptr;
FunctionRegistrar g_Registrar_Resource = nullptr;
FunctionRegistrar g_Registrar_Interaction = nullptr;
FunctionRegistrar g_Registrar_3D = nullptr;
FunctionRegistrar g_Registrar_Particle = nullptr;
FunctionRegistrar g_Registrar_Misc = nullptr;
FunctionRegistrar g_Registrar_Time = nullptr;
FunctionRegistrar g_Registrar_DS = nullptr;
FunctionRegistrar g_Registrar_Sound = nullptr;
FunctionRegistrar g_Registrar_Physics = nullptr;
FunctionRegistrar g_Registrar_Gamepad = nullptr;
FunctionRegistrar g_Registrar_Buffers = nullptr;
FunctionRegistrar g_Registrar_VertexBuffers = nullptr;
FunctionRegistrar g_Registrar_Networking = nullptr;
FunctionRegistrar g_Registrar_Shaders = nullptr;
FunctionRegistrar g_Registrar_VertexFormats = nullptr;
FunctionRegistrar g_Registrar_Runner = nullptr;
FunctionRegistrar g_Registrar_Internal = nullptr;
FunctionRegistrar g_Registrar_PlatformStubs = nullptr;
FunctionRegistrar g_Registrar_Layers = nullptr;
FunctionRegistrar g_Registrar_Rollback = nullptr;
FunctionRegistrar g_Registrar_LiveWallpaper = nullptr;

int32_t g_BuiltinFunctionCount = 0;

namespace {

constexpr int32_t kGrowStep = 500;

struct FunctionTable {
    BuiltinFunctionEntry* entries = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

FunctionTable g_functions;

// Name to the first entry of that name, for the link step's thousands of lookups. It covers
// entries [0, indexed) of the table and is brought up to date by the lookup itself; a table that
// is cleared or swapped (FunctionTableScope) starts it again.
struct NameIndex {
    StringIntMap map{StringIntMap::Placing::Plain};  // the runner's own built-ins
    int32_t indexed = 0;
};

NameIndex& Index() {
    static auto* index = new NameIndex;
    return *index;
}

void ForgetIndex() {
    NameIndex& index = Index();
    index.map.Clear();
    index.indexed = 0;
}

// The first entry named name, or -1.
int32_t FindBuiltin(const char* name) {
    NameIndex& index = Index();
    if (index.indexed > g_functions.count) ForgetIndex();
    for (; index.indexed < g_functions.count; ++index.indexed) {
        const char* entryName = g_functions.entries[index.indexed].name;
        // A repeated name keeps its first entry.
        if (entryName && !index.map.Find(entryName)) index.map.Insert(entryName, index.indexed);
    }
    const StringIntMap::Entry* found = index.map.Find(name);
    return found ? found->value : -1;
}

// One start-up step: its label and the registrars it runs, in order.
struct InitStep {
    const char* label;
    FunctionRegistrar* registrars[4];
};

// Later steps may replace routines of earlier ones (Function_Replace), and a name registered
// twice resolves to its first registration, so this order is part of the contract.
const InitStep kInitSteps[] = {
    {"HighScore..", {&g_Registrar_HighScore}},
    {"Game..", {&g_Registrar_Game}},
    {"Math..", {&g_Registrar_Math}},
    {"Graphic..", {&g_Registrar_Graphic}},
    {"Action..", {}},
    {"File..", {&g_Registrar_File}},
    {"Resource..", {&g_Registrar_Resource}},
    {"Interaction..", {&g_Registrar_Interaction}},
    {"3D..", {&g_Registrar_3D}},
    {"Particle..", {&g_Registrar_Particle}},
    {"Misc..", {&g_Registrar_Misc}},
    {"Time..", {&g_Registrar_Time}},
    {"DS..", {&g_Registrar_DS}},
    {"Sound..", {&g_Registrar_Sound}},
    {"Physics..", {&g_Registrar_Physics}},
    {"Gamepad..", {&g_Registrar_Gamepad}},
    {"Buffers..", {&g_Registrar_Buffers, &g_Registrar_VertexBuffers}},
    {"Networking..", {&g_Registrar_Networking}},
    {"Shaders..", {&g_Registrar_Shaders, &g_Registrar_VertexFormats}},
    {"Qazo..", {&g_Registrar_Runner, &g_Registrar_Internal, &g_Registrar_PlatformStubs, &g_Registrar_Layers}},
    {"Multiplayer..", {&g_Registrar_Rollback, &g_Registrar_LiveWallpaper}},
};

void LogStep(const char* text) {
    if (g_CodeServices.verboseLog) g_CodeServices.verboseLog(text);
}

}  // namespace

void Function_Add(const char* name, BuiltinRoutine routine, int32_t argumentCount, bool) {
    if (g_functions.count == g_functions.capacity) {
        const int32_t capacity = g_functions.capacity + kGrowStep;
        auto* grown = static_cast<BuiltinFunctionEntry*>(
            CodeMain_Realloc(g_functions.entries, sizeof(BuiltinFunctionEntry) * size_t(capacity)));
        if (!grown) return;
        g_functions.entries = grown;
        g_functions.capacity = capacity;
    }
    g_functions.entries[g_functions.count++] = BuiltinFunctionEntry{name, routine, argumentCount};
    g_BuiltinFunctionCount = g_functions.count;
}

bool Function_Find(const char* name, int32_t* index) {
    *index = -1;
    if (!name || name[0] == '\0') return false;
    if (g_CodeServices.scriptFind) {
        const int32_t script = g_CodeServices.scriptFind(name);
        if (script >= 0) {
            *index = kScriptFunctionBase + script;
            return true;
        }
    }
    if (g_ExtensionServices.find) {
        const int32_t function = g_ExtensionServices.find(name);
        if (function >= 0) {
            *index = kExtensionFunctionBase + function;
            return true;
        }
    }
    const int32_t builtin = FindBuiltin(name);
    if (builtin < 0) return false;
    *index = builtin;
    return true;
}

void Function_GetEntry(int32_t index, const char** name, BuiltinRoutine* routine, int32_t* argumentCount) {
    const BuiltinFunctionEntry* entry = Function_Entry(index);
    if (!entry) return;
    *name = entry->name;
    *routine = entry->routine;
    *argumentCount = entry->argumentCount;
}

const BuiltinFunctionEntry* Function_Entry(int32_t index) {
    return (index >= 0 && index < g_functions.count) ? &g_functions.entries[index] : nullptr;
}

void Function_Replace(const char* name, BuiltinRoutine routine) {
    if (!name) return;
    const int32_t i = FindBuiltin(name);
    if (i >= 0) g_functions.entries[i].routine = routine;
}

void Function_Clear() {
    Mem_Free(g_functions.entries);
    g_functions = FunctionTable{};
    g_BuiltinFunctionCount = 0;
    ForgetIndex();
}

int32_t Function_Count() { return g_functions.count; }
int32_t Function_Capacity() { return g_functions.capacity; }

FunctionTableScope::FunctionTableScope() : saved_(new FunctionTable(g_functions)) {
    g_functions = FunctionTable{};
    g_BuiltinFunctionCount = 0;
    ForgetIndex();
}

FunctionTableScope::~FunctionTableScope() {
    Function_Clear();
    g_functions = *static_cast<FunctionTable*>(saved_);
    delete static_cast<FunctionTable*>(saved_);
    g_BuiltinFunctionCount = g_functions.count;
    ForgetIndex();
}

RegistrarScope::RegistrarScope() {
    for (const InitStep& step : kInitSteps)
        for (FunctionRegistrar* slot : step.registrars) {
            if (!slot) continue;
            saved_.push_back(*slot);
            *slot = nullptr;
        }
}

RegistrarScope::~RegistrarScope() {
    size_t i = 0;
    for (const InitStep& step : kInitSteps)
        for (FunctionRegistrar* slot : step.registrars)
            if (slot) *slot = saved_[i++];
}

void InitZVSFunctions() {
    for (const InitStep& step : kInitSteps) {
        LogStep(step.label);
        for (FunctionRegistrar* slot : step.registrars) {
            if (slot && *slot) (*slot)();
        }
    }
    LogStep("Fini\n");
}
