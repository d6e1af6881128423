// The fight functions: who takes part (the roster lists of the fight controller and the taunts),
// where each fighter stands and in which order fighters are drawn, and the per-frame update,
// attack and draw passes. The roster lists are the fight controller's; these functions keep them
// consistent with each other, with the draw order and with the fighters' targets.
#include <algorithm>
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fighter {

using namespace zvs;
using namespace objects;

namespace function_fight {
constexpr double kDeadGround = 158;
bool SideIs(const Value& fighter, const char* side) { return fighter[v<"Side">] == side; }
}  // namespace function_fight

// foreach over the live list: the length is read again before every step.
ZVS_SCRIPT(CallBuddies) {
    const Value list = Fight[v<"Buddies">];
    for (int32_t i = 0; i < list.Call(v<"Length">); ++i) Invoke(Arg(0), list.Call(v<"Find">, i));
}
ZVS_SCRIPT(CallEnemies) {
    const Value list = Fight[v<"Enemies">];
    for (int32_t i = 0; i < list.Call(v<"Length">); ++i) Invoke(Arg(0), list.Call(v<"Find">, i));
}

// A fighter already in the fight is left as it is; one joining a running fight starts at once.
ZVS_SCRIPT(AddFighter) {
    const Value fighter = Arg(0);
    const Value fighters = Fight[v<"Fighters">];
    if (fighters.Call(v<"Find">, fighter) != -1) return;
    fighters.Call(v<"Add">, fighter);
    if (function_fight::SideIs(fighter, "Good")) {
        Fight[v<"Buddies">].Call(v<"Add">, fighter);
        fighter[v<"Draw">][v<"State">] = Fight[v<"Hero">][v<"Draw">][v<"State">];
    }
    if (function_fight::SideIs(fighter, "Evil")) Fight[v<"Enemies">].Call(v<"Add">, fighter);
    Call(script<"AddFighterDraw">, fighter);
    Call(script<"UpdateFighterPosition">);
    fighter.Call(v<"ChooseTarget">);
    fighter.Call(v<"Init">);
    // The fight controller exists here: its lists were read above.
    const Value state = Fight[v<"State">];
    if (state[v<"Current">] == state[v<"Fighting">]) fighter.Call(v<"FightStart">);
}

// Smaller y first: higher on the screen is drawn first. Differences under 1 count as equal.
ZVS_FUNCTION_OF(AddFighterDraw, ByY) { return std::trunc(Arg(0)[v<"y">].AsReal() - Arg(1)[v<"y">].AsReal()); }
ZVS_SCRIPT(AddFighterDraw) {
    const Value fighter = Arg(0);
    Value order = Fight[v<"draw_fighters">];
    for (int32_t i = 0; i < order.Length(); ++i)
        if (order[i] == fighter) return;
    Call(fn<"array_push">, order, fighter);
    Call(fn<"array_sort">, order, Method(m::AddFighterDraw::ByY, Obj()));
}

ZVS_SCRIPT(AddListFighters) {
    const Value list = Arg(0);
    for (int32_t i = 0; i < list.Call(v<"Length">); ++i) Call(script<"AddFighter">, list.Call(v<"Find">, i));
}

// Whoever does not already attack a taunter of that side turns on the new one.
ZVS_SCRIPT(AddTaunt) {
    const Value fighter = Arg(0);
    if (fighter[v<"IsDead">].AsBool()) return;
    Value taunts;
    Value opponents;
    if (function_fight::SideIs(fighter, "Good")) {
        taunts = Fight[v<"BuddiesTaunt">];
        opponents = Fight[v<"Enemies">];
    } else if (function_fight::SideIs(fighter, "Evil")) {
        taunts = Fight[v<"EnemiesTaunt">];
        opponents = Fight[v<"Buddies">];
    } else {
        return;
    }
    if (taunts.Call(v<"Find">, fighter) != -1) return;
    taunts.Call(v<"Add">, fighter);
    for (int32_t i = 0; i < opponents.Call(v<"Length">); ++i) {
        const Value opponent = opponents.Call(v<"Find">, i);
        if (taunts.Call(v<"Find">, opponent[v<"Target">]) == -1) opponent.Call(v<"ChooseTarget">, fighter);
    }
}

ZVS_SCRIPT(RemoveTaunt) {
    const Value fighter = Arg(0);
    Fight[v<"BuddiesTaunt">].Call(v<"Remove">, fighter);
    Fight[v<"EnemiesTaunt">].Call(v<"Remove">, fighter);
    Call(script<"ChangeTargets">, fighter);
}

// Out of the side and taunt lists; the body stays in the pets and the draw order.
ZVS_SCRIPT(RemoveFighter) {
    const Value fighter = Arg(0);
    Fight[v<"Fighters">].Call(v<"Remove">, fighter);
    Fight[v<"Buddies">].Call(v<"Remove">, fighter);
    Fight[v<"Enemies">].Call(v<"Remove">, fighter);
    Call(script<"RemoveTaunt">, fighter);
    Call(script<"UpdateFighterPosition">);
}

ZVS_SCRIPT(RemoveEnemies) {
    const Value fighters = Fight[v<"Fighters">];
    for (int32_t i = 0; i < fighters.Call(v<"Length">); ++i) {
        const Value fighter = fighters.Call(v<"Find">, i);
        if (function_fight::SideIs(fighter, "Evil")) {
            Call(script<"RemoveFighter">, fighter);
            --i;
        }
    }
}

// Deletes the one entry; the walk goes on past the place it left. A fighter taken off the scene
// gives its buff ring's two surfaces back (its drawing makes them again if it comes back): a
// level keeps its fallen enemies to its end, and each would keep its two through every later
// fight of the run.
ZVS_SCRIPT(RemoveFighterDraw) {
    const Value fighter = Arg(0);
    bool removed = false;
    for (int32_t i = 0; i < Fight[v<"draw_fighters">].Length(); ++i) {
        Value order = Fight[v<"draw_fighters">];
        if (order[i] == fighter) {
            Call(fn<"array_delete">, order, i, 1);
            removed = true;
        }
    }
    if (!removed) return;
    for (Obj draw : With(fighter[v<"Draw">])) {
        (void)draw;
        Call(script<"free_circular_bar">);
    }
}

ZVS_SCRIPT(AddPet) {
    const Value pet = Arg(0);
    Fight[v<"Pets">].Call(v<"Add">, pet);
    Call(script<"AddFighterDraw">, pet);
    Call(script<"UpdateFighterPosition">);
    pet.Call(v<"Init">);
    pet[v<"Draw">][v<"State">] = Fight[v<"Hero">][v<"Draw">][v<"State">];
}

// Allies stand leftwards from their start (buddies, then pets), enemies rightwards from theirs;
// the more fighters a side has, the nearer the centre it starts and the tighter it stands.
ZVS_SCRIPT(UpdateFighterPosition) {
    const Value buddies = Fight[v<"Buddies">];
    const Value pets = Fight[v<"Pets">];
    const Value enemies = Fight[v<"Enemies">];
    const int32_t buddyCount = buddies.Call(v<"Length">).AsInt32();
    const double n = buddyCount + pets.Call(v<"Length">).AsReal();
    const double roomWidth = g<"room_width">.AsReal();
    const double centre = roomWidth / 2;
    const double m = enemies.Call(v<"Length">).AsReal();
    const double gx = centre - (0.37 - 0.05 * std::sqrt(7 * n)) * roomWidth / 2;
    const double ex = centre + (0.22 - 0.02 * std::sqrt(10 * m)) * roomWidth / 2;
    const double width = Screen[v<"Width">].AsReal();
    // min keeps its first argument unless a later one is strictly smaller: a NaN leaves the cap.
    const double gq = (width - gx) / std::sqrt(8 * n);
    const double gs = gq < 64 ? gq : 64;
    const double eq = (width - ex) / m;
    const double es = eq < 96 ? eq : 96;
    for (int32_t j = 0; j < int32_t(n); ++j) {
        const Value ally = j < buddyCount ? buddies.Call(v<"Find">, j) : pets.Call(v<"Find">, j - buddyCount);
        ally[v<"x">] = gx - gs * j;
    }
    for (int32_t j = 0; j < enemies.Call(v<"Length">); ++j) enemies.Call(v<"Find">, j)[v<"x">] = ex + es * j;
}

// Every fighter that targets the given one chooses again.
ZVS_SCRIPT(ChangeTargets) {
    const Value fighter = Arg(0);
    const Value fighters = Fight[v<"Fighters">];
    for (int32_t i = 0; i < fighters.Call(v<"Length">); ++i) {
        const Value entry = fighters.Call(v<"Find">, i);
        if (entry[v<"Target">] == fighter) entry.Call(v<"ChooseTarget">);
    }
}

// The death step: the fighter becomes a body lying in the dead list.
ZVS_FUNCTION_OF(UpdateFighters, DeathStep) {
    const Value fighter = Arg(0);
    Call(script<"RemoveFighter">, fighter);
    Call(script<"RemoveFighterDraw">, fighter);
    Call(script<"ChangeTargets">, fighter);
    fighter[v<"Draw">].Call(v<"Died">);
    fighter[v<"y">] = function_fight::kDeadGround;
    Fight[v<"Deads">].Call(v<"Add">, fighter);
    const Value listeners = Fight[v<"ListBuffDeadInBattle">];
    for (int32_t i = 0; i < listeners.Call(v<"Length">); ++i) listeners.Call(v<"Find">, i).Call(v<"DeadInBattle">, fighter);
    const Value killer = fighter[v<"killedBy">];
    if (killer != noone) killer[v<"Stat">][v<"KillStreak">].Call(v<"Add">, 1);
    // An enemy's reward, scaled by the hero's gold-earning stat.
    if (function_fight::SideIs(fighter, "Evil")) Fight[v<"Hero">][v<"Spell">][v<"Earn">].Call(v<"Play">, fighter[v<"reward">]);
}

namespace function_fight {
// A snapshot of a list: entries added during a pass wait for the next one.
Value Snapshot(const VarName& list) { return Fight[list].Call(v<"GetArray">); }
}  // namespace function_fight

ZVS_SCRIPT(UpdateFighters) {
    const Value fighters = function_fight::Snapshot(v<"Fighters">);
    for (int32_t i = 0; i < fighters.Length(); ++i) fighters[i].Call(v<"PreUpdate">);
    const Value pets = function_fight::Snapshot(v<"Pets">);
    for (int32_t i = 0; i < pets.Length(); ++i) pets[i].Call(v<"PreUpdate">);
    const Value buffs = function_fight::Snapshot(v<"ListBuffUpdate">);
    for (int32_t i = 0; i < buffs.Length(); ++i) buffs[i].Call(v<"EventUpdate">);
    const Value living = function_fight::Snapshot(v<"Fighters">);
    for (int32_t i = 0; i < living.Length(); ++i) {
        const Value fighter = living[i];
        fighter.Call(v<"Update">);
        const Value draw = fighter[v<"Draw">];
        draw.Call(v<"Update">);
        draw.Call(v<"UpdateEffects">);
        if (fighter[v<"IsDead">].AsBool()) Call(m::UpdateFighters::DeathStep, fighter);
    }
    const Value pets2 = function_fight::Snapshot(v<"Pets">);
    for (int32_t i = 0; i < pets2.Length(); ++i) {
        pets2[i].Call(v<"Update">);
        const Value draw = pets2[i][v<"Draw">];
        draw.Call(v<"Update">);
        draw.Call(v<"UpdateEffects">);
    }
    const Value after = function_fight::Snapshot(v<"Fighters">);
    for (int32_t i = 0; i < after.Length(); ++i) after[i].Call(v<"PostUpdate">);
    // One queued deathrattle a frame, first queued first.
    const Value queue = Fight[v<"ListProcDeathrattle">];
    if (queue.Call(v<"Length">) > 0) {
        const Value fighter = queue.Call(v<"Find">, 0);
        queue.Call(v<"Remove">, fighter);
        fighter[v<"Buffs">].Call(v<"TriggerDeathrattle">);
    }
    const Value deads = function_fight::Snapshot(v<"Deads">);
    for (int32_t i = 0; i < deads.Length(); ++i) deads[i].Call(v<"PreUpdate">);
    const Value deads2 = function_fight::Snapshot(v<"Deads">);
    for (int32_t i = 0; i < deads2.Length(); ++i) {
        deads2[i].Call(v<"Update">);
        const Value draw = deads2[i][v<"Draw">];
        draw.Call(v<"Update">);
        draw.Call(v<"UpdateEffects">);
    }
    const Value deads3 = function_fight::Snapshot(v<"Deads">);
    for (int32_t i = 0; i < deads3.Length(); ++i) deads3[i].Call(v<"PostUpdate">);
}

ZVS_SCRIPT(UpdateBattle) {
    const Value fighters = Fight[v<"Fighters">].Call(v<"GetArray">);
    for (int32_t i = 0; i < fighters.Length(); ++i) fighters[i].Call(v<"AttackUpdate">);
}

// Bodies first, in the order they died; then each living fighter whole, in draw order.
ZVS_SCRIPT(DrawFighters) {
    const Value deads = Fight[v<"Deads">].Call(v<"GetArray">);
    for (int32_t i = 0; i < deads.Length(); ++i) deads[i][v<"Draw">].Call(v<"DrawFighter">);
    for (int32_t i = 0; i < Fight[v<"draw_fighters">].Length(); ++i) {
        const Value fighter = Fight[v<"draw_fighters">][i];
        Value draw = fighter[v<"Draw">];
        // Which is drawn over which, for the pointer of the next step (the target choice).
        draw[v<"DrawnOrder">] = i;
        draw.Call(v<"DrawFighter">);
        draw.Call(v<"DrawEffects">);
        if (fighter[v<"Type">] == text<"Pet">)
            draw.Call(v<"DrawPetUI">);
        else
            draw.Call(v<"DrawUI">);
    }
}

}  // namespace fighter
