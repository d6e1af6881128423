// oDebug: the developer panel, a column of small text buttons, typed selection modes and held
// keys that change the run (win the level, complete the floor, kill the target, cards,
// artifacts, gear, the hero's attack and hit points) or the saved progress (every hero, level
// and potion open, gold). It is live while the developer-console event holds the game
// (GameState 5) or while its developer switch Debug is on, which nothing in the game sets: the
// debug overlay's command line does ("variable_instance_set oDebug Debug true"). It never gives
// the game back itself.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

namespace developer_panel_cpp {
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kPanelState = 5;
constexpr int32_t kAnyKey = 1;
constexpr int32_t kUp = 38, kDown = 40, kKeyD = 68, kKeyH = 72;
constexpr int32_t kButtonsX = 80, kButtonsY = 32, kLine = 16;
constexpr int32_t kListFromRight = 90;
constexpr int32_t kOpen = 3;
constexpr int32_t kPotionOpen = 1;
constexpr int32_t kGold = 10000;
constexpr int32_t kHugeHp = 100000;
constexpr int32_t kDsMap = 1;  // ds_type_map

bool Live(Obj self, const Value& gameState) { return Value(self[v<"Debug">]).AsBool() || gameState == Value(kPanelState); }

// A column of buttons from (80, 32), a line apart, updated in order.
void LayOut(const Value& buttons) {
    double y = kButtonsY;
    for (Value button : buttons.Elements()) {
        button[v<"X">] = kButtonsX;
        button[v<"Y">] = y;
        button.Call(v<"Update">);
        y += kLine;
    }
}
}  // namespace developer_panel_cpp

// --- the run room's buttons ---

ZVS_FUNCTION_OF(oDebug, WinLevel) { oControl.Call(v<"WinLevel">); }
ZVS_FUNCTION_OF(oDebug, CompleteFloor) {
    const Value machine = oControl[v<"State">];
    machine.Call(v<"Change">, Value(machine[v<"GetNewArtifact">]));
}
// With no target the hero has nobody to kill.
ZVS_FUNCTION_OF(oDebug, KillEnemy) {
    const Value target = Fight[v<"Hero">][v<"Target">];
    if (target.IsStruct()) target.Call(v<"Died">);
}
ZVS_FUNCTION_OF(oDebug, AddCard) { self[v<"PanelMode">] = "Card"; }
ZVS_FUNCTION_OF(oDebug, DeleteCard) {
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) > Value(0)) oHand.Call(v<"RemoveCard">, cards.Call(v<"Last">));
}
ZVS_FUNCTION_OF(oDebug, AddArtifact) { self[v<"PanelMode">] = "Artifact"; }
ZVS_FUNCTION_OF(oDebug, DeleteArtifact) { self[v<"PanelMode">] = "DeleteArtifact"; }
ZVS_FUNCTION_OF(oDebug, AddGear) { self[v<"PanelMode">] = "Gear"; }

// --- the menu room's buttons ---

ZVS_FUNCTION_OF(oDebug, OpenHero) { Arg(0)[v<"Available">] = developer_panel_cpp::kOpen; }
ZVS_FUNCTION_OF(oDebug, OpenPotion) { Arg(0)[v<"Available">] = developer_panel_cpp::kPotionOpen; }
ZVS_FUNCTION_OF(oDebug, OpenHeroes) { Value(Meta[v<"Heroes">][v<"All">]).Call(v<"Foreach">, Method(m::oDebug::OpenHero)); }
ZVS_FUNCTION_OF(oDebug, OpenLevels) { Value(Meta[v<"Levels">][v<"All">]).Call(v<"Foreach">, Method(m::oDebug::OpenHero)); }
ZVS_FUNCTION_OF(oDebug, OpenPotions) { Value(Meta[v<"Potions">][v<"All">]).Call(v<"Foreach">, Method(m::oDebug::OpenPotion)); }
ZVS_FUNCTION_OF(oDebug, AddGold) { Global()[v<"Gold">] += developer_panel_cpp::kGold; }

