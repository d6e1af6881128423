// The bullet totem in a fight: as it is made, the bullets it loads into its allies and the fifteen
// speed-ups it gives itself, and its death once it stands alone on its side.
#include <set>
#include <string>

#include "tests/game/card/card_world.h"

namespace game_test {
namespace bullet_totem_test {

using namespace zvs;

class BulletTotem : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        if (HasFatalFailure()) return;
        Meta()[v<"LevelStructChosen">] = top->Struct({{v<"GoldForEnemy">, 1}});
        hero = Hero(500, 0, 9999);
    }
    Value Totem(double hp = 100, double atTime = 1) {
        const Value totem = New(script<"EnemyBulletTotem">, top->Struct({{v<"hp">, hp}, {v<"at_time">, atTime}}));
        Call(script<"AddFighter">, totem);
        return totem;
    }
    Value Ally(const char* name) { return Join(name, 30, 0, 9999, "Evil"); }
    static bool Dead(const Value& fighter) { return Value(fighter[v<"IsDead">]).AsBool(); }

    Rooted hero;
};

TEST_F(BulletTotem, IsMadeWithItsOwnNumbers) {
    const Value totem = Totem(100, 1);
    EXPECT_TRUE(totem.IsInstanceof(script<"EnemyTemplate">));
    EXPECT_EQ(Text(totem[v<"Name">]), "BulletTotem");
    EXPECT_TRUE(Value(totem[v<"Draw">][v<"Sprite">]) == top->Call(fn<"asset_get_index">, "sEnemyBulletTotem"));
    EXPECT_TRUE(Value(totem[v<"SoundAttack">]) == top->Call(fn<"asset_get_index">, "sndGigaPlagueDoctorAttack"));
    EXPECT_TRUE(Value(totem[v<"Lvl">]).IsUndefined());
    EXPECT_EQ(Hp(totem), 100);
    EXPECT_EQ(Stat(totem, v<"AttackTime">), 1);
    EXPECT_EQ(Stat(totem, v<"Attack">), 0);
    EXPECT_EQ(Number(totem[v<"AttackBox">][v<"Cap">]), 15);
    std::string rows;
    for (Value row : totem.Call(v<"GetDrawSpells">).Elements()) rows += Shown(row);
    EXPECT_EQ(rows, "[1093,20,BulletTotem]");
    Ally("ally");
    Frames(1);
    EXPECT_EQ(Number(totem[v<"AttackBox">][v<"Index">]), 12);
    EXPECT_EQ(Number(totem[v<"AttackBox">][v<"Number">]), 0);
}

// Seventeen loads: every ally holds seventeen bullets of kinds 0 to 3 each drawn on its own, the
// totem none; only the first fifteen sped the totem up, to a period of 1 / 8.5.
TEST_F(BulletTotem, LoadsItsAlliesAndSpeedsUpFifteenTimes) {
    const Value totem = Totem(100, 1);
    const Value left = Ally("left");
    const Value right = Ally("right");
    const Value box = totem[v<"AttackBox">];
    for (int32_t i = 0; i < 17; ++i) box.Call(v<"Attack">);
    std::set<int> kinds;
    for (const Value& ally : {left, right}) {
        EXPECT_EQ(CountNamed(ally, "Bullet"), 17);
        const Value buffs = Value(Value(ally[v<"Buffs">])[v<"ListActive">]);
        for (int32_t i = 0; i < buffs.Call(v<"Length">).AsInt32(); ++i) {
            const Value buff = buffs.Call(v<"Find">, i);
            if (Text(buff[v<"Name">]) == "Bullet") kinds.insert(int(Number(buff[v<"BulletType">])));
        }
    }
    EXPECT_GT(kinds.size(), 1u) << "each ally's bullet is drawn on its own";
    EXPECT_GE(*kinds.begin(), 0);
    EXPECT_LE(*kinds.rbegin(), 3) << "the killing bullet is never loaded";
    EXPECT_EQ(CountNamed(totem, "Bullet"), 0);
    EXPECT_EQ(CountNamed(totem, "SpdUp"), 15);
    EXPECT_EQ(Number(box[v<"Cap">]), 0);
    Frames(1);
    EXPECT_NEAR(Stat(totem, v<"AttackTime">), 1 / 8.5, 1e-6);
    EXPECT_EQ(Hp(hero.Get()), 500) << "it strikes nobody";
}

// Its allies killed, it dies at the update after the last has left its side, untouched; placed
// alone, at its first update.
TEST_F(BulletTotem, DiesOnceAloneOnItsSide) {
    const Value totem = Totem();
    const Value ally = Ally("ally");
    Frames(30);
    EXPECT_FALSE(Dead(totem));
    ally.Call(v<"GetDamage">, 100, hero.Get());
    for (int32_t frame = 0; frame < 5 && !Dead(totem); ++frame) Frames(1);
    EXPECT_TRUE(Dead(totem));
    EXPECT_EQ(Hp(totem), 100);

    const Value lonely = Totem();
    EXPECT_FALSE(Dead(lonely));
    Frames(1);
    EXPECT_TRUE(Dead(lonely));
}

}  // namespace bullet_totem_test
}  // namespace game_test
