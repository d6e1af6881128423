// The dynamite sticks in a fight: each one as it is made, what its death does to the fighters of
// its side (never to itself, and in turn to a stick its blast kills), and the confusion's course.
#include <string>

#include "tests/game/card/card_world.h"

namespace game_test {
namespace dynamite_test {

using namespace zvs;

class Dynamite : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        if (HasFatalFailure()) return;
        Meta()[v<"LevelStructChosen">] = top->Struct({{v<"GoldForEnemy">, 1}});
        hero = Hero(500, 0, 9999);
    }
    // The stick with its one number under its own key.
    Value Stick(const char* constructor, double value) {
        const std::string name = constructor;
        const Value params = name == "EnemyDynamite"       ? top->Struct({{v<"attack">, value}})
                             : name == "EnemyDynamiteStun" ? top->Struct({{v<"stun">, value}})
                                                           : top->Struct({{v<"confusion">, value}});
        const Value stick = top->NewFrom(ScriptByName(constructor), params);
        Call(script<"AddFighter">, stick);
        return stick;
    }
    // A fighter of the sticks' side that never attacks.
    Value Rack(const char* name) { return Join(name, 30, 0, 9999, "Evil"); }
    void Kill(const Value& fighter) {
        fighter.Call(v<"GetDamage">, 1000, hero.Get());
        Frames(2);
    }
    static std::string Rows(const Value& enemy) {
        std::string out;
        for (Value row : enemy.Call(v<"GetDrawSpells">).Elements()) out += Shown(row);
        return out;
    }
    static bool Dead(const Value& fighter) { return Value(fighter[v<"IsDead">]).AsBool(); }

    Rooted hero;
};

// One hit point, no attack timer to speak of, the explosion's sound, the deathrattle row; the stun
// and confusion sticks show frame 13 on their attack box and no number, the plain one its attack.
TEST_F(Dynamite, EachStickIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        double value;
        const char* name;
        const char* sprite;
        double attack, boxFrame, boxNumber;
        const char* rows;
        const char* stats;
        int32_t shown;
    };
    const Case cases[] = {
        {"EnemyDynamite", 3, "Dynamite", "sEnemyDynamite", 3, 1, 3, "[1093,7,Dynamite]", "", 1},
        {"EnemyDynamiteStun", 6, "DynamiteStun", "sEnemyDynamiteStun", 0, 13, 0, "[1093,7,DynamiteStun1 6 DynamiteStun2]", "", 0},
        {"EnemyDynamiteConfusion", 5, "DynamiteConfusion", "sEnemyDynamiteConfusion", 0, 13, 0,
         "[1093,7,DynamiteConfusion1 5 DynamiteConfusion2]", "Confuse", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value stick = Stick(c.constructor, c.value);
        EXPECT_TRUE(stick.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(stick[v<"Name">]), c.name);
        EXPECT_TRUE(Value(stick[v<"Draw">][v<"Sprite">]) == top->Call(fn<"asset_get_index">, c.sprite));
        EXPECT_EQ(Number(stick[v<"SoundAttack">]), 205);
        EXPECT_EQ(Text(stick[v<"Side">]), "Evil");
        EXPECT_TRUE(Value(stick[v<"Lvl">]).IsUndefined());
        EXPECT_EQ(Hp(stick), 1);
        EXPECT_EQ(Stat(stick, v<"AttackTime">), 9999);
        EXPECT_EQ(Stat(stick, v<"Attack">), c.attack);
        EXPECT_EQ(Rows(stick), c.rows);
        EXPECT_NE(Text(stick.Call(v<"TextStats">)).find(c.stats), std::string::npos);
        const Value skill = stick[v<"SkillDeathrattle">];
        EXPECT_EQ(Text(skill[v<"Name">]), c.name);
        EXPECT_TRUE(Value(skill[v<"Owner">]) == stick && Value(skill[v<"Creator">]) == stick);
        const Value shown = Value(Value(stick[v<"Buffs">])[v<"ListDraw">]);
        EXPECT_EQ(shown.Call(v<"Length">).AsInt32(), c.shown);
        if (c.shown) { EXPECT_EQ(Shown(skill.Call(v<"GetDrawVar">)), "[1093,7,-4]"); }
        Frames(1);
        const Value box = stick[v<"AttackBox">];
        EXPECT_EQ(Number(box[v<"Index">]), c.boxFrame);
        EXPECT_EQ(Number(box[v<"Number">]), c.boxNumber);
        Call(script<"RemoveFighter">, stick);
    }
}

