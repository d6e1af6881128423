// The curses on the hero and the game: the smaller maximum health, the attack time pinned after
// every other change of the frame, and the game speed dropped at random and climbing back.
#include <string>

#include "tests/game/curse/curse_world.h"

namespace hero_curses_test {

// The game speed as the test sets it, and random(n) as the fraction the test rolled, times n.
void FakeGetSpeed(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.InitReal(zvs::Value(zvs::Obj(GlobalStruct_Get())[zvs::v<"test_speed">]).AsReal());
}
void FakeSetSpeed(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    zvs::Obj{GlobalStruct_Get()}[zvs::v<"test_speed">] = argc > 0 ? args[0].AsReal() : 0.0;
    result.InitUndefined();
}
void FakeRandom(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const double fraction = zvs::Value(zvs::Obj(GlobalStruct_Get())[zvs::v<"test_random">]).AsReal();
    result.InitReal(argc > 0 ? fraction * args[0].AsReal() : fraction);
}

}  // namespace hero_curses_test

namespace game_test {
namespace hero_curses_test {

using namespace zvs;
namespace t = ::hero_curses_test;

// A buff of the test that speeds up the hero's attacks in every update (before the curse's
// post-update).
ZVS_FUNCTION_OF(CurseTestHaste, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(CurseTestHaste, Update) {
    Value time = self[v<"Owner">][v<"Stat">][v<"AttackTime">];
    time[v<"PercentDown">] = 3;
    time[v<"Extra">] = -5;
}

class HeroCurses : public CurseWorld {
protected:
    static double Speed() { return Value(Obj(GlobalStruct_Get())[v<"test_speed">]).AsReal(); }
    static void SetSpeed(double fps) { Obj{GlobalStruct_Get()}[v<"test_speed">] = fps; }
    static void Roll(double fraction) { Obj{GlobalStruct_Get()}[v<"test_random">] = fraction; }
};

// Level 1 halves the maximum health while held; level 2 writes a maximum of 1 into the stat, the
// health following; level 0 changes nothing.
TEST_F(HeroCurses, TheHealthCurseCutsTheMaximumHealth) {
    struct Case {
        int32_t lvl;
        double maxHp, hp;
    };
    for (const Case& c : {Case{0, 40, 40}, Case{1, 20, 20}, Case{2, 1, 1}}) {
        SCOPED_TRACE(c.lvl);
        Cast();
        // Kept through frames after it is taken off, when nothing the collector sees holds it.
        Rooted curse;
        if (c.lvl == 0) {
            curse = Bare("CurseReduceMaxHp");
            curse.Get().Call(v<"Equip">);
        } else {
            curse = Take("ReduceMaxHp", c.lvl);
        }
        Frames(2);
        EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), c.maxHp);
        EXPECT_LE(Hp(hero.Get()), c.hp);
        curse.Get().Call(v<"TakeOff">);
        ClearPass();
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), c.lvl == 2 ? 1 : 40) << "only the written maximum stays";
    }
}

// The attack time reads the level's seconds, whatever the hero's own and whatever other buffs did
// to it in the same frame.
TEST_F(HeroCurses, TheAttackSpeedCursePinsTheAttackTime) {
    Value haste = New(script<"Buff">);
    haste[v<"Activate">] = top->Method(m::CurseTestHaste::Activate, haste.Object());
    haste[v<"Update">] = top->Method(m::CurseTestHaste::Update, haste.Object());
    haste.Call(v<"Init">, hero.Get());
    StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 0.5);
    struct Case {
        int32_t lvl;
        double seconds;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 4}}) {
        SCOPED_TRACE(c.lvl);
        Take("SetAttackSpeed", c.lvl);
        ClearPass();
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"AttackTime">), c.seconds);
    }
    // At 4 seconds a blow every 240 frames.
    hero.Get()[v<"Stat">][v<"Attack">].Call(v<"Set">, 1);
    Frames(240);
    const double after = Hp(enemy.Get());
    Frames(240);
    EXPECT_EQ(after - Hp(enemy.Get()), 1);
}

// At full speed or above a roll below 1/360 drops the speed to a whole number from 5 to 30, and
// any other roll leaves it; below full speed it climbs by a step under 1, never past 60.
TEST_F(HeroCurses, TheStutterCurseDropsTheSpeedAndClimbsBack) {
    Function_Replace("game_get_speed", t::FakeGetSpeed);
    Function_Replace("game_set_speed", t::FakeSetSpeed);
    Function_Replace("random", t::FakeRandom);
    Take("FpsDown", 1);
    struct Case {
        double speed, roll, low, high;
    };
    const Case cases[] = {
        {60, 0.9, 60, 60},    {60, 1.0 / 360 + 1e-4, 60, 60}, {60, 0.001, 5, 30}, {90, 0.5, 90, 90},
        {90, 0.001, 5, 30},   {59.95, 0.9, 60, 60},           {30, 0.001, 30.1, 31}, {5, 0.5, 5.1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " rolled " + std::to_string(c.roll));
        SetSpeed(c.speed);
        Roll(c.roll);
        Frames(1);
        EXPECT_GE(Speed(), c.low);
        EXPECT_LE(Speed(), c.high);
        if (c.low == 5) {
            EXPECT_EQ(Speed(), double(int32_t(Speed()))) << "a whole number";
        }
    }
}

}  // namespace hero_curses_test
}  // namespace game_test
