// oFightFixture: the hero and its pet against three enemies, fought by the game's own fighters,
// buffs, spells, effects and fight functions, for a person to watch (./play --fight) and for the
// end-to-end harness (tests/e2e/fight_test.cpp). The objects the fight talks to whose own code is
// not built yet (the fight controller's creation, the meta object, the light system, the gamepad
// layer) are given here the members the fight reads of them, as the fight controller's Create will
// give them, and the screen's shake and zoom are kept still; everything that runs in the fight
// itself (the foreground layer with its floating numbers included) is the game's. With
// "-fight-fault" on the command line every enemy's reward is written as a text, as a faulty
// catalogue entry could have it: the first kill then stops the game with the runtime's error from
// the earn spell (the harness checks that a fault in game code ends the run with a clear message).
#include "game/buff/fight_events.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight_fixture {

using namespace zvs;
using namespace objects;

namespace fixture {
constexpr int32_t kFontMain = 0;
constexpr int32_t kFontDigital = 2;
constexpr int32_t kWhite = 16777215;
// Where the fighters stand: their feet, in room pixels.
constexpr int32_t kGround = 200;
// Frames the result stays on screen before the game ends.
constexpr int32_t kShowResult = 120;
}  // namespace fixture

// The screen's, the light system's and the gamepad's effects: nothing to show in the fixture.
ZVS_FUNCTION_OF(oFightFixture, Ignore) {}

ZVS_SCRIPT(FixtureFighter) {
    const Value fighter = New(script<"StructFighter">);
    fighter[v<"Name">] = Arg(0);
    fighter[v<"Side">] = Arg(1);
    const Value stat = fighter[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, Arg(2));
    stat[v<"Attack">].Call(v<"Set">, Arg(3));
    stat[v<"AttackTime">].Call(v<"Set">, Arg(4));
    fighter.Call(v<"SetY">, fixture::kGround);
    if (Global()[v<"FixtureFault">].AsBool() && Arg(1) == text<"Evil">) fighter[v<"reward">] = text<"ten">;
    return fighter;
}

ZVS_EVENT(oFightFixture, Create, 0) {
    // The meta object made before this one seeds the generator from the clock, as the game does;
    // the fixture's fights start from the runner's first seed, so every run draws the same.
    Call(fn<"random_set_seed">, 0);
    Global()[v<"GameState">] = 0;
    Global()[v<"Gamepad">] = false;
    Global()[v<"Gold">] = 0;
    Global()[v<"FontGeneral">] = fixture::kFontMain;
    Global()[v<"FontDigital">] = fixture::kFontDigital;
    Global()[v<"FixtureFault">] = false;
    for (int32_t i = 0; i < Call(fn<"parameter_count">); ++i)
        if (Call(fn<"parameter_string">, i) == text<"-fight-fault">) Global()[v<"FixtureFault">] = true;
    New(script<"StructLanguage">);
    Meta[v<"CardsPick">] = 4;
    Meta[v<"PlusMode">] = false;
    Meta[v<"SfxValume">] = 1;
    Meta[v<"BulletTime">] = false;
    Meta[v<"ShaderOn">] = false;  // the light system stays dark: the fight is drawn as it is
    Screen[v<"Width">] = g<"room_width">;
    Screen[v<"CenterY">] = g<"room_height">.AsReal() / 2;
    Screen[v<"XRight">] = g<"room_width">;
    Screen[v<"ScreenShake">] = Method(m::oFightFixture::Ignore);
    Screen[v<"Zoom">] = Method(m::oFightFixture::Ignore);
    oLightSystem[v<"glitch">] = 0;
    oLightSystem[v<"SetGlitch">] = Method(m::oFightFixture::Ignore);
    oGamepad[v<"SetVibration">] = Method(m::oFightFixture::Ignore);

    // What the fight controller's creation makes: the roster, the run-wide lists, the draw
    // order, the state machine in its fighting state, the dead dummy and the target choice.
    for (Obj fight : With(Fight)) {
        fight[v<"Fighters">] = New(script<"List">);
        fight[v<"Buddies">] = New(script<"List">);
        fight[v<"Enemies">] = New(script<"List">);
        fight[v<"BuddiesTaunt">] = New(script<"List">);
        fight[v<"EnemiesTaunt">] = New(script<"List">);
        fight[v<"Pets">] = New(script<"List">);
        fight[v<"Deads">] = New(script<"List">);
        fight[v<"ListProcDeathrattle">] = New(script<"List">);
        fight[v<"ListBuffClear">] = New(script<"List">);
        fight[v<"ListActiveEvent">] = New(script<"List">);
#define FIXTURE_RUN_LIST(Handler, Sub, List, Kind) fight[v<#List>] = New(script<"List">);
        RUN_EVENTS(FIXTURE_RUN_LIST)
#undef FIXTURE_RUN_LIST
        fight[v<"draw_fighters">] = Call(fn<"array_create">, 0);
        fight[v<"Hero">] = noone;
        const Value state = New(script<"StructStateMachine">);
        // The foreground layer draws the current state's foreground: nothing here.
        state[v<"PreFight">] = Struct({{v<"Name">, "PreFight"}, {v<"DrawForeground">, Method(m::oFightFixture::Ignore)}});
        state[v<"Fighting">] = Struct({{v<"Name">, "Fighting"}, {v<"DrawForeground">, Method(m::oFightFixture::Ignore)}});
        // Never current here; the light system compares with it to leave the vignette off.
        state[v<"GetNewCards">] = Struct({{v<"Name">, "GetNewCards"}});
        state[v<"Current">] = state[v<"Fighting">];
        fight[v<"State">] = state;
        // The run is fighting: the status displays show the attack values.
        oControl[v<"State">] = state;
        const Value dummy = New(script<"StructFighter">);
        dummy.Call(v<"Died">);
        fight[v<"dead_dummy">] = dummy;
        fight[v<"TargetSelector">] = New(script<"StructTarget">);
    }

    const Value hero = Call(script<"FixtureFighter">, "Hero", "Good", 40, 6, 1);
    Fight[v<"Hero">] = hero;
    Call(script<"AddFighter">, hero);
    Call(script<"AddFighter">, Call(script<"FixtureFighter">, "Rat", "Evil", 12, 2, 1.3));
    Call(script<"AddFighter">, Call(script<"FixtureFighter">, "Bat", "Evil", 12, 2, 1.6));
    Call(script<"AddFighter">, Call(script<"FixtureFighter">, "Slime", "Evil", 12, 3, 1.9));
    // A pet beside the hero: its status display is its level alone.
    const Value pet = Call(script<"FixtureFighter">, "Pup", "Good", 10, 1, 1.5);
    pet[v<"Type">] = "Pet";
    pet[v<"Stat">][v<"Lvl">].Call(v<"Set">, 2);
    Call(script<"AddPet">, pet);
    self[v<"Frame">] = 0;
    self[v<"Aim">] = hero[v<"Target">];
    self[v<"Winner">] = "";
    self[v<"Shown">] = 0;
}

