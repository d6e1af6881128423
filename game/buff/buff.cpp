// Buff: the effect object. A buff belongs to its owner, answers events through handler members
// that items replace on their own instance, and joins the lists an event's raiser walks through
// its subscription methods. End only queues the buff; the fight controller's clear pass takes it
// off its lists.
#include "game/buff/fight_events.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace buff {

using namespace zvs;
using namespace objects;

namespace buff_base {
// The sheet of buff icons; items pick their icon by frame.
constexpr int32_t kIconSprite = 728;
// Timed buffs: 9999 lasts for good, 9998 until the fight's end.
constexpr int32_t kForever = 9999;
constexpr int32_t kUntilFightEnd = 9998;

// The fighter a fighter-event subscription listens to: the argument, else the owner.
Value Listened(const Value& given, Obj buff) { return given.IsUndefined() ? buff[v<"Owner">] : given; }
}  // namespace buff_base

ZVS_CONSTRUCTOR(Buff) {
    self[v<"SetTime">] = 0;
    self[v<"Time">] = 0;
    self[v<"Creator">] = noone;
    self[v<"Owner">] = noone;
    self[v<"Target">] = noone;
    self[v<"Name">] = text<"">;
    Value neutral;
    neutral.Raw().InitInt32(0);
    self[v<"Type">] = neutral;
    self[v<"Sprite">] = buff_base::kIconSprite;
    self[v<"Index">] = 0;
    self[v<"Value">] = false;
    self[v<"Text">] = text<"">;
    self[v<"Stack">] = 0;
    self[v<"IsDeathrattle">] = false;
    self[v<"ClearList">] = New(script<"List">);
}

// Init(creator, owner = creator): held by the owner; Activate subscribes before the buff joins
// ListActive, then the owner's buffs hear that it got one (this buff too, if it subscribed).
ZVS_METHOD(Buff, Init) {
    const Value creator = Arg(0);
    const Value owner = Arg(1).IsUndefined() ? creator : Arg(1);
    self[v<"Creator">] = creator;
    self[v<"Owner">] = owner;
    self.Call(v<"Activate">);
    self.Call(v<"SubActvie">);
    owner[v<"Buffs">].Call(v<"TriggerGetBuff">, self);
}

ZVS_METHOD(Buff, SubActvie) { self.Call(v<"Sub">, self[v<"Owner">][v<"Buffs">][v<"ListActive">]); }

// InitEvent(creator, owner = creator): a run-wide watcher, held by no fighter.
ZVS_METHOD(Buff, InitEvent) {
    const Value creator = Arg(0);
    const Value owner = Arg(1).IsUndefined() ? creator : Arg(1);
    self[v<"Creator">] = creator;
    self[v<"Owner">] = owner;
    self.Call(v<"Activate">);
    self.Call(v<"Sub">, Fight[v<"ListActiveEvent">]);
}

ZVS_METHOD(Buff, Activate) {}

// Sub(list): appended (duplicates too), and the list recorded so that Clear leaves it again.
ZVS_METHOD(Buff, Sub) {
    const Value list = Arg(0);
    list.Call(v<"Add">, self);
    self[v<"ClearList">].Call(v<"Add">, list);
}

ZVS_METHOD(Buff, Unsub) {
    const Value list = Arg(0);
    list.Call(v<"Remove">, self);
    self[v<"ClearList">].Call(v<"Remove">, list);
}

// SubTime(time, fighter = Owner, fightEnd = true).
ZVS_METHOD(Buff, SubTime) {
    const Value time = Arg(0);
    const Value fighter = buff_base::Listened(Arg(1), self);
    const Value fightEnd = Arg(2).IsUndefined() ? Value(true) : Arg(2);
    if (time < 0 || time == buff_base::kForever) return;
    if (fightEnd.AsBool()) self.Call(v<"SubFightEnd">);
    if (time == buff_base::kUntilFightEnd) return;
    self.Call(v<"Sub">, fighter[v<"Buffs">][v<"ListTime">]);
    self[v<"SetTime">] = time;
    self[v<"Time">] = time;
}

