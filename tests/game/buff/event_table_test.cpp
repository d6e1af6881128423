// The event table end to end: each fighter event's subscription joins the list its trigger walks,
// and the trigger calls that event's handler with as many of its arguments as the event carries;
// each run event's subscription joins its list of the fight controller.
#include "tests/game/buff/buff_world.h"

namespace game_test {
namespace event_table_test {

using namespace zvs;

// Tables of member names drive both tests: each row makes a fresh buff, subscribes it by name and
// checks the result, then clears the buff so that it leaves nothing behind for the next row.
// Fighter events are checked by firing the trigger and reading the shared BuffHeard log, run
// events only by looking at the list joined. The scripts at the end look the members up from
// strings, since the names are known only at run time.
class EventTableTest : public BuffWorld {};

// The trigger always gets 1 and 2, so the heard text shows how many arguments the event carries:
// "A" for none, "A(1)" for the first only, "A(1,2)" for both.
TEST_F(EventTableTest, EachFighterSubscriptionIsHeardThroughItsTrigger) {
    struct Row {
        const char* subscription;
        const char* trigger;
        const char* handler;
        const char* heard;  // the trigger is called with arguments 1 and 2
    };
    // The three names of a row cannot be derived from one another: SubSpellArmor goes with
    // TriggerArmorUp, and SubSpellStance with TriggerStance, while the handlers are SpellArmor and
    // SpellStance.
    const Row rows[] = {
        {"SubGetBuff", "TriggerGetBuff", "GetBuff", "A(1)"},
        {"SubFightStart", "TriggerFightStart", "FightStart", "A"},
        {"SubPreFightStart", "TriggerPreFightStart", "PreFightStart", "A"},
        {"SubPreUpdate", "TriggerPreUpdate", "PreUpdate", "A"},
        {"SubUpdate", "TriggerUpdate", "Update", "A"},
        {"SubPostUpdate", "TriggerPostUpdate", "PostUpdate", "A"},
        {"SubAutoAttack", "TriggerAutoAttack", "AutoAttack", "A"},
        {"SubPreAttack", "TriggerPreAttack", "PreAttack", "A(1)"},
        {"SubPostAttack", "TriggerPostAttack", "PostAttack", "A(1)"},
        {"SubPreGetDamage", "TriggerPreGetDamage", "PreGetDamage", "A"},
        {"SubGetDamage", "TriggerGetDamage", "GetDamage", "A"},
        {"SubPostGetDamage", "TriggerPostGetDamage", "PostGetDamage", "A"},
        {"SubDrawCard", "TriggerDrawCard", "DrawCard", "A(1)"},
        {"SubBlockDamage", "TriggerBlockDamage", "BlockDamage", "A"},
        {"SubHeal", "TriggerHeal", "Heal", "A(1,2)"},
        {"SubDodgeProc", "TriggerDodgeProc", "DodgeProc", "A"},
        {"SubRotProc", "TriggerRotProc", "RotProc", "A(1)"},
        {"SubComboProc", "TriggerComboProc", "ComboProc", "A(1)"},
        {"SubBashed", "TriggerBashed", "Bashed", "A(1)"},
        {"SubDie", "TriggerDie", "Die", "A"},
        {"SubParry", "TriggerParry", "Parry", "A"},
        {"SubSpellArmor", "TriggerArmorUp", "SpellArmor", "A(1)"},
        {"SubSpellMark", "TriggerMark", "SpellMark", "A(1,2)"},
        {"SubSpellRot", "TriggerSpellRot", "SpellRot", "A(1)"},
        {"SubSpellMaim", "TriggerSpellMaim", "SpellMaim", "A(1)"},
        {"SubSpellPoison", "TriggerSpellPoison", "SpellPoison", "A(1)"},
        {"SubSpellExhaust", "TriggerExhaust", "SpellExhaust", "A(1)"},
        {"SubSpellUnexhaust", "TriggerUnexhaust", "SpellUnexhaust", "A(1)"},
        {"SubSpellStun", "TriggerSpellStun", "SpellStun", "A(1)"},
        {"SubSpellBlock", "TriggerSpellBlock", "SpellBlock", "A(1)"},
        {"SubSpellBullet", "TriggerSpellBullet", "SpellBullet", "A(1)"},
        {"SubSpellCast", "TriggerSpellCast", "SpellCast", "A(1)"},
        {"SubSpellMeteorite", "TriggerSpellMeteorite", "SpellMeteorite", "A(1)"},
        {"SubSpellSummon", "TriggerSpellSummon", "SpellSummon", "A(1)"},
        {"SubSpellDeathrattle", "TriggerSpellDeathrattle", "SpellDeathrattle", "A(1)"},
        {"SubSpellStance", "TriggerStance", "SpellStance", "A(1,2)"},
        {"SubSpellStanceEnd", "TriggerStanceEnd", "SpellStanceEnd", "A(1,2)"},
        {"SubSpellParry", "TriggerSpellParry", "SpellParry", "A(1,2)"},
    };
    // One hero serves all rows, so each row has to take its buff off again.
    const Value hero = Fighter("hero");
    const Value buffs = hero[v<"Buffs">];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.subscription);
        BuffHeard().clear();
        Value buff = MakeBuff("A");
        buff.Call(v<"Init">, hero);
        Call(script<"EventTable_Subscribe">, buff, row.subscription);
        Call(script<"EventTable_Replace">, buff, row.handler);
        Call(script<"EventTable_Trigger">, buffs, row.trigger);
        EXPECT_EQ(Heard(), row.heard);
        // Init announces a new buff to the GetBuff listeners. Were the first row's buff left
        // subscribed, it would record the second row's buff during Init, and the log would read
        // "A(A) A" instead of "A".
        buff.Call(v<"Clear">);
    }
}

