// The data-structure built-ins registered in a function table of the test's own, over a clean
// collector; every container is destroyed at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_core.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_string.h"
#include "tests/script/gc_fixture.h"
#include "tests/support/builtin_call.h"

class DsTest : public GCFixture, public BuiltinCaller {
protected:
    // The base fixture is set up before the built-ins are registered. The lines are cleared last,
    // so a test starts with an empty log even if the setup printed something.
    void SetUp() override {
        GCFixture::SetUp();
        DataStructures_RegisterFunctions();
        Ds_SetPrecision(0.00000001);
        g_DsRuntimeChecks = true;
        Console_SetLogHook(&DsTest::Log);
        Lines().clear();
    }
    // The log hook goes first, so nothing printed during teardown is recorded. The containers are
    // destroyed before the base fixture is torn down.
    void TearDown() override {
        Console_SetLogHook(nullptr);
        Release();
        Ds_DestroyAll();
        GCFixture::TearDown();
    }

    // Static because the hook is a plain function without a fixture object. The list therefore
    // outlives each test and has to be cleared.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Log(const char* text) { Lines().push_back(text); }
    // Matches a whole logged text exactly, including its closing newline.
    static bool Logged(const std::string& text) {
        for (const std::string& l : Lines())
            if (l == text) return true;
        return false;
    }

    static RValue Undef() {
        RValue v;
        v.InitUndefined();
        return v;
    }

    static std::string TextOf(const RValue& v) {
        const char* t = RValue_StringText(v);
        return t ? t : "";
    }

    // Built with the fixture object, so it is in place before SetUp registers the functions.
    FunctionTableScope table_;
};
