#include "runner/host/profiler_host.h"

#include <string>

#include "runner/datafile/data_file_header.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/host/option_files.h"
#include "runner/platform/runner_options.h"
#include "runner/profiler/profiler.h"
#include "runner/room/room_draw.h"
#include "runner/script/code/code.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"

void ProfilerHost_Install() {
    ProfilerServices& s = g_ProfilerServices;
    s.builtinName = [](int32_t index) -> const char* {
        const BuiltinFunctionEntry* entry = Function_Entry(index);
        return entry ? entry->name : nullptr;
    };
    s.builtinCount = Function_Count;
    s.codeNames = [](std::vector<std::string>* byIndex) {
        byIndex->clear();
        for (CCode* entry = Code_ListHead(); entry; entry = entry->next) {
            if (entry->index < 0 || !entry->name) continue;
            if (size_t(entry->index) >= byIndex->size()) byIndex->resize(size_t(entry->index) + 1);
            (*byIndex)[size_t(entry->index)] = entry->name;
        }
    };
    s.codeCount = Code_ListCount;
    s.gameFilePath = [] { return g_GameFilePath.c_str(); };
    // The runner answers os_type as the desktop system it stands in for.
    s.osType = [] { return int32_t(0); };
    s.print = [](const char* text) { DebugConsole.Output("%s", text); };
    // The room drawing marks its passes by name.
    g_RoomDrawHooks.profileBegin = [](const char* mark) {
        if (Profiler_IsActive) g_Profiler.Push(kProfileRunner, Profiler_SectionByName(mark));
    };
    g_RoomDrawHooks.profileEnd = [] {
        if (Profiler_IsActive) g_Profiler.Pop();
    };
}

void ProfilerHost_Start() {
    std::string file = g_RunnerOptions.profileDumpFile;
    if (!file.empty() && file.find('/') == std::string::npos) {
        std::string resolved;
        if (LoadSave_SavePath(resolved, file.c_str()) == 0 && !resolved.empty()) file = resolved;
    }
    // A file that cannot be written is said once, here, and the game goes on as without it.
    if (!file.empty() && !OptionFiles_Writable("-profiledump", file, "the profile is not written")) file.clear();
    const bool stream = file.empty() && DataFile_Header().majorVersion <= 1;
    g_Profiler.Init(file, g_RunnerOptions.profileDumpInterval, stream);
}
