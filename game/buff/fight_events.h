// The fight's events as one table: for each, the handler a buff answers with (and how many
// arguments it takes), the subscription that puts a buff on the event's list, that list, and the
// trigger that walks it. The buff area expands the rows where each part is made: the lists in
// FighterBuffs' constructor, the triggers beside them (fighter_buffs.cpp), the subscriptions and
// the default handlers of Buff (buff.cpp).
#pragma once

// FIGHTER_EVENTS(X): X(Handler, arguments, Sub, List, Trigger, Kind), one row per event of a
// fighter's Buffs, in the order of its lists. Kind says which parts the rows make:
//   Plain   the trigger walks the list, the default handler does nothing
//   Ending  the same, the default handler ends the buff
//   Timed   SubTime and TriggerTime, written out (a countdown before the handler); the default
//           handler ends the buff
//   Rattle  SubDeathrattle and TriggerDeathrattle, written out (a mark, and the spell event
//           raised after each buff)
//   Walked  no trigger: whoever raises the event walks the list itself
//   Shown   no trigger: the status display walks the list; GetDrawVar has its own default
#define FIGHTER_EVENTS(X)                                                                              \
    X(GetBuff,          1, SubGetBuff,          ListGetBuff,          TriggerGetBuff,          Plain)  \
    X(FightStart,       0, SubFightStart,       ListFightStart,       TriggerFightStart,       Plain)  \
    X(PreFightStart,    0, SubPreFightStart,    ListPreFightStart,    TriggerPreFightStart,    Plain)  \
    X(PreUpdate,        0, SubPreUpdate,        ListPreUpdate,        TriggerPreUpdate,        Plain)  \
    X(Update,           0, SubUpdate,           ListUpdate,           TriggerUpdate,           Plain)  \
    X(PostUpdate,       0, SubPostUpdate,       ListPostUpdate,       TriggerPostUpdate,       Plain)  \
    X(TimeEnd,          0, SubTime,             ListTime,             TriggerTime,             Timed)  \
    X(AutoAttack,       0, SubAutoAttack,       ListAutoAttack,       TriggerAutoAttack,       Plain)  \
    X(PreAttack,        1, SubPreAttack,        ListPreAttack,        TriggerPreAttack,        Plain)  \
    X(PostAttack,       1, SubPostAttack,       ListPostAttack,       TriggerPostAttack,       Plain)  \
    X(PreGetDamage,     0, SubPreGetDamage,     ListPreGetDamage,     TriggerPreGetDamage,     Plain)  \
    X(GetDamage,        0, SubGetDamage,        ListGetDamage,        TriggerGetDamage,        Plain)  \
    X(PostGetDamage,    0, SubPostGetDamage,    ListPostGetDamage,    TriggerPostGetDamage,    Plain)  \
    X(DrawCard,         1, SubDrawCard,         ListDrawCard,         TriggerDrawCard,         Plain)  \
    X(BlockDamage,      0, SubBlockDamage,      ListBlockDamage,      TriggerBlockDamage,      Plain)  \
    X(Heal,             2, SubHeal,             ListHeal,             TriggerHeal,             Plain)  \
    X(PetCardPlay,      1, SubPetCardPlay,      ListPetCardPlay,      None,                    Walked) \
    X(DodgeProc,        0, SubDodgeProc,        ListDodgeProc,        TriggerDodgeProc,        Plain)  \
    X(RotProc,          1, SubRotProc,          ListRotProc,          TriggerRotProc,          Plain)  \
    X(ComboProc,        1, SubComboProc,        ListComboProc,        TriggerComboProc,        Plain)  \
    X(Bashed,           1, SubBashed,           ListBashed,           TriggerBashed,           Plain)  \
    X(Die,              0, SubDie,              ListDie,              TriggerDie,              Ending) \
    X(Deathrattle,      0, SubDeathrattle,      ListDeathrattle,      TriggerDeathrattle,      Rattle) \
    X(GetDrawVar,       0, SubDraw,             ListDraw,             None,                    Shown)  \
    X(Parry,            0, SubParry,            ListParry,            TriggerParry,            Plain)  \
    X(SpellArmor,       1, SubSpellArmor,       ListArmorUp,          TriggerArmorUp,          Plain)  \
    X(SpellMark,        2, SubSpellMark,        ListMark,             TriggerMark,             Plain)  \
    X(SpellRot,         1, SubSpellRot,         ListSpellRot,         TriggerSpellRot,         Plain)  \
    X(SpellMaim,        1, SubSpellMaim,        ListSpellMaim,        TriggerSpellMaim,        Plain)  \
    X(SpellPoison,      1, SubSpellPoison,      ListSpellPoison,      TriggerSpellPoison,      Plain)  \
    X(SpellExhaust,     1, SubSpellExhaust,     ListExhaust,          TriggerExhaust,          Plain)  \
    X(SpellUnexhaust,   1, SubSpellUnexhaust,   ListUnexhaust,        TriggerUnexhaust,        Plain)  \
    X(SpellStun,        1, SubSpellStun,        ListSpellStun,        TriggerSpellStun,        Plain)  \
    X(SpellBlock,       1, SubSpellBlock,       ListSpellBlock,       TriggerSpellBlock,       Plain)  \
    X(SpellBullet,      1, SubSpellBullet,      ListSpellBullet,      TriggerSpellBullet,      Plain)  \
    X(SpellCast,        1, SubSpellCast,        ListSpellCast,        TriggerSpellCast,        Plain)  \
    X(SpellMeteorite,   1, SubSpellMeteorite,   ListSpellMeteorite,   TriggerSpellMeteorite,   Plain)  \
    X(SpellSummon,      1, SubSpellSummon,      ListSpellSummon,      TriggerSpellSummon,      Plain)  \
    X(SpellDeathrattle, 1, SubSpellDeathrattle, ListSpellDeathrattle, TriggerSpellDeathrattle, Plain)  \
    X(SpellStance,      2, SubSpellStance,      ListSpellStance,      TriggerStance,           Plain)  \
    X(SpellStanceEnd,   2, SubSpellStanceEnd,   ListSpellStanceEnd,   TriggerStanceEnd,        Plain)  \
    X(SpellParry,       2, SubSpellParry,       ListSpellParry,       TriggerSpellParry,       Plain)

