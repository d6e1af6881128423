// Buffers with their built-ins in a function table of the test's own, files in a temporary
// save area and bundle, and asynchronous events collected instead of dispatched.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runner/buffer/buffer_async.h"
#include "runner/buffer/buffer_services.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_map.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace buffer_fixture {

namespace fs = std::filesystem;

inline fs::path& SaveArea() {
    static fs::path p;
    return p;
}
inline fs::path& Bundle() {
    static fs::path p;
    return p;
}

inline uint8_t* ReadIn(const fs::path& path, size_t* size) {
    std::ifstream in(path, std::ios::binary);
    if (!in || fs::is_directory(path)) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(bytes.size() + 1, __FILE__, __LINE__, true));
    std::memcpy(block, bytes.data(), bytes.size());
    *size = bytes.size();
    return block;
}

struct Event {
    int32_t subtype;
    double id, status, error;
};
inline std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}

}  // namespace buffer_fixture

class BufferTest : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override {
        using namespace buffer_fixture;
        runtime.emplace(&clock);
        Buffer_RegisterFunctions();
        DataStructures_RegisterFunctions();
        const fs::path root = fs::temp_directory_path() / ("buffer_tests_" + std::to_string(::getpid()));
        SaveArea() = root / "save";
        Bundle() = root / "bundle";
        fs::create_directories(SaveArea());
        fs::create_directories(Bundle());
        g_BufferFiles.writeSaveFile = [](const char* name, const void* bytes, size_t n) {
            const fs::path p = SaveArea() / name;
            fs::create_directories(p.parent_path());
            std::ofstream out(p, std::ios::binary);
            out.write(static_cast<const char*>(bytes), std::streamsize(n));
            return bool(out);
        };
        g_BufferFiles.saveFileExists = [](const char* name) { return fs::is_regular_file(SaveArea() / name); };
        g_BufferFiles.bundleFileExists = [](const char* name) { return fs::is_regular_file(Bundle() / name); };
        g_BufferFiles.readSaveFile = [](const char* name, size_t* n) { return ReadIn(SaveArea() / name, n); };
        g_BufferFiles.readBundleFile = [](const char* name, size_t* n) { return ReadIn(Bundle() / name, n); };
        g_BufferAsyncServices.makeEventMap = [](int32_t id, int32_t status, int32_t error) {
            const char* keys[3] = {"id", "status", "error"};
            const double reals[3] = {double(id), double(status), double(error)};
            return DsMap_CreateFromPairs(3, keys, reals, nullptr);
        };
        g_BufferAsyncServices.deliver = [](int32_t subtype, int32_t map) {
            CDS_Map* m = DsMap_Get(map);
            auto value = [m](const char* key) {
                RValue k;
                RValue_InitString(&k, key);
                DsMapNode* n = m->Find(k);
                k.Free();
                return n ? n->value.real : -99;
            };
            Events().push_back({subtype, value("id"), value("status"), value("error")});
        };
        g_BufferAsyncServices.destroyMap = DsMap_Destroy;
        Events().clear();
        Console_SetLogHook(&BufferTest::Log);
        Lines().clear();
    }
    void TearDown() override {
        Console_SetLogHook(nullptr);
        Release();
        BufferAsync_Reset();
        Buffer_DestroyAll();
        Ds_DestroyAll();
        // Error reports are collected objects: no collection runs in these tests.
        runtime.reset();
        g_BufferFiles = BufferFileServices{};
        g_BufferAsyncServices = BufferAsyncServices{};
        std::error_code e;
        std::filesystem::remove_all(buffer_fixture::SaveArea().parent_path(), e);
    }

    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Log(const char* text) { Lines().push_back(text); }
    static bool Logged(const std::string& prefix) {
        for (const std::string& l : Lines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    static ByteBuffer* Of(const RValue& handle) { return Buffer_Get(int32_t(uint32_t(handle.bits))); }
    static std::string Bytes(const ByteBuffer* b, int32_t from, int32_t n) {
        std::string hex;
        char two[3];
        for (int32_t i = from; i < from + n; ++i) {
            std::snprintf(two, sizeof two, "%02X", b->data[i]);
            hex += two;
        }
        return hex;
    }
    static void PutFile(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
};
