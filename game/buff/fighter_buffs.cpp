// FighterBuffs: a fighter's event bus. ListActive holds every buff the fighter has; each event
// has a list of the buffs subscribed to it, and a trigger that calls one handler of each. The
// triggers walk the live list by index, reading its length at every step: what a handler adds or
// removes counts at once (a buff that leaves its own list makes the walk skip the next one).
#include "runner/script/game_api/game_api.h"

namespace buff {

using namespace zvs;

// The component is made inside its fighter's constructor, which is the caller (other) here.
ZVS_CONSTRUCTOR(FighterBuffs) {
    self[v<"Fighter">] = other;
    self[v<"ListActive">] = New(script<"List">);
    self[v<"ListGetBuff">] = New(script<"List">);
    self[v<"ListFightStart">] = New(script<"List">);
    self[v<"ListPreFightStart">] = New(script<"List">);
    self[v<"ListPreUpdate">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
    self[v<"ListPostUpdate">] = New(script<"List">);
    self[v<"ListTime">] = New(script<"List">);
    self[v<"ListAutoAttack">] = New(script<"List">);
    self[v<"ListPreAttack">] = New(script<"List">);
    self[v<"ListPostAttack">] = New(script<"List">);
    self[v<"ListPreGetDamage">] = New(script<"List">);
    self[v<"ListGetDamage">] = New(script<"List">);
    self[v<"ListPostGetDamage">] = New(script<"List">);
    self[v<"ListDrawCard">] = New(script<"List">);
    self[v<"ListBlockDamage">] = New(script<"List">);
    self[v<"ListHeal">] = New(script<"List">);
    self[v<"ListPetCardPlay">] = New(script<"List">);
    self[v<"ListDodgeProc">] = New(script<"List">);
    self[v<"ListRotProc">] = New(script<"List">);
    self[v<"ListComboProc">] = New(script<"List">);
    self[v<"ListBashed">] = New(script<"List">);
    self[v<"ListDie">] = New(script<"List">);
    self[v<"ListDeathrattle">] = New(script<"List">);
    self[v<"ListDraw">] = New(script<"List">);
    self[v<"ListParry">] = New(script<"List">);
    self[v<"ListArmorUp">] = New(script<"List">);
    self[v<"ListMark">] = New(script<"List">);
    self[v<"ListSpellRot">] = New(script<"List">);
    self[v<"ListSpellMaim">] = New(script<"List">);
    self[v<"ListSpellPoison">] = New(script<"List">);
    self[v<"ListExhaust">] = New(script<"List">);
    self[v<"ListUnexhaust">] = New(script<"List">);
    self[v<"ListSpellStun">] = New(script<"List">);
    self[v<"ListSpellBlock">] = New(script<"List">);
    self[v<"ListSpellBullet">] = New(script<"List">);
    self[v<"ListSpellCast">] = New(script<"List">);
    self[v<"ListSpellMeteorite">] = New(script<"List">);
    self[v<"ListSpellSummon">] = New(script<"List">);
    self[v<"ListSpellDeathrattle">] = New(script<"List">);
    self[v<"ListSpellStance">] = New(script<"List">);
    self[v<"ListSpellStanceEnd">] = New(script<"List">);
    self[v<"ListSpellParry">] = New(script<"List">);
    self[v<"_name">] = text<"">;
    self[v<"_find_buff">] = noone;
}

// The matcher FindByName hands to foreach: functions capture nothing, so the name searched and
// the result live in the component's fields, and the method is bound to the component.
ZVS_FUNCTION_OF(FighterBuffs, FindByNameMatch) {
    const Value candidate = Arg(0);
    const Value name = candidate[v<"Name">];
    if (name.IsString() && name == Value(self[v<"_name">])) self[v<"_find_buff">] = candidate;
}

// FindByName(name): the held buff of that exact name nearest the end of ListActive, or noone.
ZVS_METHOD(FighterBuffs, FindByName) {
    self[v<"_find_buff">] = noone;
    self[v<"_name">] = Arg(0);
    Call(script<"foreach">, self[v<"ListActive">], Method(m::FighterBuffs::FindByNameMatch));
    return Value(self[v<"_find_buff">]);
}

// A trigger: every buff of the list, front to back over the live list, gets the handler with the
// trigger's arguments (0, 1 or 2 of them); results are ignored.
#define FIGHTER_TRIGGER(Trigger, List, Handler, ...)                                               \
    ZVS_METHOD(FighterBuffs, Trigger) {                                                            \
        for (int32_t i = 0; Value(i) < Value(self[v<List>]).Call(v<"Length">); ++i)                \
            Value(self[v<List>]).Call(v<"Find">, i).Call(v<Handler> __VA_OPT__(, ) __VA_ARGS__);  \
    }

FIGHTER_TRIGGER(TriggerGetBuff, "ListGetBuff", "GetBuff", Arg(0))
FIGHTER_TRIGGER(TriggerFightStart, "ListFightStart", "FightStart")
FIGHTER_TRIGGER(TriggerPreFightStart, "ListPreFightStart", "PreFightStart")
FIGHTER_TRIGGER(TriggerPreUpdate, "ListPreUpdate", "PreUpdate")
FIGHTER_TRIGGER(TriggerUpdate, "ListUpdate", "Update")
FIGHTER_TRIGGER(TriggerPostUpdate, "ListPostUpdate", "PostUpdate")

// TriggerTime: the countdown of each timed buff (seconds at 60 calls a second, scaled by the
// game's time coefficient), then TimeEnd for every buff standing at 0, also on later calls.
ZVS_METHOD(FighterBuffs, TriggerTime) {
    for (int32_t i = 0; Value(i) < Value(self[v<"ListTime">]).Call(v<"Length">); ++i) {
        const Value timed = Value(self[v<"ListTime">]).Call(v<"Find">, i);
        if (Value(timed[v<"Time">]) > 0)
            timed[v<"Time">] = Call(fn<"max">, 0, Value(timed[v<"Time">]) - Value(Global()[v<"TimeCoefficient">]) / 60);
        if (Value(timed[v<"Time">]) == 0) timed.Call(v<"TimeEnd">);
    }
}

FIGHTER_TRIGGER(TriggerAutoAttack, "ListAutoAttack", "AutoAttack")
FIGHTER_TRIGGER(TriggerPreAttack, "ListPreAttack", "PreAttack", Arg(0))
FIGHTER_TRIGGER(TriggerPostAttack, "ListPostAttack", "PostAttack", Arg(0))
FIGHTER_TRIGGER(TriggerPreGetDamage, "ListPreGetDamage", "PreGetDamage")
FIGHTER_TRIGGER(TriggerGetDamage, "ListGetDamage", "GetDamage")
FIGHTER_TRIGGER(TriggerPostGetDamage, "ListPostGetDamage", "PostGetDamage")
FIGHTER_TRIGGER(TriggerDrawCard, "ListDrawCard", "DrawCard", Arg(0))
FIGHTER_TRIGGER(TriggerBlockDamage, "ListBlockDamage", "BlockDamage")
FIGHTER_TRIGGER(TriggerHeal, "ListHeal", "Heal", Arg(0), Arg(1))
FIGHTER_TRIGGER(TriggerDodgeProc, "ListDodgeProc", "DodgeProc")
FIGHTER_TRIGGER(TriggerRotProc, "ListRotProc", "RotProc", Arg(0))
FIGHTER_TRIGGER(TriggerComboProc, "ListComboProc", "ComboProc", Arg(0))
FIGHTER_TRIGGER(TriggerBashed, "ListBashed", "Bashed", Arg(0))
FIGHTER_TRIGGER(TriggerDie, "ListDie", "Die")

// TriggerDeathrattle: each deathrattle buff fires, then this fighter's SpellDeathrattle listeners
// hear of that buff before the next one fires.
ZVS_METHOD(FighterBuffs, TriggerDeathrattle) {
    for (int32_t i = 0; Value(i) < Value(self[v<"ListDeathrattle">]).Call(v<"Length">); ++i) {
        const Value rattle = Value(self[v<"ListDeathrattle">]).Call(v<"Find">, i);
        rattle.Call(v<"Deathrattle">);
        Obj(self).Call(v<"TriggerSpellDeathrattle">, rattle);
    }
}

FIGHTER_TRIGGER(TriggerParry, "ListParry", "Parry")
FIGHTER_TRIGGER(TriggerArmorUp, "ListArmorUp", "SpellArmor", Arg(0))
FIGHTER_TRIGGER(TriggerMark, "ListMark", "SpellMark", Arg(0), Arg(1))
FIGHTER_TRIGGER(TriggerSpellRot, "ListSpellRot", "SpellRot", Arg(0))
FIGHTER_TRIGGER(TriggerSpellMaim, "ListSpellMaim", "SpellMaim", Arg(0))
FIGHTER_TRIGGER(TriggerSpellPoison, "ListSpellPoison", "SpellPoison", Arg(0))
FIGHTER_TRIGGER(TriggerExhaust, "ListExhaust", "SpellExhaust", Arg(0))
FIGHTER_TRIGGER(TriggerUnexhaust, "ListUnexhaust", "SpellUnexhaust", Arg(0))
FIGHTER_TRIGGER(TriggerSpellStun, "ListSpellStun", "SpellStun", Arg(0))
FIGHTER_TRIGGER(TriggerSpellBlock, "ListSpellBlock", "SpellBlock", Arg(0))
FIGHTER_TRIGGER(TriggerSpellBullet, "ListSpellBullet", "SpellBullet", Arg(0))
FIGHTER_TRIGGER(TriggerSpellCast, "ListSpellCast", "SpellCast", Arg(0))
FIGHTER_TRIGGER(TriggerSpellMeteorite, "ListSpellMeteorite", "SpellMeteorite", Arg(0))
FIGHTER_TRIGGER(TriggerSpellSummon, "ListSpellSummon", "SpellSummon", Arg(0))
FIGHTER_TRIGGER(TriggerSpellDeathrattle, "ListSpellDeathrattle", "SpellDeathrattle", Arg(0))
FIGHTER_TRIGGER(TriggerStance, "ListSpellStance", "SpellStance", Arg(0), Arg(1))
FIGHTER_TRIGGER(TriggerStanceEnd, "ListSpellStanceEnd", "SpellStanceEnd", Arg(0), Arg(1))
FIGHTER_TRIGGER(TriggerSpellParry, "ListSpellParry", "SpellParry", Arg(0), Arg(1))

#undef FIGHTER_TRIGGER

}  // namespace buff
