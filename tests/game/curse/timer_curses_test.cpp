// The curses on a fight's time: the countdown that kills the hero, drawn in its buff row and
// full again after every fight, and bullet time switched off.
#include <string>

#include "tests/game/curse/curse_world.h"

namespace game_test {
namespace timer_curses_test {

using namespace zvs;

class TimerCurses : public CurseWorld {
protected:
    Value Shown(const Value& curse) { return Value(curse[v<"ArtifactBuff">]).Call(v<"GetDrawVar">); }
    bool Dead() { return Value(hero.Get()[v<"IsDead">]).AsBool(); }
};

// The hero (a fresh one each level) dies in the update in which the level's seconds of fight time
// have run out; the row
// shows the time left with one decimal; a fight's end, won or lost, fills the time again.
TEST_F(TimerCurses, TheCountdownKillsTheHeroWhenItRunsOut) {
    struct Case {
        int32_t lvl;
        int32_t seconds;
        const char* full;
    };
    for (const Case& c : {Case{1, 15, "15.0"}, Case{2, 10, "10.0"}, Case{3, 5, "5.0"}}) {
        SCOPED_TRACE(c.lvl);
        Cast();
        const Value curse = Take("WinOrDie", c.lvl);
        ClearPass();
        {
            // The row's array is held by nothing the collector sees: read before the frames run.
            const Value shown = Shown(curse);
            EXPECT_EQ(Number(shown[0]), 1093);
            EXPECT_EQ(Number(shown[1]), 7);
            EXPECT_EQ(Text(shown[2]), c.full);
        }
        Frames(30);
        EXPECT_EQ(Text(Shown(curse)[2]), std::to_string(c.seconds - 1) + ".5");
        Frames(c.seconds * 60 - 31);
        EXPECT_FALSE(Dead());
        Frames(2);
        EXPECT_TRUE(Dead());
        EndFight();
        EXPECT_EQ(Text(Shown(curse)[2]), c.full);
        EXPECT_EQ(Number(Value(curse[v<"ArtifactBuff">])[v<"SetTime">]), c.seconds);
    }
    EXPECT_EQ(Held(), "WinOrDie3");
}

// Winning with time left starts the next fight with the full time; a slowed game slows the
// countdown.
TEST_F(TimerCurses, TheCountdownStartsFullInEveryFightAndFollowsTheTimeScale) {
    const Value curse = Take("WinOrDie", 3);
    Frames(120);
    EndFight();
    EXPECT_EQ(Text(Shown(curse)[2]), "5.0");
    Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 0.5;
    Frames(120);
    EXPECT_EQ(Text(Shown(curse)[2]), "4.0");
    EXPECT_FALSE(Dead());
}

// Bullet time switched on is off again after the hero's next update.
TEST_F(TimerCurses, TheBulletTimeCurseSwitchesBulletTimeOff) {
    const Value time = Instance(29);
    time[v<"Slowdown">] = true;
    Frames(1);
    EXPECT_TRUE(Value(time[v<"Slowdown">]).AsBool()) << "not without the curse";
    Take("BulletTimeOff", 1);
    Frames(1);
    EXPECT_FALSE(Value(time[v<"Slowdown">]).AsBool());
    time[v<"Slowdown">] = true;
    Frames(1);
    EXPECT_FALSE(Value(time[v<"Slowdown">]).AsBool());
}

}  // namespace timer_curses_test
}  // namespace game_test
