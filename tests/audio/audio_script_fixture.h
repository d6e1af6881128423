// The audio world of audio_test_support.h with the script runtime beside it: the audio built-ins
// registered in a table of the test's own and called by name, the events the interface posts
// captured with their maps read back, and the bundle files a test hands out.
#pragma once

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runner/audio/audio_builtins.h"
#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_interface.h"
#include "runner/ds/ds_map.h"
#include "runner/platform/runner_options.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_string.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace audio_script {

// One posted event: its subtype and its map's entries as text (numbers printed as %g).
struct PostedEvent {
    // Tells kinds of events apart and is to be checked before values is searched, since the keys
    // depend on the event.
    int32_t subtype;
    std::map<std::string, std::string> values;
    // Stays -1 for an event posted without a buffer.
    int32_t buffer = -1;
};

// Static, because the host callbacks that fill it are lambdas without captures. It is shared by
// all tests of the program, so SetUp empties it.
inline std::vector<PostedEvent>& Events() {
    static std::vector<PostedEvent> events;
    return events;
}

// Keyed by the exact name the runner asks for. A name that is not in the map acts as a missing
// file.
inline std::map<std::string, std::vector<uint8_t>>& BundleFiles() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}

// Takes over the posted map: its entries are copied as text and the map is destroyed, so a test
// must read the copy. If the id names no map, the event is still recorded, with no values.
inline void Record(int32_t map, int32_t buffer, int32_t subtype) {
    PostedEvent e{subtype, {}, buffer};
    if (CDS_Map* m = DsMap_Get(map)) {
        for (DsMapNode* n = m->FindFirst(); n; n = m->Next(n)) {
            const std::string key = n->key.str ? n->key.str->text : "";
            char text[64];
            if (n->value.Kind() == VALUE_STRING)
                e.values[key] = n->value.str->text;
            else {
                // %g keeps six significant digits: 1 becomes "1", but 1234567 becomes
                // "1.23457e+06", so large numbers cannot be compared exactly.
                std::snprintf(text, sizeof(text), "%g", n->value.real);
                e.values[key] = text;
            }
        }
    }
    DsMap_Destroy(map);
    Events().push_back(e);
}

class AudioScriptTest : public audio_test::AudioTest, protected BuiltinCaller {
protected:
    void SetUp() override {
        g_RunnerOptions.noAudio = false;
        AudioTest::SetUp();
        runtime_.emplace(&clock_);
        Events().clear();
        BundleFiles().clear();
        // Kept so that TearDown can put the services back and no later test calls into these
        // callbacks.
        saved_ = g_AudioHostServices;
        g_AudioHostServices.postMapEvent = [](int32_t map, int32_t subtype) { Record(map, -1, subtype); };
        g_AudioHostServices.postMapEventWithBuffer = [](int32_t map, int32_t buffer, int32_t subtype) {
            Record(map, buffer, subtype);
        };
        g_AudioHostServices.readBundleFile = [](const char* name, size_t* size) -> uint8_t* {
            auto found = BundleFiles().find(name);
            if (found == BundleFiles().end()) return nullptr;
            *size = found->second.size();
            // One byte longer than the size reported to the caller; the copy below does not touch
            // that last byte.
            auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(found->second.size() + 1, __FILE__, __LINE__, true));
            std::memcpy(block, found->second.data(), found->second.size());
            return block;
        };
        Audio_RegisterBuiltins();
        Audio_MakeMainBusStruct();  // as audio start-up does
    }
    // Undoes SetUp from the inside out: the bus struct and any requests still waiting go while the
    // script runtime exists, then the runtime, and last the audio core and the clock the runtime
    // points to.
    void TearDown() override {
        Release();
        Audio_ReleaseMainBusStruct();
        AudioGroup_DropRequests();
        g_AudioHostServices = saved_;
        g_RunnerOptions.noAudio = false;
        runtime_.reset();
        AudioTest::TearDown();
    }

    static RValue Undef() {
        RValue r;
        r.InitUndefined();
        return r;
    }
    static RValue Ref(uint32_t type, uint32_t index) {
        RValue r;
        r.InitRef(type, index);
        return r;
    }

    // Optional, so that it can be built after the audio core has started and destroyed before it
    // stops. The two scopes below are made with the fixture object, so their tables are in place
    // when the built-ins are registered.
    std::optional<test_support::RuntimeHarness> runtime_;
    VariableTablesScope variables_;
    FunctionTableScope table_;
    AudioHostServices saved_;
};

}  // namespace audio_script
