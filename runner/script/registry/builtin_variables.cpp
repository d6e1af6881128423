#include "runner/script/registry/builtin_variables.h"

#include <cstring>

#include "runner/script/registry/script_host_services.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/table/string_int_map.h"
#include "runner/script/registry/variable_registry.h"

constinit BuiltinInstanceView g_BuiltinInstanceView;

namespace {

struct VariableTable {
    BuiltinVariableEntry entries[kMaxBuiltinVariables] = {};
    int32_t count = 0;
    int32_t instanceMark = 0;
    StringIntMap names{StringIntMap::Placing::Plain};  // keys are the entries' own name copies

    VariableTable() = default;
    ~VariableTable() {
        for (BuiltinVariableEntry& entry : entries) Mem_Free(entry.name);
    }
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;
};

VariableTable* g_variables = nullptr;

VariableTable& V() {
    if (!g_variables) g_variables = new VariableTable();  // never destroyed: looked up until the very end
    return *g_variables;
}

// After every change of the running table or of its mark.
void RefreshInstanceView() {
    g_BuiltinInstanceView =
        g_variables ? BuiltinInstanceView{g_variables->entries, g_variables->instanceMark} : BuiltinInstanceView{};
}

void ShowMessage(const char* text) {
    if (g_ScriptHostServices.messageBox)
        g_ScriptHostServices.messageBox(text);
    else
        DebugConsole_Output("%s\n", text);
}

}  // namespace

void BuiltinVar_Add(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter, bool, int32_t floatField,
                    BuiltinVarRealSetter setReal) {
    VariableTable& t = V();
    if (t.count == kMaxBuiltinVariables) {
        ShowMessage("INTERNAL ERROR: Adding too many variables");
        return;
    }
    BuiltinVariableEntry& entry = t.entries[t.count];
    Mem_Free(entry.name);
    entry.name = MemoryManager::DuplicateString(name ? name : "");
    entry.getter = getter;
    entry.setter = setter;
    entry.settable = setter ? 1 : 0;
    entry.floatField = floatField;
    entry.setReal = setReal;
    t.names.Insert(entry.name, t.count);
    ++t.count;
}

int32_t BuiltinVar_Find(const char* name) {
    const StringIntMap::Entry* found = name ? V().names.Find(name) : nullptr;
    return found ? found->value : -1;
}

const char* BuiltinVar_GetName(int32_t index) {
    if (index < 0 || index >= V().count) return "<unknown built-in variable>";
    return V().entries[index].name;
}

const BuiltinVariableEntry* BuiltinVar_Entry(int32_t index) {
    return (index >= 0 && index < V().count) ? &V().entries[index] : nullptr;
}

int32_t BuiltinVar_Count() { return V().count; }

void BuiltinVar_Clear() {
    VariableTable& t = V();
    t.names.Clear();
    for (BuiltinVariableEntry& entry : t.entries) {
        Mem_Free(entry.name);
        entry = BuiltinVariableEntry{};
    }
    t.count = 0;
    t.instanceMark = 0;
    RefreshInstanceView();
    Variable_Global_Free();
}

void BuiltinVar_MarkInstanceVariables() {
    V().instanceMark = V().count;
    RefreshInstanceView();
}

BuiltinVariablesScope::BuiltinVariablesScope() : saved_(g_variables) {
    g_variables = new VariableTable();
    RefreshInstanceView();
}

BuiltinVariablesScope::~BuiltinVariablesScope() {
    delete g_variables;
    g_variables = static_cast<VariableTable*>(saved_);
    RefreshInstanceView();
}
