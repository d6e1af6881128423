// TestWorld's set-up, tear-down and helpers, compiled once for the program rather than in every
// test unit that derives a world from it.
#include "tests/game/test_world.h"

#include "runner/input/input_state.h"

namespace game_test {
namespace {

void NoUniform(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(-1); }
void NotRegistered(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    Script_RuntimeError("the built-in is not registered in the test world");
}

}  // namespace

void TestWorld::SetUp() {
    GCFixture::SetUp();
    Random_GetState(&savedRandom);
    Random_SetSeed(kSeed);
    g_GlobalObject = global;
    g_StructSlotCount = 16;
    savedPacing = g_FramePacing;
    savedTiming = g_FrameTiming;
    ResetTables();
    ScriptRuntime_Init();
    InitInternalFunctions();
    // The built-ins game code calls by name: the general family (maths, arrays, texts ...),
    // data structures, buffers, the misc family (variables, debug output) and files.
    General_RegisterFunctions();
    DataStructures_RegisterFunctions();
    Buffer_RegisterFunctions();
    Misc_RegisterFunctions();
    File_RegisterFunctions();
    // Sounds, the mouse, instances and sprites: with no device they give the neutral answers
    // (tests that watch them replace the routines).
    Audio_RegisterBuiltins();
    Interaction_RegisterFunctions();
    Game_RegisterFunctions();
    Sprite_RegisterFunctions(true);
    SpriteDraw_RegisterFunctions();
    Asset_RegisterFunctions();
    // The graphics family (text, surfaces, shapes): with no device, tests that draw replace
    // the routines they watch.
    Graphics_RegisterFunctions();
    SystemFunctions_Register();
    StoreStandIn_Reset();
    // Layers, cameras and layer effects: the screen's camera and shake.
    Layer_RegisterFunctions();
    Camera_RegisterFunctions();
    Effect_RegisterFunctions(true);
    // Animation curves: the built-ins, and the game's curves as its data file lists them;
    // timelines.
    AnimCurve_RegisterFunctions(true);
    LoadGameCurves();
    TimeLine_RegisterFunctions();
    // The built-in variables (x, hspeed ..., room, fps ...) as start-up registers them.
    Variable_BuiltIn_Init();
    // No window, no graphics device, no audio device: the frame's subsystems have nothing to
    // show or play, and the room drawing runs the draw events, which game code uses to update
    // what it shows.
    HostSeams_InstallGameWorld();
    g_FramePacing = FramePacing{};
    g_FramePacing.drawingOn = true;
    g_FrameTiming = FrameTiming{};
    PendingRoom = kPendingNone;
    g_Running = false;
    Instance_SetLastId(kFirstInstanceId);
    AddMissingBuiltins();
    const CodeLinkResult linked = CompiledCode_LinkForTests();
    ASSERT_TRUE(linked.ok) << (linked.unresolvedFunction ? linked.unresolvedFunction : "");
    ASSERT_STREQ(NameFaults(), "");
    caller = NewStruct(4);
    Root("caller", caller);
    top = std::make_unique<zvs::Frame>("test", caller, caller);
}

void TestWorld::AddMissingBuiltins() {
    for (const char* name : {"shader_set", "shader_reset", "shader_set_uniform_f", "shader_is_compiled",
                              "shader_get_sampler_index", "texture_set_stage", "gamepad_button_check",
                              "gamepad_button_check_pressed", "gamepad_button_check_released", "gamepad_axis_value",
                              "gpu_set_blendmode", "font_add", "gamepad_is_connected", "gamepad_set_vibration",
                              "gamepad_set_axis_deadzone", "gamepad_set_button_threshold", "window_mouse_get_x",
                              "window_mouse_get_y", "window_mouse_set", "window_get_width", "window_get_height"}) {
        int32_t index;
        if (!Function_Find(name, &index)) Function_Add(name, NotRegistered, -1, false);
    }
    // Constructors of drawn items read their shaders' uniforms: with no shader compiled here a
    // handle reads -1, as for a uniform the shader lacks.
    int32_t index;
    if (!Function_Find("shader_get_uniform", &index)) Function_Add("shader_get_uniform", NoUniform, -1, false);
}

void TestWorld::TearDown() {
    top.reset();
    StoreStandIn_Reset();
    Sequence_ReleaseAll();
    TimeLine_ReleaseAll();
    File_Shutdown();
    PendingRoom = kPendingNone;
    Room_FreeAll();
    Run_ReleaseCarried();
    Instance_DeleteAll();
    // What the test made is unreachable now: collected here, each List gives its runner list
    // back, so that the next test starts with the runner's tables as empty as this one did.
    CollectUntilNothingFreed();
    // What a test left in the runner's lists and maps (a map kept in a global) goes, and
    // their handles start again from the first: a fight makes hundreds of lists.
    Ds_DestroyAll();
    g_DsLists.used = 0;
    g_DsMaps.used = 0;
    Object_FreeEventLists();
    Object_FreeAll();
    Event_ResetState();
    ResetTables();
    // The draw state game code changed (alignment, font, colour, alpha) is the next test's
    // starting state otherwise.
    Text_ResetState();
    Draw_ResetColour();
    Draw_SetAlpha(1);
    g_FramePacing = savedPacing;
    g_FrameTiming = savedTiming;
    g_Running = false;
    g_GlobalObject = nullptr;
    Random_SetState(savedRandom);
    GCFixture::TearDown();
}

void TestWorld::CollectUntilNothingFreed() {
    for (int32_t i = 0; i < 4; ++i) {
        const int64_t before = GC_LiveObjectCount();
        GC_Collect(4);
        if (GC_LiveObjectCount() >= before) return;
    }
}

void TestWorld::LoadGameCurves() {
#ifdef GAME_DATA_FILE
    // Read whole at once: byte by byte through a stream iterator, unoptimised, the file took
    // most of a small suite's run.
    static const std::vector<uint8_t> image = [] {
        std::ifstream in(GAME_DATA_FILE, std::ios::binary | std::ios::ate);
        std::vector<uint8_t> bytes(in ? size_t(in.tellg()) : 0);
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        return bytes;
    }();
    for (size_t at = 8; at + 8 <= image.size();) {
        uint32_t length = 0;
        std::memcpy(&length, image.data() + at + 4, 4);
        if (std::memcmp(image.data() + at, "ACRV", 4) == 0) {
            ASSERT_TRUE(AnimCurve_LoadFrom(image.data(), uint32_t(image.size()), image.data() + at + 8, length));
            return;
        }
        at += 8 + size_t(length);
    }
    ADD_FAILURE() << GAME_DATA_FILE << " has no curves";
#endif
}

CObjectType* TestWorld::Object(int32_t index, const char* name, std::initializer_list<EventCode> events) {
    // A type made again frees the one before: an instance of that one would point at freed
    // memory (set what the test needs on the instance instead).
    EXPECT_EQ(First(index), nullptr) << name << " would replace the object type of a live instance";
    CObjectType* type = Object_Add(index, name, -1);
    for (const EventCode& e : events) {
        const int32_t code = CompiledCode_FindFunction(e.function);
        EXPECT_GE(code, 0) << e.function << " is not linked in";
        Object_AddEvent(type, e.type, e.subtype, code);
    }
    return type;
}

CRoom* TestWorld::Room(int32_t index, const char* name, std::initializer_list<int32_t> objects) {
    CRoom* room = Room_AddAsset(index, name);
    for (int32_t object : objects) {
        RoomInstanceRecord record;
        record.objectIndex = object;
        record.id = ++lastRecordId;
        room->records.push_back(record);
    }
    order.push_back(index);
    return room;
}

void TestWorld::Start() {
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    Room_SetOrder(order);
    g_Running = true;
    Room_Start(order.front(), true);
}

void TestWorld::ExpectGoesWith(const Value& instance, const Value& structure, int32_t type) {
    ASSERT_TRUE(top->Call(fn<"ds_exists">, structure, type).AsBool());
    EXPECT_EQ(ErrorOf([&] { top->Call(fn<"instance_destroy">, instance); }), "");
    RunFrames(1);
    EXPECT_FALSE(top->Call(fn<"ds_exists">, structure, type).AsBool());
}

void TestWorld::RunFrames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        clock.Advance(kFrameMicroseconds);
        Run_Frame();
        if (PendingRoom != kPendingNone) Run_HandleRoomChange();
    }
}

void TestWorld::ReleaseAloneNextFrame() { g_PendingInput.buttonReleased[0] = 1; }

CInstance* TestWorld::First(int32_t object) {
    if (CRoom* room = Room_Current())
        for (CInstance* instance : room->active)
            if (instance->objectIndex == object) return instance;
    return nullptr;
}

std::string TestWorld::Text(const Value& value) {
    const Value text = value.String();
    return text.Chars() ? text.Chars() : "";
}

void TestWorld::ResetTables() {
    Script_Free();
    Script_SetGlobalScripts(nullptr, 0);
    Code_FreeTable();
    Script_ResetStaticStructMap();
    g_CompiledCodePresent = false;
}

}  // namespace game_test
