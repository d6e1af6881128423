#include "tests/game/shop/shop_world.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "runner/input/input_state.h"
#include "runner/script/code/builtin_kit.h"

namespace game_test {

using namespace zvs;

// The record outlives a single test because it is a function-local static; FreshRecord is what
// keeps one test's sizes and draws out of the next.
ShopWorld::Fakes& ShopWorld::Fake() {
    static Fakes fakes;
    return fakes;
}

namespace shop_world {

// Strings and undefined are handled before the numeric branch, because all other kinds are read
// through Real. Arguments are joined by single spaces without quotes, so a text holding spaces
// can't be told from several arguments.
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
            // Eight significant digits drop trailing zeros: 48.0 becomes " 48" and 1.0 / 3 becomes
            // " 0.33333333". Expected lines in tests must be written in this form.
            std::snprintf(number, sizeof number, " %.8g", a.Real(i));
            line += number;
        }
    }
    return line;
}

// One use makes a builtin named Fake_ plus the name, which records the bare name as the first word
// of its line. Each one also needs an entry in OwnFakes.
#define SHOP_WORLD_DRAW(name) \
    BUILTIN(Fake_##name) { ShopWorld::Fake().draws.push_back(Line(#name, argc, args)); }
SHOP_WORLD_DRAW(draw_sprite)
SHOP_WORLD_DRAW(draw_sprite_ext)
SHOP_WORLD_DRAW(draw_sprite_stretched)
SHOP_WORLD_DRAW(draw_sprite_stretched_ext)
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
// The sizes are read at every call, so a test may change them between frames.
BUILTIN(FakeWindowWidth) { result.SetReal(ShopWorld::Fake().windowWidth); }
BUILTIN(FakeWindowHeight) { result.SetReal(ShopWorld::Fake().windowHeight); }
BUILTIN(FakeSurfaceWidth) { result.SetReal(ShopWorld::Fake().surfaceWidth); }
BUILTIN(FakeSurfaceHeight) { result.SetReal(ShopWorld::Fake().surfaceHeight); }
// Argument 0, the surface, is ignored: whichever surface is resized, the one recorded size
// changes.
BUILTIN(FakeSurfaceResize) {
    ArgView a(argc, args);
    ShopWorld::Fake().surfaceWidth = a.Real(1);
    ShopWorld::Fake().surfaceHeight = a.Real(2);
}
BUILTIN(FakeFalse) { result.SetBool(false); }
}  // namespace shop_world

// The sizes of the sprites the screens measure (width, height, frames, speed); anything else is
// 24 x 24, three frames, standing still.
ScreensWorld::Art ShopWorld::ArtOf(double number) const {
    static const std::map<int32_t, Art> table = {
        {912, {16, 16, 15, 0}}, {165, {16, 16, 1, 0}}, {147, {12, 16, 4, 0}},  {42, {12, 16, 4, 0}},
        {642, {48, 48, 1, 0}},  {964, {8, 8, 1, 0}},   {150, {16, 16, 1, 0}},  {924, {32, 32, 6, 12}},
        {99, {24, 24, 3, 0}},   {1291, {48, 32, 1, 30}}, {1286, {48, 32, 1, 30}},
    };
    // The number is cut to a whole one before the lookup, so 912.7 finds the entry for 912.
    const auto found = table.find(int32_t(number));
    return found != table.end() ? found->second : Art{24, 24, 3, 0};
}

// The hub stand-in: the screen number alone, the hub's own view at first.
ZVS_EVENT(ShopTestHub, Create, 0) { self[v<"State">] = Call(fn<"int64">, 0); }

ScreensWorld::Record& ShopWorld::FreshRecord() {
    // Assigning to the static object, not replacing it, keeps references to it valid. The base
    // class gets the same object back as a Record.
    Fake() = Fakes{};
    return Fake();
}

ScreensWorld::Builtins ShopWorld::OwnFakes() {
    using namespace shop_world;
    return {
        {"draw_set_colour", FakeNothing},
        {"draw_sprite", Fake_draw_sprite},
        {"draw_sprite_ext", Fake_draw_sprite_ext},
        {"draw_sprite_stretched", Fake_draw_sprite_stretched},
        {"draw_sprite_stretched_ext", Fake_draw_sprite_stretched_ext},
        {"draw_text_transformed_color", Fake_draw_text_transformed_color},
        {"draw_text_transformed", Fake_draw_text_transformed},
        {"draw_text_ext_transformed_color", Fake_draw_text_ext_transformed_color},
        {"draw_roundrect_colour", Fake_draw_roundrect_colour},
        {"draw_set_alpha", Fake_draw_set_alpha},
        {"shader_set", Fake_shader_set},
        {"shader_reset", Fake_shader_reset},
        {"shader_set_uniform_f", Fake_shader_set_uniform_f},
        {"window_get_width", FakeWindowWidth},
        {"surface_get_width", FakeSurfaceWidth},
        {"surface_get_height", FakeSurfaceHeight},
        {"surface_resize", FakeSurfaceResize},
        {"window_get_height", FakeWindowHeight},
        {"audio_is_playing", FakeFalse},
    };
}

