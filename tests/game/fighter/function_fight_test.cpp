// The fight functions: the roster and its taunts, where fighters stand and in which order they
// are drawn, and the frame's passes that turn the dead into bodies, pay for kills and fire one
// deathrattle a frame; last, a short fight traced frame by frame.
#include <cmath>
#include <cstdint>
#include <string>

#include "tests/game/fighter/fight_world.h"

namespace function_fight_test {

using namespace zvs;

// A deathrattle trigger recorder: notes the fighter's name.
ZVS_FUNCTION_OF(FightTest, Deathrattle) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value("rattle ") + Value(Value(self[v<"Fighter">])[v<"Name">]) + Value(";");
}

// A CallBuddies callback that notes each buddy and takes the first one it meets out of Buddies.
ZVS_FUNCTION_OF(FightTest, NoteAndDrop) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value(Value(Arg(0))[v<"Name">]) + Value(";");
    if (Value(Arg(0))[v<"Name">].Read() == Value("first")) Value(2)[v<"Buddies">].Call(v<"Remove">, Arg(0));
}
ZVS_FUNCTION_OF(FightTest, Started) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value("start ") + Value(self[v<"Name">]) + Value(";");
}

// Drawing recorders, put on one fighter's Draw in place of its draw methods: each call appends
// "<what>:<Name>;" to the global the tests read.
void NoteDraw(const char* what, const Value& draw) {
    Obj global(GlobalStruct_Get());
    global[v<"test_draws">] = Value(global[v<"test_draws">]) + Value(what) + Value(Value(draw[v<"Fighter">])[v<"Name">]) + Value(";");
}
ZVS_FUNCTION_OF(FightTest, TraceBody) { NoteDraw("body:", Value(self)); }
ZVS_FUNCTION_OF(FightTest, TraceEffects) { NoteDraw("effects:", Value(self)); }
ZVS_FUNCTION_OF(FightTest, TraceUI) { NoteDraw("ui:", Value(self)); }
ZVS_FUNCTION_OF(FightTest, TracePetUI) { NoteDraw("petui:", Value(self)); }

}  // namespace function_fight_test

namespace game_test {
namespace function_fight_test {

using namespace zvs;

class FightFunctions : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();

        hero = Fighter("hero", 30, 5, 1);
        FightObject()[v<"Hero">] = hero.Get();
    }
    Value List(const char* name) { return FightObject()[VarNameFor(name)]; }
    // The fighter's drawing traced into test_draws instead of drawn.
    void TraceDrawing(const Value& fighter) {
        Value draw = fighter[v<"Draw">];
        const Obj bound = draw.Object();
        namespace f = ::function_fight_test;
        draw[v<"DrawFighter">] = top->Method(f::m::FightTest::TraceBody, bound);
        draw[v<"DrawEffects">] = top->Method(f::m::FightTest::TraceEffects, bound);
        draw[v<"DrawUI">] = top->Method(f::m::FightTest::TraceUI, bound);
        draw[v<"DrawPetUI">] = top->Method(f::m::FightTest::TracePetUI, bound);
    }
    static const VarName& VarNameFor(const char* name) {
        const std::string n(name);
        if (n == "Fighters") return v<"Fighters">;
        if (n == "Buddies") return v<"Buddies">;
        if (n == "Enemies") return v<"Enemies">;
        if (n == "EnemiesTaunt") return v<"EnemiesTaunt">;
        if (n == "BuddiesTaunt") return v<"BuddiesTaunt">;
        if (n == "Pets") return v<"Pets">;
        return v<"Deads">;
    }
    // The names of a List's entries, or of draw_fighters: "hero,a,".
    static std::string Names(const Value& list) {
        std::string names;
        const Value array = list.Kind() == VALUE_ARRAY ? list : list.Call(v<"GetArray">);
        for (int32_t i = 0; i < array.Length(); ++i) names += Text(array[i][v<"Name">]) + ",";
        return names;
    }
    Value Enemy(const char* name, double hp = 10, double attack = 1) { return Fighter(name, hp, attack, 1, "Evil"); }
    // What the hero reaches is collected with the rest of the test's values.
    void TearDown() override {
        hero = Value();
        FightWorld::TearDown();
    }
    Rooted hero;
};

