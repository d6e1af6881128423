// The swamp's enemies in a fight: each one's numbers as it is made; the gift's opening; the
// totems' extra blows, dynamite, meteorites and slowed pointer, and their dying alone; the allied
// copies; the summoner box; the hanged bag's change and the hanged tree's fall; the parry
// master's window; the invulnerable boss and totem; and the area's names.
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemySwamp(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace swamp_enemies_test {

using namespace zvs;

struct Pointer {
    double x = 0, y = 0;
};
Pointer& ThePointer() {
    static Pointer pointer;
    return pointer;
}
void WindowX(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(ThePointer().x); }
void WindowY(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(ThePointer().y); }
void WindowSet(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    ThePointer().x = static_cast<int64_t>(a[0].AsReal());
    ThePointer().y = static_cast<int64_t>(a[1].AsReal());
    r.InitUndefined();
}

class SwampEnemies : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        ThePointer() = Pointer{};
        Function_Replace("window_mouse_get_x", WindowX);
        Function_Replace("window_mouse_get_y", WindowY);
        Function_Replace("window_mouse_set", WindowSet);
    }
    Value Hp(double hp) { return top->Struct({{v<"hp">, hp}}); }
    using EnemyWorld::Hp;
    // A gift of the given countdown holding a plain fighter.
    Value Gift(const char* constructor, double time, Value& held) {
        held = New(script<"EnemyFlesh">, Params(12, kIdle, 1));
        return Make(constructor, top->Struct({{v<"hp">, 20}, {v<"time">, time}, {v<"summon">, held}}));
    }
    Value Rack(const char* name = "rack") { return Join(name, 30, 0, kIdle, "Evil"); }
    void TimelessFrames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            Frames(1);
            for (Value buff : Value(Fight()[v<"ListBuffTimelessUpdate">]).Call(v<"GetArray">).Elements()) buff.Call(v<"TimelessUpdate">);
        }
    }
    static bool In(const VarName& list, const Value& fighter) { return InList(list, fighter); }
};

