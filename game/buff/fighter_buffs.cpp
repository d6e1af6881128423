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

// The matcher FindByName hands to foreach: functions capture nothing, so the name searched and
// the result live in the component's fields, and the method is bound to the component.
ZVS_FUNCTION_OF(FighterBuffs, FindByNameMatch) {
    const Value candidate = Arg(0);
    const Value name = candidate[v<"Name">];
    if (name.IsString() && name == self[v<"_name">]) self[v<"_find_buff">] = candidate;
}

// FindByName(name): the held buff of that exact name nearest the end of ListActive, or noone.
ZVS_METHOD(FighterBuffs, FindByName) {
    self[v<"_find_buff">] = noone;
    self[v<"_name">] = Arg(0);
    Call(script<"foreach">, self[v<"ListActive">], Method(m::FighterBuffs::FindByNameMatch));
    return self[v<"_find_buff">];
}

// The triggers of the event table: every buff of the list, front to back over the live list,
// gets the handler with the trigger's arguments; results are ignored.
#define FIGHTER_TRIGGER_Plain(Handler, arguments, List, Trigger)                                      \
    ZVS_METHOD(FighterBuffs, Trigger) {                                                              \
        for (int32_t i = 0; i < self[v<#List>].Call(v<"Length">); ++i)                              \
            self[v<#List>].Call(v<"Find">, i).Call(v<#Handler> FIGHT_EVENT_ARGS(arguments));          \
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
