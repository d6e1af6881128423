#include "runner/extension/extension_binding.h"

#include <algorithm>
#include <string>

#include "runner/datafile/data_file.h"
#include "runner/ds/ds_map.h"
#include "runner/extension/extension_package.h"
#include "runner/extension/native_library.h"
#include "runner/extension/runner_interface.h"
#include "runner/instance/instance.h"
#include "runner/net/async_requests.h"
#include "runner/script/code/code.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/value/rvalue.h"

namespace extension_binding {

// The runner's own package: its functions are not native and bind nothing.
constexpr const char* kOwnFolder = "QazoGames";
constexpr int32_t kInterfaceBytes = kRunnerInterfaceSlots * 8;

bool IsOwn(const ExtensionPackage& p) { return p.folder == kOwnFolder; }

bool EndsWithZvs(const std::string& file) {
    const size_t dot = file.rfind('.');
    return dot != std::string::npos && file.compare(dot + 1, std::string::npos, "zvs") == 0;
}

// The dummy instance the initialisation functions run on; null leaves self and other null.
QZObjectBase* (*g_makeSelf)() = nullptr;

bool RunFileFunctions(bool initialise) {
    for (ExtensionPackage& p : Extension_State().packages) {
        for (const ExtensionFile& file : p.files) {
            const std::string& name = initialise ? file.initName : file.finalName;
            if (name.empty()) continue;
            QZObjectBase* self = g_makeSelf ? g_makeSelf() : nullptr;
            const int32_t script = Script_FindByFullName(("zvs_Script_" + name).c_str());
            if (script >= 0) {
                RValue result;
                result.InitUndefined();
                const bool ok = Script_CallByIndex(script, self, self, 0, &result, nullptr);
                result.Free();
                if (!ok) {
                    Script_RuntimeErrorText(Code_PendingErrorText() ? Code_PendingErrorText() : "");
                    return false;
                }
                continue;
            }
            const ExtensionFunction* f = p.FindFunction(name.c_str());
            if (!f) {
                Script_RuntimeError(initialise ? "Could not locate initialization function %s"
                                               : "Could not locate finalization function %s",
                                    name.c_str());
                return false;
            }
            RValue result;
            result.InitUndefined();
            Extension_CallByIndex(self, self, f->id, 0, nullptr, &result);
            result.Free();
        }
    }
    return true;
}

// The library's initialiser, under the symbol forms a library may export it with.
void CallInitialiser(const std::string& library) {
    const char* symbols[] = {"QZExtensionInitialise", "?QZExtensionInitialise@@YAXPEBUQZRunnerInterface@@_K@Z",
                             "?QZExtensionInitialise@@YA_NPEBUQZRunnerInterface@@_K@Z",
                             "?QZExtensionInitialise@@YANPEBUQZRunnerInterface@@_K@Z"};
    const std::string resolved = DLL_ResolveName(library.c_str());
    auto loaded = [&] {
        for (int32_t i = 0; i < DLL_Count(); ++i)
            if (DLL_GetFunction(i)->library == resolved && DLL_GetFunction(i)->handle) return true;
        return false;
    };
    for (const char* symbol : symbols) {
        // Quiet: a library without an initialiser is the common case. A library that would not
        // load is tried once, so its failure is logged once.
        const bool wasLoaded = loaded();
        const int32_t index = DLL_Define(library.c_str(), symbol, 0, 0, nullptr, false);
        if (index < 0 && !wasLoaded && !loaded()) return;
        const NativeFunction* f = DLL_GetFunction(index);
        if (!f || !f->entry) continue;
        void* slots[kRunnerInterfaceSlots];
        Extension_FillRunnerInterface(slots);
        using Initialiser = void (*)(void* const*, uint64_t);
        reinterpret_cast<Initialiser>(f->entry)(slots, kInterfaceBytes);
        return;
    }
}

}  // namespace extension_binding

bool Extension_ReadChunk(const uint8_t* body, uint32_t length) {
    if (!EXTN_Load(DataFile_Image(), DataFile_Size(), body, length)) return false;
    Extension_LoadAll();
    return true;
}

void Extension_LoadAll() {
    using namespace extension_binding;
    ExtensionState& s = Extension_State();
    int32_t highest = -1;
    for (const ExtensionPackage& p : s.packages) {
        if (IsOwn(p)) continue;
        for (const ExtensionFile& file : p.files)
            for (const ExtensionFunction& f : file.functions) highest = std::max(highest, f.id);
    }
    s.nativeIndex.assign(size_t(highest + 1), -1);
    s.callKind.assign(size_t(highest + 1), -1);
    s.functions.assign(size_t(highest + 1), nullptr);
    for (ExtensionPackage& p : s.packages) {
        if (IsOwn(p)) continue;
        for (ExtensionFile& file : p.files) {
            if (EndsWithZvs(file.name)) continue;
            for (ExtensionFunction& f : file.functions) {
                if (f.id < 0) continue;
                f.package = &p;
                s.functions[size_t(f.id)] = &f;
                int32_t flags[17] = {};
                for (int32_t a = 0; a < 16; ++a) flags[a] = f.argumentTypes[a] == 1 ? 1 : 0;
                s.nativeIndex[size_t(f.id)] = DLL_Define(file.name.c_str(), f.externalName.c_str(), 0, f.argumentCount,
                                                         flags, f.resultType == 1);
                s.callKind[size_t(f.id)] = 0;
            }
            CallInitialiser(file.name);
        }
    }
}

bool Extension_Initialize() { return extension_binding::RunFileFunctions(true); }
bool Extension_Finalize() { return extension_binding::RunFileFunctions(false); }

bool Extension_CallByIndex(QZObjectBase* self, QZObjectBase* other, int32_t id, int32_t argc, RValue* args,
                           RValue* result) {
    const ExtensionState& s = Extension_State();
    if (id < 0 || id >= int32_t(s.callKind.size()) || s.callKind[size_t(id)] != 0) return false;
    DLL_Call(self, other, s.nativeIndex[size_t(id)], argc, args, *result);
    return true;
}

void Extension_Install() {
    // The initialisation and finalisation functions run on a fresh instance of object 0 that
    // no room holds (the collector takes it once nothing refers to it).
    extension_binding::g_makeSelf = [] { return static_cast<QZObjectBase*>(CInstance::Create(0, 0.0f, 0.0f)); };
    g_ExtensionServices.find = Extension_FindFunctionId;
    g_ExtensionServices.call = [](QZObjectBase* self, QZObjectBase* other, int32_t id, int32_t argc, RValue* args,
                                  RValue* result) { Extension_CallByIndex(self, other, id, argc, args, result); };
    g_NativeLibraryServices.callbacks[0] = reinterpret_cast<void*>(&Async_PostMapEvent);
    g_NativeLibraryServices.callbacks[1] = reinterpret_cast<void*>(&DsMap_CreateFromPairs);
    g_NativeLibraryServices.callbacks[2] = reinterpret_cast<void*>(&DsMap_AddReal);
    g_NativeLibraryServices.callbacks[3] = reinterpret_cast<void*>(&DsMap_AddString);
}
