/*
 * Collects the functions and names that registrars announce before main and turns them into one
 * link record. The CompiledCode_Add calls append to the current registry, CompiledCode_Sort puts
 * the function rows in name order, and Code_FillLinkRecord resets the ids and points the record at
 * vectors the registry owns. The record borrows that storage, so registrations must be finished
 * before the fill. CompiledCodeScope swaps the whole registry, which is why Current returns a
 * reference to the pointer.
 */
#include "runner/script/code/compiled_code.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/script/code/code.h"
#include "runner/script/error/error.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/code/script.h"

namespace {

struct Registry {
    std::vector<CodeLinkFunction> functions;
    std::vector<CodeLinkName*> variableNames;
    std::vector<CodeLinkName*> functionNames;
    // True for an empty table; CompiledCode_AddFunction clears it and CompiledCode_Sort sets it
    // again.
    bool sorted = true;
    // The null-terminated lists handed out in the link record.
    std::vector<CodeLinkName*> variableList;
    std::vector<CodeLinkName*> functionList;
};

// Registrars run before main in whatever order the linker chose: the registry is made on the
// first registration, never by a static constructor of its own.
Registry*& Current() {
    static Registry* registry = new Registry;
    return registry;
}

CodeLinkRecord g_linkRecord{};
CodeLinkRecord* g_filledRecord = nullptr;

CodeLinkName** Terminated(std::vector<CodeLinkName*>& list, const std::vector<CodeLinkName*>& from) {
    list = from;
    list.push_back(nullptr);
    return list.data();
}

}  // namespace

void CompiledCode_AddFunction(const char* name, CompiledFunction function, CodeLinkName* reference) {
    Registry* r = Current();
    // A null name is stored as empty text, because the sort and the search pass each name to
    // strcmp.
    r->functions.push_back({name ? name : "", function, reference});
    r->sorted = false;
}

void CompiledCode_AddVariableName(CodeLinkName* record) {
    if (record) Current()->variableNames.push_back(record);
}

void CompiledCode_AddFunctionName(CodeLinkName* record) {
    if (record) Current()->functionNames.push_back(record);
}

int32_t CompiledCode_FunctionCount() { return int32_t(Current()->functions.size()); }
int32_t CompiledCode_VariableNameCount() { return int32_t(Current()->variableNames.size()); }
int32_t CompiledCode_FunctionNameCount() { return int32_t(Current()->functionNames.size()); }

const char* CompiledCode_Sort() {
    Registry* r = Current();
    if (!r->sorted) {
        std::stable_sort(r->functions.begin(), r->functions.end(),
                         [](const CodeLinkFunction& a, const CodeLinkFunction& b) {
                             return std::strcmp(a.name, b.name) < 0;
                         });
        r->sorted = true;
    }
    // Sorting puts equal names side by side, so comparing neighbours is enough: a, b, b returns b
    // at i = 2. The check runs even when the rows were already in order, so a repeated call
    // reports the same name.
    for (size_t i = 1; i < r->functions.size(); ++i)
        if (std::strcmp(r->functions[i - 1].name, r->functions[i].name) == 0) return r->functions[i].name;
    return nullptr;
}

const CodeLinkFunction* CompiledCode_Functions() { return Current()->functions.data(); }

int32_t CompiledCode_FindFunction(const char* name) {
    if (!name) return -1;
    // The binary search needs name order, and a row's position is a code index only in that order.
    // A repeated name is not refused here: the first of its rows is found.
    CompiledCode_Sort();
    const auto& rows = Current()->functions;
    auto found = std::lower_bound(rows.begin(), rows.end(), name, [](const CodeLinkFunction& row, const char* key) {
        return std::strcmp(row.name, key) < 0;
    });
    if (found == rows.end() || std::strcmp(found->name, name) != 0) return -1;
    return int32_t(found - rows.begin());
}

void Code_FillLinkRecord(CodeLinkRecord* record) {
    if (const char* twice = CompiledCode_Sort()) {
        // Two functions under one name would make every call by that name ambiguous.
        DebugConsole_Output("Compiled function %s is registered more than once\n", twice);
        std::abort();
    }
    Registry* r = Current();
    // Every name starts unlinked, so linking again (a relaunch, the next test) resolves every
    // record afresh instead of reading an old variable id as a script index.
    for (CodeLinkName* name : r->variableNames) name->id = -1;
    for (CodeLinkName* name : r->functionNames) name->id = 0;
    for (CodeLinkFunction& row : r->functions)
        if (row.reference) row.reference->id = 0;
    record->embeddedGameData = nullptr;
    record->magic = kCodeLinkMagic;
    record->globalVariableCount = 0;
    record->defaultSlotCount = 0;
    record->scriptFunctionCount = int32_t(r->functions.size());
    // The lists are copies with a null added at the end; the registered vectors stay without one,
    // so their sizes remain true counts.
    record->variableNames = Terminated(r->variableList, r->variableNames);
    record->functionNames = Terminated(r->functionList, r->functionNames);
    record->scriptFunctions = r->functions.data();
    record->traceHead = &g_ScriptTraceHead;
    g_CompiledCodePresent = true;
    g_filledRecord = record;
}

CodeLinkRecord* Code_LinkRecord() { return g_filledRecord; }

CodeLinkResult CompiledCode_LinkForTests() {
    Code_FillLinkRecord(&g_linkRecord);
    CodeLink_ResolveGlobals(&g_linkRecord);
    if (Script_GetCount() == 0) Script_InitFromLinkRecord(&g_linkRecord);
    CodeLinkResult result = CodeLink_ResolveNames(&g_linkRecord);
    // Preparation runs even after an unresolved name, and its failure clears ok too, so ok can be
    // false while unresolvedFunction is null.
    if (!Script_Prepare()) result.ok = false;
    return result;
}

// The old pointer is saved before the body replaces it. Scopes can nest, provided they end in
// reverse order.
CompiledCodeScope::CompiledCodeScope() : saved_(Current()) { Current() = new Registry; }

CompiledCodeScope::~CompiledCodeScope() {
    // This frees the vectors only; the CodeLinkName records they point to belong to whoever
    // registered them.
    delete Current();
    Current() = static_cast<Registry*>(saved_);
    // The record's rows belonged to the registry just dropped.
    g_filledRecord = nullptr;
    g_CompiledCodePresent = false;
}
