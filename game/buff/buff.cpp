// Buff: the effect object. A buff belongs to its owner, answers events through handler members
// that items replace on their own instance, and joins the lists an event's raiser walks through
// its subscription methods. End only queues the buff; the fight controller's clear pass takes it
// off its lists.
#include "runner/script/game_api/game_api.h"

namespace buff {

using namespace zvs;

namespace buff_base {
// The fight controller object, one instance while a fight exists.
constexpr int32_t kFightObject = 2;
// The sheet of buff icons; items pick their icon by frame.
constexpr int32_t kIconSprite = 728;
// Timed buffs: 9999 lasts for good, 9998 until the fight's end.
constexpr int32_t kForever = 9999;
constexpr int32_t kUntilFightEnd = 9998;

// The fighter body and the fight controller belong to other areas: their members are read by
// name at run time, so that the buff links (and passes the start-up name check) without them.
#define BUFFS_OF(fighter) Value(Call(fn<"variable_struct_get">, fighter, "Buffs"))
#define FIGHT_LIST(list) Value(Call(fn<"variable_instance_get">, Value(buff_base::kFightObject)[v<"id">], list))
// The fighter a fighter-event subscription listens to: the argument, else the owner.
Value Listened(const Value& given, Obj buff) { return given.IsUndefined() ? Value(buff[v<"Owner">]) : given; }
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
    const Value owner = Arg(1).IsUndefined() ? creator : Value(Arg(1));
    self[v<"Creator">] = creator;
    self[v<"Owner">] = owner;
    Obj(self).Call(v<"Activate">);
    Obj(self).Call(v<"SubActvie">);
    BUFFS_OF(owner).Call(v<"TriggerGetBuff">, Obj(self));
}

ZVS_METHOD(Buff, SubActvie) { Obj(self).Call(v<"Sub">, Value(BUFFS_OF(self[v<"Owner">])[v<"ListActive">])); }

// InitEvent(creator, owner = creator): a run-wide watcher, held by no fighter.
ZVS_METHOD(Buff, InitEvent) {
    const Value creator = Arg(0);
    const Value owner = Arg(1).IsUndefined() ? creator : Value(Arg(1));
    self[v<"Creator">] = creator;
    self[v<"Owner">] = owner;
    Obj(self).Call(v<"Activate">);
    Obj(self).Call(v<"Sub">, FIGHT_LIST("ListActiveEvent"));
}

ZVS_METHOD(Buff, Activate) {}

// Sub(list): appended (duplicates too), and the list recorded so that Clear leaves it again.
ZVS_METHOD(Buff, Sub) {
    const Value list = Arg(0);
    list.Call(v<"Add">, Obj(self));
    Value(self[v<"ClearList">]).Call(v<"Add">, list);
}

ZVS_METHOD(Buff, Unsub) {
    const Value list = Arg(0);
    list.Call(v<"Remove">, Obj(self));
    Value(self[v<"ClearList">]).Call(v<"Remove">, list);
}

// SubTime(time, fighter = Owner, fightEnd = true).
ZVS_METHOD(Buff, SubTime) {
    const Value time = Arg(0);
    const Value fighter = buff_base::Listened(Arg(1), self);
    const Value fightEnd = Arg(2).IsUndefined() ? Value(true) : Value(Arg(2));
    if (time < 0 || time == buff_base::kForever) return;
    if (fightEnd.AsBool()) Obj(self).Call(v<"SubFightEnd">);
    if (time == buff_base::kUntilFightEnd) return;
    Obj(self).Call(v<"Sub">, Value(BUFFS_OF(fighter)[v<"ListTime">]));
    self[v<"SetTime">] = time;
    self[v<"Time">] = time;
}

// The subscriptions, in their binding order. A fighter event joins a list of the given fighter's
// Buffs (default the owner); a run event joins a list of the fight controller.
#define BUFF_SUB_FIGHTER(Method, List)                                                             \
    ZVS_METHOD(Buff, Method) {                                                                     \
        const Value fighter = buff_base::Listened(Arg(0), self);                                   \
        Obj(self).Call(v<"Sub">, Value(BUFFS_OF(fighter)[v<List>]));                       \
    }
#define BUFF_SUB_FIGHT(Method, List) \
    ZVS_METHOD(Buff, Method) { Obj(self).Call(v<"Sub">, FIGHT_LIST(List)); }

BUFF_SUB_FIGHT(SubFightEnd, "ListBuffFightEnd")
BUFF_SUB_FIGHT(SubDeadInBattle, "ListBuffDeadInBattle")
BUFF_SUB_FIGHTER(SubGetBuff, "ListGetBuff")
BUFF_SUB_FIGHTER(SubFightStart, "ListFightStart")
BUFF_SUB_FIGHTER(SubPreFightStart, "ListPreFightStart")
BUFF_SUB_FIGHTER(SubDraw, "ListDraw")
BUFF_SUB_FIGHTER(SubPreUpdate, "ListPreUpdate")
BUFF_SUB_FIGHTER(SubUpdate, "ListUpdate")
BUFF_SUB_FIGHTER(SubPostUpdate, "ListPostUpdate")
BUFF_SUB_FIGHTER(SubAutoAttack, "ListAutoAttack")
BUFF_SUB_FIGHTER(SubPreAttack, "ListPreAttack")
BUFF_SUB_FIGHTER(SubPostAttack, "ListPostAttack")
BUFF_SUB_FIGHTER(SubPreGetDamage, "ListPreGetDamage")
BUFF_SUB_FIGHTER(SubGetDamage, "ListGetDamage")
BUFF_SUB_FIGHTER(SubPostGetDamage, "ListPostGetDamage")
BUFF_SUB_FIGHTER(SubDrawCard, "ListDrawCard")
BUFF_SUB_FIGHTER(SubBlockDamage, "ListBlockDamage")
BUFF_SUB_FIGHTER(SubHeal, "ListHeal")
BUFF_SUB_FIGHTER(SubDodgeProc, "ListDodgeProc")
BUFF_SUB_FIGHTER(SubRotProc, "ListRotProc")
BUFF_SUB_FIGHTER(SubComboProc, "ListComboProc")
BUFF_SUB_FIGHTER(SubBashed, "ListBashed")
BUFF_SUB_FIGHTER(SubDie, "ListDie")
// SubDeathrattle marks the buff even when it already stands on the list.
ZVS_METHOD(Buff, SubDeathrattle) {
    const Value fighter = buff_base::Listened(Arg(0), self);
    self[v<"IsDeathrattle">] = true;
    Obj(self).Call(v<"Sub">, Value(BUFFS_OF(fighter)[v<"ListDeathrattle">]));
}
BUFF_SUB_FIGHTER(SubParry, "ListParry")
BUFF_SUB_FIGHT(SubPrePreCardPlay, "ListBuffPrePreCardPlay")
BUFF_SUB_FIGHT(SubPreCardPlay, "ListBuffPreCardPlay")
BUFF_SUB_FIGHT(SubCardPlay, "ListBuffCardPlay")
BUFF_SUB_FIGHT(SubCardDiscard, "ListBuffCardDiscard")
BUFF_SUB_FIGHTER(SubPetCardPlay, "ListPetCardPlay")
BUFF_SUB_FIGHTER(SubSpellArmor, "ListArmorUp")
BUFF_SUB_FIGHTER(SubSpellMark, "ListMark")
BUFF_SUB_FIGHTER(SubSpellRot, "ListSpellRot")
BUFF_SUB_FIGHTER(SubSpellMaim, "ListSpellMaim")
BUFF_SUB_FIGHTER(SubSpellPoison, "ListSpellPoison")
BUFF_SUB_FIGHTER(SubSpellExhaust, "ListExhaust")
BUFF_SUB_FIGHTER(SubSpellUnexhaust, "ListUnexhaust")
BUFF_SUB_FIGHTER(SubSpellStun, "ListSpellStun")
BUFF_SUB_FIGHTER(SubSpellBlock, "ListSpellBlock")
BUFF_SUB_FIGHTER(SubSpellBullet, "ListSpellBullet")
BUFF_SUB_FIGHTER(SubSpellCast, "ListSpellCast")
BUFF_SUB_FIGHTER(SubSpellMeteorite, "ListSpellMeteorite")
BUFF_SUB_FIGHTER(SubSpellSummon, "ListSpellSummon")
BUFF_SUB_FIGHTER(SubSpellDeathrattle, "ListSpellDeathrattle")
BUFF_SUB_FIGHTER(SubSpellStance, "ListSpellStance")
BUFF_SUB_FIGHTER(SubSpellStanceEnd, "ListSpellStanceEnd")
BUFF_SUB_FIGHTER(SubSpellParry, "ListSpellParry")
BUFF_SUB_FIGHT(SubEventFightStart, "ListBuffFightStart")
BUFF_SUB_FIGHT(SubStateEnd, "ListBuffStateEnd")
BUFF_SUB_FIGHT(SubLevelWin, "ListBuffLevelWin")
BUFF_SUB_FIGHT(SubEventUpdate, "ListBuffUpdate")
BUFF_SUB_FIGHT(SubTimelessUpdate, "ListBuffTimelessUpdate")
BUFF_SUB_FIGHT(SubEventChoice, "ListBuffEventChoice")
BUFF_SUB_FIGHT(SubTakeArtifact, "ListBuffTakeArtifact")
BUFF_SUB_FIGHT(SubTakeDamage, "ListBuffTakeDamage")

#undef BUFF_SUB_FIGHTER
#undef BUFF_SUB_FIGHT

// The handlers: neutral defaults that items replace. Die, TimeEnd and FightEnd end the buff.
#define BUFF_HANDLER(Method) \
    ZVS_METHOD(Buff, Method) {}
#define BUFF_ENDING_HANDLER(Method) \
    ZVS_METHOD(Buff, Method) { Obj(self).Call(v<"End">); }

BUFF_HANDLER(PreUpdate)
BUFF_HANDLER(Update)
BUFF_HANDLER(PostUpdate)
BUFF_HANDLER(AutoAttack)
BUFF_HANDLER(PreAttack)
BUFF_HANDLER(PostAttack)
BUFF_HANDLER(PreGetDamage)
BUFF_HANDLER(GetDamage)
BUFF_HANDLER(PostGetDamage)
BUFF_HANDLER(BlockDamage)
BUFF_HANDLER(Heal)
BUFF_HANDLER(DrawCard)
BUFF_HANDLER(DodgeProc)
BUFF_HANDLER(RotProc)
BUFF_HANDLER(ComboProc)
BUFF_HANDLER(Bashed)
BUFF_ENDING_HANDLER(Die)
BUFF_HANDLER(Deathrattle)
BUFF_HANDLER(Parry)
BUFF_HANDLER(DeadInBattle)
BUFF_HANDLER(PrePreCardPlay)
BUFF_HANDLER(PreCardPlay)
BUFF_HANDLER(CardPlay)
BUFF_HANDLER(CardDiscard)
BUFF_HANDLER(PetCardPlay)
BUFF_HANDLER(GetBuff)
BUFF_HANDLER(FightStart)
BUFF_HANDLER(PreFightStart)
BUFF_HANDLER(SpellArmor)
BUFF_HANDLER(SpellMark)
BUFF_HANDLER(SpellRot)
BUFF_HANDLER(SpellMaim)
BUFF_HANDLER(SpellPoison)
BUFF_HANDLER(SpellExhaust)
BUFF_HANDLER(SpellUnexhaust)
BUFF_HANDLER(SpellStun)
BUFF_HANDLER(SpellBlock)
BUFF_HANDLER(SpellBullet)
BUFF_HANDLER(SpellCast)
BUFF_HANDLER(SpellMeteorite)
BUFF_HANDLER(SpellSummon)
BUFF_HANDLER(SpellDeathrattle)
BUFF_HANDLER(SpellStance)
BUFF_HANDLER(SpellStanceEnd)
BUFF_HANDLER(SpellParry)
BUFF_ENDING_HANDLER(TimeEnd)
BUFF_ENDING_HANDLER(FightEnd)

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
    Obj(self).Call(v<"PreClear">);
    FIGHT_LIST("ListBuffClear").Call(v<"Add">, Obj(self));
}

BUFF_HANDLER(PreClear)

// Clear(): off every recorded list (once per recording), by index over ClearList as it stands.
ZVS_METHOD(Buff, Clear) {
    const Value clearList = self[v<"ClearList">];
    for (int32_t i = 0; Value(i) < clearList.Call(v<"Length">); ++i) clearList.Call(v<"Find">, i).Call(v<"Remove">, Obj(self));
    Obj(self).Call(v<"PostClear">);
}

BUFF_HANDLER(PostClear)
BUFF_HANDLER(EventFightStart)
BUFF_HANDLER(StateEnd)
BUFF_HANDLER(EventUpdate)
BUFF_HANDLER(LevelWin)
BUFF_HANDLER(TimelessUpdate)
BUFF_HANDLER(EventChoice)
BUFF_HANDLER(TakeArtifact)
BUFF_HANDLER(TakeDamage)

#undef BUFF_HANDLER
#undef BUFF_ENDING_HANDLER

#undef BUFFS_OF
#undef FIGHT_LIST

}  // namespace buff
