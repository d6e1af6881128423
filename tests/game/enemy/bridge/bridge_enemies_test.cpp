// The bridge's enemies in a fight: each one's numbers as it is made; the Noone out of the draw
// order; the spider's infection and its spread; the meat spider's wind-up; the jucier's
// sacrifices; the tentacles' still pointer, pointer distance and returning aim; the giant hands'
// slowed, shooting and shaken pointer; and the area's names.
#include <set>
#include <string>
#include <vector>

#include "runner/graphics/view_table.h"
#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyBridge(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace bridge_enemies_test {

using namespace zvs;

// The pointer in the window as the fakes report and move it.
struct Pointer {
    double x = 0, y = 0;
    std::vector<std::string> moves;
};
Pointer& ThePointer() {
    static Pointer pointer;
    return pointer;
}
void RawMouse(int32_t, int32_t* x, int32_t* y) {
    *x = static_cast<int32_t>(ThePointer().x);
    *y = static_cast<int32_t>(ThePointer().y);
}
void WindowX(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(ThePointer().x); }
void WindowY(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(ThePointer().y); }
// The system pointer lands on whole pixels.
void WindowSet(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    ThePointer().x = static_cast<int64_t>(a[0].AsReal());
    ThePointer().y = static_cast<int64_t>(a[1].AsReal());
    r.InitUndefined();
}

class BridgeEnemies : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        ThePointer() = Pointer{};
        saved = g_ViewTableServices;
        g_ViewTableServices.rawMouse = RawMouse;
        g_ViewTableServices.runningRoom = nullptr;
        Function_Replace("window_mouse_get_x", WindowX);
        Function_Replace("window_mouse_get_y", WindowY);
        Function_Replace("window_mouse_set", WindowSet);
        Value(26)[v<"Width">] = 455;
    }
    void TearDown() override {
        g_ViewTableServices = saved;
        EnemyWorld::TearDown();
    }
    Value With(const char* constructor, const char* key, const Value& value, double hp = 30, double atTime = kIdle,
               double attack = 1) {
        Value params = Params(hp, atTime, attack);
        top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    static double Poison(const Value& fighter) {
        const Value buff = BuffNamed(fighter, "Poison");
        return buff == noone ? 0 : Number(buff[v<"Stack">]);
    }
    static int32_t Named(const char* name) {
        int32_t n = 0;
        for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements())
            if (Text(f[v<"Name">]) == name && !Dead(f)) ++n;
        return n;
    }

    ViewTableServices saved;
};