// RUN_EVENTS(X): X(Handler, Sub, List, Kind), the run-wide events, whose lists belong to the fight
// controller and are walked by their raisers. Kind: Plain (the default handler does nothing) or
// Ending (it ends the buff).
#define RUN_EVENTS(X)                                                              \
    X(FightEnd,        SubFightEnd,        ListBuffFightEnd,        Ending)        \
    X(DeadInBattle,    SubDeadInBattle,    ListBuffDeadInBattle,    Plain)         \
    X(PrePreCardPlay,  SubPrePreCardPlay,  ListBuffPrePreCardPlay,  Plain)         \
    X(PreCardPlay,     SubPreCardPlay,     ListBuffPreCardPlay,     Plain)         \
    X(CardPlay,        SubCardPlay,        ListBuffCardPlay,        Plain)         \
    X(CardDiscard,     SubCardDiscard,     ListBuffCardDiscard,     Plain)         \
    X(EventFightStart, SubEventFightStart, ListBuffFightStart,      Plain)         \
    X(StateEnd,        SubStateEnd,        ListBuffStateEnd,        Plain)         \
    X(LevelWin,        SubLevelWin,        ListBuffLevelWin,        Plain)         \
    X(EventUpdate,     SubEventUpdate,     ListBuffUpdate,          Plain)         \
    X(TimelessUpdate,  SubTimelessUpdate,  ListBuffTimelessUpdate,  Plain)         \
    X(EventChoice,     SubEventChoice,     ListBuffEventChoice,     Plain)         \
    X(TakeArtifact,    SubTakeArtifact,    ListBuffTakeArtifact,    Plain)         \
    X(TakeDamage,      SubTakeDamage,      ListBuffTakeDamage,      Plain)

// A trigger's arguments passed on to the handler: FIGHT_EVENT_ARGS(n).
#define FIGHT_EVENT_ARGS_0
#define FIGHT_EVENT_ARGS_1 , Arg(0)
#define FIGHT_EVENT_ARGS_2 , Arg(0), Arg(1)
#define FIGHT_EVENT_ARGS(n) FIGHT_EVENT_ARGS_##n