TEST_F(FightFunctions, JoiningSortsBySideTargetsAndStartsLateJoiners) {
    Call(script<"AddFighter">, hero.Get());
    Value a = Enemy("a");
    Value b = Enemy("b");
    Value odd = Fighter("odd", 10, 1, 1, "Neutral");
    Call(script<"AddFighter">, a);
    Call(script<"AddFighter">, b);
    Call(script<"AddFighter">, odd);
    Call(script<"AddFighter">, a);
    EXPECT_EQ(Names(List("Fighters")), "hero,a,b,odd,");
    EXPECT_EQ(Names(List("Buddies")), "hero,");
    EXPECT_EQ(Names(List("Enemies")), "a,b,");
    // Alone at first, the hero aimed at the dead dummy; it chooses again at its next attack step.
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == FightObject()[v<"dead_dummy">]);
    hero.Get().Call(v<"AttackUpdate">);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == a);
    EXPECT_TRUE(Value(a[v<"Target">]) == hero.Get());
    // Joined while fighting: an ally takes the hero's draw state, and every joiner starts at once.
    Value ally = Fighter("ally", 10, 1, 1);
    ally[v<"FightStart">] = top->Method(::function_fight_test::m::FightTest::Started, ally.Object());
    hero.Get()[v<"Draw">][v<"State">] = "Run";
    Call(script<"AddFighter">, ally);
    EXPECT_EQ(Text(Value(ally[v<"Draw">])[v<"State">]), "Run");
    EXPECT_EQ(Calls(), "start ally;");
    Value{FightObject()[v<"State">]}[v<"Current">] = 0;
    Value waiting = Enemy("waiting");
    waiting[v<"FightStart">] = top->Method(::function_fight_test::m::FightTest::Started, waiting.Object());
    Call(script<"AddFighter">, waiting);
    EXPECT_EQ(Calls(), "start ally;");
    Value pet = Fighter("pet", 10, 1, 1);
    pet[v<"Type">] = "Pet";
    Call(script<"AddPet">, pet);
    EXPECT_EQ(Text(Value(pet[v<"Draw">])[v<"State">]), "Run");
    EXPECT_EQ(Names(List("Fighters")), "hero,a,b,odd,ally,waiting,");
    EXPECT_EQ(Names(List("Pets")), "pet,");
}

TEST_F(FightFunctions, TauntsDrawTheOtherSideAndReleaseItOnRemoval) {
    Call(script<"AddFighter">, hero.Get());
    Value a = Enemy("a");
    Value b = Enemy("b");
    Value c = Enemy("c");
    Call(script<"AddListFighters">, New(script<"List">));
    Value list = New(script<"List">);
    list.Call(v<"Add">, a, b, c);
    Call(script<"AddListFighters">, list);
    Call(script<"AddTaunt">, c);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == c);
    // A second taunter does not pull the hero off the first.
    Call(script<"AddTaunt">, b);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == c);
    EXPECT_EQ(Names(List("EnemiesTaunt")), "c,b,");
    hero.Get().Call(v<"ChooseTarget">);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == c);
    // Stopping the taunt retargets whoever aimed at it: taunters first.
    Call(script<"RemoveTaunt">, c);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == b);
    Call(script<"RemoveFighter">, b);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == a);
    EXPECT_EQ(Names(List("EnemiesTaunt")), "");
    // A dead fighter cannot taunt.
    a.Call(v<"Died">);
    Call(script<"AddTaunt">, a);
    EXPECT_EQ(Names(List("EnemiesTaunt")), "");
    // An evil fighter taunting draws the good side.
    Value ally = Fighter("ally", 10, 1, 1);
    Call(script<"AddFighter">, ally);
    Call(script<"AddTaunt">, c);
    EXPECT_TRUE(Value(ally[v<"Target">]) == c);
    Call(script<"RemoveEnemies">);
    EXPECT_EQ(Names(List("Fighters")), "hero,ally,");
    EXPECT_EQ(Names(List("Enemies")), "");
    EXPECT_EQ(Names(List("EnemiesTaunt")), "");
    // Removed enemies are still drawn.
    EXPECT_EQ(Names(FightObject()[v<"draw_fighters">]).find("a,") != std::string::npos, true);
}