TEST_F(BridgeEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    Value p = Params(20, 3, 4);
    p[v<"poison">] = 2;
    p[v<"lvl">] = 2;
    p[v<"spd_coef">] = 2;
    const Case cases[] = {
        {"EnemyNoone", p, "Noone", 813, 77, 20, 3, 4, 0, "Fighter", "[728,0,Noone]"},
        {"EnemySpider", p, "Spider", 475, 210, 20, 3, 4, 1, "Fighter", "[728,16,Spider]"},
        {"EnemyMeatSpider", p, "MeatSpider", 825, 77, 20, 3, 4, 1, "Fighter", "[728,5,MeatSpider]"},
        {"EnemyJucier", p, "Jucier", 261, 126, 20, 3, 0, 0, "Fighter", "[1093,7,Jucier]"},
        {"EnemyTentacleThing1", p, "TentacleThing1", 441, 77, 20, 3, 4, 1, "Fighter", "[728,2,TentacleThing1]"},
        {"EnemyTentacleThing2", p, "TentacleThing2", 917, 77, 20, 3, 4, 1, "Fighter", "[728,1,TentacleThing2]"},
        {"EnemyTentacleThing3", p, "TentacleThing3", 1067, 77, 20, 3, 4, 1, "Fighter", "[728,1,TentacleThing3]"},
        {"EnemyGiantHand", Value(), "GiantHand", 835, 77, 150, 2.5, 10, 2, "Boss", "[1093,16,GiantHand]"},
        {"EnemyGiantHandGun", Value(), "GiantHandGun", 635, 124, 500, 2, 15, 5, "Boss", "[1093,16,GiantHandGun]"},
        {"EnemyGiantHandEyes", Value(), "GiantHandEyes", 362, 77, 500, 2, 15, 5, "Boss", "[1093,16,GiantHandEyes]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = Make(c.constructor, c.argument);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    std::set<double> bodies;
    for (int32_t i = 0; i < 40; ++i) {
        const Value flesh = Make("EnemyFlesh", p);
        bodies.insert(Number(flesh[v<"Draw">][v<"Sprite">]));
        EXPECT_EQ(Text(flesh[v<"Archetype">]), "Flesh");
        EXPECT_EQ(Rows(flesh), "");
    }
    EXPECT_EQ(bodies, (std::set<double>{444, 622, 766}));
    const Value jucier = Make("EnemyJucier", p);
    EXPECT_EQ(Number(jucier[v<"AttackBox">][v<"FleshLvl">]), 2);
    EXPECT_EQ(Number(jucier[v<"MaxFlesh">]), 10);
    EXPECT_EQ(Number(Make("EnemySpider", p)[v<"Infection">]), 25);
    EXPECT_EQ(Number(Make("EnemyTentacleThing1", p)[v<"FleshCount">]), 25);
}

// Out of the draw order from the preparation on, it still attacks.
TEST_F(BridgeEnemies, TheNooneIsNotDrawnYetFights) {
    const Value noone_ = Joined(Make("EnemyNoone", Params(20, kIdle, 4)));
    const auto drawn = [&] {
        const Value order = Fight()[v<"draw_fighters">];
        for (int32_t i = 0; i < order.Length(); ++i)
            if (Value(order[i]) == noone_) return true;
        return false;
    };
    EXPECT_TRUE(drawn());
    noone_.Call(v<"PreFightStart">);
    EXPECT_FALSE(drawn());
    Strike(noone_);
    EXPECT_LT(Hp(hero.Get()), 500);
}

// The spider infects itself as the fighting begins; a death of an infected fighter infects and
// poisons every living fighter in the fight's order, out of the spider's one budget.
TEST_F(BridgeEnemies, TheSpidersInfectionSpreadsAtEveryInfectedDeath) {
    const Value ally = Join("ally", 30, 0, kIdle);
    const Value a = Join("a", 30, 0, kIdle, "Evil");
    const Value b = Join("b", 30, 0, kIdle, "Evil");
    const Value spider = Joined(With("EnemySpider", "poison", 2));
    EXPECT_EQ(Poison(spider), 2);
    EXPECT_EQ(Number(spider[v<"Infection">]), 24);
    spider.Call(v<"SpellInfection">, a, 2);
    a.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Number(spider[v<"Infection">]), 19);
    for (const Value& f : {hero.Get(), ally, b}) EXPECT_EQ(Poison(f), 2);
    EXPECT_EQ(Poison(spider), 4);
    // With one left, only the first living fighter of the fight's list gets it.
    spider[v<"Infection">] = 1;
    const double before = Poison(hero.Get()) + Poison(ally) + Poison(b) + Poison(spider);
    b.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Poison(hero.Get()) + Poison(ally) + Poison(spider), before - 2 + 2);
    EXPECT_EQ(Number(spider[v<"Infection">]), 0);
    spider.Call(v<"SpellInfection">, hero.Get(), 2);
    EXPECT_EQ(Number(spider[v<"Infection">]), 0) << "an empty budget does nothing";
}

// Hurt only once its attack progress is past 0.7.
TEST_F(BridgeEnemies, TheMeatSpiderIsHurtOnlyWhileWindingUp) {
    const Value spider = Joined(Make("EnemyMeatSpider", Params(30, kIdle, 1)));
    EXPECT_EQ(Icons(spider), "[728,5,-4]");
    struct Case {
        double progress, hp;
    };
    for (const Case& c : {Case{0, 30}, Case{0.7, 30}, Case{0.71, 25}}) {
        SCOPED_TRACE(c.progress);
        spider[v<"Stat">][v<"Hp">].Call(v<"Init">, 30);
        spider[v<"attackTime">] = c.progress;
        spider.Call(v<"GetDamage">, 5, hero.Get());
        EXPECT_EQ(Hp(spider), c.hp);
    }
}

