// The rebirth potion in the game's fight controller: each of its lives brings the fallen hero back
// once with the maximum health of that moment, one icon fewer each time; with none left the
// hero's death loses the level.
#include "tests/game/fight/fight_scene_world.h"

namespace game_test {
namespace reborn_revival_test {

using namespace zvs;

class RebornRevival : public FightSceneWorld {};

TEST_F(RebornRevival, ALevelThreePotionRevivesTheHeroThreeTimes) {
    const Value hero = Fight()[v<"Hero">];
    top->Call(script<"AddFighter">, hero);
    States().Call(v<"Change">, StateOf(v<"Run">));
    // The catalogue kept through the frames below.
    const Rooted potions = New(script<"MetaPotionStock">);
    Value entry = top->Call(fn<"variable_struct_get">, potions.Get(), "RebornPotion");
    entry[v<"SelectedLvl">] = 3;
    Call(script<"CreatePotion">, entry).Call(v<"Equip">);
    auto lives = [&] {
        int32_t n = 0;
        for (Value buff : Value(Value(hero[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">).Elements())
            if (Value(buff[v<"Name">]) == Value("Rebirth")) ++n;
        return n;
    };
    EXPECT_EQ(lives(), 3);
    for (int32_t death = 1; death <= 3; ++death) {
        SCOPED_TRACE(death);
        const double maxHp = 20 + 10 * death;
        Value(hero[v<"Stat">][v<"MaxHp">]).Call(v<"Set">, maxHp);
        Fight()[v<"time">] = 0;
        hero.Call(v<"Died">);
        RunFrames(61);
        EXPECT_FALSE(Value(hero[v<"IsDead">]).AsBool());
        EXPECT_EQ(Value(hero[v<"Stat">][v<"Hp">]).Call(v<"Get">).AsReal(), maxHp);
        EXPECT_EQ(lives(), 3 - death);
        EXPECT_TRUE(In(v<"Run">));
    }
    ClearCalls();
    hero.Call(v<"Died">);
    RunFrames(3);
    EXPECT_TRUE(In(v<"Dead">));
    EXPECT_NE(Calls().find("lose;"), std::string::npos);
}

}  // namespace reborn_revival_test
}  // namespace game_test