TEST_F(FightFunctions, TauntsRosterCallsAndPetsAtTheirEdges) {
    Value first = Fighter("first", 10, 1, 1);
    Value second = Fighter("second", 10, 1, 1);
    Value third = Fighter("third", 10, 1, 1);
    for (const Value& f : {first, second, third}) Call(script<"AddFighter">, f);
    Value a = Enemy("a");
    Value b = Enemy("b");
    Call(script<"AddFighter">, a);
    Call(script<"AddFighter">, b);
    // A second taunter takes over only the enemies that do not attack the first one.
    Call(script<"AddTaunt">, first);
    b.Call(v<"ChooseTarget">, third);
    Call(script<"AddTaunt">, second);
    EXPECT_TRUE(Value(a[v<"Target">]) == first);
    EXPECT_TRUE(Value(b[v<"Target">]) == second);
    // Removing a fighter that is in no list still retargets whoever aims at it.
    Value ghost = Fighter("ghost", 10, 1, 1);
    a.Call(v<"ChooseTarget">, ghost);
    Call(script<"RemoveFighter">, ghost);
    EXPECT_TRUE(Value(a[v<"Target">]) == first);
    // The live walk skips the buddy that moves into the place of one the callback removed.
    ClearCalls();
    Call(script<"CallBuddies">, top->Method(::function_fight_test::m::FightTest::NoteAndDrop, Obj()));
    EXPECT_EQ(Calls(), "first;third;");
    // A pet added twice counts twice in Pets but is drawn once.
    Value pet = Fighter("pet", 10, 1, 1);
    pet[v<"Type">] = "Pet";
    Call(script<"AddPet">, pet);
    Call(script<"AddPet">, pet);
    EXPECT_EQ(Names(List("Pets")), "pet,pet,");
    const std::string drawn = Names(FightObject()[v<"draw_fighters">]);
    EXPECT_EQ(drawn.find("pet,"), drawn.rfind("pet,"));
    // GetPet picks among the pets.
    EXPECT_TRUE(first.Call(v<"GetPet">) == pet);
}

