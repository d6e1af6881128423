// The curses on the hero's numbers, taken from their entries by a hero in a fight: the share of
// the defences, the lower attack, the cards taken and the radiation, level after level.
#include <initializer_list>
#include <string>

#include "tests/game/curse/curse_world.h"

namespace game_test {
namespace stat_curses_test {

using namespace zvs;

class StatCurses : public CurseWorld {};

// What spells add to armour, healing, dodge, block and parry, and the summons' health, at the
// curse's share: each take replaces the last, so the share is the new level's alone.
TEST_F(StatCurses, TheDefenceCurseScalesTheDefencesGainedAndTheSummonsHealth) {
    struct Case {
        int32_t lvl;
        double fromTen;
    };
    for (const Case& c : {Case{1, 8}, Case{2, 5}, Case{3, 0.1}}) {
        SCOPED_TRACE(c.lvl);
        Take("ReduceDefense", c.lvl);
        ClearPass();
        Frames(1);
        for (const VarName* stat : std::initializer_list<const VarName*>{&v<"Armor">, &v<"Heal">, &v<"Dodge">, &v<"Block">, &v<"Parry">})
            EXPECT_NEAR(Number(StatOf(hero.Get(), *stat).Call(v<"ColculateAdd">, 10)), c.fromTen, 1e-9) << stat->link.name;
        EXPECT_NEAR(Number(StatOf(hero.Get(), v<"SummonBoy">).Call(v<"CalculateHp">, 10)), c.fromTen, 1e-9);
    }
    EXPECT_EQ(Held(), "ReduceDefense3");
}

// The attack's per-update modifier lower by the level's number while held, not clamped at 0.
TEST_F(StatCurses, TheAttackCurseLowersTheAttackEveryUpdate) {
    struct Case {
        int32_t lvl;
        double extra;
    };
    for (const Case& c : {Case{1, -1}, Case{2, -10}, Case{3, -99}}) {
        SCOPED_TRACE(c.lvl);
        Take("ReduceAttack", c.lvl);
        ClearPass();
        Frames(2);
        EXPECT_EQ(Number(StatOf(hero.Get(), v<"Attack">)[v<"Extra">]), c.extra);
    }
}

// Each copy lowers the cards taken once, by its own count, never below 0; taking it off gives
// nothing back.
TEST_F(StatCurses, TheCardTakeCurseLowersTheCardsTakenOncePerCopy) {
    const Value take = StatOf(hero.Get(), v<"CardTake">);
    take.Call(v<"Set">, 3);
    struct Case {
        int32_t lvl;
        double left;
    };
    Value curse;
    for (const Case& c : {Case{1, 2}, Case{2, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.lvl);
        curse = Take("ReduceCardTake", c.lvl);
        Frames(1);
        EXPECT_EQ(Number(take[v<"Value">]), c.left);
    }
    take.Call(v<"Set">, 4);
    curse.Call(v<"TakeOff">);
    ClearPass();
    EXPECT_EQ(Number(take[v<"Value">]), 4);
}

// At every pre-fight the hero irradiates itself by the level's amount, the first fight after
// the take included; nothing in between.
TEST_F(StatCurses, TheRadiationCurseIrradiatesTheHeroBeforeEveryFight) {
    Take("Radiation", 2);
    EXPECT_EQ(BuffNamed(hero.Get(), "Radiation"), Value(noone));
    PreFight();
    EXPECT_EQ(Number(BuffNamed(hero.Get(), "Radiation")[v<"Stack">]), 5);
    Frames(3);
    EndFight();
    PreFight();
    EXPECT_EQ(Number(BuffNamed(hero.Get(), "Radiation")[v<"Stack">]), 10);
}

}  // namespace stat_curses_test
}  // namespace game_test