TEST_F(SwampEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack;
        const char* type;
        const char* side;
        const char* rows;
    };
    Value held = noone;
    Value gift = top->Struct({{v<"hp">, 20}, {v<"time">, 4}, {v<"summon">, held}});
    const Value p = Params(20, 3, 4);
    // The dungeon's parents read these keys too.
    Value d = Params(20, 3, 4);
    d[v<"heal">] = 6;
    d[v<"stun">] = 1;
    d[v<"armor">] = 50;
    d[v<"spd_up">] = 2;
    const Case cases[] = {
        {"EnemyGift", gift, "Gift", -1, 205, 20, 9999, 0, "Fighter", "Evil", "[1093,11,Gift1 4 Gift2]"},
        {"EnemyAttackTotem", p, "AttackTotem", 745, 28, 20, 9999, 0, "Fighter", "Evil", "[728,7,AttackTotem]"},
        {"EnemyDynamiteTotem", p, "DynamiteTotem", 1214, 28, 20, 9999, 0, "Fighter", "Evil", "[1093,2,DynamiteTotem]"},
        {"EnemyCastTotem", p, "CastTotem", 651, 28, 20, 3, 4, "Fighter", "Evil", "[728,32,CastTotem]"},
        {"EnemyCursorTotem", p, "CursorTotem", 1032, 28, 20, 9999, 0, "Fighter", "Evil", "[1093,16,CursorTotem]"},
        {"EnemyGiftGood", gift, "Gift", -1, 205, 20, 9999, 0, "Fighter", "Good", "[1093,12,BecameGood][1093,11,Gift1 4 Gift2]"},
        {"EnemyAttackTotemGood", p, "AttackTotem", 745, 28, 20, 9999, 0, "Fighter", "Good", "[1093,12,BecameGood][728,7,AttackTotem]"},
        {"EnemyCoffeeMachineGood", d, "CoffeeMachine", 584, 126, 20, 3, 0, "Fighter", "Good", "[1093,12,BecameGood][728,1,CoffeeMachine]"},
        {"EnemyGobboAxeGood", d, "GobboAxe", 596, 210, 20, 3, 4, "Fighter", "Good", "[1093,0,BecameGood][1093,5,GobboAxe]"},
        {"EnemyGobboPickaxeGood", d, "GobboPickaxe", 923, 77, 20, 3, 4, "Fighter", "Good", "[1093,12,BecameGood][1093,6,GobboPickaxe]"},
        {"EnemyGobboHealerGood", d, "GobboHealer", 1041, 126, 20, 3, 0, "Fighter", "Good", "[1093,12,BecameGood][728,11,GobboHealer]"},
        {"EnemySummonerBox", p, "SummonerBox", 813, 210, 1, 9999, 0, "Fighter", "Noone", ""},
        {"EnemyHangedBag", Value(400), "HangedBag", 1296, 77, 400, 10, 0, "Boss", "Evil", "[1093,2,HangedBag1][728,7,HangedBag2]"},
        {"EnemyHangedTree", Value(80), "HangedTree", 98, 77, 80, 9999, 0, "Fighter", "Evil", "[1093,7,HangedTree]"},
        {"EnemyParryMaster", p, "ParryMaster", 59, 28, 20, 3, 15, "Boss", "Evil", "[728,29,ParryMaster1 3 ParryMaster2 100 ParryMaster3 0.50 ParryMaster4]"},
        {"EnemyBag", Value(), "Bag", 188, 77, 1000, 9999, 0, "Fighter", "Evil", ""},
        {"EnemyBag", Value(10000), "Bag", 188, 77, 10000, 9999, 0, "Fighter", "Evil", ""},
        {"EnemyInvulnerable", Value(), "Invulnerable", 1184, 28, 1000, 3, 25, "Boss", "Evil", "[728,27,Invulnerable]"},
        {"EnemyInvulnerableTotem", Value(), "InvulnerableTotem", 832, -4, 25, 9999, 0, "Boss", "Evil", "[728,12,Ghost1 3 Ghost2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = Make(c.constructor, c.argument);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        if (c.sprite > 0) {
            EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        } else {
            const double body = Number(enemy[v<"Draw">][v<"Sprite">]);
            EXPECT_TRUE(body == 526 || body == 810 || body == 1025) << body;
        }
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_EQ(Text(enemy[v<"Side">]), c.side);
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    EXPECT_EQ(Number(Make("EnemyCastTotem", p)[v<"AttackBox">][v<"Cap">]), 15);
    EXPECT_NE(Text(Make("EnemyCastTotem", p).Call(v<"TextStats">)), "");
    EXPECT_NE(Text(Make("EnemyParryMaster", p).Call(v<"TextStats">)), "");
    const Value tree = Make("EnemyHangedTree", Value(80));
    EXPECT_EQ(Text(tree[v<"Archetype">]), "Gobbo");
    EXPECT_EQ(Number(tree[v<"y">]), 159);
}

// The gift opens on the attack update after its countdown: what it holds joins its side and the
// gift is gone. A countdown of 9999 never runs out; a gift killed first releases nothing.
TEST_F(SwampEnemies, TheGiftOpensAfterItsCountdown) {
    Rack();
    Value held;
    const Value gift = Joined(Gift("EnemyGift", 1, held));
    EXPECT_EQ(Icons(gift), "[1093,11,1]");
    Frames(59);
    EXPECT_FALSE(In(v<"Enemies">, held));
    Frames(3);
    EXPECT_TRUE(In(v<"Enemies">, held));
    EXPECT_TRUE(Dead(gift));
    EXPECT_EQ(Hp(hero.Get()), 500) << "no blow";

    Value kept;
    const Value wrapped = Joined(Gift("EnemyGift", 9999, kept));
    Frames(300);
    EXPECT_FALSE(Dead(wrapped));
    EXPECT_FALSE(In(v<"Enemies">, kept));
    Value lost;
    const Value early = Joined(Gift("EnemyGift", 1, lost));
    early.Call(v<"GetDamage">, 100, hero.Get());
    Frames(120);
    EXPECT_FALSE(In(v<"Enemies">, lost));
}

