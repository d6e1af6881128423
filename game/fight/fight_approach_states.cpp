// The fight's first three states: the hero breaking into a floor (Started), the party running
// between stages with the scenery and the fallen scrolling away (Run), and the approach, in which
// the next stage's enemies scroll in until the hero's target stands in its place (PreFight). The
// scene scrolls by moving things left, never the camera: each step is the hero's speed times the
// time scale. Also the drawing hooks the states share.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight {

using namespace zvs;
using namespace objects;

namespace fight_approach_states_cpp {
constexpr double kRunSpeed = 3;
constexpr double kAcceleration = 0.2;
// The run animation frame past which the hero speeds up.
constexpr int32_t kRunFrameThreshold = 4;
// Frames a dead hero with a rebirth buff lies before it comes back.
constexpr int32_t kRebirthDelay = 60;
constexpr double kFramesPerSecond = 60;

// The fallen hero's cards leave the scene with him: the card pointed at or held drops back into
// the hand, and his cards' animations end. A dialogue that starts at the fall (the tutorial's
// last lesson) holds the hand's and the foreground's steps, which would otherwise leave them
// drawn, large, over the scene until it ends.
void DropTheHerosCards() {
    const Value selector = oHand[v<"Selector">];
    const Value pointed = selector[v<"Pointed">];
    if (pointed != Value(noone)) selector.Call(v<"Unpointed">, pointed);
    const Value items = Value(oDrawForeground[v<"ListUpdate">]).Call(v<"GetArray">);
    for (Value item : items.Elements())
        if (item.IsInstanceof(script<"StructCardPlayAnimation">)) item.Call(v<"End">);
}
}  // namespace fight_approach_states_cpp

// The hero's "Rebirth" buff brings it back once `time` has passed the delay; without one the run
// is lost. Shared by Run and the fight's end test.
ZVS_FUNCTION_OF(Fight, HeroDeath) {
    const Value hero = self[v<"Hero">];
    const Value rebirth = hero[v<"Buffs">].Call(v<"FindByName">, "Rebirth");
    if (rebirth != Value(noone)) {
        self[v<"time">] += 1;
        if (Value(self[v<"time">]) > Value(fight_approach_states_cpp::kRebirthDelay)) {
            rebirth.Call(v<"End">);
            hero[v<"Spell">][v<"Rebirth">].Call(v<"Play">, rebirth.Call(v<"GetHp">));
        }
        return;
    }
    fight_approach_states_cpp::DropTheHerosCards();
    oControl.Call(v<"LoseLevel">);
    self[v<"State">].Call(v<"Change">, Value(self[v<"State">][v<"Dead">]));
}

ZVS_FUNCTION_OF(Fight, DrawScene) { Call(script<"DrawFighters">); }
ZVS_FUNCTION_OF(Fight, DrawHeroPanel) { self[v<"ScreenStatFighters">].Call(v<"DrawStatHero">); }
ZVS_FUNCTION_OF(Fight, DrawBothPanels) {
    self[v<"ScreenStatFighters">].Call(v<"DrawStatHero">);
    self[v<"ScreenStatFighters">].Call(v<"DrawStatEnemies">);
}

// --- Started ---

// The swamp's first floor has a break-in of its own.
ZVS_FUNCTION_OF(Fight, StartedStart) {
    const bool swamp = Value(Meta[v<"LevelStructChosen">]) == Value(Meta[v<"Levels">][v<"Swamp">]) &&
                       Value(Global()[v<"ThisLevel">][v<"Floor">]) == Value(0);
    self[v<"draw_start">] = swamp ? New(script<"StructDrawStartSwamp">) : New(script<"StructDrawStart">);
}
ZVS_FUNCTION_OF(Fight, StartedUpdate) {
    oDrawBackground[v<"x">] -= Value(self[v<"Hero">][v<"Spd">]) * Value(Global()[v<"TimeCoefficient">]);
}
ZVS_FUNCTION_OF(Fight, StartedStop) { self[v<"Hero">][v<"Spd">] = fight_approach_states_cpp::kRunSpeed; }

// --- Run ---

ZVS_FUNCTION_OF(Fight, GoRun) { Arg(0)[v<"Draw">].Call(v<"GoRun">); }
ZVS_FUNCTION_OF(Fight, RunStart) {
    Value(self[v<"Buddies">]).Call(v<"Foreach">, Method(m::Fight::GoRun));
    Value(self[v<"Pets">]).Call(v<"Foreach">, Method(m::Fight::GoRun));
}

