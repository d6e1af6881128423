/*
 * Swaps the runner's window, surface, camera, pointer, text-measuring and drawing builtins for
 * fakes, so that a test decides what game objects see and can read what they asked for. SetUp
 * resets the one shared Fakes value, installs the fakes and fills the globals; StartWith then
 * declares the objects, places an instance of each in a room and starts it. While frames run, the
 * fakes answer from fields of Fakes, and many also append their call as a line of text to one
 * list. Some setters write the fields that getters read, so a size the game sets comes back to it.
 * Take and Sounds hand over what was noted and clear it.
 */
#include "tests/game/screen/screen_world.h"

#include <algorithm>
#include <cstdio>

#include "runner/script/code/builtin_kit.h"

namespace game_test {

using namespace zvs;

ZVS_EVENT(ScreenTestMeta, Create, 0) {
    // ScreenShake and Zoom do nothing while this is false. A test that wants that clears it on the
    // instance after StartWith, once this event has run.
    self[v<"ShakeOn">] = true;
    self[v<"ShaderOn">] = true;
    self[v<"CharSpace">] = true;
    self[v<"Red">] = 6697726;
}

// The sound queue: each request noted in the global SoundLog ("148;201;").
ZVS_FUNCTION_OF(ScreenTestSound, Play) { Global()[v<"SoundLog">] = Global()[v<"SoundLog">] + Value(Arg(0)).String() + Value(";"); }
ZVS_EVENT(ScreenTestSound, Create, 0) { self[v<"Play">] = Method(m::ScreenTestSound::Play); }
// The scaled clock, standing still unless a test moves it.
ZVS_EVENT(ScreenTestTime, Create, 0) {
    self[v<"Time">] = 0;
    self[v<"Slowdown">] = false;
}

// The fakes are plain functions with no test object at hand, so they reach their state through
// this one static, which outlives each test.
ScreenWorld::Fakes& ScreenWorld::Fake() {
    static Fakes fakes;
    return fakes;
}

namespace screen_world {

// The name and arguments are joined by single spaces and strings are not quoted, so a string
// holding a space looks like two arguments.
std::string Line(const char* name, int32_t argc, RValue* args) {
    std::string line = name;
    ArgView a(argc, args);
    for (int32_t i = 0; i < argc; ++i) {
        char number[32];
        if (a.Kind(i) == VALUE_STRING) {
            line += std::string(" ") + a.String(i);
        } else if (a.Kind(i) == VALUE_OBJECT) {
            // Contents are dropped, so a test matches the effect by position alone, as in
            // "fx_set_parameter {} g_Magnitude".
            line += " {}";
        } else if (a.Kind(i) == VALUE_UNDEFINED) {
            line += " undefined";
        } else {
            // Ten significant digits hide rounding noise: 455 x 0.81 reads "368.55". Tests that
            // build an expected number need the same format.
            std::snprintf(number, sizeof number, " %.10g", a.Real(i));
            line += number;
        }
    }
    return line;
}
// One list for all fakes keeps the order of calls across different builtins.
void Record(const char* name, int32_t argc, RValue* args) { ScreenWorld::Fake().calls.push_back(Line(name, argc, args)); }

// The logged name comes from the macro's argument, so SetUp must install each recorder under that
// same name. The result is left untouched.
#define SCREEN_WORLD_RECORDER(name) \
    BUILTIN(Fake_##name) { Record(#name, argc, args); }
SCREEN_WORLD_RECORDER(window_set_position)
SCREEN_WORLD_RECORDER(view_set_camera)
SCREEN_WORLD_RECORDER(fx_set_parameter)
SCREEN_WORLD_RECORDER(draw_set_alpha)
SCREEN_WORLD_RECORDER(draw_set_colour)
SCREEN_WORLD_RECORDER(draw_set_font)
SCREEN_WORLD_RECORDER(draw_set_halign)
SCREEN_WORLD_RECORDER(draw_set_valign)
SCREEN_WORLD_RECORDER(draw_rectangle)
SCREEN_WORLD_RECORDER(draw_rectangle_colour)
SCREEN_WORLD_RECORDER(draw_rectangle_color)
SCREEN_WORLD_RECORDER(draw_sprite)
SCREEN_WORLD_RECORDER(draw_sprite_ext)
SCREEN_WORLD_RECORDER(draw_sprite_stretched)
SCREEN_WORLD_RECORDER(draw_text_transformed_color)
SCREEN_WORLD_RECORDER(draw_text_transformed)
SCREEN_WORLD_RECORDER(draw_primitive_begin)
SCREEN_WORLD_RECORDER(draw_vertex)
SCREEN_WORLD_RECORDER(draw_primitive_end)
SCREEN_WORLD_RECORDER(draw_triangle)
SCREEN_WORLD_RECORDER(draw_surface)
SCREEN_WORLD_RECORDER(shader_set)
SCREEN_WORLD_RECORDER(shader_reset)
SCREEN_WORLD_RECORDER(shader_set_uniform_f)
SCREEN_WORLD_RECORDER(texture_set_stage)
SCREEN_WORLD_RECORDER(surface_set_target)
SCREEN_WORLD_RECORDER(surface_reset_target)
SCREEN_WORLD_RECORDER(draw_clear_alpha)
SCREEN_WORLD_RECORDER(surface_free)
SCREEN_WORLD_RECORDER(room_goto)
#undef SCREEN_WORLD_RECORDER

BUILTIN(FakeShaderGetUniform) {
    Record("shader_get_uniform", argc, args);
    // Every uniform gets this same handle; only the shader_get_uniform line tells which name was
    // asked for.
    result.SetReal(5);
}
BUILTIN(FakeShaderCompiled) { result.SetBool(true); }
BUILTIN(FakeShaderGetSampler) {
    Record("shader_get_sampler_index", argc, args);
    result.SetReal(1);
}
// Surfaces: handles from 20 on; one is lost while the test says so.
BUILTIN(FakeSurfaceCreate) {
    Record("surface_create", argc, args);
    // The count goes up with each call, so handles do not repeat within a test.
    result.SetReal(20 + ScreenWorld::Fake().surfacesMade++);
}
// Any handle but lostSurface exists, even one already freed, because surface_free is only
// recorded.
BUILTIN(FakeSurfaceExists) { result.SetBool(ArgView(argc, args).Real(0) != ScreenWorld::Fake().lostSurface); }
// The offset keeps the surface readable in later lines: surface 20 gives texture 120.
BUILTIN(FakeSurfaceTexture) { result.SetReal(100 + ArgView(argc, args).Real(0)); }
BUILTIN(FakeWindowWidth) { result.SetReal(ScreenWorld::Fake().windowWidth); }
BUILTIN(FakeWindowHeight) { result.SetReal(ScreenWorld::Fake().windowHeight); }
// A setter of two numbers: recorded, and the arguments from first on kept in the fakes' fields.
void RecordPair(const char* name, int32_t argc, RValue* args, int32_t first, double ScreenWorld::Fakes::*x,
                double ScreenWorld::Fakes::*y) {
    Record(name, argc, args);
    ArgView a(argc, args);
    // first skips a leading handle: surface_resize passes the surface before its size, so it uses
    // 1, while window_set_size has no handle and uses 0.
    ScreenWorld::Fake().*x = a.Real(first);
    ScreenWorld::Fake().*y = a.Real(first + 1);
}
using F = ScreenWorld::Fakes;
BUILTIN(FakeWindowSetSize) { RecordPair("window_set_size", argc, args, 0, &F::windowWidth, &F::windowHeight); }
// The handle is recorded but not used for storage: all surfaces share one size, and the getters
// below return it for any handle.
BUILTIN(FakeSurfaceResize) { RecordPair("surface_resize", argc, args, 1, &F::surfaceWidth, &F::surfaceHeight); }
BUILTIN(FakeSurfaceWidth) { result.SetReal(ScreenWorld::Fake().surfaceWidth); }
BUILTIN(FakeSurfaceHeight) { result.SetReal(ScreenWorld::Fake().surfaceHeight); }
BUILTIN(FakeCameraCreate) {
    Record("camera_create_view", argc, args);
    result.SetReal(7);
}
// Without the layer the answer is -1, which FakeLayerExists reports as missing because it accepts
// any id from 0 up.
BUILTIN(FakeLayerGetId) { result.SetReal(ScreenWorld::Fake().shakeLayer ? 3 : -1); }
BUILTIN(FakeLayerExists) { result.SetBool(ArgView(argc, args).Real(0) >= 0); }
BUILTIN(FakeLayerGetFx) {
    // An effect is a struct: the shake hands it its parameters.
    result.SetReal(-1);
    if (!ScreenWorld::Fake().shakeLayer) return;
    RValue effect;
    effect.InitObject(QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT));
    result.Assign(effect);
}
BUILTIN(FakeGuiWidth) { result.SetReal(ScreenWorld::Fake().guiWidth); }
BUILTIN(FakeGuiHeight) { result.SetReal(ScreenWorld::Fake().guiHeight); }
// The rectangle is kept as well as recorded, since the pointer fakes below map through it.
BUILTIN(Fake_camera_set_view_size) { RecordPair("camera_set_view_size", argc, args, 1, &F::cameraWidth, &F::cameraHeight); }
BUILTIN(Fake_camera_set_view_pos) { RecordPair("camera_set_view_pos", argc, args, 1, &F::cameraX, &F::cameraY); }
BUILTIN(FakeMouseX) {
    const ScreenWorld::Fakes& f = ScreenWorld::Fake();
    // With mouseThroughCamera, mouseX is a window position mapped through the camera as last set,
    // so the answer changes as soon as the camera does. At 0.97 of the window's width, with a view
    // 368.55 wide at 43.225, it is 43.225 + 0.97 x 368.55 = 400.7185. The window's width must not
    // be 0 here.
    result.SetReal(f.mouseThroughCamera ? f.cameraX + f.mouseX / f.windowWidth * f.cameraWidth : f.mouseX);
}
BUILTIN(FakeMouseY) {
    const ScreenWorld::Fakes& f = ScreenWorld::Fake();
    result.SetReal(f.mouseThroughCamera ? f.cameraY + f.mouseY / f.windowHeight * f.cameraHeight : f.mouseY);
}
BUILTIN(FakeMouseGuiX) { result.SetReal(ScreenWorld::Fake().mouseGuiX); }
BUILTIN(FakeMouseGuiY) { result.SetReal(ScreenWorld::Fake().mouseGuiY); }
// Only button 1 can be held; any other reads as up even while leftHeld is set.
BUILTIN(FakeMouseButton) { result.SetBool(ArgView(argc, args).Int32(0) == 1 && ScreenWorld::Fake().leftHeld); }
BUILTIN(FakeStringWidth) {
    ArgView a(argc, args);
    // Each byte counts the same, line breaks included, so "a\nb" is three units wide rather than
    // one.
    result.SetReal(ScreenWorld::Fake().stringWidth * double(std::string(a.String(0)).size()));
}
BUILTIN(FakeStringHeight) {
    ArgView a(argc, args);
    const std::string text = a.String(0);
    // Height is counted in lines: "a\nb" is two high, and an empty string still one.
    result.SetReal(ScreenWorld::Fake().stringHeight * double(1 + std::count(text.begin(), text.end(), '\n')));
}
BUILTIN(FakeSpriteFrames) { result.SetReal(ScreenWorld::Fake().spriteFrames); }
BUILTIN(FakeSpriteWidth) { result.SetReal(ScreenWorld::Fake().spriteWidth); }
BUILTIN(FakeSpriteHeight) { result.SetReal(ScreenWorld::Fake().spriteHeight); }
BUILTIN(FakeSpriteSpeed) { result.SetReal(ScreenWorld::Fake().spriteSpeed); }

}  // namespace screen_world

void ScreenWorld::SetUp() {
    TestWorld::SetUp();
    // Fakes is static, so without this reset the sizes, pointer and recorded calls of one test
    // would leak into the next.
    Fake() = Fakes{};
    using namespace screen_world;
    const std::pair<const char*, BuiltinRoutine> fakes[] = {
        {"window_get_width", FakeWindowWidth},
        {"window_get_height", FakeWindowHeight},
        {"window_set_size", FakeWindowSetSize},
        {"window_set_position", Fake_window_set_position},
        {"surface_resize", FakeSurfaceResize},
        {"surface_get_width", FakeSurfaceWidth},
        {"surface_get_height", FakeSurfaceHeight},
        {"camera_create_view", FakeCameraCreate},
        {"view_set_camera", Fake_view_set_camera},
        {"camera_set_view_size", Fake_camera_set_view_size},
        {"camera_set_view_pos", Fake_camera_set_view_pos},
        {"layer_get_id", FakeLayerGetId},
        {"layer_exists", FakeLayerExists},
        {"layer_get_fx", FakeLayerGetFx},
        {"fx_set_parameter", Fake_fx_set_parameter},
        {"display_get_gui_width", FakeGuiWidth},
        {"display_get_gui_height", FakeGuiHeight},
        {"device_mouse_x", FakeMouseX},
        {"device_mouse_y", FakeMouseY},
        {"device_mouse_x_to_gui", FakeMouseGuiX},
        {"device_mouse_y_to_gui", FakeMouseGuiY},
        {"mouse_check_button", FakeMouseButton},
        {"string_width", FakeStringWidth},
        {"string_height", FakeStringHeight},
        {"sprite_get_number", FakeSpriteFrames},
        {"sprite_get_width", FakeSpriteWidth},
        {"sprite_get_height", FakeSpriteHeight},
        {"sprite_get_speed", FakeSpriteSpeed},
        {"draw_set_alpha", Fake_draw_set_alpha},
        {"draw_set_colour", Fake_draw_set_colour},
        {"draw_set_font", Fake_draw_set_font},
        {"draw_set_halign", Fake_draw_set_halign},
        {"draw_set_valign", Fake_draw_set_valign},
        {"draw_rectangle", Fake_draw_rectangle},
        {"draw_rectangle_colour", Fake_draw_rectangle_colour},
        {"draw_rectangle_color", Fake_draw_rectangle_color},
        {"draw_sprite", Fake_draw_sprite},
        {"draw_sprite_ext", Fake_draw_sprite_ext},
        {"draw_sprite_stretched", Fake_draw_sprite_stretched},
        {"draw_text_transformed_color", Fake_draw_text_transformed_color},
        {"draw_text_transformed", Fake_draw_text_transformed},
        {"draw_primitive_begin", Fake_draw_primitive_begin},
        {"draw_vertex", Fake_draw_vertex},
        {"draw_primitive_end", Fake_draw_primitive_end},
        {"draw_triangle", Fake_draw_triangle},
        {"draw_surface", Fake_draw_surface},
        {"shader_set", Fake_shader_set},
        {"shader_reset", Fake_shader_reset},
        {"shader_set_uniform_f", Fake_shader_set_uniform_f},
        {"texture_set_stage", Fake_texture_set_stage},
        {"surface_set_target", Fake_surface_set_target},
        {"surface_reset_target", Fake_surface_reset_target},
        {"draw_clear_alpha", Fake_draw_clear_alpha},
        {"surface_free", Fake_surface_free},
        {"room_goto", Fake_room_goto},
        {"shader_get_uniform", FakeShaderGetUniform},
        {"shader_get_sampler_index", FakeShaderGetSampler},
        {"shader_is_compiled", FakeShaderCompiled},
        {"surface_create", FakeSurfaceCreate},
        {"surface_exists", FakeSurfaceExists},
        {"surface_get_texture", FakeSurfaceTexture},
    };
    // This happens before any object starts, so even the Create events call the fakes. Names
    // absent from the table are left alone here.
    for (const auto& [name, routine] : fakes) Function_Replace(name, routine);
    // 0 is normal play; tests set 1 for the pause and 2 for a dialogue.
    SetGlobal(v<"GameState">, 0);
    SetGlobal(v<"MenuState">, 0);
    SetGlobal(v<"TimeCoefficient">, 1);
    SetGlobal(v<"Gamepad">, false);
    SetGlobal(v<"FontGeneral">, 3);
    // Play appends to this value, so it must already be a string before the first sound.
    SetGlobal(v<"SoundLog">, "");
    // The "Game" and "Names" sheets: a few words in English; other keys read as themselves.
    const Value english = top->Call(fn<"ds_map_create">);
    for (const char* word : {"Floor", "Boss", "Next"}) top->Call(fn<"ds_map_add">, english, word, word);
    const Value sheet = top->Call(fn<"ds_map_create">);
    // Lookups go sheet, language, word: "Game", "EN", "Floor" gives "Floor". Both sheet names
    // below share this one map, so a word added to it appears in both.
    top->Call(fn<"ds_map_add">, sheet, "EN", english);
    SetGlobal(v<"GameText">, top->Call(fn<"ds_map_create">));
    top->Call(fn<"ds_map_add">, top->Global()[v<"GameText">], "Game", sheet);
    top->Call(fn<"ds_map_add">, top->Global()[v<"GameText">], "Names", sheet);
    SetGlobal(v<"TargetLanguage">, "EN");
}

// Objects passed in must already be declared by the test. Fakes that matter at start-up, such as
// shakeLayer or the window's size, have to be set before this call.
void ScreenWorld::StartWith(std::initializer_list<int32_t> objects, int32_t room) {
    Object(kScreen, "Screen",
           {{EVENT_CREATE, 0, "zvs_Object_Screen_Create_0"},
            {EVENT_STEP, 0, "zvs_Object_Screen_Step_0"},
            {EVENT_STEP, 2, "zvs_Object_Screen_Step_2"},
            {EVENT_DRAW, 77, "zvs_Object_Screen_Draw_77"},
            {EVENT_OTHER, OTHER_ROOM_START, "zvs_Object_Screen_Other_4"}});
    Object(kMeta, "Meta", {{EVENT_CREATE, 0, "zvs_Object_ScreenTestMeta_Create_0"}});
    Object(kSound, "oSound", {{EVENT_CREATE, 0, "zvs_Object_ScreenTestSound_Create_0"}});
    Object(kTime, "oTime", {{EVENT_CREATE, 0, "zvs_Object_ScreenTestTime_Create_0"}});
    std::vector<int32_t> all{kScreen, kMeta, kSound, kTime};
    all.insert(all.end(), objects.begin(), objects.end());
    CRoom* made = Room(room, "rScreen", {});
    // The id is raised before use, so the first instance gets kFirstInstanceId + 1001 and each
    // later one the next number.
    int32_t id = kFirstInstanceId + 1000;
    for (int32_t object : all) {
        RoomInstanceRecord record;
        record.objectIndex = object;
        record.id = ++id;
        made->records.push_back(record);
    }
    // The room's records must be complete by now. Calls made during start-up, such as the doubling
    // of the window, stay in the list until a test takes them.
    Start();
}

// Reading empties the log, so each call returns just the sounds since the one before.
std::string ScreenWorld::Sounds() {
    const std::string log = Text(Value(top->Global()[v<"SoundLog">]));
    SetGlobal(v<"SoundLog">, "");
    return log;
}

// Everything is cleared, not only what matched: after Take("camera_set_view") the surface_resize
// lines of the same frames are gone too. An empty prefix matches every call, and "draw_sprite"
// also brings draw_sprite_ext.
std::vector<std::string> ScreenWorld::Take(const std::string& prefix) {
    std::vector<std::string> taken;
    for (const std::string& call : Fake().calls)
        if (call.compare(0, prefix.size(), prefix) == 0) taken.push_back(call);
    Fake().calls.clear();
    return taken;
}

}  // namespace game_test