// A fighter of the attack totem's side that is hit strikes once more, once between two of the
// totem's updates; the dynamite totem gives off a dynamite at every hit that gets through.
TEST_F(SwampEnemies, TheAttackAndDynamiteTotemsAnswerHits) {
    const Value striker = Join("striker", 30, 4, kIdle, "Evil");
    const Value totem = Joined(Make("EnemyAttackTotem", Hp(30)));
    EXPECT_EQ(Icons(totem), "[728,29,-4]");
    striker[v<"Target">] = hero.Get();
    striker.Call(v<"GetDamage">, 1, hero.Get());
    striker.Call(v<"GetDamage">, 1, hero.Get());
    EXPECT_EQ(Hp(hero.Get()), 496) << "one extra blow";
    Step();
    striker.Call(v<"GetDamage">, 1, hero.Get());
    EXPECT_EQ(Hp(hero.Get()), 492);
    Call(script<"RemoveEnemies">);

    Rack();
    const Value dynamite = Joined(Make("EnemyDynamiteTotem", Hp(30)));
    EXPECT_EQ(Icons(dynamite), "[1093,2,-4]");
    dynamite.Call(v<"GetDamage">, 1, hero.Get());
    dynamite.Call(v<"GetDamage">, 1, hero.Get());
    int32_t sticks = 0;
    for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements())
        if (Text(f[v<"Name">]) == "Dynamite") ++sticks;
    EXPECT_EQ(sticks, 2);
}

// The cast totem's attacks have every other fighter of its side cast a meteorite; the first
// fifteen also quicken it until the fight ends.
TEST_F(SwampEnemies, TheCastTotemsAlliesCastMeteorites) {
    const Value ally = Rack();
    const Value totem = Joined(Make("EnemyCastTotem", Params(30, kIdle, 1)));
    const Value box = totem[v<"AttackBox">];
    for (int32_t i = 0; i < 16; ++i) box.Call(v<"Attack">);
    EXPECT_NE(BuffNamed(ally, "Meteorite"), Value(noone));
    EXPECT_EQ(BuffNamed(totem, "Meteorite"), Value(noone));
    EXPECT_EQ(CountNamed(totem, "SpdUp"), 15);
    EXPECT_EQ(Number(box[v<"Cap">]), 0);
    EXPECT_EQ(Hp(hero.Get()), 500);
    box.Call(v<"Update">);
    EXPECT_EQ(Number(box[v<"Index">]), 10);
}

// A move of 100 window pixels reaches the pointer as 20 while the cursor totem lives.
TEST_F(SwampEnemies, TheCursorTotemSlowsThePointer) {
    Rack();
    ThePointer().x = 200;
    const Value totem = Joined(Make("EnemyCursorTotem", Hp(30)));
    EXPECT_EQ(Icons(totem), "[1093,4,-4]");
    ThePointer().x = 300;
    Step();
    EXPECT_EQ(ThePointer().x, 220);
    totem.Call(v<"GetDamage">, 100, hero.Get());
    Frames(2);
    ThePointer().x = 400;
    Step();
    EXPECT_EQ(ThePointer().x, 400);
}

// A totem left with nothing else on its side dies at its next update; two keep each other up.
TEST_F(SwampEnemies, TotemsDieWhenLeftAlone) {
    const Value one = Joined(Make("EnemyAttackTotem", Hp(30)));
    const Value two = Joined(Make("EnemyCursorTotem", Hp(30)));
    Frames(5);
    EXPECT_FALSE(Dead(one));
    two.Call(v<"GetDamage">, 100, hero.Get());
    Frames(3);
    EXPECT_TRUE(Dead(one));
}