// The fighting state's frame (the fighters, then the battle) and the target choice (the
// foreground layer, after the fixture, updates and draws the floating numbers); then the end of
// the fight once one side is left.
ZVS_EVENT(oFightFixture, Step, 0) {
    self[v<"Frame">] += 1;
    const Value state = Fight[v<"State">];
    if (state[v<"Current">] == state[v<"Fighting">]) {
        Call(script<"UpdateFighters">);
        Call(script<"UpdateBattle">);
    }
    Fight[v<"TargetSelector">].Call(v<"Update">);
    // The player's choice of target, said when it changes (the harness checks a click's effect).
    const Value aim = Fight[v<"Hero">][v<"Target">];
    if (aim != self[v<"Aim">]) {
        self[v<"Aim">] = aim;
        ShowDebugMessage(Format("frame %d: the hero aims at %s", self[v<"Frame">].AsInt32(), aim[v<"Name">].Read().Chars()));
    }
    if (self[v<"Winner">] == text<"">) {
        if (Fight[v<"Enemies">].Call(v<"Length">) == 0) self[v<"Winner">] = "the hero";
        else if (Fight[v<"Hero">][v<"IsDead">].AsBool()) self[v<"Winner">] = "the enemies";
        if (self[v<"Winner">] != text<"">)
            ShowDebugMessage(Format("fight over at frame %d: %s won", self[v<"Frame">].AsInt32(), self[v<"Winner">].Read().Chars()));
        return;
    }
    self[v<"Shown">] += 1;
    if (self[v<"Shown">] >= fixture::kShowResult) Call(fn<"game_end">);
}

ZVS_EVENT(oFightFixture, Draw, 0) {
    Call(script<"DrawFighters">);
    Fight[v<"TargetSelector">].Call(v<"Draw">);
    if (self[v<"Winner">] != text<"">) {
        Call(fn<"draw_set_font">, fixture::kFontMain);
        Call(fn<"draw_text_color">, 8, 8, self[v<"Winner">] + Value(" won"), fixture::kWhite, fixture::kWhite,
             fixture::kWhite, fixture::kWhite, 1);
    }
}

}  // namespace fight_fixture