TEST_F(FightFunctions, SidesStandOutFromTheirStartsWithCappedSteps) {
    struct Case {
        int roomWidth, buddies, pets, enemies;
        double allies[4];
        double foes[4];
    };
    // A view 455 wide; the starts follow the running room's width.
    const Case cases[] = {
        {455, 1, 0, 1, {173.42}, {263.16}},
        {455, 3, 0, 4, {195.45, 142.47, 89.49}, {248.77, 300.33, 351.89, 403.44}},
        {455, 2, 1, 0, {0, 0, 0}, {}},
        {910, 1, 0, 1, {346.84}, {526.32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomWidth * 1000 + c.buddies * 100 + c.pets * 10 + c.enemies);
        Room_Current()->width = c.roomWidth;
        for (const char* name : {"Fighters", "Buddies", "Enemies", "Pets"}) List(name).Call(v<"Clear">);
        Value allies[4];
        Value foes[4];
        for (int i = 0; i < c.buddies; ++i) {
            allies[i] = Fighter("ally", 10, 1, 1);
            List("Buddies").Call(v<"Add">, allies[i]);
        }
        for (int i = 0; i < c.pets; ++i) {
            allies[c.buddies + i] = Fighter("pet", 10, 1, 1);
            List("Pets").Call(v<"Add">, allies[c.buddies + i]);
        }
        for (int i = 0; i < c.enemies; ++i) {
            foes[i] = Enemy("foe");
            List("Enemies").Call(v<"Add">, foes[i]);
        }
        Call(script<"UpdateFighterPosition">);
        const int n = c.buddies + c.pets;
        if (c.pets == 0) {
            for (int i = 0; i < n; ++i) EXPECT_NEAR(Value(allies[i][v<"x">]).AsReal(), c.allies[i], 0.01);
        } else {
            // The pet stands after the buddies, one allied step on.
            const double step = Value(allies[0][v<"x">]).AsReal() - Value(allies[1][v<"x">]).AsReal();
            EXPECT_NEAR(Value(allies[1][v<"x">]).AsReal() - Value(allies[2][v<"x">]).AsReal(), step, 1e-9);
            EXPECT_GT(step, 0);
        }
        for (int i = 0; i < c.enemies; ++i) EXPECT_NEAR(Value(foes[i][v<"x">]).AsReal(), c.foes[i], 0.01);
    }
}

TEST_F(FightFunctions, DrawOrderSortsByYOnlyWhenSomeoneJoins) {
    Value high = Fighter("high", 10, 1, 1);
    Value low = Fighter("low", 10, 1, 1);
    Value mid = Fighter("mid", 10, 1, 1);
    high[v<"y">] = 10;
    low[v<"y">] = 90;
    mid[v<"y">] = 50;
    Call(script<"AddFighterDraw">, low);
    Call(script<"AddFighterDraw">, high);
    EXPECT_EQ(Names(FightObject()[v<"draw_fighters">]), "high,low,");
    // Moving up changes nothing until the next insertion; a second insertion of one present
    // changes nothing either.
    low[v<"y">] = 0;
    Call(script<"AddFighterDraw">, high);
    EXPECT_EQ(Names(FightObject()[v<"draw_fighters">]), "high,low,");
    Call(script<"AddFighterDraw">, mid);
    EXPECT_EQ(Names(FightObject()[v<"draw_fighters">]), "low,high,mid,");
    Call(script<"RemoveFighterDraw">, high);
    Call(script<"RemoveFighterDraw">, Enemy("absent"));
    EXPECT_EQ(Names(FightObject()[v<"draw_fighters">]), "low,mid,");
}

TEST_F(FightFunctions, TheDeadBecomeBodiesThatEarnAndCountKills) {
    Call(script<"AddFighter">, hero.Get());
    Value a = Enemy("a");
    Value b = Enemy("b");
    Value c = Enemy("c");
    for (const Value& e : {a, b, c}) Call(script<"AddFighter">, e);
    hero.Get().Call(v<"ChooseTarget">);
    a[v<"reward">] = 5;
    b[v<"reward">] = 7;
    StatOf(hero.Get(), v<"GoldEarn">).Call(v<"Set">, 2);
    Value listener = New(script<"DoubleRecorder">);
    FightObject()[v<"ListBuffDeadInBattle">].Call(v<"Add">, listener);
    FightObject()[v<"ListBuffUpdate">].Call(v<"Add">, listener);
    a.Call(v<"GetDamage">, 100, hero.Get());
    b.Call(v<"GetDamage">, 100);
    Call(script<"UpdateFighters">);
    EXPECT_EQ(Names(List("Fighters")), "hero,c,");
    EXPECT_EQ(Names(List("Deads")), "a,b,");
    EXPECT_EQ(Text(listener[v<"log">]), "update;dead a;dead b;");
    EXPECT_EQ(Names(FightObject()[v<"draw_fighters">]).find("a,"), std::string::npos);
    EXPECT_EQ(Value(a[v<"y">]).AsReal(), 158);
    // Both pay gold; only the one with a killer counts a kill.
    EXPECT_EQ(Obj{GlobalStruct_Get()}[v<"Gold">].AsReal(), 24);
    EXPECT_EQ(StatOf(hero.Get(), v<"KillStreak">).Call(v<"Get">).AsReal(), 1);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == c);
    EXPECT_NE(Calls().find("pause 5;"), std::string::npos);
    // A good fighter's death pays nothing.
    Value ally = Fighter("ally", 10, 1, 1);
    Call(script<"AddFighter">, ally);
    ally.Call(v<"GetDamage">, 100, c);
    Call(script<"UpdateFighters">);
    EXPECT_EQ(Obj{GlobalStruct_Get()}[v<"Gold">].AsReal(), 24);
    EXPECT_EQ(Names(List("Deads")), "a,b,ally,");
}

