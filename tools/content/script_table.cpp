/*
 * Sorts the registry of compiled functions, then picks script and top-level rows by name prefix
 * and hands them to the builder as two chunks.
 */
#include "tools/content/script_table.h"

#include <cstdint>
#include <vector>

#include "runner/script/code/compiled_code.h"

bool WriteScriptTable(DataFileBuilder& builder, std::string* twice) {
    // Runs before any row number is taken, since the table stores positions; a duplicate leaves
    // the builder untouched.
    if (const char* name = CompiledCode_Sort()) {
        if (twice) *twice = name;
        return false;
    }
    const CodeLinkFunction* rows = CompiledCode_Functions();
    std::vector<DataFileBuilder::ScriptEntry> scripts;
    std::vector<int32_t> globalScripts;
    for (int32_t k = 0; k < CompiledCode_FunctionCount(); ++k) {
        const std::string name = rows[k].name;
        if (name.rfind("zvs_Script_", 0) == 0) scripts.push_back({name, k});
        if (name.rfind("zvs_GlobalScript_", 0) == 0) globalScripts.push_back(k);
    }
    builder.Scpt(scripts);
    if (!globalScripts.empty()) builder.Glob(globalScripts);
    return true;
}
