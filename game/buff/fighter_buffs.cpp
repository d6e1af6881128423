// FighterBuffs: a fighter's event bus. ListActive holds every buff the fighter has; each event
// has a list of the buffs subscribed to it, and a trigger that calls one handler of each. The
// triggers walk the live list by index, reading its length at every step: what a handler adds or
// removes counts at once (a buff that leaves its own list makes the walk skip the next one).
#include "game/buff/fight_events.h"
#include "runner/script/game_api/game_api.h"

namespace buff {

using namespace zvs;

// The component is made inside its fighter's constructor, which is the caller (other) here.
ZVS_CONSTRUCTOR(FighterBuffs) {
    self[v<"Fighter">] = other;
    self[v<"ListActive">] = New(script<"List">);
#define FIGHTER_EVENT_LIST(Handler, arguments, Sub, List, Trigger, Kind) self[v<#List>] = New(script<"List">);
    FIGHTER_EVENTS(FIGHTER_EVENT_LIST)
#undef FIGHTER_EVENT_LIST
    self[v<"_name">] = text<"">;
    self[v<"_find_buff">] = noone;
}

// FindByName(name): the held buff of that exact name nearest the end of ListActive, or noone.
// The match changes nothing, so the list is searched in place from its end: the same buff a
// walk from the front keeping the last match finds, without a copy or a matcher made per call
// (the spells, the status displays and the buffs ask it many times a frame).
ZVS_METHOD(FighterBuffs, FindByName) {
    const Value name = Arg(0);
    self[v<"_find_buff">] = noone;
    self[v<"_name">] = name;
    const Value active = self[v<"ListActive">][v<"list">];
    for (int32_t i = Call(fn<"ds_list_size">, active).AsInt32() - 1; i >= 0; --i) {
        const Value candidate = Call(fn<"ds_list_find_value">, active, i);
        const Value held = candidate[v<"Name">];
        if (held.IsString() && held == name) {
            self[v<"_find_buff">] = candidate;
            return candidate;
        }
    }
    return Value(noone);
}

// The triggers of the event table: every buff of the list, front to back over the live list,
// gets the handler with the trigger's arguments; results are ignored.
// The runner list under each List is walked directly, as its Length and Find would read it.
#define FIGHTER_TRIGGER_Plain(Handler, arguments, List, Trigger)                                      \
    ZVS_METHOD(FighterBuffs, Trigger) {                                                              \
        const Value listed = self[v<#List>][v<"list">];                                              \
        for (int32_t i = 0; i < Call(fn<"ds_list_size">, listed); ++i)                               \
            Call(fn<"ds_list_find_value">, listed, i).Call(v<#Handler> FIGHT_EVENT_ARGS(arguments)); \
    }
#define FIGHTER_TRIGGER_Ending FIGHTER_TRIGGER_Plain
#define FIGHTER_TRIGGER_Timed(Handler, arguments, List, Trigger)
#define FIGHTER_TRIGGER_Rattle(Handler, arguments, List, Trigger)
#define FIGHTER_TRIGGER_Walked(Handler, arguments, List, Trigger)
#define FIGHTER_TRIGGER_Shown(Handler, arguments, List, Trigger)
#define FIGHTER_TRIGGER(Handler, arguments, Sub, List, Trigger, Kind) FIGHTER_TRIGGER_##Kind(Handler, arguments, List, Trigger)
FIGHTER_EVENTS(FIGHTER_TRIGGER)
#undef FIGHTER_TRIGGER
#undef FIGHTER_TRIGGER_Plain
#undef FIGHTER_TRIGGER_Ending
#undef FIGHTER_TRIGGER_Timed
#undef FIGHTER_TRIGGER_Rattle
#undef FIGHTER_TRIGGER_Walked
#undef FIGHTER_TRIGGER_Shown

// TriggerTime: the countdown of each timed buff (seconds at 60 calls a second, scaled by the
// game's time coefficient), then TimeEnd for every buff standing at 0, also on later calls.
ZVS_METHOD(FighterBuffs, TriggerTime) {
    for (int32_t i = 0; i < self[v<"ListTime">].Call(v<"Length">); ++i) {
        const Value timed = self[v<"ListTime">].Call(v<"Find">, i);
        if (timed[v<"Time">] > 0) timed[v<"Time">] = Call(fn<"max">, 0, timed[v<"Time">] - Global()[v<"TimeCoefficient">] / 60);
        if (timed[v<"Time">] == 0) timed.Call(v<"TimeEnd">);
    }
}

// TriggerDeathrattle: each deathrattle buff fires, then this fighter's SpellDeathrattle listeners
// hear of that buff before the next one fires.
ZVS_METHOD(FighterBuffs, TriggerDeathrattle) {
    for (int32_t i = 0; i < self[v<"ListDeathrattle">].Call(v<"Length">); ++i) {
        const Value rattle = self[v<"ListDeathrattle">].Call(v<"Find">, i);
        rattle.Call(v<"Deathrattle">);
        self.Call(v<"TriggerSpellDeathrattle">, rattle);
    }
}

}  // namespace buff
