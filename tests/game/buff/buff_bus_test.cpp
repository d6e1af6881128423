// Buffs on a fighter's event bus: live walks against snapshot walks, deferred ends and the clear
// pass, timed buffs, deathrattles, the buff's own initialisation and subscriptions, FindByName.
#include "tests/game/buff/buff_world.h"

namespace game_test {
namespace buff_bus_test {

using namespace zvs;

// Buffs are made, given an owner by Init and put on event lists by their Sub methods; a trigger of
// the fighter's Buffs, or a Foreach over a list of the fight controller, then calls their
// handlers. Hear swaps a handler for one that writes to the shared BuffHeard log, so the tests
// compare that log and the names left on the lists. The log is cleared wherever a new count
// starts. Hear also keeps a single Then, Walked and Joiner per buff, so a later Hear on the same
// buff replaces the action of an earlier one.
class BuffBusTest : public BuffWorld {
protected:
    // Three buffs A, B, C held by fighter and subscribed to its ListUpdate, in that order.
    void ThreeOnUpdate(const Value& fighter, Value (&buffs)[3]) {
        const char* names[] = {"A", "B", "C"};
        // Init comes before SubUpdate because it sets the owner, and the owner's list is the one
        // joined when no fighter is passed.
        for (int32_t i = 0; i < 3; ++i) {
            buffs[i] = MakeBuff(names[i]);
            buffs[i].Call(v<"Init">, fighter);
            buffs[i].Call(v<"SubUpdate">);
        }
    }
    static Value Buffs(const Value& fighter) { return Value(fighter[v<"Buffs">]); }
};

// Only B acts during the walk, from the middle of the list, so a case can show both what happens
// to the buff behind it and whether a buff added at the end is reached.
TEST_F(BuffBusTest, LiveTriggerSeesChangesMadeByHandlersAtOnce) {
    struct Case {
        const char* name;
        const char* then;  // what B does after it is heard
        const char* heard;
    };
    const Case cases[] = {
        {"nothing changes", "", "A B C"},
        // B leaves the list it is on: C moves into B's place and the walk passes it by.
        {"B unsubscribes itself", "unsub", "A B"},
        {"B clears itself", "clear", "A B"},
        // A buff brought in during the walk is appended and reached in the same walk.
        {"B brings D in", "join", "A B C D"},
        // An ended buff stays on its lists until the clear pass.
        {"B ends itself", "end", "A B C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log outlives a case; without this the names heard in the last case would lead the
        // next one.
        BuffHeard().clear();
        // A new fighter brings empty lists, so buffs left subscribed by the case before are not
        // walked again.
        const Value fighter = Fighter("hero");
        // This is the very list TriggerUpdate walks; B's handler gets it as Walked and changes it
        // in mid-walk.
        const Value list = Buffs(fighter)[v<"ListUpdate">];
        Value buffs[3];
        ThreeOnUpdate(fighter, buffs);
        Value joiner = MakeBuff("D");
        // D has an owner but no subscription yet. It can be heard only when B's handler puts it on
        // the list.
        joiner.Call(v<"Init">, fighter);
        for (Value& b : buffs) Hear(b, v<"Update">, b[v<"Name">] == text<"B"> ? c.then : "", list, joiner);
        Hear(joiner, v<"Update">);
        Buffs(fighter).Call(v<"TriggerUpdate">);
        EXPECT_EQ(Heard(), c.heard);
    }
}

// End only queues: it runs PreClear and adds the buff to ListBuffClear, while the subscriptions
// stay until the clear pass calls Clear.
TEST_F(BuffBusTest, EndedBuffAnswersUntilTheClearPassAndTwoEndsClearTwice) {
    const Value fighter = Fighter("hero");
    Value buff = MakeBuff("A");
    buff.Call(v<"Init">, fighter);
    buff.Call(v<"SubUpdate">);
    buff.Call(v<"SubUpdate">);  // twice on the list: heard twice per trigger
    // Replacing a handler after subscribing works because the list holds the buff and the trigger
    // calls whatever member the buff has at that moment.
    Hear(buff, v<"Update">);
    Hear(buff, v<"PreClear">);
    Hear(buff, v<"PostClear">);
    // PreClear and PostClear record "A" too.
    buff.Call(v<"End">);
    // A second End is not ignored: PreClear runs again and a second entry is queued, hence "A A"
    // and "A,A".
    buff.Call(v<"End">);
    EXPECT_EQ(Heard(), "A A");
    EXPECT_EQ(Names(FightList(v<"ListBuffClear">)), "A,A");
    BuffHeard().clear();
    Buffs(fighter).Call(v<"TriggerUpdate">);
    EXPECT_EQ(Heard(), "A A") << "still subscribed after End";
    BuffHeard().clear();
    // The pass walks a copy of the queue, so removing one entry per step does not make it skip the
    // second. The same buff is cleared twice, and the second Clear must do no harm though its
    // lists are already left.
    ClearPass();
    EXPECT_EQ(Heard(), "A A") << "PostClear once per queued End";
    EXPECT_EQ(Names(FightList(v<"ListBuffClear">)), "");
    EXPECT_EQ(Names(Buffs(fighter)[v<"ListUpdate">]), "");
    EXPECT_EQ(Names(Buffs(fighter)[v<"ListActive">]), "");
    BuffHeard().clear();
    Buffs(fighter).Call(v<"TriggerUpdate">);
    EXPECT_EQ(Heard(), "");
}

TEST_F(BuffBusTest, SnapshotWalkOfARunListIgnoresChangesDuringTheWalk) {
    // The card play pipeline walks ListBuffCardPlay over a copy: a buff cleared by an earlier
    // handler is still called, one that joins is first called at the next walk.
    struct Case {
        const char* name;
        const char* then;  // what A does: clear B, or bring D in
        // Heard in the first walk; after it, the names on the list; last, what the second walk
        // hears.
        const char* first;
        const char* after;
        const char* second;
    };
    const Case cases[] = {
        {"A clears B", "clearjoiner", "A(card) B(card)", "A", "A(card)"},
        {"A brings D in", "join", "A(card) B(card)", "A,B,D", "A(card) B(card) D(card)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuffHeard().clear();
        const Value fighter = Fighter("hero");
        const Value list = FightList(v<"ListBuffCardPlay">);
        // The run list belongs to the fight controller and is shared by the cases. The first case
        // leaves its A there, which would be heard in the second.
        list.Call(v<"Clear">);
        Value a = MakeBuff("A"), b = MakeBuff("B"), late = MakeBuff("D");
        for (Value* buff : {&a, &b, &late}) buff->Call(v<"Init">, fighter);
        a.Call(v<"SubCardPlay">);
        b.Call(v<"SubCardPlay">);
        // Joiner serves both actions: for "clearjoiner" it is the buff to clear, B, and for "join"
        // the buff to subscribe, D.
        Hear(a, v<"CardPlay">, c.then, list, c.then == std::string("join") ? late : b);
        Hear(b, v<"CardPlay">);
        Hear(late, v<"CardPlay">);
        list.Call(v<"Foreach">, top->Method(script<"BuffTest_PlayCard">));
        EXPECT_EQ(Heard(), c.first);
        EXPECT_EQ(Names(list), c.after);
        BuffHeard().clear();
        // A stops acting, so the second walk shows only what the first one left on the list.
        a[v<"Then">] = "";
        list.Call(v<"Foreach">, top->Method(script<"BuffTest_PlayCard">));
        EXPECT_EQ(Heard(), c.second);
    }
}

// Each TriggerTime call takes TimeCoefficient / 60 off Time. At coefficient 1, two seconds last
// 120 calls, and 119 calls leave 1/60; at 0.5, one second also lasts 120.
TEST_F(BuffBusTest, TriggerTimeCountsDownAndEndsAtZero) {
    struct Case {
        const char* name;
        double time;
        double coefficient;
        int32_t calls;
        int32_t ends;  // TimeEnd calls heard
        double left;
    };
    const Case cases[] = {
        {"two seconds end on the 120th call", 2, 1, 120, 1, 0},
        {"one call short of it", 2, 1, 119, 0, 1.0 / 60},
        {"left at zero it ends on every later call", 2, 1, 122, 3, 0},
        {"zero time ends at the first call", 0, 1, 1, 1, 0},
        {"a negative time never changes", -1, 1, 200, 0, -1},
        {"a frozen game passes no time", 2, 0, 500, 0, 2},
        {"half speed takes twice the calls", 1, 0.5, 120, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuffHeard().clear();
        // The coefficient is global and stays set for the rest of this test; the fixture's SetUp
        // puts it back to 1 for the next.
        top->Global()[v<"TimeCoefficient">] = c.coefficient;
        const Value fighter = Fighter("hero");
        Value buff = MakeBuff("T");
        buff.Call(v<"Init">, fighter);
        // The buff joins the timer list directly, not through SubTime, which would keep a negative
        // time off the list and leave that case untested.
        Buffs(fighter)[v<"ListTime">].Call(v<"Add">, buff);
        buff[v<"Time">] = c.time;
        // The recorder takes the place of TimeEnd and leaves the buff on the timer, so calls after
        // zero still reach it: with 122 calls it is heard on the 120th, 121st and 122nd.
        Hear(buff, v<"TimeEnd">);
        for (int32_t i = 0; i < c.calls; ++i) Buffs(fighter).Call(v<"TriggerTime">);
        EXPECT_EQ(static_cast<int32_t>(BuffHeard().size()), c.ends);
        EXPECT_NEAR(Value(buff[v<"Time">]).AsReal(), c.left, 1e-9);
    }
}

// Each deathrattle is followed at once by the SpellDeathrattle listeners, which get the buff that
// fired; the log shows its name in brackets. The listeners do not wait for all deathrattles to
// finish.
TEST_F(BuffBusTest, DeathrattlesFireInTurnWithTheirSpellListeners) {
    const Value fighter = Fighter("hero");
    Value a = MakeBuff("A"), b = MakeBuff("B"), listener = MakeBuff("L");
    for (Value* buff : {&a, &b, &listener}) buff->Call(v<"Init">, fighter);
    a.Call(v<"SubDeathrattle">);
    b.Call(v<"SubDeathrattle">);
    listener.Call(v<"SubSpellDeathrattle">);
    for (Value* buff : {&a, &b}) Hear(*buff, v<"Deathrattle">);
    Hear(listener, v<"SpellDeathrattle">);
    Buffs(fighter).Call(v<"TriggerDeathrattle">);
    EXPECT_EQ(Heard(), "A L(A) B L(B)");
    EXPECT_TRUE(Value(a[v<"IsDeathrattle">]).AsBool());
}

TEST_F(BuffBusTest, TriggersPassTheirArgumentsAndNoMore) {
    const Value fighter = Fighter("hero");
    Value buff = MakeBuff("A");
    buff.Call(v<"Init">, fighter);
    buff.Call(v<"SubHeal">);
    buff.Call(v<"SubPostAttack">);
    buff.Call(v<"SubDodgeProc">);
    Hear(buff, v<"Heal">);
    Hear(buff, v<"PostAttack">);
    Hear(buff, v<"DodgeProc">);
    Buffs(fighter).Call(v<"TriggerHeal">, 3, 5, 7);
    Buffs(fighter).Call(v<"TriggerPostAttack">);
    Buffs(fighter).Call(v<"TriggerDodgeProc">, 1);
    Buffs(fighter).Call(v<"TriggerUpdate">);  // an empty list calls nothing
    // The recorder writes brackets only when it gets arguments. Heal drops the 7, PostAttack
    // passes one argument even when its trigger got none, and DodgeProc passes nothing on.
    EXPECT_EQ(Heard(), "A(3,5) A(undefined) A");
}

TEST_F(BuffBusTest, InitActivatesBeforeJoiningAndAnnouncesTheBuff) {
    const Value hero = Fighter("hero");
    const Value other = Fighter("enemy");
    // Activate runs before ListActive is joined: a lookup there misses the buff itself; a buff
    // that subscribes to GetBuff in Activate hears of itself.
    Value buff = MakeBuff("Block");
    // Activate must be replaced before Init, since Init is what runs it.
    buff[v<"Activate">] = top->Method(script<"BuffTest_ActivateLooksUp">, buff.Object());
    Hear(buff, v<"GetBuff">);
    // With an undefined creator the owner becomes the creator as well.
    buff.Call(v<"Init">, hero, Value());
    EXPECT_EQ(Heard(), "Block(found noone) Block(Block)");
    EXPECT_EQ(Text(Value(buff[v<"Owner">])[v<"Name">]), "hero");
    EXPECT_EQ(Text(Value(buff[v<"Creator">])[v<"Name">]), "hero");
    EXPECT_EQ(Names(Buffs(hero)[v<"ListActive">]), "Block");

    Value watcher = MakeBuff("Watcher");
    // The owner is the second argument here, while Init takes it first. The buff joins the fight
    // controller's ListActiveEvent and not the owner's ListActive.
    watcher.Call(v<"InitEvent">, hero, other);
    EXPECT_EQ(Text(Value(watcher[v<"Owner">])[v<"Name">]), "enemy");
    EXPECT_EQ(Names(Buffs(other)[v<"ListActive">]), "");
    EXPECT_EQ(Names(FightList(v<"ListActiveEvent">)), "Watcher");
    EXPECT_EQ(Value(Buffs(hero).Call(v<"FindByName">, "Watcher")), Value(noone));
}

// An undefined fighter means the owner's timer, and an undefined fightEnd means the buff also ends
// with the fight; only an explicit false keeps it off that list. Times that never reach the timer
// leave SetTime and Time at 0.
TEST_F(BuffBusTest, SubTimeJoinsTimerAndFightEndByTheTime) {
    struct Case {
        const char* name;
        Value time, fighter, fightEnd;
        const char* heroTimer;
        const char* enemyTimer;
        bool fightEndList;
        double setTime;
    };
    const Value hero = Fighter("hero");
    const Value enemy = Fighter("enemy");
    const Case cases[] = {
        {"negative: nothing", -1, Value(), Value(), "", "", false, 0},
        {"9999 lasts for good", 9999, Value(), Value(), "", "", false, 0},
        {"9998 ends with the fight", 9998, Value(), Value(), "", "", true, 0},
        {"9998 without the fight's end never ends", 9998, Value(), false, "", "", false, 0},
        {"five seconds", 5, Value(), Value(), "S", "", true, 5},
        {"on another fighter's timer", 5, enemy, Value(), "", "S", true, 5},
        {"zero joins the timer", 0, Value(), Value(), "S", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value buff = MakeBuff("S");
        buff.Call(v<"Init">, hero);
        buff.Call(v<"SubTime">, c.time, c.fighter, c.fightEnd);
        EXPECT_EQ(Names(Buffs(hero)[v<"ListTime">]), c.heroTimer);
        EXPECT_EQ(Names(Buffs(enemy)[v<"ListTime">]), c.enemyTimer);
        EXPECT_EQ(Names(FightList(v<"ListBuffFightEnd">)) == "S", c.fightEndList);
        EXPECT_EQ(Value(buff[v<"SetTime">]).AsReal(), c.setTime);
        EXPECT_EQ(Value(buff[v<"Time">]).AsReal(), c.setTime);
        // The fighters and the fight's list are shared by the cases, so the buff must leave them
        // before the next one reads the names.
        buff.Call(v<"Clear">);
    }
}

// ClearList holds one record per subscription, duplicates included, and Clear uses it to find the
// lists to leave. A missing fighter and an undefined one both mean the owner.
TEST_F(BuffBusTest, SubAndUnsubKeepClearListInStep) {
    const Value hero = Fighter("hero");
    const Value enemy = Fighter("enemy");
    Value buff = MakeBuff("A");
    buff.Call(v<"Init">, hero);
    buff.Call(v<"SubHeal">);
    buff.Call(v<"SubHeal">, Value());
    buff.Call(v<"SubHeal">, enemy);
    EXPECT_EQ(Names(Buffs(hero)[v<"ListHeal">]), "A,A");
    EXPECT_EQ(Names(Buffs(enemy)[v<"ListHeal">]), "A");
    // ListActive, the hero's ListHeal twice, the enemy's.
    EXPECT_EQ(Value(buff[v<"ClearList">]).Call(v<"Length">).AsInt32(), 4);
    // One call takes off one entry and one record: the hero's list goes from two to one, ClearList
    // from four to three.
    buff.Call(v<"Unsub">, Buffs(hero)[v<"ListHeal">]);
    EXPECT_EQ(Names(Buffs(hero)[v<"ListHeal">]), "A");
    EXPECT_EQ(Value(buff[v<"ClearList">]).Call(v<"Length">).AsInt32(), 3);
    buff.Call(v<"Unsub">, Buffs(hero)[v<"ListDie">]);  // not on it: nothing changes
    EXPECT_EQ(Value(buff[v<"ClearList">]).Call(v<"Length">).AsInt32(), 3);
    buff.Call(v<"Clear">);
    EXPECT_EQ(Names(Buffs(hero)[v<"ListHeal">]), "");
    EXPECT_EQ(Names(Buffs(enemy)[v<"ListHeal">]), "");
    EXPECT_EQ(Names(Buffs(hero)[v<"ListActive">]), "");
    EXPECT_EQ(Value(buff[v<"ClearList">]).Call(v<"Length">).AsInt32(), 3) << "the record stays";
}

TEST_F(BuffBusTest, DefaultEndingHandlersQueueTheBuff) {
    // Death and the fight's end seen in one step queue a buff twice.
    const Value hero = Fighter("hero");
    // No Hear is used here, so the buff keeps its own Die and FightEnd, and each of them queues
    // it.
    Value buff = MakeBuff("A");
    buff.Call(v<"Init">, hero);
    buff.Call(v<"SubDie">);
    buff.Call(v<"SubFightEnd">);
    Buffs(hero).Call(v<"TriggerDie">);
    FightList(v<"ListBuffFightEnd">).Call(v<"Foreach">, top->Method(script<"BuffTest_FightEnd">));
    EXPECT_EQ(Names(FightList(v<"ListBuffClear">)), "A,A");
}

TEST_F(BuffBusTest, FindByNameTakesTheLastExactMatch) {
    const Value hero = Fighter("hero");
    Value first = MakeBuff("Block"), second = MakeBuff("Block"), other = MakeBuff("Dodge");
    // The two buffs share a name, so Index tells which one was found.
    first[v<"Index">] = 1;
    second[v<"Index">] = 2;
    for (Value* buff : {&first, &other, &second}) buff->Call(v<"Init">, hero);
    const Value buffs = Buffs(hero);
    EXPECT_EQ(Value(buffs.Call(v<"FindByName">, "Block")[v<"Index">]).AsInt32(), 2);
    EXPECT_EQ(buffs.Call(v<"FindByName">, "block"), Value(noone));
    EXPECT_EQ(buffs.Call(v<"FindByName">, "Poison"), Value(noone));
    // The search leaves the name it was asked for in _name, even when nothing matched.
    EXPECT_EQ(Text(buffs[v<"_name">]), "Poison");
}

TEST_F(BuffBusTest, FreshBuffDrawsTheIconSheet) {
    const Value buff = MakeBuff("");
    const Value vars = buff.Call(v<"GetDrawVar">);
    ASSERT_EQ(vars.Length(), 4);
    EXPECT_EQ(vars[0], Value(728));
    EXPECT_EQ(vars[1], Value(0));
    // The kind is checked besides the value, so that a numeric zero would not pass for false.
    EXPECT_EQ(vars[2].Kind(), static_cast<uint32_t>(VALUE_BOOL));
    EXPECT_FALSE(vars[2].AsBool());
    EXPECT_EQ(Text(vars[3]), "");
    // vars still holds the first array, so its address cannot be reused by the second. A caller
    // may change its array without touching a later one.
    EXPECT_NE(vars.Raw().arr, buff.Call(v<"GetDrawVar">).Raw().arr) << "a new array each call";
    EXPECT_EQ(Value(buff[v<"Type">]).Kind(), static_cast<uint32_t>(VALUE_INT32));
}

}  // namespace buff_bus_test
}  // namespace game_test
