/*
 * Turns the names in a link record into the run-time ids that compiled code reads, in two passes
 * that must run in order. CodeLink_ResolveGlobals sizes the variable tables and numbers the
 * leading variable records; CodeLink_ResolveNames starts where that pass stopped and covers the
 * other variables, the functions and the script references. Both find the boundary through
 * GlobalRecordCount, so the registry's global count must not change between them.
 */
#include "runner/script/code/code_link.h"

#include "runner/script/registry/code_services.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"


namespace {

int32_t ListLength(CodeLinkName* const* list) {
    int32_t n = 0;
    if (list)
        while (list[n]) ++n;
    return n;
}

// The variable records that name globals: the first global-count ones (the list may be shorter).
int32_t GlobalRecordCount(const CodeLinkRecord* record) {
    const int32_t n = ListLength(record->variableNames);
    const int32_t globals = Variable_GlobalCount();
    return globals < n ? globals : n;
}

}  // namespace

void CodeLink_ResolveGlobals(CodeLinkRecord* record) {
    int32_t globalCount = Variable_GlobalCount();
    if (record->globalVariableCount >= 1 && !g_GlobalObject) globalCount = record->globalVariableCount;
    const int32_t slotCount = record->defaultSlotCount >= 1 ? record->defaultSlotCount : 0;
    Variable_InitTables(globalCount, slotCount, 0);
    Variable_SizeCompiledList(slotCount);
    // Counted only after Variable_InitTables has been given the new count, because
    // GlobalRecordCount asks the registry and not the record.
    const int32_t globals = GlobalRecordCount(record);
    for (int32_t i = 0; i < globals; ++i) {
        CodeLinkName* link = record->variableNames[i];
        link->id = Variable_AddGlobalName(link->name);
    }
}

CodeLinkResult CodeLink_ResolveNames(CodeLinkRecord* record) {
    CodeLinkResult result{true, nullptr, 0};
    if (record->variableNames) {
        // With 3 globals and 5 records this starts at 3; with 3 globals and 2 records it starts on
        // the terminator and ends at once.
        for (int32_t i = GlobalRecordCount(record); record->variableNames[i]; ++i) {
            CodeLinkName* link = record->variableNames[i];
            if (link->id < kScriptFunctionBase) {
                link->id = Variable_FindOrAddName(link->name);
                continue;
            }
            const int32_t script = link->id - kScriptFunctionBase;
            if (g_CodeServices.scriptNameLink) g_CodeServices.scriptNameLink(script, link->name);
            if (script + 1 > result.scriptCount) result.scriptCount = script + 1;
        }
    }
    if (record->functionNames) {
        for (int32_t i = 0; record->functionNames[i]; ++i) {
            CodeLinkName* link = record->functionNames[i];
            // The loop goes on after a miss, so later records still get their ids while only the
            // first missing name is reported.
            if (!Function_Find(link->name, &link->id) && result.ok) {
                result.ok = false;
                result.unresolvedFunction = link->name;
            }
        }
    }
    if (record->scriptFunctions) {
        for (int32_t k = 0; k < record->scriptFunctionCount; ++k) {
            const CodeLinkFunction& row = record->scriptFunctions[k];
            if (!row.reference) continue;
            int32_t index;
            // The lookup writes to a local, so a row that misses or finds 0 keeps its reference
            // id.
            if (Function_Find(row.name, &index) && index > 0) row.reference->id = index;
        }
    }
    return result;
}