ZVS_EVENT(oDebug, Create, 0) {
    self[v<"Debug">] = false;
    self[v<"PanelMode">] = "Noone";
    self[v<"Event">] = false;
    self[v<"btn_scale">] = 0.25;
    const Value scale = self[v<"btn_scale">];
    auto button = [&](const char* label, const ScriptName& click) { return New(script<"StructButton">, label, scale, Method(click)); };
    using namespace m::oDebug;
    Value run = Call(fn<"array_create">, 0);
    run.Push(button("Win Level", WinLevel));
    run.Push(button("Complete Floor", CompleteFloor));
    run.Push(button("Kill Enemy", KillEnemy));
    run.Push(button("Add card", AddCard));
    run.Push(button("Delete rightmost card", DeleteCard));
    run.Push(button("Add artefact", AddArtifact));
    run.Push(button("Delete artefact", DeleteArtifact));
    run.Push(button("Add equip", AddGear));
    self[v<"array_debug_btn">] = run;
    Value menu = Call(fn<"array_create">, 0);
    menu.Push(button("Open Heroes", OpenHeroes));
    menu.Push(button("Open Levels", OpenLevels));
    menu.Push(button("Open Potions", OpenPotions));
    menu.Push(button("Gold", AddGold));
    self[v<"menu_array_btn">] = menu;
}

// Room start of the run room: the characters that pick, the rarity groups by letter, and the
// base cards to pick from.
ZVS_EVENT(oDebug, Other, 4) {
    if (Value(g<"room">) != Value(developer_panel_cpp::kRunRoom)) return;
    Value nums = Call(fn<"array_create">, 0);
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) nums.Push(digit);
    self[v<"nums">] = nums;
    const Value pool = Global()[v<"StaffControl">];
    const Value letters = Call(fn<"ds_map_create">);
    Call(fn<"ds_map_add">, letters, "q", pool[v<"CardsBase">]);
    Call(fn<"ds_map_add">, letters, "w", pool[v<"CardsCommon">]);
    Call(fn<"ds_map_add">, letters, "e", pool[v<"CardsRare">]);
    Call(fn<"ds_map_add">, letters, "r", pool[v<"CardsMythical">]);
    Call(fn<"ds_map_add">, letters, "t", pool[v<"CardsEpic">]);
    Call(fn<"ds_map_add">, letters, "y", pool[v<"CardsLegendary">]);
    self[v<"letters">] = letters;
    Value keys = Call(fn<"array_create">, 0), names = Call(fn<"array_create">, 0);
    for (const char* key : {"q", "w", "e", "r", "t", "y"}) keys.Push(key);
    for (const char* name : {"base", "common", "rare", "mythical", "epic", "lehendary"}) names.Push(name);
    self[v<"let_array">] = keys;
    self[v<"rarity">] = names;
    self[v<"SelectedCards">] = pool[v<"CardsBase">];
}

// The run room's map of card groups goes with the panel. A map is no collected object: until it
// is destroyed the runner keeps it, and the pool's lists in it, alive, so every trip into a run
// left one more behind, with the lists of that run's pool.
ZVS_EVENT(oDebug, CleanUp, 0) {
    if (!Call(fn<"variable_instance_exists">, self, "letters").AsBool()) return;
    const Value letters = self[v<"letters">];
    if (Call(fn<"ds_exists">, letters, developer_panel_cpp::kDsMap).AsBool()) Call(fn<"ds_map_destroy">, letters);
}

namespace developer_panel_cpp {
// The typed mode, on a step in which a key was let go, with the character typed last.
template <class F>
void TypedMode(F& f) {
    Obj self = f.self;
    if (!f.Call(fn<"keyboard_check_released">, kAnyKey).AsBool()) return;
    const Value typed = g<"keyboard_lastchar">;
    const bool digit = f.Call(script<"check_val">, self[v<"nums">], typed).AsBool();
    const int32_t n = digit ? f.Call(fn<"int64">, typed).AsInt32() : 0;
    const Value mode = self[v<"PanelMode">];
    const Value pool = f.Global()[v<"StaffControl">];
    if (mode == Value("Artifact") && digit) {
        // A digit past the pool's end picks nothing: the factory needs an entry.
        const Value entry = Value(pool[v<"Artifacts">]).Call(v<"Find">, n - 1);
        if (!entry.IsUndefined()) f.Call(script<"CreateArtifact">, entry).Call(v<"Equip">);
    } else if (mode == Value("DeleteArtifact") && digit) {
        const Value held = Fight[v<"Hero">][v<"ListArtifacts">];
        const Value artifact = held.Call(v<"Find">, n - 1);
        if (artifact.IsInstanceof(script<"StructArtifact">)) {
            artifact.Call(v<"TakeOff">);
            held.Call(v<"Remove">, artifact);
        }
    } else if (mode == Value("Card")) {
        const Value letters = self[v<"letters">];
        if (f.Call(script<"check_val">, f.Call(fn<"ds_map_keys_to_array">, letters), typed).AsBool())
            self[v<"SelectedCards">] = f.Call(fn<"ds_map_find_value">, letters, typed.String());
        if (digit) oHand.Call(v<"AddToHand">, f.Call(script<"CreateCard">, Value(self[v<"SelectedCards">]).Call(v<"Find">, n - 1)));
    } else if (mode == Value("Gear") && digit) {
        const Value entry = Value(pool[v<"Gears">]).Call(v<"Find">, n - 1);
        if (!entry.IsUndefined()) f.Call(script<"CreateGear">, entry).Call(v<"Equip">);
    }
}
}  // namespace developer_panel_cpp