TEST_F(FightFunctions, QueuedDeathrattlesFireOneAFrameFirstQueuedFirst) {
    Call(script<"AddFighter">, hero.Get());
    Value enemies[3] = {Enemy("a"), Enemy("b"), Enemy("c")};
    for (Value& e : enemies) {
        Call(script<"AddFighter">, e);
        Value buffs = e[v<"Buffs">];
        buffs[v<"ListDeathrattle">].Call(v<"Add">, 1);
        buffs[v<"TriggerDeathrattle">] = top->Method(::function_fight_test::m::FightTest::Deathrattle, buffs.Object());
    }
    for (Value& e : enemies) e.Call(v<"GetDamage">, 100, hero.Get());
    std::string fired;
    for (int frame = 0; frame < 4; ++frame) {
        ClearCalls();
        Call(script<"UpdateFighters">);
        const std::string calls = Calls();
        const size_t at = calls.find("rattle ");
        fired += at == std::string::npos ? "-" : calls.substr(at + 7, 1);
    }
    EXPECT_EQ(fired, "abc-");
}

TEST_F(FightFunctions, AFighterDyingInTheAttackPassStrikesAndIsDrawnThatFrame) {
    Call(script<"AddFighter">, hero.Get());
    Value enemy = Enemy("enemy", 5, 3);
    Call(script<"AddFighter">, enemy);
    TraceDrawing(hero.Get());
    TraceDrawing(enemy);
    hero.Get()[v<"attackTime">] = 0.999;
    enemy[v<"attackTime">] = 0.999;
    Call(script<"UpdateBattle">);
    EXPECT_TRUE(Value(enemy[v<"IsDead">]).AsBool());
    EXPECT_EQ(StatOf(hero.Get(), v<"Hp">).Call(v<"Get">).AsReal(), 27);
    Call(script<"DrawFighters">);
    EXPECT_NE(Text(Obj{GlobalStruct_Get()}[v<"test_draws">]).find("ui:enemy;"), std::string::npos);
    Call(script<"UpdateFighters">);
    Obj{GlobalStruct_Get()}[v<"test_draws">] = "";
    Call(script<"DrawFighters">);
    EXPECT_EQ(Text(Obj{GlobalStruct_Get()}[v<"test_draws">]), "body:enemy;body:hero;effects:hero;ui:hero;");
}

TEST_F(FightFunctions, DrawingGivesBodiesFirstThenEachFighterWholeWithItsOwnInterface) {
    Value pet = Fighter("pet", 10, 1, 1);
    pet[v<"Type">] = "Pet";
    pet[v<"y">] = 5;
    hero.Get()[v<"y">] = 1;
    Call(script<"AddFighter">, hero.Get());
    Call(script<"AddPet">, pet);
    Value body = Enemy("body");
    List("Deads").Call(v<"Add">, body);
    for (const Value& fighter : {hero.Get(), pet, body}) TraceDrawing(fighter);
    Call(script<"DrawFighters">);
    EXPECT_EQ(Text(Obj{GlobalStruct_Get()}[v<"test_draws">]),
              "body:body;body:hero;effects:hero;ui:hero;body:pet;effects:pet;petui:pet;");
    // The drawing order each living fighter was drawn in, for the target choice's pointer.
    EXPECT_EQ(Value(hero.Get()[v<"Draw">][v<"DrawnOrder">]).AsReal(), 0);
    EXPECT_EQ(Value(pet[v<"Draw">][v<"DrawnOrder">]).AsReal(), 1);
}

}  // namespace function_fight_test
}  // namespace game_test
