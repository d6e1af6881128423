// The headless world every game test runs in: the script runtime with the whole program's game
// code linked as start-up links it, instances and rooms made in code, no window and no graphics
// device, a fake clock, a seeded random generator, and frames driven one at a time by the test,
// the room drawing's draw events included (they change game state). Every global it touches is
// put back when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>
#include <memory>
#include <string>
#include <utility>

#include "runner/buffer/buffer_table.h"
#include "runner/audio/audio_builtins.h"
#include "runner/builtin/general_registration.h"
#include "runner/builtin/misc_registration.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_core.h"
#include "runner/fx/fx_builtins.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/textured_quad.h"
#include "runner/file/file_builtins.h"
#include "runner/host/graphics_functions.h"
#include "runner/host/host_seams.h"
#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/host/room_change.h"
#include "runner/host/store_standin.h"
#include "runner/host/system_builtins.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/frame_passes.h"
#include "runner/instance/game_builtins.h"
#include "runner/instance/host_services.h"
#include "runner/input/interaction_builtins.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_services.h"
#include "runner/platform/random.h"
#include "runner/room/camera_builtins.h"
#include "runner/room/layer_builtins.h"
#include "runner/room/room.h"
#include "runner/script/code/code.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/game_api/game_api.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/code/internal_builtins.h"
#include "runner/script/value/static_structs.h"
#include "runner/script/registry/function_registry.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/animcurve_builtins.h"
#include "runner/sequence/timeline.h"
#include "runner/sequence/timeline_builtins.h"
#include "runner/sprite/asset_builtins.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_draw_builtins.h"
#include "tests/script/gc_fixture.h"
#include "tests/script/script_runtime_fixture.h"
#include "tests/support/host_seams_scope.h"

namespace game_test {

using namespace zvs;

class TestWorld : public GCFixture {
protected:
    static constexpr uint32_t kSeed = 12345;

    void SetUp() override;
    void TearDown() override;

    // Full collections until one frees nothing (at most four): what is unreachable is gone,
    // including what the objects freed by a collection held (a second one frees that). A
    // collection after one that freed nothing frees nothing either, and marks the whole heap.
    static void CollectUntilNothingFreed();
    // Built-ins the game's code names whose families this runner does not register yet: a row
    // that raises when called, so that the code links; worlds that reach them replace the row.
    static void AddMissingBuiltins();
    // The "ACRV" chunk of the game's data file, as the build writes it from content/curves.json
    // (read once): curve i in slot i. Nothing when the program is built without that file.
    static void LoadGameCurves();

    // --- the game's objects and rooms ---

    // An object whose events run the named compiled event functions: {{EVENT_STEP, 0,
    // "zvs_Object_oHero_Step_0"}, ...}.
    struct EventCode {
        int32_t type;
        int32_t subtype;
        const char* function;
    };
    CObjectType* Object(int32_t index, const char* name, std::initializer_list<EventCode> events);
    // A room holding one instance of each object given, and the rooms' order as made.
    CRoom* Room(int32_t index, const char* name, std::initializer_list<int32_t> objects);
    // Starts the game in the first room made.
    void Start();
    // Runs n whole frames: steps, the other passes, draw events and the collector, as the loop
    // does, with the clock a frame further on each.
    void RunFrames(int32_t n = 1);
    // The first instance of an object in the room, or null.
    static CInstance* First(int32_t object);
    // The next frame shows the left button's release alone, as a quick click shows in a frame of
    // a recording made before the input trickled (or of a frame that took a full waiting list at
    // once): the game reads it as a tap, pressed and let go within that frame.
    static void ReleaseAloneNextFrame();

    // --- calls into game code from the test, as a caller does ---
    template <class... A>
    Value Call(const ScriptName& script, const A&... args) {
        return top->Call(script, args...);
    }
    template <class... A>
    Value New(const ScriptName& constructor, const A&... args) {
        return top->New(constructor, args...);
    }
    // The text of a value.
    static std::string Text(const Value& value);
    // The message of the runtime error a call raises ("" when none).
    template <class F>
    static std::string ErrorOf(F&& call) {
        try {
            call();
        } catch (const Thrown& e) {
            const Value error(e);
            return error.IsStruct() ? Text(error[v<"message">]) : Text(error);
        }
        return "";
    }

    // A data structure an instance made (ds_exists's type: 1 a map, 2 a list) goes with it: there
    // before, gone once the instance is destroyed and a frame has run, with no error raised.
    void ExpectGoesWith(const Value& instance, const Value& structure, int32_t type);

    static constexpr int64_t kFrameMicroseconds = 1000000 / 60;

    std::unique_ptr<zvs::Frame> top;
    QZObjectBase* caller = nullptr;

private:
    static void ResetTables();

    VariableTablesScope variables;
    FunctionTableScope functions;
    BuiltinVariablesScope builtins;
    RandomState savedRandom{};
    FramePacing savedPacing;
    FrameTiming savedTiming;
    // The seams the game world fills, restored once the runtime's objects are gone.
    test_support::HostSeamsScope seams;
    std::vector<int32_t> order;
    int32_t lastRecordId = kFirstInstanceId;
};

}  // namespace game_test
