#include "tests/game/fight/fight_scene_world.h"

namespace fight_scene_world {

using namespace zvs;

namespace {
// Appends to the text already there and closes each entry with a semicolon, so "next" followed by
// "lose" reads "next;lose;". The tests compare this text exactly, separators included.
void Record(ScriptFrame& f, const Value& what) {
    Obj global = f.Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}
}  // namespace

ZVS_FUNCTION_OF(SceneMeta, SaveData) {}
// Besides its own fields it sets globals, such as GameState, where 0 lets play run and a test
// writes another value to suspend it. Potions, communism and New Game Plus start switched off, so
// a test turns on just what it needs.
ZVS_EVENT(SceneMeta, Create, 0) {
    self[v<"SaveData">] = Method(m::SceneMeta::SaveData);
    self[v<"CardsPick">] = 4;
    self[v<"PlusMode">] = false;
    self[v<"PlusRunStarted">] = false;
    self[v<"Dark">] = 4601661;
    self[v<"Yellow">] = 3067380;
    self[v<"CharSpace">] = true;
    self[v<"Red">] = 255;
    self[v<"HeroChosen">] = 11;
    self[v<"LevelStructChosen">] = noone;
    self[v<"Levels">] = Struct({{v<"Swamp">, Struct({})}});
    self[v<"Potion">] = false;
    // Three empty potion slots; noone marks a slot with nothing in it.
    self[v<"PotionPull">] = Call(fn<"array_create">, 3, noone);
    self[v<"Communism">] = false;
    self[v<"Autosort">] = 1;
    self[v<"CardsSorting">] = false;
    self[v<"PlayCardsByNum">] = false;
    self[v<"PetCards">] = Struct({{v<"Bite">, Struct({{v<"Damage">, 5}})}});
    self[v<"Cards">] = Struct({{v<"All">, New(script<"List">)}, {v<"BarelyCards">, New(script<"List">)}, {v<"NeutralAttack">, Value()}});
    self[v<"Gears">] = Struct({{v<"All">, New(script<"List">)}, {v<"BarelyGear">, New(script<"List">)}});
    self[v<"Artifacts">] = Struct({{v<"All">, New(script<"List">)}, {v<"BarelyArtifacts">, New(script<"List">)}, {v<"CurseAll">, New(script<"List">)}});
    Global()[v<"GameState">] = 0;
    Global()[v<"Gamepad">] = false;
    Global()[v<"MsClick">] = New(script<"StructClick">);
    Global()[v<"ThisLevel">] = Struct({{v<"Floor">, 0}, {v<"cur_spr_door">, 1}});
}
// The edges and centre are written out, not computed: with X at 0 and Width at 455, XRight is 455
// and CenterX 227.5. A change of size has to touch them all, and the room's width in MakeObjects.
ZVS_EVENT(SceneScreen, Create, 0) {
    self[v<"X">] = 0;
    self[v<"Y">] = 0;
    self[v<"Width">] = 455;
    self[v<"Height">] = 256;
    self[v<"XRight">] = 455;
    self[v<"YBottom">] = 256;
    self[v<"CenterX">] = 227.5;
    self[v<"CenterY">] = 128;
    self[v<"ScreenShake">] = Method(m::SceneMeta::SaveData);
    self[v<"Zoom">] = Method(m::SceneMeta::SaveData);
}
ZVS_FUNCTION_OF(ScenePad, No) { return Value(false); }
ZVS_FUNCTION_OF(ScenePad, Zero) { return Value(0); }
ZVS_EVENT(ScenePad, Create, 0) {
    // One method answering false serves every yes-or-no question here, so no button is ever
    // pressed or released.
    const Value no = Method(m::ScenePad::No);
    self[v<"SetVibration">] = no;
    self[v<"IsIntegrate">] = no;
    self[v<"CheckHor">] = Method(m::ScenePad::Zero);
    self[v<"HiddenCards">] = false;
    self[v<"State">] = Struct({{v<"Is">, no}});
    for (const VarName* button : std::initializer_list<const VarName*>{&v<"Cross">, &v<"Square">, &v<"L2">, &v<"R2">})
        self[*button] = Struct({{v<"Pressed">, no}, {v<"Released">, no}, {v<"Sprite">, 934}, {v<"Index">, 0}});
}
ZVS_EVENT(SceneBackground, Create, 0) {
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
}
// Only records the call and leaves State alone, so a caller that asks again each frame shows up as
// "next;next;next;".
ZVS_FUNCTION_OF(SceneControl, NextState) { Record(*this, Value("next")); }
ZVS_FUNCTION_OF(SceneControl, LoseLevel) { Record(*this, Value("lose")); }
ZVS_FUNCTION_OF(SceneControl, BloomScaleSet) { self[v<"BloomScale">] = Arg(0); }
ZVS_EVENT(SceneControl, Create, 0) {
    const Value states = Struct({{v<"Fighting">, Struct({})}, {v<"WinLevel">, Struct({})}, {v<"Lose">, Struct({})}});
    // Current holds one of the three structs itself, not a name; a test moves the run on by
    // assigning another of them, such as WinLevel.
    states[v<"Current">] = states[v<"Fighting">];
    self[v<"State">] = states;
    self[v<"NextState">] = Method(m::SceneControl::NextState);
    self[v<"LoseLevel">] = Method(m::SceneControl::LoseLevel);
    self[v<"swapStage">] = "No";
    self[v<"yOffset">] = 0;
    const Value bloom = Struct({{v<"BloomList">, New(script<"List">)}, {v<"BloomScale">, 1}, {v<"BloomScaleInit">, 1}});
    // Bound to the bloom struct so that self in the setter is that struct and BloomScale changes
    // there, not on the control instance.
    bloom[v<"BloomScaleSet">] = Method(m::SceneControl::BloomScaleSet, bloom.Object());
    Global()[v<"BloomCard">] = bloom;
    Global()[v<"StaffControl">] = New(script<"StructStaffControl">);
}
ZVS_EVENT(SceneLevel, Create, 0) {
    // Type 0 is a stage without the boss heal; a test writes 2 to get it.
    self[v<"CurrentEvent">] = Struct({{v<"Type">, 0}});
    self[v<"Level">] = Struct({{v<"CardChances">, Call(fn<"array_create">, 6, 1)}, {v<"GearChances">, Call(fn<"array_create">, 6, 1)}});
}
// Counts from 0 in the order the enemies joined: with rat and then bat added, 1 picks bat.
ZVS_EVENT(SceneBrief, Create, 0) { self[v<"SelectedFighter">] = 0; }

// A run-wide listener: each handler says its buff's name and its own.
#define SCENE_HANDLER(Handler) \
    ZVS_FUNCTION_OF(SceneListener, Handler) { Record(*this, Value(self[v<"Name">]) + Value(":" #Handler)); }
// The macro turns the handler's name into text, so on a buff named "end" this one records
// "end:FightEnd;".
SCENE_HANDLER(FightEnd)
SCENE_HANDLER(EventFightStart)
SCENE_HANDLER(TimelessUpdate)
SCENE_HANDLER(PrePreCardPlay)
SCENE_HANDLER(PreCardPlay)
SCENE_HANDLER(CardPlay)
SCENE_HANDLER(PostClear)
#undef SCENE_HANDLER

}  // namespace fight_scene_world

namespace game_test {

using namespace zvs;

void FightSceneWorld::MakeObjects() {
    Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_SceneMeta_Create_0"}});
    Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_SceneScreen_Create_0"}});
    Object(44, "oSound", {{EVENT_CREATE, 0, "zvs_Object_DoubleSound_Create_0"}});
    Object(29, "oTime", {{EVENT_CREATE, 0, "zvs_Object_DoubleTime_Create_0"}});
    Object(31, "oLightSystem", {{EVENT_CREATE, 0, "zvs_Object_DoubleLight_Create_0"}});
    Object(1, "oGamepad", {{EVENT_CREATE, 0, PadCreate()}});
    // Number 7 stays the foreground either way; the real one also gets its step and draw events,
    // while the double has only a Create.
    if (RealForeground())
        Object(7, "oDrawForeground",
               {{EVENT_CREATE, 0, "zvs_Object_oDrawForeground_Create_0"},
                {EVENT_STEP, STEP_NORMAL, "zvs_Object_oDrawForeground_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oDrawForeground_Draw_0"}});
    else
        Object(7, "oDrawForeground", {{EVENT_CREATE, 0, "zvs_Object_DoubleForeground_Create_0"}});
    Object(11, "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_SceneBackground_Create_0"}});
    Object(6, "oControl", {{EVENT_CREATE, 0, "zvs_Object_SceneControl_Create_0"}});
    Object(33, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_SceneLevel_Create_0"}});
    if (RealBrief())
        Object(9, "oBrief",
               {{EVENT_CREATE, 0, "zvs_Object_oBrief_Create_0"},
                {EVENT_STEP, STEP_NORMAL, "zvs_Object_oBrief_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oBrief_Draw_0"}});
    else
        Object(9, "oBrief", {{EVENT_CREATE, 0, "zvs_Object_SceneBrief_Create_0"}});
    Object(2, "Fight",
           {{EVENT_CREATE, 0, "zvs_Object_Fight_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_Fight_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_Fight_Draw_0"}});
    // The hand has a second step in the end phase, which runs after the normal steps of all
    // instances in the same frame.
    Object(4, "oHand",
           {{EVENT_CREATE, 0, "zvs_Object_oHand_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_oHand_Step_0"},
            {EVENT_STEP, STEP_END, "zvs_Object_oHand_Step_2"},
            {EVENT_DRAW, 0, "zvs_Object_oHand_Draw_0"}});
    Room(2, "rRun", {32, 26, 44, 29, 31, 1, 7, 11, 6, 33, 9, 2, 4})->width = 455;
}

// Joins the fight at once on the "Evil" side, so the order of calls is the order of the enemies.
Value FightSceneWorld::Enemy(const char* name, double hp, double attack, double attackTime) {
    const Value enemy = Fighter(name, hp, attack, attackTime, "Evil");
    top->Call(script<"AddFighter">, enemy);
    return enemy;
}

// Attaches the handlers without subscribing the buff: a test still calls the matching Sub method,
// such as SubFightEnd, or queues the buff itself before anything is recorded.
Value FightSceneWorld::Listener(const char* name) {
    const Value buff = top->New(script<"Buff">);
    buff[v<"Name">] = name;
    // The handlers read Name from self, so each must be bound to this buff.
    const Obj bound = buff.Object();
    // Needs a row for each SCENE_HANDLER above; a handler left out would keep the buff's own
    // member and record nothing.
    for (const auto& [member, handler] :
         std::initializer_list<std::pair<const VarName*, const ScriptName*>>{
             {&v<"FightEnd">, &fight_scene_world::m::SceneListener::FightEnd},
             {&v<"EventFightStart">, &fight_scene_world::m::SceneListener::EventFightStart},
             {&v<"TimelessUpdate">, &fight_scene_world::m::SceneListener::TimelessUpdate},
             {&v<"PrePreCardPlay">, &fight_scene_world::m::SceneListener::PrePreCardPlay},
             {&v<"PreCardPlay">, &fight_scene_world::m::SceneListener::PreCardPlay},
             {&v<"CardPlay">, &fight_scene_world::m::SceneListener::CardPlay},
             {&v<"PostClear">, &fight_scene_world::m::SceneListener::PostClear}})
        buff[*member] = top->Method(*handler, bound);
    return buff;
}

}  // namespace game_test