void ShopWorld::TearDown() {
    // An undefined document means there is no map to destroy. The call goes through top, so it
    // comes before the base class tears down.
    if (!(document == Value())) top->Call(fn<"ds_map_destroy">, document);
    ScreensWorld::TearDown();
}

void ShopWorld::StartMenu(int32_t hubState, const std::string& saveMapJson) {
    // The save has to be on disk before Begin starts the game; an empty text writes no file.
    if (!saveMapJson.empty()) SaveFile("save_data_release.sav", SaveText(saveMapJson));
    using namespace objects;
    GameObjects(false);
    Object(kHub, "oHub", {{EVENT_CREATE, 0, "zvs_Object_ShopTestHub_Create_0"}});
    Object(oDrawText.Index(), "oDrawText", {{EVENT_CREATE, 0, "zvs_Object_oDrawText_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oDrawText_Draw_0"}});
    const auto screen = [&](int32_t index, const char* name) { ScreenObject(index, name); };
    screen(kShop, "oShop");
    screen(kBestiary, "oBestiary");
    Room(0, "RoomInit", {Meta.Index(), Screen.Index()});
    Room(1, "RoomMenu", {oSound.Index(), oDrawText.Index(), kHub, kShop, kBestiary});
    // Instances made while the game runs take ids past the rooms' own, which a room start would
    // otherwise find taken (and so leave its instance out).
    Instance_SetLastId(kFirstInstanceId + 1000);
    Begin([&] {
        // The meta object makes the clock on its own layer, which rooms made in code lack.
        if (!First(oTime.Index())) top->Call(fn<"instance_create_depth">, 0, 0, 0, oTime);
        // The pointer rests off the lists: a list's rows lie at the origin until first drawn.
        Fake().windowMouseX = 450;
        // The position goes into the record and into the input state, so both ways of reading the
        // pointer agree.
        Fake().windowMouseY = 250;
        Input_HandleMouseMove(450, 250);
        // Set before the room change, so that objects created in the menu room already find it.
        top->Global()[v<"MenuState">] = top->Call(fn<"int64">, 4);
        top->Call(fn<"room_goto">, 1);
        // The room change takes effect only as the frame runs. Before that there is no hub for
        // ShowHub to write to, and the hub's Create would put State back to 0.
        RunFrames(1);
        ShowHub(hubState);
        // A second frame lets the screens run with the chosen State.
        RunFrames(1);
    });
    TakeDraws();
    TakeSounds();
}

void ShopWorld::Reload() {
    // Read before the room restarts, as the new hub begins at State 0.
    const Value hubState = Value(Obj{First(kHub)})[v<"State">];
    meta.Call(v<"SetStuff">);
    // Gold, flags, card pick and potion slots are put to plain values first, so that what a test
    // finds afterwards came from the load and not from before it.
    Global()[v<"Gold">] = 0;
    for (const char* flag : {"EquipAvailable", "Potion", "Communism", "CardsSorting", "BulletTime", "PlayCardsByNum"})
        top->Call(fn<"variable_instance_set">, meta, flag, false);
    meta[v<"CardsPick">] = 4;
    meta[v<"PotionPull">] = top->Call(fn<"array_create">, 3, noone);
    // Swallows what loading prints; the capture must be closed again before another can begin.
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

// Searches from the top and returns the first match. Rows whose Content is not a struct are passed
// over.
Value ShopWorld::Row(const Value& screen, const std::string& name) {
    const Value list = screen[v<"ContentList">];
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) {
        const Value row = list.Call(v<"Find">, i);
        const Value entry = row[v<"Content">];
        if (entry.IsStruct() && Text(entry[v<"Name">]) == name) return row;
    }
    return Value();
}

// Reads Name from every row's Content without Row's struct check, so it suits lists in which each
// row holds an entry.
std::vector<std::string> ShopWorld::RowNames(const Value& screen) {
    std::vector<std::string> names;
    const Value list = screen[v<"ContentList">];
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) names.push_back(Text(Value(list.Call(v<"Find">, i)[v<"Content">][v<"Name">])));
    return names;
}

}  // namespace game_test