// Killed beside two fighters of its side: each stick does its own thing to both, nothing to the
// hero who killed it, and the explosion is heard.
TEST_F(Dynamite, ItsDeathGoesOffAgainstItsOwnSide) {
    struct Case {
        const char* constructor;
        double value;
        double hpLeft;
        const char* buff;
        double buffTime;
    };
    const Case cases[] = {
        {"EnemyDynamite", 4, 26, "", 0},
        {"EnemyDynamiteStun", 6, 30, "Stun", 6},
        {"EnemyDynamiteConfusion", 3, 30, "Confusion", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value left = Rack("left");
        const Value stick = Stick(c.constructor, c.value);
        const Value right = Rack("right");
        hero.Get().Call(v<"ChooseTarget">, stick);
        Kill(stick);
        EXPECT_TRUE(Dead(stick));
        EXPECT_EQ(Hp(hero.Get()), 500);
        for (const Value& rack : {left, right}) {
            EXPECT_EQ(Hp(rack), c.hpLeft);
            if (*c.buff == 0) continue;
            const Value buff = BuffNamed(rack, c.buff);
            ASSERT_NE(buff, noone);
            EXPECT_NEAR(Number(buff[v<"Time">]), c.buffTime, 0.05);
        }
        Call(script<"RemoveFighter">, left);
        Call(script<"RemoveFighter">, right);
    }
}

// A plain stick killed by another's blast goes off in turn: its side takes both blasts. A stun
// stick leaves a fighter that holds "BashImunne" unstunned.
TEST_F(Dynamite, BlastsChainAndImmunityHolds) {
    const Value rack = Rack("rack");
    const Value first = Stick("EnemyDynamite", 4);
    const Value second = Stick("EnemyDynamite", 5);
    hero.Get().Call(v<"ChooseTarget">, first);
    Kill(first);
    Frames(2);
    EXPECT_TRUE(Dead(second));
    EXPECT_EQ(Hp(rack), 30 - 4 - 5);
    Call(script<"RemoveFighter">, rack);

    const Value immune = Rack("immune");
    const Value armour = New(script<"Buff">);
    armour[v<"Name">] = "BashImunne";
    armour.Call(v<"Init">, immune);
    const Value stun = Stick("EnemyDynamiteStun", 6);
    Kill(stun);
    EXPECT_EQ(BuffNamed(immune, "Stun"), noone);
}

// Confused, a fighter turns on its own side (a lone one on itself), with its attack started over;
// one already aiming at its side keeps its aim and timer; after the time it aims at the hero again.
TEST_F(Dynamite, ConfusionTurnsTheSideOnItselfForItsTime) {
    const Value rack = Rack("rack");
    const Value stick = Stick("EnemyDynamiteConfusion", 2);
    rack.Call(v<"ChooseTarget">, hero.Get());
    rack[v<"attackTime">] = 0.5;
    Kill(stick);
    ASSERT_NE(BuffNamed(rack, "Confusion"), noone);
    EXPECT_TRUE(Value(rack[v<"Target">]) == rack) << "alone on its side, it aims at itself";
    EXPECT_LT(Number(rack[v<"attackTime">]), 0.1);
    rack[v<"attackTime">] = 0.5;
    Frames(1);
    EXPECT_TRUE(Value(rack[v<"Target">]) == rack);
    EXPECT_GT(Number(rack[v<"attackTime">]), 0.5) << "its aim kept, its timer runs on";
    Frames(150);
    EXPECT_EQ(BuffNamed(rack, "Confusion"), noone);
    EXPECT_TRUE(Value(rack[v<"Target">]) == hero.Get());
}

}  // namespace dynamite_test
}  // namespace game_test