// The hero speeds up once its run is under way; the background and the fallen scroll by, a body
// dropped once it is a screen's width off the view; the level won or the run lost end the run.
ZVS_FUNCTION_OF(Fight, RunUpdate) {
    using namespace fight_approach_states_cpp;
    Call(script<"UpdateFighters">);
    const Value hero = self[v<"Hero">];
    if (Value(hero[v<"Draw">][v<"run_index">]) > Value(kRunFrameThreshold))
        hero[v<"Spd">] = Call(script<"approach">, hero[v<"Spd">], kAcceleration, kRunSpeed);
    const Value step = Value(hero[v<"Spd">]) * Value(Global()[v<"TimeCoefficient">]);
    oDrawBackground[v<"x">] -= step;
    const Value deads = self[v<"Deads">];
    const Value bodies = deads.Call(v<"GetArray">);
    for (Value body : bodies.Elements()) {
        body[v<"Draw">][v<"XOffset">] -= step;
        if (Value(body[v<"Draw">][v<"XOffset">]) < Value(Screen[v<"X">]) - Value(Screen[v<"Width">])) {
            deads.Call(v<"Remove">, body);
            Call(script<"RemoveFighterDraw">, body);
        }
    }
    const Value run = oControl[v<"State">];
    if (Value(run[v<"Current">]) == Value(run[v<"WinLevel">])) self[v<"State">].Call(v<"Change">, Value(self[v<"State">][v<"Win">]));
    if (Value(hero[v<"IsDead">]).AsBool()) Call(m::Fight::HeroDeath);
}

// --- PreFight ---

ZVS_FUNCTION_OF(Fight, SetRunning) { Arg(0)[v<"Draw">][v<"State">] = "Run"; }
ZVS_FUNCTION_OF(Fight, SetStopping) {
    Arg(0)[v<"Draw">][v<"State">] = "RunStop";
    Arg(0)[v<"Draw">][v<"run_index">] = 0;
}
ZVS_FUNCTION_OF(Fight, ScrollIn) {
    Arg(0)[v<"Draw">][v<"XOffset">] -= Value(Fight[v<"Hero">][v<"Spd">]) * Value(Global()[v<"TimeCoefficient">]);
}

// The party runs on; the hero takes the enemy the player picked on the break screen; cards may be
// played (they wait until the fight begins); every fighter's approach starts; the pets deal their
// cards; the fallen of the last fight are gone.
ZVS_FUNCTION_OF(Fight, PreFightStart) {
    Value(self[v<"Buddies">]).Call(v<"Foreach">, Method(m::Fight::SetRunning));
    Value(self[v<"Pets">]).Call(v<"Foreach">, Method(m::Fight::SetRunning));
    self[v<"Hero">].Call(v<"ChooseTarget">, Value(self[v<"Enemies">]).Call(v<"Find">, Value(oBrief[v<"SelectedFighter">])));
    oHand[v<"CanUse">] = true;
    const Value fighters = Value(self[v<"Fighters">]).Call(v<"GetArray">);
    for (Value fighter : fighters.Elements()) {
        fighter.Call(v<"PreFightStart">);
        fighter[v<"Buffs">].Call(v<"TriggerPreFightStart">);
    }
    oHand.Call(v<"FightPreStart">);
    const Value deads = self[v<"Deads">];
    const Value bodies = deads.Call(v<"GetArray">);
    for (Value body : bodies.Elements()) {
        deads.Call(v<"Remove">, body);
        Call(script<"RemoveFighterDraw">, body);
    }
}

// The enemies scroll in at the hero's speed; the party starts its stop animation when the target
// is one stop's length away, and the fight begins when the target stands in its place.
ZVS_FUNCTION_OF(Fight, PreFightUpdate) {
    using namespace fight_approach_states_cpp;
    Call(script<"UpdateFighters">);
    const Value hero = self[v<"Hero">];
    const Value stopSprite = hero[v<"Draw">][v<"SpriteRunStop">];
    Value stopLength = 0;
    if (stopSprite != Value(noone))
        stopLength = Call(fn<"sprite_get_number">, stopSprite) * Value(kFramesPerSecond) / Call(fn<"sprite_get_speed">, stopSprite);
    if (Value(hero[v<"Target">][v<"Draw">][v<"XOffset">]) <= Value(hero[v<"Spd">]) * stopLength &&
        Value(hero[v<"Draw">][v<"State">]) == Value("Run")) {
        Value(self[v<"Buddies">]).Call(v<"Foreach">, Method(m::Fight::SetStopping));
        Value(self[v<"Pets">]).Call(v<"Foreach">, Method(m::Fight::SetStopping));
    }
    Value(self[v<"Enemies">]).Call(v<"Foreach">, Method(m::Fight::ScrollIn));
    oDrawBackground[v<"x">] -= Value(hero[v<"Spd">]) * Value(Global()[v<"TimeCoefficient">]);
    self.Call(v<"CheckWinOrLose">);
    // The fight's end test may have moved the machine on already.
    if (Value(self[v<"State">][v<"Current">]) != Value(self[v<"State">][v<"PreFight">])) return;
    if (Value(self[v<"Hero">][v<"Target">][v<"Draw">][v<"XOffset">]) <= Value(0))
        self[v<"State">].Call(v<"Change">, Value(self[v<"State">][v<"Fighting">]));
}

}  // namespace fight