// Its attack kills the last ally of its list and, while its budget lasts, two flesh of its
// level join instead; alone, nothing happens.
TEST_F(BridgeEnemies, TheJucierSacrificesItsAllies) {
    const Value jucier = Joined(With("EnemyJucier", "lvl", 2));
    const Value box = jucier[v<"AttackBox">];
    box.Call(v<"Attack">);
    EXPECT_EQ(Length(Fight()[v<"Enemies">]), 1) << "alone: no flesh";
    const Value a = Join("a", 30, 0, kIdle, "Evil");
    const Value b = Join("b", 30, 0, kIdle, "Evil");
    box.Call(v<"Attack">);
    EXPECT_TRUE(Dead(b));
    EXPECT_FALSE(Dead(a));
    EXPECT_EQ(Named("Flesh"), 2);
    for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements()) {
        if (Text(f[v<"Name">]) != "Flesh") continue;
        EXPECT_TRUE(Hp(f) >= 10 && Hp(f) <= 20 && static_cast<int64_t>(Hp(f)) % 2 == 0) << Hp(f);
        const double attack = Stat(f, v<"Attack">);
        EXPECT_TRUE(attack == 2 || attack == 4 || attack == 6) << attack;
    }
    box.Call(v<"Update">);
    EXPECT_EQ(Number(box[v<"Index">]), 7);
    EXPECT_EQ(Number(box[v<"Number">]), 8);
    jucier[v<"MaxFlesh">] = 0;
    box.Call(v<"Attack">);
    EXPECT_EQ(Named("Flesh"), 1) << "one more sacrificed, none summoned";
}

// A pointer that stands still for five updates brings a flesh, then one every 0.25 s of fight
// time (15 frames); a different position with the same product counts as still.
TEST_F(BridgeEnemies, TheFirstTentacleSummonsWhileThePointerStandsStill) {
    ThePointer().x = 20;
    ThePointer().y = 30;
    const Value tentacle = Joined(With("EnemyTentacleThing1", "lvl", 1));
    EXPECT_EQ(Icons(tentacle), "[1093,2,-4]");
    Frames(4);
    EXPECT_EQ(Named("Flesh"), 0);
    ThePointer().x = 30;
    ThePointer().y = 20;
    Frames(1);
    EXPECT_EQ(Named("Flesh"), 1);
    Frames(14);
    EXPECT_EQ(Named("Flesh"), 1);
    Frames(1);
    EXPECT_EQ(Named("Flesh"), 2);
    for (int32_t i = 0; i < 20; ++i) {
        ThePointer().x += 1;
        Step();
    }
    EXPECT_EQ(Named("Flesh"), 2) << "a moving pointer brings none";
    Frames(3);
    EXPECT_EQ(Named("Flesh"), 2);
    Frames(1);
    EXPECT_EQ(Named("Flesh"), 3) << "five still samples again, the last move's among them";
    EXPECT_EQ(Number(tentacle[v<"FleshCount">]), 22);
}