// An allied copy fights on the hero's side and dies when the fight ends; a gift copy that joins
// after the preparation is not bound to the fight's end.
TEST_F(SwampEnemies, AlliedCopiesHelpForOneFight) {
    const Value totem = Joined(Make("EnemyAttackTotemGood", Hp(30)));
    EXPECT_TRUE(In(v<"Buddies">, totem));
    Value d = Params(20, 3, 4);
    d[v<"heal">] = 6;
    const Value healer = Joined(Make("EnemyGobboHealerGood", d));
    EXPECT_TRUE(In(v<"Buddies">, healer));
    Value held;
    const Value late = Joined(Gift("EnemyGiftGood", 9999, held));
    const Value early = Gift("EnemyGiftGood", 9999, held);
    early.Call(v<"PreFightStart">);
    Joined(early);
    EndFight();
    EXPECT_TRUE(Dead(totem));
    EXPECT_TRUE(Dead(healer));
    EXPECT_TRUE(Dead(early));
    EXPECT_FALSE(Dead(late));
}

// The box is of neither side and unseen; as the fighting begins its fighter joins on its own
// side, started once, and the box dies, earning nothing.
TEST_F(SwampEnemies, TheSummonerBoxBringsItsFighterIn) {
    Rack();
    const Value ally = Make("EnemyAttackTotemGood", Hp(30));
    const Value box = Make("EnemySummonerBox", ally);
    Call(script<"AddFighter">, box);
    const Value order = Fight()[v<"draw_fighters">];
    for (int32_t i = 0; i < order.Length(); ++i) EXPECT_FALSE(Value(order[i]) == box);
    EXPECT_FALSE(In(v<"Enemies">, box));
    EXPECT_FALSE(In(v<"Buddies">, box));
    box.Call(v<"FightStart">);
    EXPECT_TRUE(Dead(box));
    EXPECT_TRUE(In(v<"Buddies">, ally));
    EXPECT_EQ(CountNamed(ally, "AttackTotem"), 1);
    Frames(2);
    EXPECT_EQ(Gold(), 0);
}

// Each hit that gets through starts the bag's attack over; left alone it turns, at its attack,
// into a monster of three times its maximum less the share it had lost.
TEST_F(SwampEnemies, TheHangedBagTurnsIntoItsMonster) {
    struct Case {
        double hp;
        double monster;
    };
    for (const Case& c : {Case{400, 1200}, Case{300, 900}, Case{1, 3}}) {
        SCOPED_TRACE(c.hp);
        Rack();
        const Value bag = Joined(Make("EnemyHangedBag", Value(400)));
        bag[v<"Stat">][v<"Hp">].Call(v<"Set">, c.hp);
        bag[v<"AttackBox">].Call(v<"Attack">);
        EXPECT_TRUE(Dead(bag));
        Value monster = noone;
        for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements())
            if (Text(f[v<"Name">]) == "BagMonster") monster = f;
        ASSERT_FALSE(monster == Value(noone));
        EXPECT_EQ(Hp(monster), c.monster);
        EXPECT_EQ(Stat(monster, v<"MaxHp">), c.monster);
        EXPECT_EQ(Stat(monster, v<"Attack">), 10);
        Call(script<"RemoveEnemies">);
    }
    Rack();
    const Value bag = Joined(Make("EnemyHangedBag", Value(400)));
    for (int32_t i = 0; i < 20; ++i) {
        Frames(30);
        bag.Call(v<"GetDamage">, 1, hero.Get());
    }
    EXPECT_FALSE(Dead(bag)) << "kept hurt, it never turns";
    EXPECT_NEAR(Stat(bag, v<"AttackTime">), 5, 1e-9) << "half a second quicker every second";
}

