// The rock area's summoners in a fight: the demon necromancer's stock of demons and their numbers
// by level, the claw machine's chance and its animals' numbers by level; and Mr Huggles on the
// hero's side until the fight ends.
#include <set>
#include <string>
#include <vector>

#include "tests/game/enemy/rock/rock_world.h"

namespace game_test {
namespace summoners_test {

using namespace zvs;

class Summoners : public RockWorld {
protected:
    void SetUp() override {
        RockWorld::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : {"EnemyDemon1", "EnemyDemon2", "EnemyDemon3", "EnemyMutatedDog", "EnemyMutatedParrot",
                                 "EnemyMutatedSnake"})
            Bind(name);
    }
    Value Necromancer(double lvl, double num) {
        Value params = Params(40, kIdle, 9);
        params[v<"lvl">] = lvl;
        params[v<"num">] = num;
        return Joined(Make("EnemyDemonNecromancer", params));
    }
    Value Claw(double chance, double lvl) {
        Value params = Params(40, kIdle, 1);
        params[v<"chance">] = chance;
        params[v<"lvl">] = lvl;
        return Joined(Make("EnemyClawMachine", params));
    }
    // The stand-ins that joined, split into their texts.
    std::vector<std::string> Summoned() {
        std::vector<std::string> out;
        const std::string all = StandIns(v<"Enemies">);
        size_t at = 0;
        while (!all.empty() && at <= all.size()) {
            size_t end = all.find(';', at);
            if (end == std::string::npos) end = all.size();
            out.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
    static double Field(const std::string& text, const std::string& key) {
        const size_t at = text.find(key + ":");
        return at == std::string::npos ? -1 : std::stod(text.substr(at + key.size() + 1));
    }
};

// Each attack one demon of the three, their numbers from the level, until the stock is spent;
// the box shows the demons left; the necromancer itself strikes nobody.
TEST_F(Summoners, TheNecromancerSummonsItsStockOfDemons) {
    struct Case {
        double lvl;
        std::set<std::string> kinds;
    };
    const Case cases[] = {
        {2, {"{hp:20,at_time:3,attack:4,speed_up:2}", "{hp:20,at_time:3,attack:4}", "{hp:30,at_time:4,attack:8}"}},
        {3, {"{hp:30,at_time:3,attack:6,speed_up:3}", "{hp:30,at_time:3,attack:6}", "{hp:45,at_time:4,attack:12}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lvl);
        const Value necro = Necromancer(c.lvl, 12);
        const Value box = necro[v<"AttackBox">];
        for (int32_t i = 0; i < 14; ++i) Strike(necro);
        const std::vector<std::string> demons = Summoned();
        EXPECT_EQ(demons.size(), 12u);
        std::set<std::string> seen;
        for (const std::string& demon : demons) {
            EXPECT_TRUE(c.kinds.count(demon)) << demon;
            seen.insert(demon);
        }
        EXPECT_GT(seen.size(), 1u);
        Frames(1);
        EXPECT_EQ(Number(box[v<"Number">]), 0);
        EXPECT_EQ(Number(box[v<"Index">]), 7);
        EXPECT_EQ(Number(necro[v<"DemonNum">]), 12) << "its own count keeps its first value";
        EXPECT_EQ(Hp(hero.Get()), 500);
        Call(script<"RemoveEnemies">);
        ClearPass();
    }
    const Value none = Necromancer(1, 0);
    Strike(none);
    Frames(1);
    EXPECT_TRUE(Summoned().empty());
    EXPECT_EQ(Number(Value(none[v<"AttackBox">])[v<"Number">]), 0);
}

// The chance decides after each attack; the animals' numbers come from the level read at the
// fight's start: the dog strikes every 1 / level seconds (never slower than 1), the parrot's
// chance is a quarter of the level.
TEST_F(Summoners, TheClawMachineDropsAnimalsByItsChance) {
    const Value never = Claw(0, 1);
    EXPECT_NE(Text(never.Call(v<"TextStats">)).find("Mark"), std::string::npos) << "the Mark keyword beside its ability";
    for (int32_t i = 0; i < 10; ++i) Strike(never);
    EXPECT_TRUE(Summoned().empty());
    Call(script<"RemoveEnemies">);
    ClearPass();

    struct Case {
        double lvl;
        double dogHpMin, dogHpMax, dogTime, parrotChance, bigHpMin, bigHpMax, attackMin, attackMax;
    };
    const Case cases[] = {
        {1, 8, 12, 1, 0.25, 10, 15, 2, 4},
        {2, 16, 24, 0.5, 0.5, 20, 30, 4, 8},
        {0.5, 4, 6, 1, 0.125, 5, 7.5, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lvl);
        const Value claw = Claw(1, c.lvl);
        claw[v<"SummonLvl">] = 9;
        for (int32_t i = 0; i < 30; ++i) Strike(claw);
        const std::vector<std::string> animals = Summoned();
        EXPECT_EQ(animals.size(), 30u);
        std::set<std::string> kinds;
        for (const std::string& animal : animals) {
            SCOPED_TRACE(animal);
            const double hp = Field(animal, "hp"), time = Field(animal, "at_time"), attack = Field(animal, "attack");
            if (Field(animal, "chance") >= 0) {
                kinds.insert("parrot");
                EXPECT_EQ(Field(animal, "chance"), c.parrotChance);
                EXPECT_TRUE(time >= 2 && time <= 3);
            } else if (Field(animal, "dodge") >= 0) {
                kinds.insert("snake");
                EXPECT_EQ(Field(animal, "dodge"), 0.5);
                EXPECT_TRUE(time >= 1.5 && time <= 2.5);
            } else {
                kinds.insert("dog");
                EXPECT_TRUE(hp >= c.dogHpMin && hp <= c.dogHpMax);
                EXPECT_EQ(time, c.dogTime);
                EXPECT_EQ(attack, 1);
                continue;
            }
            EXPECT_TRUE(hp >= c.bigHpMin && hp <= c.bigHpMax);
            EXPECT_TRUE(attack >= c.attackMin && attack <= c.attackMax);
        }
        EXPECT_EQ(kinds.size(), 3u);
        Call(script<"RemoveEnemies">);
        ClearPass();
    }
}

// On the hero's side for the fight, whoever wins, Mr Huggles's own numbers; dead at its end.
TEST_F(Summoners, MrHugglesFightsForTheHeroUntilTheFightEnds) {
    Value params = Params(50, 2, 9);
    params[v<"conced">] = false;
    const Value huggles = Joined(Make("EnemyMrHugglesGood", params));
    EXPECT_TRUE(InList(v<"Buddies">, huggles));
    EXPECT_FALSE(InList(v<"Enemies">, huggles));
    EXPECT_EQ(Stat(huggles, v<"Attack">), 4) << "the parent's attack, not the struct's";
    Frames(30);
    EXPECT_FALSE(Dead(huggles));
    EndFight();
    EXPECT_TRUE(Dead(huggles));
}

}  // namespace summoners_test
}  // namespace game_test