// The second tentacle's speed-up is SpdCoef with the pointer on it, falling to nothing one view
// width away and below beyond.
TEST_F(BridgeEnemies, TheSecondTentacleQuickensAsThePointerNears) {
    const Value tentacle = Joined(With("EnemyTentacleThing2", "spd_coef", 2, 30, 3));
    const Value draw = tentacle[v<"Draw">];
    struct Case {
        double distance, speedUp;
        const char* icon;
    };
    const Case cases[] = {{0, 2, "[728,1,200]"}, {227.5, 1, "[728,1,100]"}, {455, 0, "[728,1,0]"}, {568.75, -0.5, "[728,1,-50]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ThePointer().x = Number(draw[v<"X">]) + c.distance;
        ThePointer().y = Number(draw[v<"Y">]);
        Step();
        const Value skill = tentacle[v<"Skill">];
        EXPECT_NEAR(Number(skill[v<"SpdUp">]), c.speedUp, 0.01);
        EXPECT_EQ(Icons(tentacle), c.icon);
        EXPECT_NEAR(Stat(tentacle, v<"AttackTime">), 3 / (1 + Number(skill[v<"SpdUp">])), 1e-9);
    }
}

// A hit of 5 each time the hero's aim comes back to the third tentacle, none while it stays.
TEST_F(BridgeEnemies, TheThirdTentacleIsHurtWhenTheAimComesBack) {
    const Value a = Join("a", 30, 0, kIdle, "Evil");
    const Value tentacle = Joined(Make("EnemyTentacleThing3", Params(30, kIdle, 1)));
    EXPECT_EQ(Number(tentacle[v<"Skill">][v<"Type">]), 2);
    Frames(10);
    EXPECT_EQ(Hp(tentacle), 30) << "aimed at from the start";
    for (int32_t i = 0; i < 2; ++i) {
        hero.Get().Call(v<"ChooseTarget">, a);
        Step();
        hero.Get().Call(v<"ChooseTarget">, tentacle);
        Frames(10);
    }
    EXPECT_EQ(Hp(tentacle), 20);
}

// The giant hand keeps a fifth of every move, fractions kept for the next; the gun shoots at a
// diagonal move only, at most every 0.1 s; the eyes shake the pointer by up to 64 each way. After
// a hand dies the pointer is left alone.
TEST_F(BridgeEnemies, TheGiantHandsTakeHoldOfThePointer) {
    ThePointer().x = 100;
    ThePointer().y = 100;
    const Value hand = Joined(Make("EnemyGiantHand", Value()));
    hand.Call(v<"PreFightStart">);
    ThePointer().x = 107;
    Step();
    EXPECT_EQ(ThePointer().x, 101);
    EXPECT_NEAR(Number(hand[v<"Skill">][v<"mouse_x_previous">]), 101.4, 1e-9);
    ThePointer().x = 201;
    Step();
    EXPECT_EQ(ThePointer().x, 121);
    hand.Call(v<"GetDamage">, 1000, hero.Get());
    Frames(2);
    ThePointer().x = 300;
    Step();
    EXPECT_EQ(ThePointer().x, 300);
    Call(script<"RemoveEnemies">);

    const Value gun = Joined(Make("EnemyGiantHandGun", Value()));
    gun.Call(v<"PreFightStart">);
    Step();
    const double first = Hp(hero.Get());
    EXPECT_LT(first, 500) << "from 0,0 the first frame counts as a move";
    Frames(10);
    const double still = Hp(hero.Get());
    ThePointer().x += 50;
    Frames(7);
    EXPECT_EQ(Hp(hero.Get()), still) << "a straight drag never shoots";
    ThePointer().x += 5;
    ThePointer().y += 5;
    Step();
    const double shot = Hp(hero.Get());
    EXPECT_LT(shot, still);
    ThePointer().x += 5;
    ThePointer().y += 5;
    Step();
    EXPECT_EQ(Hp(hero.Get()), shot) << "not again within 0.1 s";
    Call(script<"RemoveEnemies">);

    const Value eyes = Joined(Make("EnemyGiantHandEyes", Value()));
    eyes.Call(v<"PreFightStart">);
    std::set<int64_t> offsets;
    for (int32_t i = 0; i < 2000; ++i) {
        ThePointer().x = 500;
        ThePointer().y = 500;
        Step();
        offsets.insert(static_cast<int64_t>(ThePointer().x) - 500);
        EXPECT_LE(std::abs(ThePointer().y - 500), 64);
    }
    EXPECT_EQ(*offsets.begin(), -64);
    EXPECT_EQ(*offsets.rbegin(), 64);
    EXPECT_EQ(offsets.size(), 129u);
}

TEST_F(BridgeEnemies, TheAreaNamesItsConstructors) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyBridge(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"EnemyNoone", "EnemySpider", "EnemyFlesh", "EnemyMeatSpider", "EnemyJucier", "EnemyTentacleThing1",
                             "EnemyTentacleThing2", "EnemyTentacleThing3", "EnemyGiantHand", "EnemyGiantHandGun", "EnemyGiantHandEyes"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(top->Call(fn<"variable_struct_get">, Value(global), name).IsMethod());
    }
}

}  // namespace bridge_enemies_test
}  // namespace game_test