// Nothing is fired here, so no handler is replaced; the test covers joining the list and leaving
// it through Clear.
TEST_F(EventTableTest, EachRunSubscriptionJoinsItsListOfTheFightController) {
    struct Row {
        const char* subscription;
        const char* list;
    };
    // Names can mislead here too: SubEventFightStart and SubEventUpdate join the controller's
    // lists, while SubFightStart and SubUpdate belong to the fighter.
    const Row rows[] = {
        {"SubFightEnd", "ListBuffFightEnd"},
        {"SubDeadInBattle", "ListBuffDeadInBattle"},
        {"SubPrePreCardPlay", "ListBuffPrePreCardPlay"},
        {"SubPreCardPlay", "ListBuffPreCardPlay"},
        {"SubCardPlay", "ListBuffCardPlay"},
        {"SubCardDiscard", "ListBuffCardDiscard"},
        {"SubEventFightStart", "ListBuffFightStart"},
        {"SubStateEnd", "ListBuffStateEnd"},
        {"SubLevelWin", "ListBuffLevelWin"},
        {"SubEventUpdate", "ListBuffUpdate"},
        {"SubTimelessUpdate", "ListBuffTimelessUpdate"},
        {"SubEventChoice", "ListBuffEventChoice"},
        {"SubTakeArtifact", "ListBuffTakeArtifact"},
        {"SubTakeDamage", "ListBuffTakeDamage"},
    };
    const Value hero = Fighter("hero");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.subscription);
        Value buff = MakeBuff("A");
        buff.Call(v<"Init">, hero);
        Call(script<"EventTable_Subscribe">, buff, row.subscription);
        // The list's name is a run-time string, so it is read by variable_instance_get, which is
        // given the id of the controller's instance.
        const Value list = top->Call(fn<"variable_instance_get">, Value(Value(kFightObject)[v<"id">]), row.list);
        EXPECT_EQ(Names(list), "A");
        buff.Call(v<"Clear">);
        EXPECT_EQ(Names(list), "");
    }
}

// Members named at run time, as the table gives them.
ZVS_SCRIPT(EventTable_Subscribe) { Invoke(Value(Call(fn<"variable_struct_get">, Arg(0), Arg(1)))); }
// The recorder is bound to the buff, so that its self is the buff and it finds the Name to record
// there.
ZVS_SCRIPT(EventTable_Replace) {
    Call(fn<"variable_struct_set">, Arg(0), Arg(1), Method(script<"BuffTest_Handler">, Arg(0).Object()));
}
// Both arguments are passed whatever the event; leaving out those it does not carry is the
// trigger's work, which the rows check.
ZVS_SCRIPT(EventTable_Trigger) { Invoke(Value(Call(fn<"variable_struct_get">, Arg(0), Arg(1))), 1, 2); }

}  // namespace event_table_test
}  // namespace game_test