ZVS_EVENT(oDebug, Step, 0) {
    using namespace developer_panel_cpp;
    if (!Live(self, Global()[v<"GameState">])) return;
    const Value room = g<"room">;
    if (room == Value(kRunRoom)) {
        LayOut(self[v<"array_debug_btn">]);
        TypedMode(*this);
    }
    if (room == Value(kMenuRoom)) LayOut(self[v<"menu_array_btn">]);
}

namespace developer_panel_cpp {
// One listed line: "<i + 1>. <text>" at (x, 16 (i + 1)).
template <class F>
void Line(F& f, const Value& x, int32_t i, const Value& label) {
    const Value scale = f.self[v<"btn_scale">];
    f.Call(fn<"draw_text_transformed">, x, kLine * (i + 1), f.Call(fn<"string">, "{0}. {1}", i + 1, label), scale, scale, 0);
}
template <class F>
void Names(F& f, const Value& x, const Value& list) {
    const Value entries = list.Call(v<"GetArray">);
    for (int32_t i = 0; i < entries.Length(); ++i) Line(f, x, i, entries[i][v<"Name">]);
}
}  // namespace developer_panel_cpp

ZVS_EVENT(oDebug, Draw, 0) {
    using namespace developer_panel_cpp;
    if (!Live(self, Global()[v<"GameState">])) return;
    const Value room = g<"room">;
    if (room == Value(kRunRoom)) {
        const Value hero = Fight[v<"Hero">];
        if (Call(fn<"keyboard_check">, kUp).AsBool()) hero[v<"Stat">][v<"Attack">][v<"Value">] += 1;
        if (Call(fn<"keyboard_check">, kDown).AsBool()) hero[v<"Stat">][v<"Attack">][v<"Value">] -= 1;
        if (Call(fn<"keyboard_check">, kKeyD).AsBool()) hero.Call(v<"Died">);
        if (Call(fn<"keyboard_check">, kKeyH).AsBool()) hero[v<"Stat">][v<"Hp">].Call(v<"Init">, kHugeHp);
        for (Value button : Value(self[v<"array_debug_btn">]).Elements()) button.Call(v<"Draw">);
        const Value mode = self[v<"PanelMode">];
        const Value pool = Global()[v<"StaffControl">];
        const Value right = Value(Screen[v<"Width">]) - Value(kListFromRight);
        if (mode == Value("Artifact")) Names(*this, right, pool[v<"Artifacts">]);
        if (mode == Value("DeleteArtifact")) Names(*this, right, hero[v<"ListArtifacts">]);
        if (mode == Value("Card")) {
            Names(*this, right, self[v<"SelectedCards">]);
            const Value keys = self[v<"let_array">], names = self[v<"rarity">];
            for (int32_t i = 0; i < Call(fn<"ds_map_size">, self[v<"letters">]).AsInt32(); ++i)
                Call(fn<"draw_text_transformed">, Screen[v<"CenterX">], kLine * (i + 1),
                     Call(fn<"string">, "{0}. {1}", keys[i], names[i]), self[v<"btn_scale">], self[v<"btn_scale">], 0);
        }
        if (mode == Value("Gear")) Names(*this, right, pool[v<"Gears">]);
    }
    if (room == Value(kMenuRoom))
        for (Value button : Value(self[v<"menu_array_btn">]).Elements()) button.Call(v<"Draw">);
}

}  // namespace run
