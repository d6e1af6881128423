#include "tests/game/shop/shop_world.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "runner/input/gamepad_backend.h"
#include "runner/input/gamepad_builtins.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/input/input_state.h"
#include "runner/input/interaction_builtins.h"
#include "runner/input/null/null_gamepads.h"
#include "runner/script/code/builtin_kit.h"

namespace game_test {

using namespace zvs;

ShopWorld::Fakes& ShopWorld::Fake() {
    static Fakes fakes;
    return fakes;
}

namespace shop_world {

std::map<std::string, int32_t>& Assets() {
    static std::map<std::string, int32_t> assets;
    return assets;
}

// The sizes of the sprites the screens measure (width, height, frames, speed); anything else is
// 24 x 24, three frames, standing still.
struct Art {
    double width, height, frames, speed;
};
Art ArtOf(double number) {
    static const std::map<int32_t, Art> table = {
        {912, {16, 16, 15, 0}}, {165, {16, 16, 1, 0}}, {147, {12, 16, 4, 0}},  {42, {12, 16, 4, 0}},
        {642, {48, 48, 1, 0}},  {964, {8, 8, 1, 0}},   {150, {16, 16, 1, 0}},  {924, {32, 32, 6, 12}},
        {99, {24, 24, 3, 0}},   {1291, {48, 32, 1, 30}}, {1286, {48, 32, 1, 30}},
    };
    const auto found = table.find(int32_t(number));
    return found != table.end() ? found->second : Art{24, 24, 3, 0};
}

std::string Line(const char* name, int32_t argc, RValue* args) {
    std::string line = name;
    ArgView a(argc, args);
    for (int32_t i = 0; i < argc; ++i) {
        char number[32];
        if (a.Kind(i) == VALUE_STRING) {
            line += std::string(" ") + a.String(i);
        } else if (a.Kind(i) == VALUE_UNDEFINED) {
            line += " undefined";
        } else {
            std::snprintf(number, sizeof number, " %.8g", a.Real(i));
            line += number;
        }
    }
    return line;
}

#define SHOP_WORLD_DRAW(name) \
    BUILTIN(Fake_##name) { ShopWorld::Fake().draws.push_back(Line(#name, argc, args)); }
SHOP_WORLD_DRAW(draw_sprite)
SHOP_WORLD_DRAW(draw_sprite_ext)
SHOP_WORLD_DRAW(draw_sprite_stretched)
SHOP_WORLD_DRAW(draw_text_transformed_color)
SHOP_WORLD_DRAW(draw_text_transformed)
SHOP_WORLD_DRAW(draw_text_ext_transformed_color)
SHOP_WORLD_DRAW(draw_roundrect_colour)
SHOP_WORLD_DRAW(draw_set_alpha)
SHOP_WORLD_DRAW(shader_set)
SHOP_WORLD_DRAW(shader_reset)
SHOP_WORLD_DRAW(shader_set_uniform_f)
#undef SHOP_WORLD_DRAW
BUILTIN(FakeNothing) { result.SetReal(0); }
BUILTIN(FakeAsset) { result.SetReal(ShopWorld::Asset(ArgView(argc, args).String(0))); }
BUILTIN(FakeSpriteWidth) { result.SetReal(ArtOf(ArgView(argc, args).Real(0)).width); }
BUILTIN(FakeSpriteHeight) { result.SetReal(ArtOf(ArgView(argc, args).Real(0)).height); }
BUILTIN(FakeSpriteNumber) { result.SetReal(ArtOf(ArgView(argc, args).Real(0)).frames); }
BUILTIN(FakeSpriteSpeed) { result.SetReal(ArtOf(ArgView(argc, args).Real(0)).speed); }
std::string TextOf(int32_t argc, RValue* args) {
    ArgView a(argc, args);
    if (a.Kind(0) == VALUE_STRING) return a.String(0);
    char number[32];
    std::snprintf(number, sizeof number, "%.10g", a.Real(0));
    return number;
}
BUILTIN(FakeStringWidth) {
    const std::string text = TextOf(argc, args);
    size_t widest = 0;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        widest = std::max(widest, (end == std::string::npos ? text.size() : end) - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    result.SetReal(6.0 * double(widest));
}
BUILTIN(FakeStringHeight) {
    const std::string text = TextOf(argc, args);
    result.SetReal(10.0 * double(1 + std::count(text.begin(), text.end(), '\n')));
}
BUILTIN(FakeWindowWidth) { result.SetReal(ShopWorld::Fake().windowWidth); }
BUILTIN(FakeWindowHeight) { result.SetReal(ShopWorld::Fake().windowHeight); }
BUILTIN(FakeSurfaceWidth) { result.SetReal(ShopWorld::Fake().surfaceWidth); }
BUILTIN(FakeSurfaceHeight) { result.SetReal(ShopWorld::Fake().surfaceHeight); }
BUILTIN(FakeSurfaceResize) {
    ArgView a(argc, args);
    ShopWorld::Fake().surfaceWidth = a.Real(1);
    ShopWorld::Fake().surfaceHeight = a.Real(2);
}
BUILTIN(FakeShaderUniform) { result.SetReal(5); }
BUILTIN(FakePlaySound) {
    ShopWorld::Fake().sounds.push_back(ArgView(argc, args).Int32(0));
    result.SetReal(1);
}
BUILTIN(FakeFalse) { result.SetBool(false); }
BUILTIN(FakeWindowMouseX) { result.SetReal(ShopWorld::Fake().windowMouseX); }
BUILTIN(FakeWindowMouseY) { result.SetReal(ShopWorld::Fake().windowMouseY); }
// The gamepad layer's cursor: the stick moves the window's pointer, which the input state reads.
BUILTIN(FakeWindowMouseSet) {
    ArgView a(argc, args);
    ShopWorld::Fake().windowMouseX = a.Real(0);
    ShopWorld::Fake().windowMouseY = a.Real(1);
    Input_HandleMouseMove(int32_t(a.Real(0)), int32_t(a.Real(1)));
}

}  // namespace shop_world

int32_t ShopWorld::Asset(const std::string& name) {
    if (name.empty()) return -1;
    auto& assets = shop_world::Assets();
    const auto found = assets.find(name);
    if (found != assets.end()) return found->second;
    const int32_t id = 5000 + int32_t(assets.size());
    assets[name] = id;
    return id;
}

// The hub stand-in: the screen number alone, the hub's own view at first.
ZVS_EVENT(ShopTestHub, Create, 0) { self[v<"State">] = Call(fn<"int64">, 0); }

void ShopWorld::SetUp() {
    MetaFilesWorld::SetUp();
    Fake() = Fakes{};
    shop_world::Assets().clear();
    using namespace shop_world;
    const std::pair<const char*, BuiltinRoutine> fakes[] = {
        {"asset_get_index", FakeAsset},
        {"sprite_get_width", FakeSpriteWidth},
        {"sprite_get_height", FakeSpriteHeight},
        {"sprite_get_number", FakeSpriteNumber},
        {"sprite_get_speed", FakeSpriteSpeed},
        {"string_width", FakeStringWidth},
        {"string_height", FakeStringHeight},
        {"draw_set_font", FakeNothing},
        {"draw_set_halign", FakeNothing},
        {"draw_set_valign", FakeNothing},
        {"draw_set_colour", FakeNothing},
        {"draw_sprite", Fake_draw_sprite},
        {"draw_sprite_ext", Fake_draw_sprite_ext},
        {"draw_sprite_stretched", Fake_draw_sprite_stretched},
        {"draw_text_transformed_color", Fake_draw_text_transformed_color},
        {"draw_text_transformed", Fake_draw_text_transformed},
        {"draw_text_ext_transformed_color", Fake_draw_text_ext_transformed_color},
        {"draw_roundrect_colour", Fake_draw_roundrect_colour},
        {"draw_set_alpha", Fake_draw_set_alpha},
        {"shader_set", Fake_shader_set},
        {"shader_reset", Fake_shader_reset},
        {"shader_set_uniform_f", Fake_shader_set_uniform_f},
        {"shader_get_uniform", FakeShaderUniform},
        {"window_get_width", FakeWindowWidth},
        {"surface_get_width", FakeSurfaceWidth},
        {"surface_get_height", FakeSurfaceHeight},
        {"surface_resize", FakeSurfaceResize},
        {"window_get_height", FakeWindowHeight},
        {"window_set_position", FakeNothing},
        {"window_set_size", FakeNothing},
        {"window_mouse_get_x", FakeWindowMouseX},
        {"window_mouse_get_y", FakeWindowMouseY},
        {"window_mouse_set", FakeWindowMouseSet},
        {"audio_play_sound", FakePlaySound},
        {"audio_is_playing", FakeFalse},
        {"audio_sound_gain", FakeNothing},
    };
    for (const auto& [name, routine] : fakes) Function_Replace(name, routine);
    IO_Init();
    // The runner's own gamepad built-ins over the null pad back end (in the rows the code calls).
    const int32_t before = Function_Count();
    Gamepad_RegisterBuiltins();
    for (int32_t i = before; i < Function_Count(); ++i) {
        const BuiltinFunctionEntry* entry = Function_Entry(i);
        Function_Replace(entry->name, entry->routine);
    }
    g_GamepadBuiltinServices.standardLoaded = [] { return true; };
    Gamepads_SetBackend(NullGamepads_Backend());
    Gamepads_Start(false);
}

void ShopWorld::TearDown() {
    if (!(document == Value())) top->Call(fn<"ds_map_destroy">, document);
    Gamepads_Stop();
    Gamepads_SetBackend(nullptr);
    Gamepad_ClearMappings();
    g_GamepadBuiltinServices = GamepadBuiltinServices{};
    IO_Shutdown();
    MetaFilesWorld::TearDown();
}

void ShopWorld::StartMenu(int32_t hubState, const std::string& saveMapJson) {
    if (!saveMapJson.empty()) SaveFile("save_data_release.sav", SaveText(saveMapJson));
    using namespace objects;
    const auto persistent = [](CObjectType* type) { type->flags |= OBJECT_PERSISTENT; };
    persistent(Object(oGamepad.Index(), "oGamepad",
                      {{EVENT_CREATE, 0, "zvs_Object_oGamepad_Create_0"},
                       {EVENT_STEP, 1, "zvs_Object_oGamepad_Step_1"},
                       {EVENT_STEP, 0, "zvs_Object_oGamepad_Step_0"},
                       {EVENT_OTHER, 4, "zvs_Object_oGamepad_Other_4"}}));
    persistent(Object(oTime.Index(), "oTime", {{EVENT_CREATE, 0, "zvs_Object_oTime_Create_0"}, {EVENT_STEP, 1, "zvs_Object_oTime_Step_1"}}));
    persistent(Object(Meta.Index(), "Meta",
                      {{EVENT_CREATE, 0, "zvs_Object_Meta_Create_0"},
                       {EVENT_OTHER, 2, "zvs_Object_Meta_Other_2"},
                       {EVENT_OTHER, 3, "zvs_Object_Meta_Other_3"},
                       {EVENT_OTHER, 4, "zvs_Object_Meta_Other_4"}}));
    persistent(Object(Screen.Index(), "Screen",
                      {{EVENT_CREATE, 0, "zvs_Object_Screen_Create_0"}, {EVENT_STEP, 0, "zvs_Object_Screen_Step_0"}}));
    Object(oSound.Index(), "oSound", {{EVENT_CREATE, 0, "zvs_Object_oSound_Create_0"}, {EVENT_STEP, 2, "zvs_Object_oSound_Step_2"}});
    Object(kHub, "oHub", {{EVENT_CREATE, 0, "zvs_Object_ShopTestHub_Create_0"}});
    Object(oDrawText.Index(), "oDrawText", {{EVENT_CREATE, 0, "zvs_Object_oDrawText_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oDrawText_Draw_0"}});
    const auto screen = [&](int32_t index, const char* name) {
        const std::string base = std::string("zvs_Object_") + name;
        const std::string create = base + "_Create_0", step = base + "_Step_0", draw = base + "_Draw_0";
        Object(index, name, {{EVENT_CREATE, 0, create.c_str()}, {EVENT_STEP, 0, step.c_str()}, {EVENT_DRAW, 0, draw.c_str()}});
    };
    screen(kShop, "oShop");
    screen(kBestiary, "oBestiary");
    Room(0, "RoomInit", {Meta.Index(), Screen.Index()});
    Room(1, "RoomMenu", {oSound.Index(), oDrawText.Index(), kHub, kShop, kBestiary});
    // Instances made while the game runs take ids past the rooms' own, which a room start would
    // otherwise find taken (and so leave its instance out).
    Instance_SetLastId(kFirstInstanceId + 1000);
    try {
        Start();
        meta = Value(Obj(First(Meta.Index())));
        // The meta object makes the clock on its own layer, which rooms made in code lack.
        if (!First(oTime.Index())) top->Call(fn<"instance_create_depth">, 0, 0, 0, oTime);
        NullGamepads_Post({PadEventKind::kConnect, 0, 0, 0.0f, "test pad"});
        // The pointer rests off the lists: a list's rows lie at the origin until first drawn.
        Fake().windowMouseX = 450;
        Fake().windowMouseY = 250;
        Input_HandleMouseMove(450, 250);
        top->Global()[v<"MenuState">] = top->Call(fn<"int64">, 4);
        top->Call(fn<"room_goto">, 1);
        RunFrames(1);
        ShowHub(hubState);
        RunFrames(1);
    } catch (const Thrown& e) {
        const Value error(e);
        ADD_FAILURE() << Text(error[v<"longMessage">]) << Text(error[v<"stacktrace">]);
        throw;
    }
    Gamepad_Get(0)->deadZone = 0.25f;
    TakeDraws();
    TakeSounds();
}

void ShopWorld::Reload() {
    const Value hubState = Value(Obj{First(kHub)})[v<"State">];
    meta.Call(v<"SetStuff">);
    Global()[v<"Gold">] = 0;
    for (const char* flag : {"EquipAvailable", "Potion", "Communism", "CardsSorting", "BulletTime", "PlayCardsByNum"})
        top->Call(fn<"variable_instance_set">, meta, flag, false);
    meta[v<"CardsPick">] = 4;
    meta[v<"PotionPull">] = top->Call(fn<"array_create">, 3, noone);
    testing::internal::CaptureStdout();
    meta.Call(v<"LoadData">);
    meta.Call(v<"PostLoad">);
    testing::internal::GetCapturedStdout();
    // The menu room started again: its screens made afresh from what was loaded.
    top->Call(fn<"room_goto">, 1);
    RunFrames(1);
    ShowHub(Value(hubState).AsInt32());
    RunFrames(1);
    TakeDraws();
    TakeSounds();
}

void ShopWorld::MoveTo(double x, double y) {
    Fake().windowMouseX = x;
    Fake().windowMouseY = y;
    Input_HandleMouseMove(int32_t(x), int32_t(y));
    RunFrames(1);
}
void ShopWorld::Press() {
    Input_HandleMouseDown(1, 0, 0);
    RunFrames(1);
}
void ShopWorld::Release() {
    Input_HandleMouseUp(1, 0, 0);
    RunFrames(1);
}
void ShopWorld::PadButton(int32_t code, bool down) {
    NullGamepads_Post({PadEventKind::kButton, 0, Gamepad_MapButtonConstant(0, code), down ? 1.0f : 0.0f});
    RunFrames(1);
}
void ShopWorld::PadStick(double x, double y) {
    NullGamepads_Post({PadEventKind::kAxis, 0, 0, float(x)});
    NullGamepads_Post({PadEventKind::kAxis, 0, 1, float(y)});
    RunFrames(1);
}

Value ShopWorld::Row(const Value& screen, const std::string& name) {
    const Value list = screen[v<"ContentList">];
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) {
        const Value row = list.Call(v<"Find">, i);
        const Value entry = row[v<"Content">];
        if (entry.IsStruct() && Text(entry[v<"Name">]) == name) return row;
    }
    return Value();
}

std::vector<std::string> ShopWorld::RowNames(const Value& screen) {
    std::vector<std::string> names;
    const Value list = screen[v<"ContentList">];
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) names.push_back(Text(Value(list.Call(v<"Find">, i)[v<"Content">][v<"Name">])));
    return names;
}

std::vector<std::string> ShopWorld::TakeDraws(const std::string& prefix) {
    std::vector<std::string> taken;
    for (const std::string& line : Fake().draws)
        if (line.rfind(prefix, 0) == 0) taken.push_back(line);
    Fake().draws.clear();
    return taken;
}
std::vector<int32_t> ShopWorld::TakeSounds() {
    std::vector<int32_t> taken = Fake().sounds;
    Fake().sounds.clear();
    return taken;
}

}  // namespace game_test
