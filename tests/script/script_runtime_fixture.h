// A clean script runtime for the code-entry and script-table tests: an empty compiled-code
// registry, fresh name tables, the runtime's own seams installed, and every table emptied again
// afterwards (the runtime harness under GCFixture restores the seams and the slot count).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"
#include "runner/script/code/code.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/error/console.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/code/script.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/protocol_services.h"
#include "tests/support/script_error.h"

namespace script_test {

// What the debug console printed while a test ran.
inline std::string& ConsoleText() {
    static std::string text;
    return text;
}

class ScriptRuntimeFixture : public GCFixture {
protected:
    void SetUp() override {
        GCFixture::SetUp();
        g_GlobalObject = global;
        g_StructSlotCount = 16;
        ConsoleText().clear();
        Console_SetLogHook([](const char* text) { ConsoleText() += text; });
        ResetTables();
        ScriptRuntime_Init();
    }

    void TearDown() override {
        ResetTables();
        Console_SetLogHook(nullptr);
        g_GlobalObject = nullptr;
        GCFixture::TearDown();
    }

    // Empties what the tests fill: the script table, global scripts, code table and switches.
    static void ResetTables() {
        if (Script_GetCount() > 0 || Code_ListCount() > 0) Script_Free();
        Script_SetGlobalScripts(nullptr, 0);
        Code_FreeTable();
        Script_ResetStaticStructMap();
        Code_SetPendingErrorText("");
        g_CompiledCodePresent = false;
        g_DataFileCodeCount = 0;
        g_OldExec = false;
        g_ScriptHostServices.gameEndRequested = nullptr;
        g_InterpreterServices.executeCode = nullptr;
        g_InterpreterServices.wadContainsPointer = nullptr;
        g_InterpreterServices.codeLoadBytecode = nullptr;
    }

    CompiledCodeScope registry;
    VariableTablesScope variables;
    FunctionTableScope functions;
};

// The values a fake compiled function saw.
struct CallRecord {
    std::string function;
    QZObjectBase* self = nullptr;
    QZObjectBase* other = nullptr;
    int32_t argc = -1;
    std::vector<double> args;
    bool scriptShape = false;
};
inline std::vector<CallRecord>& Calls() {
    static std::vector<CallRecord> calls;
    return calls;
}

// A fake script function: records the call and answers the sum of its arguments.
template <const char* Name>
RValue& FakeScript(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args) {
    CallRecord call{Name, self, other, argc, {}, true};
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) {
        call.args.push_back(args[i]->AsReal());
        sum += args[i]->AsReal();
    }
    Calls().push_back(call);
    result.SetReal(sum);
    return result;
}

// A fake event function.
template <const char* Name>
void FakeEvent(QZObjectBase* self, QZObjectBase* other) {
    Calls().push_back(CallRecord{Name, self, other, -1, {}, false});
}

template <class F>
CompiledFunction AsCompiled(F function) {
    return reinterpret_cast<CompiledFunction>(function);
}

}  // namespace script_test
