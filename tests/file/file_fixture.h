// A game with its bundle in <temp>/bundle/ and its save area in <temp>/xdg/demo/, the host's
// resolvers behind the file built-ins, and the file family registered in a table of the test's
// own. Calls go through the registered names as compiled code makes them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "runner/builtin/ini_file.h"
#include "runner/file/file_areas.h"
#include "runner/file/file_builtins.h"
#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/host/file_host.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/platform_test_support.h"

class FileAreaTest : public testing::Test, public BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        bundle = temp.Dir() + "bundle/";
        save = temp.Dir() + "xdg/demo/";
        std::filesystem::create_directories(bundle);
        g_GameFilePath = bundle + "data.win";
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("demo");
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(bundle);
        LoadSave_InstallIniFileAccess();
        LoadSave_InstallFileAreas();
        File_RegisterFunctions();
    }
    void TearDown() override {
        File_Shutdown();
        Release();
        runtime.reset();
        LoadSave_Reset();
        g_GameFilePath.clear();
        PlatformPaths_Reset();
        g_IniFileAccess = IniFileAccess{};
        g_FileAreas = FileAreaServices{};
    }

    // Texts are made with their length: the tests build names from std::strings and put zero
    // bytes inside some.
    RValue Str(const std::string& text) {
        RValue v;
        v.InitUndefined();
        RValue_SetString(&v, text.c_str(), text.size());
        return Keep(v);
    }
    // The built-ins that take no argument are called with none.
    using BuiltinCaller::Call;
    using BuiltinCaller::Error;
    using BuiltinCaller::Number;
    using BuiltinCaller::Text;
    RValue Call(const char* name) { return Call(name, {}); }
    double Number(const char* name) { return Number(name, {}); }
    std::string Text(const char* name) { return Text(name, {}); }
    std::string Error(const char* name) { return Error(name, {}); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    platform_test::TempFolder temp;
    platform_test::ScopedEnv xdg{"XDG_DATA_HOME", temp.Dir() + "xdg"};
    std::string bundle, save;
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
};
