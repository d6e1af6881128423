// The screens' world (screens_world.h), then the hub's own.
#include "tests/game/hub/hub_world.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "runner/input/gamepad_backend.h"
#include "runner/input/gamepad_builtins.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/input/input_state.h"
#include "runner/input/interaction_builtins.h"
#include "runner/input/null/null_gamepads.h"
#include "runner/net/async_requests.h"
#include "runner/script/code/builtin_kit.h"
#include "tests/game/hub/screens_world.h"

namespace game_test {

using namespace zvs;

namespace screens_world {

// Name-to-number table behind Asset and AssetName. It is static because the fakes are free
// functions with no world object to ask. SetUp empties it, so numbering restarts with each test.
std::map<std::string, int32_t>& Assets() {
    static std::map<std::string, int32_t> assets;
    return assets;
}

// For calls whose effect no test looks at: they answer 0 and leave nothing in the record.
BUILTIN(FakeNothing) { result.SetReal(0); }
// Goes through the same table as ScreensWorld::Asset, so a name looked up by game code and by a
// test gives one number.
BUILTIN(FakeAsset) { result.SetReal(ScreensWorld::Asset(ArgView(argc, args).String(0))); }
// A number measured is measured as its text.
std::string TextOf(int32_t argc, RValue* args) {
    // The kind is checked first because a string argument is taken as it stands, while any other
    // kind is read as a real: 12.0 becomes "12" and 0.5 stays "0.5".
    ArgView a(argc, args);
    if (a.Kind(0) == VALUE_STRING) return a.String(0);
    char number[32];
    std::snprintf(number, sizeof number, "%.10g", a.Real(0));
    return number;
}
// Width is 6 for each byte of the longest line. "ab\nabcd" has lines of 2 and 4 bytes, so it
// measures 24. Empty text measures 0.
BUILTIN(FakeStringWidth) {
    const std::string text = TextOf(argc, args);
    size_t widest = 0;
    // The loop has no condition of its own: it leaves only after the last line, the one with no
    // newline behind it, has been measured. A trailing newline therefore adds one empty line,
    // which cannot change the maximum.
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
    // Ten for each line, counted as newlines plus one, so empty text is still 10 high and "a\nb"
    // is 20.
    result.SetReal(10.0 * double(1 + std::count(text.begin(), text.end(), '\n')));
}
// This and the next three fakes read different fields of one Art record, so the size, frame count
// and speed given for a sprite number belong together.
BUILTIN(FakeSpriteWidth) { result.SetReal(ScreensWorld::ArtOfSprite(ArgView(argc, args).Real(0)).width); }
BUILTIN(FakeSpriteHeight) { result.SetReal(ScreensWorld::ArtOfSprite(ArgView(argc, args).Real(0)).height); }
BUILTIN(FakeSpriteNumber) { result.SetReal(ScreensWorld::ArtOfSprite(ArgView(argc, args).Real(0)).frames); }
BUILTIN(FakeSpriteSpeed) { result.SetReal(ScreensWorld::ArtOfSprite(ArgView(argc, args).Real(0)).speed); }
// The same handle answers for every uniform name, so the handle in a recorded line does not tell
// which uniform was looked up.
BUILTIN(FakeShaderUniform) { result.SetReal(5); }
// Keeps the sound numbers in the order played, for TakeSounds. Each play returns the same 1, so
// the result cannot tell two plays apart.
BUILTIN(FakePlaySound) {
    ScreensWorld::Noted().sounds.push_back(ArgView(argc, args).Int32(0));
    result.SetReal(1);
}
BUILTIN(FakeWindowMouseX) { result.SetReal(ScreensWorld::Noted().windowMouseX); }
BUILTIN(FakeWindowMouseY) { result.SetReal(ScreensWorld::Noted().windowMouseY); }
// The gamepad layer's cursor: the pad's stick moves the window's pointer, which the input state
// then reads.
BUILTIN(FakeWindowMouseSet) {
    ArgView a(argc, args);
    // The pointer lives in two places that must move together: the record, which answers
    // window_mouse_get_x and window_mouse_get_y, and the input state. The record keeps fractions
    // and the input state gets truncated pixels, so 10.7 is stored as 10.7 and handed on as 10.
    ScreensWorld::Noted().windowMouseX = a.Real(0);
    ScreensWorld::Noted().windowMouseY = a.Real(1);
    Input_HandleMouseMove(int32_t(a.Real(0)), int32_t(a.Real(1)));
}

}  // namespace screens_world

// Hands out a number on first request and repeats it afterwards. An empty name gives -1 and is not
// entered in the table.
int32_t ScreensWorld::Asset(const std::string& name) {
    if (name.empty()) return -1;
    auto& assets = screens_world::Assets();
    const auto found = assets.find(name);
    if (found != assets.end()) return found->second;
    // Taken from the size before the insertion, so the first name gets 5000 and the second 5001.
    // Names are removed only all at once, in SetUp, so no two share a number.
    const int32_t id = 5000 + int32_t(assets.size());
    assets[name] = id;
    return id;
}
// The reverse lookup, by linear search. A number that Asset never handed out, such as one written
// straight into a catalogue, gives empty text; Line and ArtOf rely on that to fall back to the
// number itself.
std::string ScreensWorld::AssetName(double number) {
    for (const auto& [name, id] : screens_world::Assets())
        if (id == number) return name;
    return "";
}

void ScreensWorld::SetUp() {
    MetaFilesWorld::SetUp();
    // FreshRecord is virtual, so a derived world can supply a larger record of its own. The
    // pointer outlives this call, so what FreshRecord returns has to outlive it too; HubWorld
    // returns a static.
    Current() = &FreshRecord();
    Running() = this;
    screens_world::Assets().clear();
    using namespace screens_world;
    const Builtins shared = {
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
        {"shader_get_uniform", FakeShaderUniform},
        {"window_set_position", FakeNothing},
        // The window's size stays as the world has it whatever the screen asks.
        {"window_set_size", FakeNothing},
        {"window_mouse_get_x", FakeWindowMouseX},
        {"window_mouse_get_y", FakeWindowMouseY},
        {"window_mouse_set", FakeWindowMouseSet},
        {"audio_play_sound", FakePlaySound},
        {"audio_sound_gain", FakeNothing},
    };
    for (const auto& [name, routine] : shared) Function_Replace(name, routine);
    // Installed after the shared fakes, so where both tables hold a name, the derived world's
    // routine is the one that stays.
    for (const auto& [name, routine] : OwnFakes()) Function_Replace(name, routine);
    IO_Init();
    // The runner's own gamepad built-ins over the null pad back end (in the rows the code calls).
    const int32_t before = Function_Count();
    Gamepad_RegisterBuiltins();
    // Visits only the rows that registration has just appended and puts each routine over the row
    // already known by that name. This works only because the count was taken before registering.
    for (int32_t i = before; i < Function_Count(); ++i) {
        const BuiltinFunctionEntry* entry = Function_Entry(i);
        Function_Replace(entry->name, entry->routine);
    }
    g_GamepadBuiltinServices.standardLoaded = [] { return true; };
    Gamepads_SetBackend(NullGamepads_Backend());
    Gamepads_Start(false);
}

// Undoes SetUp roughly backwards: the pads stop while their back end is still set, and the base
// world goes last. The global services are put back to their defaults so that the lambda SetUp
// installed does not reach the next test.
void ScreensWorld::TearDown() {
    Gamepads_Stop();
    Gamepads_SetBackend(nullptr);
    Gamepad_ClearMappings();
    g_GamepadBuiltinServices = GamepadBuiltinServices{};
    IO_Shutdown();
    MetaFilesWorld::TearDown();
}

// Registers the objects under their real indices, with events bound to compiled code by name. It
// must run before the rooms that list these objects are started. With store set, Meta also gets
// its Other 69 event.
void ScreensWorld::GameObjects(bool store) {
    using namespace objects;
    // Or-ing the flag in keeps the type's other flags. Instances of a persistent object are
    // carried over from the first room into the next.
    const auto persistent = [](CObjectType* type) { type->flags |= OBJECT_PERSISTENT; };
    persistent(Object(oGamepad.Index(), "oGamepad",
                      {{EVENT_CREATE, 0, "zvs_Object_oGamepad_Create_0"},
                       {EVENT_STEP, 1, "zvs_Object_oGamepad_Step_1"},
                       {EVENT_STEP, 0, "zvs_Object_oGamepad_Step_0"},
                       {EVENT_OTHER, 4, "zvs_Object_oGamepad_Other_4"}}));
    persistent(Object(oTime.Index(), "oTime", {{EVENT_CREATE, 0, "zvs_Object_oTime_Create_0"}, {EVENT_STEP, 1, "zvs_Object_oTime_Step_1"}}));
    CObjectType* metaType = Object(Meta.Index(), "Meta",
                                   {{EVENT_CREATE, 0, "zvs_Object_Meta_Create_0"},
                                    {EVENT_OTHER, 2, "zvs_Object_Meta_Other_2"},
                                    {EVENT_OTHER, 3, "zvs_Object_Meta_Other_3"},
                                    {EVENT_OTHER, 4, "zvs_Object_Meta_Other_4"}});
    if (store) Object_AddEvent(metaType, EVENT_OTHER, 69, CompiledCode_FindFunction("zvs_Object_Meta_Other_69"));
    persistent(metaType);
    persistent(Object(Screen.Index(), "Screen",
                      {{EVENT_CREATE, 0, "zvs_Object_Screen_Create_0"},
                       {EVENT_STEP, 0, "zvs_Object_Screen_Step_0"},
                       {EVENT_STEP, 2, "zvs_Object_Screen_Step_2"},
                       {EVENT_DRAW, 77, "zvs_Object_Screen_Draw_77"}}));
    // Not persistent, unlike the objects above, so a room that needs the sound queue has to list
    // it, as StartMenu does for the menu room.
    Object(oSound.Index(), "oSound", {{EVENT_CREATE, 0, "zvs_Object_oSound_Create_0"}, {EVENT_STEP, 2, "zvs_Object_oSound_Step_2"}});
}

void ScreensWorld::ScreenObject(int32_t index, const char* name) {
    const std::string base = std::string("zvs_Object_") + name;
    // The event list holds bare character pointers, so these strings need names that live until
    // the Object call returns. For "oMap" the first is "zvs_Object_oMap_Create_0", which has to
    // match the compiled function's name exactly.
    const std::string create = base + "_Create_0", step = base + "_Step_0", draw = base + "_Draw_0";
    Object(index, name, {{EVENT_CREATE, 0, create.c_str()}, {EVENT_STEP, 0, step.c_str()}, {EVENT_DRAW, 0, draw.c_str()}});
}

// Starts the first room, finds the Meta instance, announces the test pad, then runs the caller's
// steps. The order matters: meta can be looked up only once Start has made the instance, and the
// pad event is posted first so that the frames run by the steps can take it in.
void ScreensWorld::Begin(const std::function<void()>& then) {
    try {
        Start();
        meta = Value(Obj(First(objects::Meta.Index())));
        NullGamepads_Post({PadEventKind::kConnect, 0, 0, 0.0f, "test pad"});
        then();
    } catch (const Thrown& e) {
        // A script error becomes a test failure with its message and stack trace, then is thrown
        // on so that the test does not continue in a half-started world.
        const Value error(e);
        ADD_FAILURE() << Text(error[v<"longMessage">]) << Text(error[v<"stacktrace">]);
        throw;
    }
    // Reached only when the steps have returned normally. Pad 0 must be connected by now, so the
    // steps have to run at least one frame.
    Gamepad_Get(0)->deadZone = 0.25f;
}

void ScreensWorld::MoveTo(double x, double y) {
    Noted().windowMouseX = x;
    Noted().windowMouseY = y;
    Input_HandleMouseMove(int32_t(x), int32_t(y));
    RunFrames(1);
}
// The button stays down after this until Release. Each runs a frame of its own, so the game sees
// the press and the release in different frames.
void ScreensWorld::Press() {
    Input_HandleMouseDown(1, 0, 0);
    RunFrames(1);
}
void ScreensWorld::Release() {
    Input_HandleMouseUp(1, 0, 0);
    RunFrames(1);
}
// No frame runs between the move and the release, so the game meets the new position and the
// release together, unlike MoveTo followed by Release.
void ScreensWorld::ReleaseAt(double x, double y) {
    Noted().windowMouseX = x;
    Noted().windowMouseY = y;
    Input_HandleMouseMove(int32_t(x), int32_t(y));
    Release();
}
void ScreensWorld::TapAt(double x, double y) {
    Noted().windowMouseX = x;
    Noted().windowMouseY = y;
    Input_HandleMouseMove(int32_t(x), int32_t(y));
    // The release comes without a press before it, in the same frame as the move. What lies under
    // the pointer is thus still what the previous frame drew, which the loadout's overlap and
    // gliding test depends on.
    ReleaseAloneNextFrame();
    RunFrames(1);
}
void ScreensWorld::PadButton(int32_t code, bool down) {
    // The button constant is translated through pad 0's mapping, since the back end takes the
    // pad's own button number.
    NullGamepads_Post({PadEventKind::kButton, 0, Gamepad_MapButtonConstant(0, code), down ? 1.0f : 0.0f});
    RunFrames(1);
}
void ScreensWorld::PadStick(double x, double y) {
    // Both axes are posted before the one frame, so a diagonal arrives whole and not as two
    // separate movements.
    NullGamepads_Post({PadEventKind::kAxis, 0, 0, float(x)});
    NullGamepads_Post({PadEventKind::kAxis, 0, 1, float(y)});
    RunFrames(1);
}

// Returns the lines that begin with the prefix but throws away all recorded lines, matching or
// not. To check several prefixes over the same frames, take everything once and filter the result.
// "draw_sprite " with its trailing space leaves out draw_sprite_ext.
std::vector<std::string> ScreensWorld::TakeDraws(const std::string& prefix) {
    std::vector<std::string> taken;
    for (const std::string& line : Noted().draws)
        if (line.rfind(prefix, 0) == 0) taken.push_back(line);
    Noted().draws.clear();
    return taken;
}
std::vector<int32_t> ScreensWorld::TakeSounds() {
    std::vector<int32_t> taken = Noted().sounds;
    Noted().sounds.clear();
    return taken;
}

// --- the hub's world ---


HubWorld::Fakes& HubWorld::Fake() {
    static Fakes fakes;
    return fakes;
}

namespace hub_world {

// Handles of the surfaces now alive: creating adds one, freeing removes it, and surface_exists
// answers from here.
std::set<double>& Surfaces() {
    static std::set<double> surfaces;
    return surfaces;
}

// Builds the name followed by each argument after a space. With spriteArg 0, a sprite number known
// to the asset table is written as its name, and an unknown one stays a number, as in
// "draw_sprite_stretched 302 0 ...". Text is not quoted, so a string with spaces looks like
// several arguments.
std::string Line(const char* name, int32_t argc, RValue* args, int32_t spriteArg) {
    std::string line = name;
    ArgView a(argc, args);
    for (int32_t i = 0; i < argc; ++i) {
        char number[32];
        if (a.Kind(i) == VALUE_STRING) {
            line += std::string(" ") + a.String(i);
        } else if (i == spriteArg && !HubWorld::AssetName(a.Real(i)).empty()) {
            line += " " + HubWorld::AssetName(a.Real(i));
        } else if (a.Kind(i) == VALUE_UNDEFINED) {
            line += " undefined";
        } else {
            std::snprintf(number, sizeof number, " %.10g", a.Real(i));
            line += number;
        }
    }
    return line;
}
// The default of -1 matches no argument position, so numbers are then never turned into sprite
// names.
void Draw(const char* name, int32_t argc, RValue* args, int32_t spriteArg = -1) {
    HubWorld::Fake().draws.push_back(Line(name, argc, args, spriteArg));
}

// Makes a routine such as Fake_draw_text_transformed that records its call under the built-in's
// real name. Defining one does not install it: it also needs a row in OwnFakes.
#define HUB_WORLD_DRAW(name, sprite) \
    BUILTIN(Fake_##name) { Draw(#name, argc, args, sprite); }
// The second parameter is the position of the sprite argument: 0 for the sprite calls, -1 for
// calls that have none.
HUB_WORLD_DRAW(draw_sprite, 0)
HUB_WORLD_DRAW(draw_sprite_ext, 0)
HUB_WORLD_DRAW(draw_sprite_stretched, 0)
HUB_WORLD_DRAW(draw_text_transformed_color, -1)
HUB_WORLD_DRAW(draw_text_transformed, -1)
HUB_WORLD_DRAW(draw_text_ext_transformed, -1)
HUB_WORLD_DRAW(draw_text_ext_transformed_color, -1)
HUB_WORLD_DRAW(draw_rectangle_color, -1)
HUB_WORLD_DRAW(draw_surface, -1)
HUB_WORLD_DRAW(draw_clear_alpha, -1)
HUB_WORLD_DRAW(draw_set_alpha, -1)
HUB_WORLD_DRAW(surface_set_target, -1)
HUB_WORLD_DRAW(surface_reset_target, -1)
HUB_WORLD_DRAW(shader_set, -1)
HUB_WORLD_DRAW(shader_reset, -1)
HUB_WORLD_DRAW(shader_set_uniform_f, -1)
#undef HUB_WORLD_DRAW
BUILTIN(FakeNothing) { result.SetReal(0); }
BUILTIN(FakeWindowWidth) { result.SetReal(455); }
BUILTIN(FakeWindowHeight) { result.SetReal(256); }
// The same size answers for every surface, whatever was asked of surface_create or surface_resize.
BUILTIN(FakeSurfaceWidth) { result.SetReal(455); }
BUILTIN(FakeSurfaceHeight) { result.SetReal(256); }
BUILTIN(FakeSurfaceCreate) {
    const double handle = 20 + double(Surfaces().size());
    Surfaces().insert(handle);
    Draw("surface_create", argc, args);
    result.SetReal(handle);
}
BUILTIN(FakeSurfaceExists) { result.SetBool(Surfaces().count(ArgView(argc, args).Real(0)) > 0); }
BUILTIN(FakeSurfaceFree) {
    // Erasing a handle that is not in the set does nothing, yet the call is recorded all the same.
    Surfaces().erase(ArgView(argc, args).Real(0));
    Draw("surface_free", argc, args);
}
BUILTIN(FakeShaderCompiled) { result.SetBool(true); }
// True when the asked number is in the list the test filled; with an empty list nothing is
// playing.
BUILTIN(FakeIsPlaying) {
    const int32_t sound = ArgView(argc, args).Int32(0);
    bool playing = false;
    for (int32_t s : HubWorld::Fake().playing) playing |= s == sound;
    result.SetBool(playing);
}
}  // namespace hub_world

// The sizes of the screens' art (width, height, frames, speed); anything else is 24 x 24, three
// frames, standing still. The hero figures (the catalogue's numbers) play at 12 frames a second.
ScreensWorld::Art HubWorld::ArtOf(double number) const {
    static const std::map<std::string, Art> table = {
        {"sHubPanorama", {1400, 256, 1, 0}}, {"sHubHeroPanel", {160, 48, 15, 0}}, {"sHubCampfire", {32, 32, 8, 12}},
        {"sMapDotClearedChosen", {12, 12, 15, 0}}, {"sMapEye", {32, 16, 8, 12}}, {"sQuestIconGold", {32, 32, 30, 0}}};
    // The name is tried first because numbers from Asset depend on the order of requests. Those
    // start at 5000, so they cannot fall into the fixed catalogue numbers tested below.
    const std::string name = HubWorld::AssetName(number);
    const auto found = table.find(name);
    if (found != table.end()) return found->second;
    // The quest icon sheets the quest catalogue names.
    if (number == 81 || number == 94 || number == 241 || number == 275) return {32, 32, 40, 0};
    // Both ranges include their ends: 134 is a 48 x 64 figure, while 135 falls through to the 24 x
    // 24 default.
    if ((number >= 120 && number <= 134) || (number >= 861 && number <= 873) || number == 189 || number == 207) return {48, 64, 5, 12};
    // Layout expectations rest on this default, for instance the 24-wide hero buttons of the
    // loadout's card filter.
    return {24, 24, 3, 0};
}

// --- stand-ins ---

// The quest control: asked to award, it unlocks the hero the test named (HubTestUnlock).
ZVS_FUNCTION_OF(HubTestQuests, UpdateQuests) {
    HubWorld::Fake().calls.push_back("UpdateQuests");
    // Read at the time of the call, so a test may name the hero at any point before the award. If
    // the global is not a string, the call is only noted and nobody is unlocked. The 3 written to
    // Available is the value the loadout tests treat as owned.
    const Value name = Global()[v<"HubTestUnlock">];
    if (name.IsString()) Call(fn<"variable_struct_get">, objects::Meta[v<"Heroes">], name)[v<"Available">] = Call(fn<"int64">, 3);
}
// The method is stored on the instance, where game code looks for it. StartMenu ties this event to
// the real oQuestControl by its compiled name, zvs_Object_HubTestQuests_Create_0.
ZVS_EVENT(HubTestQuests, Create, 0) { self[v<"UpdateQuests">] = Method(m::HubTestQuests::UpdateQuests); }
ZVS_FUNCTION_OF(HubTestShop, SetSection) { HubWorld::Fake().calls.push_back("shop section " + std::to_string(Arg(0).AsInt32())); }
ZVS_EVENT(HubTestShop, Create, 0) {
    self[v<"Alert">] = false;
    self[v<"SetSection">] = Method(m::HubTestShop::SetSection);
}
ZVS_FUNCTION_OF(HubTestLight, SetGlitch) {
    char line[64];
    // %g keeps the note short: 0.5 gives "glitch 0.5" and 1.0 gives "glitch 1".
    std::snprintf(line, sizeof line, "glitch %g", Arg(0).AsReal());
    HubWorld::Fake().calls.push_back(line);
}
ZVS_EVENT(HubTestLight, Create, 0) { self[v<"SetGlitch">] = Method(m::HubTestLight::SetGlitch); }

// Called from SetUp through the base class. Assigning a new Fakes clears the draws, sounds,
// pointer, calls and playing list together; the surfaces are kept outside it and need their own
// clearing.
ScreensWorld::Record& HubWorld::FreshRecord() {
    Fake() = Fakes{};
    hub_world::Surfaces().clear();
    return Fake();
}

// Built-in names paired with this world's routines. surface_resize goes to FakeNothing, so a
// resize leaves no line in the draws.
ScreensWorld::Builtins HubWorld::OwnFakes() {
    using namespace hub_world;
    return {
        {"draw_sprite", Fake_draw_sprite},
        {"draw_sprite_ext", Fake_draw_sprite_ext},
        {"draw_sprite_stretched", Fake_draw_sprite_stretched},
        {"draw_text_transformed_color", Fake_draw_text_transformed_color},
        {"draw_text_transformed", Fake_draw_text_transformed},
        {"draw_text_ext_transformed", Fake_draw_text_ext_transformed},
        {"draw_text_ext_transformed_color", Fake_draw_text_ext_transformed_color},
        {"draw_rectangle_color", Fake_draw_rectangle_color},
        {"draw_surface", Fake_draw_surface},
        {"draw_clear_alpha", Fake_draw_clear_alpha},
        {"draw_set_alpha", Fake_draw_set_alpha},
        {"surface_create", FakeSurfaceCreate},
        {"surface_exists", FakeSurfaceExists},
        {"surface_free", FakeSurfaceFree},
        {"surface_set_target", Fake_surface_set_target},
        {"surface_reset_target", Fake_surface_reset_target},
        {"surface_resize", FakeNothing},
        {"surface_get_width", FakeSurfaceWidth},
        {"surface_get_height", FakeSurfaceHeight},
        {"shader_set", Fake_shader_set},
        {"shader_reset", Fake_shader_reset},
        {"shader_set_uniform_f", Fake_shader_set_uniform_f},
        {"shader_is_compiled", FakeShaderCompiled},
        {"window_get_width", FakeWindowWidth},
        {"window_get_height", FakeWindowHeight},
        {"audio_is_playing", FakeIsPlaying},
    };
}

void HubWorld::TearDown() {
    // The store's answers not yet delivered go with the world whose maps they name.
    AsyncRequests_Reset();
    ScreensWorld::TearDown();
}

void HubWorld::StartMenu(int32_t menuState, const std::string& saveMapJson) {
    // The file has to be on disk before Begin starts the game. With empty text no file is written,
    // which gives the fresh start.
    if (!saveMapJson.empty()) SaveFile("save_data_release.sav", SaveText(saveMapJson));
    using namespace objects;
    GameObjects(true);
    const auto screen = [&](int32_t index, const char* name) { ScreenObject(index, name); };
    // Spelled out instead of using ScreenObject because the hub also has a CleanUp event.
    Object(kHub, "oHub",
           {{EVENT_CREATE, 0, "zvs_Object_oHub_Create_0"},
            {EVENT_STEP, 0, "zvs_Object_oHub_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_oHub_Draw_0"},
            {EVENT_CLEANUP, 0, "zvs_Object_oHub_CleanUp_0"}});
    screen(kMap, "oMap");
    screen(kQuestBoard, "oQuestBoard");
    screen(kLeaderboard, "oLeaderboard");
    Object(oQuestControl.Index(), "oQuestControl", {{EVENT_CREATE, 0, "zvs_Object_HubTestQuests_Create_0"}});
    Object(oShop.Index(), "oShop", {{EVENT_CREATE, 0, "zvs_Object_HubTestShop_Create_0"}});
    screen(oBarelyDeck.Index(), "oBarelyDeck");
    Object(oDrawText.Index(), "oDrawText", {{EVENT_CREATE, 0, "zvs_Object_oDrawText_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oDrawText_Draw_0"}});
    Object(oLightSystem.Index(), "oLightSystem", {{EVENT_CREATE, 0, "zvs_Object_HubTestLight_Create_0"}});
    // The clock first: the meta object makes it on a layer this room does not have.
    Room(0, "RoomInit", {oTime.Index(), Meta.Index(), Screen.Index()});
    // The stand-ins first, as the hub's Create may call them (Init).
    Room(1, "RoomMenu",
         {oSound.Index(), oDrawText.Index(), oQuestControl.Index(), oShop.Index(), oBarelyDeck.Index(), oLightSystem.Index(), kHub, kMap,
          kQuestBoard, kLeaderboard});
    // Holds no instances of its own, so a test that leaves the menu for it arrives with just the
    // persistent ones.
    Room(2, "RoomRun", {});
    // The instances code makes (the clock, the gamepad layer) take ids clear of the rooms' records,
    // which a carried instance of the same id would stand in for.
    Instance_SetLastId(kFirstInstanceId + 100000);
    Begin([&] {
        // Set before the room change so that the Create events of the menu room's instances
        // already see this state.
        SetMenuState(menuState);
        top->Call(fn<"room_goto">, 1);
        // room_goto only asks for the change; this frame carries it out, so on return the menu
        // room's instances exist.
        RunFrames(1);
    });
}

// Hands over the notes so far and starts afresh, so each check sees only the calls made since the
// last one.
std::vector<std::string> HubWorld::TakeCalls() {
    std::vector<std::string> taken = Fake().calls;
    Fake().calls.clear();
    return taken;
}

// Searches the hub's hero buttons in list order and returns the first whose Name matches. The hub
// instance must exist, so StartMenu has to come first.
Value HubWorld::Figure(const char* name) {
    const Value list = Hub()[v<"ListHeroBtn">];
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) {
        const Value figure = list.Call(v<"Find">, i);
        if (Text(figure[v<"Name">]) == name) return figure;
    }
    return Value();
}

}  // namespace game_test