// The tree's fall takes every enemy with it; alone it falls by itself.
TEST_F(SwampEnemies, TheHangedTreeTakesItsSideWithIt) {
    const Value a = Rack("a");
    const Value b = Rack("b");
    const Value tree = Joined(Make("EnemyHangedTree", Value(80)));
    tree.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_TRUE(Dead(a));
    EXPECT_TRUE(Dead(b));
    Call(script<"RemoveEnemies">);
    const Value other = Rack("c");
    const Value alone = Joined(Make("EnemyHangedTree", Value(80)));
    other.Call(v<"GetDamage">, 100, hero.Get());
    Frames(3);
    EXPECT_TRUE(Dead(alone));
}

// After each attack the master gains 100 attack for half a second and 999 parry stacks; three
// seconds after its last attack every parry stack it holds is gone.
TEST_F(SwampEnemies, TheParryMastersWindow) {
    const Value master = Joined(Make("EnemyParryMaster", Params(100, kIdle, 0)));
    EXPECT_EQ(Icons(master), "[67,3,-4]");
    Strike(master);
    EXPECT_EQ(Number(BuffNamed(master, "Parry")[v<"Stack">]), 999);
    Step();
    EXPECT_EQ(Stat(master, v<"Attack">), 115);
    Frames(30);
    EXPECT_EQ(Stat(master, v<"Attack">), 15);
    Frames(140);
    EXPECT_NE(BuffNamed(master, "Parry"), Value(noone));
    Frames(15);
    EXPECT_EQ(BuffNamed(master, "Parry"), Value(noone));
}

// No hit takes anything from the invulnerable boss while another of its side stands.
TEST_F(SwampEnemies, TheInvulnerableBossIsUntouchableWhileItsSideStands) {
    const Value guard = Rack();
    const Value boss = Joined(Make("EnemyInvulnerable", Value()));
    EXPECT_EQ(Icons(boss), "[728,27,-4]");
    boss.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Hp(boss), 1000);
    guard.Call(v<"GetDamage">, 100, hero.Get());
    Frames(2);
    boss.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Hp(boss), 900);
}

// The invulnerable totem comes back whole 180 steps after its death, then waits 6 steps longer
// each time; its text and icon read the wait in seconds; it pays its gold at every death.
TEST_F(SwampEnemies, TheInvulnerableTotemKeepsComingBack) {
    Rack();
    const Value totem = Joined(Make("EnemyInvulnerableTotem", Value()));
    EXPECT_EQ(Number(totem[v<"Type">]), 1);
    EXPECT_EQ(Icons(totem), "[728,12,3]");
    totem.Call(v<"GetDamage">, 100, hero.Get());
    TimelessFrames(179);
    EXPECT_TRUE(Dead(totem));
    TimelessFrames(1);
    EXPECT_FALSE(Dead(totem));
    EXPECT_EQ(Hp(totem), 25);
    EXPECT_EQ(Number(totem[v<"TimeFrame">]), 186);
    EXPECT_EQ(Rows(totem), "[728,12,Ghost1 3.10 Ghost2]");
    EXPECT_EQ(Gold(), kGold);
}

TEST_F(SwampEnemies, TheAreaNamesItsConstructors) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemySwamp(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"EnemyGift", "EnemyGiftGood", "EnemyAttackTotem", "EnemyAttackTotemGood", "EnemyDynamiteTotem",
                             "EnemyCastTotem", "EnemyCursorTotem", "EnemyCoffeeMachineGood", "EnemyGobboAxeGood",
                             "EnemyGobboPickaxeGood", "EnemyGobboHealerGood", "EnemySummonerBox", "EnemyHangedBag", "EnemyBagMonster",
                             "EnemyHangedTree", "EnemyParryMaster", "EnemyBag", "EnemyInvulnerable", "EnemyInvulnerableTotem"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(top->Call(fn<"variable_struct_get">, Value(global), name).IsMethod());
    }
}

}  // namespace swamp_enemies_test
}  // namespace game_test