// The subscriptions of the event table. A fighter event joins a list of the given fighter's
// Buffs (default the owner); a run event joins a list of the fight controller.
#define BUFF_SUB_FIGHTER(Sub, List)                                      \
    ZVS_METHOD(Buff, Sub) {                                              \
        const Value fighter = buff_base::Listened(Arg(0), self);         \
        self.Call(v<"Sub">, fighter[v<"Buffs">][v<#List>]);              \
    }
#define BUFF_SUB_Plain BUFF_SUB_FIGHTER
#define BUFF_SUB_Ending BUFF_SUB_FIGHTER
#define BUFF_SUB_Walked BUFF_SUB_FIGHTER
#define BUFF_SUB_Shown BUFF_SUB_FIGHTER
#define BUFF_SUB_Timed(Sub, List)
#define BUFF_SUB_Rattle(Sub, List)
#define BUFF_SUB(Handler, arguments, Sub, List, Trigger, Kind) BUFF_SUB_##Kind(Sub, List)
FIGHTER_EVENTS(BUFF_SUB)
#define BUFF_SUB_RUN(Handler, Sub, List, Kind) \
    ZVS_METHOD(Buff, Sub) { self.Call(v<"Sub">, Fight[v<#List>]); }
RUN_EVENTS(BUFF_SUB_RUN)
#undef BUFF_SUB_RUN
#undef BUFF_SUB
#undef BUFF_SUB_Plain
#undef BUFF_SUB_Ending
#undef BUFF_SUB_Walked
#undef BUFF_SUB_Shown
#undef BUFF_SUB_Timed
#undef BUFF_SUB_Rattle
#undef BUFF_SUB_FIGHTER

// SubDeathrattle marks the buff even when it already stands on the list.
ZVS_METHOD(Buff, SubDeathrattle) {
    const Value fighter = buff_base::Listened(Arg(0), self);
    self[v<"IsDeathrattle">] = true;
    self.Call(v<"Sub">, fighter[v<"Buffs">][v<"ListDeathrattle">]);
}

// The handlers of the event table: neutral defaults that items replace. Die, TimeEnd and
// FightEnd end the buff; GetDrawVar gives the icon (below).
#define BUFF_HANDLER_Plain(Handler) \
    ZVS_METHOD(Buff, Handler) {}
#define BUFF_HANDLER_Walked BUFF_HANDLER_Plain
#define BUFF_HANDLER_Rattle BUFF_HANDLER_Plain
#define BUFF_HANDLER_Ending(Handler) \
    ZVS_METHOD(Buff, Handler) { self.Call(v<"End">); }
#define BUFF_HANDLER_Timed BUFF_HANDLER_Ending
#define BUFF_HANDLER_Shown(Handler)
#define BUFF_HANDLER(Handler, arguments, Sub, List, Trigger, Kind) BUFF_HANDLER_##Kind(Handler)
FIGHTER_EVENTS(BUFF_HANDLER)
#define BUFF_HANDLER_RUN(Handler, Sub, List, Kind) BUFF_HANDLER_##Kind(Handler)
RUN_EVENTS(BUFF_HANDLER_RUN)
#undef BUFF_HANDLER_RUN
#undef BUFF_HANDLER

// GetDrawVar(): [Sprite, Index, Value, Text], a new array each call.
ZVS_METHOD(Buff, GetDrawVar) {
    Value vars = Call(fn<"array_create">, 0);
    vars.Push(self[v<"Sprite">]);
    vars.Push(self[v<"Index">]);
    vars.Push(self[v<"Value">]);
    vars.Push(self[v<"Text">]);
    return vars;
}

// End(): queued for the controller's clear pass; every membership stays until then. Called twice,
// the buff is queued (and later cleared) twice.
ZVS_METHOD(Buff, End) {
    self.Call(v<"PreClear">);
    Fight[v<"ListBuffClear">].Call(v<"Add">, self);
}

BUFF_HANDLER_Plain(PreClear)

// Clear(): off every recorded list (once per recording), by index over ClearList as it stands.
ZVS_METHOD(Buff, Clear) {
    const Value clearList = self[v<"ClearList">];
    for (int32_t i = 0; i < clearList.Call(v<"Length">); ++i) clearList.Call(v<"Find">, i).Call(v<"Remove">, self);
    self.Call(v<"PostClear">);
}

BUFF_HANDLER_Plain(PostClear)

#undef BUFF_HANDLER_Plain
#undef BUFF_HANDLER_Walked
#undef BUFF_HANDLER_Rattle
#undef BUFF_HANDLER_Ending
#undef BUFF_HANDLER_Timed
#undef BUFF_HANDLER_Shown

}  // namespace buff
