// The summon stock's mobs in a fight beside a hero of attack 5 aiming at a rat of 60 (neither
// attacks on its own): what each constructor sets, who taunts and who outlives the fight's end,
// and each mob's skill: the blasts and stuns of the bombs, the microbot's three outcomes, the
// smoke bombs' fuses, the turrets' speed, the super bot's share, the tank robot's strike back,
// the chest's countdown and its cards, the companions' bonuses, the rat's cards and the cart.
#include <cmath>
#include <vector>
#include <functional>
#include <string>

#include "tests/game/card/stock_world.h"

namespace summon {
RValue& zvs_GlobalScript_SummonStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace summon

namespace game_test {
namespace summon_mobs_test {

using namespace zvs;

class SummonMobs : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        // What the enemy base reads as it makes the two mobs built on it.
        Meta()[v<"LevelStructChosen">] = top->Struct({{v<"GoldForEnemy">, 1}});
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    Value Make(const char* constructor, const Value& arg = Value()) { return top->NewFrom(ScriptByName(constructor), arg); }
    Value Params(double hp, double atTime, double attack, double time = 0) {
        return top->Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}, {v<"time">, time}});
    }
    // Brought in by the hero's summon (on the hero's side unless told), as the cards do.
    Value Summon(const Value& mob, const char* side = "Good", bool endsWithFight = true) {
        return Spell(HeroNow(), v<"Summon">).Call(v<"Play">, mob, side, endsWithFight);
    }
    Value Made(const char* constructor, const Value& arg = Value(), const char* side = "Good") {
        return Summon(Make(constructor, arg), side);
    }
    static bool Dead(const Value& fighter) { return Value(fighter[v<"IsDead">]).AsBool(); }
    static bool Holds(const Value& list, const Value& x) { return list.Call(v<"Find">, x) != Value(-1); }
    void Kill(const Value& fighter, const Value& by) {
        fighter.Call(v<"GetDamage">, 1000, by);
        Frames(1);
    }
    double AttackTime(const Value& fighter) { return Stat(fighter, v<"AttackTime">); }
    Value Icon(const Value& mob, const char* member) { return Value(mob[*ByName(member)]).Call(v<"GetDrawVar">); }
    static const VarName* ByName(const char* member) {
        if (std::string(member) == "Skill") return &v<"Skill">;
        if (std::string(member) == "SkillPassive") return &v<"SkillPassive">;
        return &v<"SkillDeathrattle">;
    }
};

// What each constructor sets, before the summon spell rescales it: the hero's attack (5) is
// read by the bombs and turrets as they are made.
TEST_F(SummonMobs, EachMobIsMadeWithItsNumbers) {
    struct Case {
        const char* constructor;
        std::function<Value()> arg;
        const char* name;
        double sprite, sound, hp, attackTime, attack;
        const char* archetype;
        const char* side;
    };
    const auto none = [] { return Value(); };
    const auto n = [](double x) { return [x] { return Value(x); }; };
    const Case cases[] = {
        {"MobSkeleton", n(0), "Skeleton", 453, 28, 10, 2, 1, "", "Good"},
        {"MobSkeleton", n(3), "Skeleton", 453, 28, 25, 2, 4, "", "Good"},
        {"MobTarget", n(50), "Target", 448, 28, 50, 9999, 0, "", "Good"},
        {"MobAmmoCrate", n(2), "AmmoCrate", 1195, 126, 30, 1, 0, "", "Good"},
        {"MobDynamite", none, "Dynamite", 1078, 205, 1, 9999, 10, "", "Good"},
        {"MobBomb", none, "Bomb", 1064, 205, 1, 9999, 5, "", "Good"},
        {"MobStunBomb", none, "StunBomb", 1074, 205, 1, 9999, 0, "", "Good"},
        {"MobMicrobot", none, "Microbot", 1242, 77, 1, 9999, 0, "Mechanism", "Good"},
        {"MobSmokeBombDraft", none, "SmokeBomb", 1074, 205, 5, 9999, 0, "", "Good"},
        {"MobTurret", none, "Turret", 176, 73, 20, 1, 5, "", "Good"},
        {"MobTurret", n(2), "Turret", 176, 73, 30, 1, 5, "", "Good"},
        {"MobEngineerTurret", none, "Turret", 876, 73, 20, 2, 5, "", "Good"},
        {"MobSuperBot", none, "SuperBot", 355, 73, 40, 9999, 0, "", "Good"},
        {"MobTankRobot", [this] { return Params(25, 0, 4); }, "TankRobot", 1031, 28, 25, 9999, 4, "", "Evil"},
        {"MobTreasureChest", none, "TreasureChest", 21, -4, 10, 9999, 3, "", "Good"},
        {"MobStool", n(7), "Stool", 860, 77, 7, 9999, 0, "", "Good"},
        {"MobScarecrow", n(7), "Scarecrow", 461, 28, 7, 9999, 0, "", "Good"},
        {"MobMisha", none, "Misha", 890, 77, 10, 3, 1, "Companion", "Good"},
        {"MobWolf", none, "Wolf", 339, 28, 2, 1, 3, "Companion", "Good"},
        {"MobCoffee", none, "Coffee", 487, 28, 5, 3, 1, "Companion", "Good"},
        {"MobAttackWolf", [this] { return Params(12, 1.5, 2); }, "Wolf", 1002, 28, 12, 1.5, 2, "", "Good"},
        {"MobSmokeBomb", none, "SmokeBomb", 1074, 205, 1, 9999, 0, "", "Good"},
        {"MobSquirrel", none, "Squirrel", 848, 28, 2, 1.5, 2, "", "Good"},
        {"MobCoffeeSlime", none, "CoffeeSlime", 1292, 77, 1, 3, 1, "", "Evil"},
        {"MobCardRat", [this] { return Params(6, 2, 1, 4); }, "Rat", 730, 28, 6, 2, 1, "", "Good"},
        {"MobDynamiteCart", n(15), "DynamiteCart", 1275, 205, 10, 9999, 15, "", "Good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        Fresh();
        const Value mob = Make(c.constructor, c.arg());
        EXPECT_TRUE(mob.IsInstanceof(script<"StructFighter">));
        EXPECT_EQ(Text(mob[v<"Name">]), c.name);
        EXPECT_EQ(Number(mob[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(mob[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Hp(mob), c.hp);
        EXPECT_EQ(Number(StatOf(mob, v<"MaxHp">).Call(v<"Get">)), c.hp);
        EXPECT_EQ(AttackTime(mob), c.attackTime);
        EXPECT_EQ(Stat(mob, v<"Attack">), c.attack);
        EXPECT_EQ(Text(mob[v<"Archetype">]), c.archetype);
        EXPECT_EQ(Text(mob[v<"Side">]), c.side);
        EXPECT_TRUE(Value(mob[v<"Lvl">]).IsUndefined());
    }
    // Extras of their own.
    EXPECT_EQ(Number(Make("MobStunBomb")[v<"Stun">]), 1);
    EXPECT_EQ(Number(Make("MobSmokeBomb")[v<"Stun">]), 1);
    EXPECT_EQ(Number(Make("MobSmokeBombDraft")[v<"Stun">]), 2);
    EXPECT_EQ(Number(Make("MobCoffee")[v<"SpdUp">]), 0.25);
    EXPECT_EQ(Number(Make("MobCoffeeSlime")[v<"SpdUp">]), 0.5);
    EXPECT_EQ(Number(Make("MobEngineerTurret")[v<"SpdUp">]), 1.5);
    EXPECT_EQ(Number(Make("MobTreasureChest")[v<"TimeLife">]), 5);
    EXPECT_EQ(Number(Make("MobCardRat", Params(6, 2, 1, 4))[v<"Time">]), 4);
    const Value tank = Make("MobTankRobot", Params(25, 0, 4));
    EXPECT_EQ(Number(tank[v<"Draw">][v<"SpriteRun">]), 294);
    EXPECT_EQ(Number(tank[v<"Draw">][v<"SpriteRunStart">]), 116);
    EXPECT_EQ(Number(tank[v<"Draw">][v<"SpriteRunStop">]), 1111);
}

// Summoned in a running fight: who draws the rat's attacks, and who is still standing once the
// fight's end has been heard (the summon spell's own end-of-fight buff ends every mob it brings).
// The tank robot, brought in without that buff, stays; a bomb that lives to the end does not blow.
TEST_F(SummonMobs, GuardsTauntAndTheFightsEndEndsTheMobs) {
    struct Case {
        const char* constructor;
        double arg;
        bool taunts;
    };
    const Case cases[] = {
        {"MobSkeleton", 1, true},  {"MobTarget", 9, true},    {"MobStool", 7, true},         {"MobScarecrow", 7, true},
        {"MobMisha", 0, true},     {"MobWolf", 0, true},      {"MobSquirrel", 0, true},      {"MobSmokeBomb", 0, true},
        {"MobTurret", 1, true},    {"MobCoffee", 0, true},    {"MobCoffeeSlime", 0, true},   {"MobDynamite", 0, false},
        {"MobBomb", 0, false},     {"MobStunBomb", 0, false}, {"MobMicrobot", 0, false},     {"MobSuperBot", 0, false},
        {"MobAmmoCrate", 1, false}, {"MobEngineerTurret", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        Fresh();
        const Value mob = Made(c.constructor, c.arg);
        EXPECT_EQ(Holds(Fight()[v<"BuddiesTaunt">], mob), c.taunts);
        EXPECT_EQ(Value(Rat()[v<"Target">]) == mob, c.taunts);
        EndFight();
        Frames(1);
        EXPECT_TRUE(Dead(mob));
        EXPECT_EQ(Hp(HeroNow()), 40) << "nothing blew up";
    }
    // Without the spell's buff, only a mob's own DeadBuff ends it.
    for (const auto& [constructor, dies] : {std::pair{"MobSkeleton", true}, std::pair{"MobTurret", true},
                                            std::pair{"MobSmokeBombDraft", true}, std::pair{"MobStool", false}}) {
        SCOPED_TRACE(constructor);
        Fresh();
        const Value mob = Summon(Make(constructor, Value(2)), "Good", false);
        EndFight();
        Frames(1);
        EXPECT_EQ(Dead(mob), dies);
    }
    Fresh();
    const Value tank = Summon(Make("MobTankRobot", Params(25, 0, 4)), "Good", false);
    EXPECT_TRUE(Holds(Fight()[v<"BuddiesTaunt">], tank));
    EndFight();
    Frames(1);
    EXPECT_FALSE(Dead(tank));
}

// The bombs planted among the enemies and broken by the hero: the dynamite's and the bomb's blast
// on every enemy for the bomb's attack (the summoner's blow), the stun bomb's stun on every enemy
// but one immune to it; the dynamite and the stun bomb show their skill without a number.
TEST_F(SummonMobs, BombsBlastOrStunTheirOwnSide) {
    struct Case {
        const char* constructor;
        double summonPower;  // the hero's PercentAttack for summons
        const char* after;
    };
    const Case cases[] = {
        {"MobDynamite", 1, "hero 40 a0 atk5 t100 []; rat 50 []; crow 20 []; tough 30 [BashImunne]; hand []"},
        {"MobBomb", 1, "hero 40 a0 atk5 t100 []; rat 55 []; crow 25 []; tough 30 [BashImunne]; hand []"},
        {"MobBomb", 2, "hero 40 a0 atk5 t100 []; rat 50 []; crow 20 []; tough 30 [BashImunne]; hand []"},
        {"MobStunBomb", 1, "hero 40 a0 atk5 t100 []; rat 60 [Stun]; crow 30 [Stun]; tough 30 [BashImunne]; hand []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor + std::to_string(c.summonPower));
        Fresh();
        const Value crow = Join("crow", 30, 1, 100, "Evil");
        const Value tough = Join("tough", 30, 1, 100, "Evil");
        Value immune = top->New(script<"Buff">);
        immune[v<"Name">] = "BashImunne";
        immune.Call(v<"Init">, tough);
        StatOf(HeroNow(), v<"SummonBoy">)[v<"PercentAttack">] = c.summonPower;
        const Value bomb = Made(c.constructor, Value(), "Evil");
        StatOf(HeroNow(), v<"SummonBoy">)[v<"PercentAttack">] = 1;
        StatOf(tough, v<"Armor">).Call(v<"Set">, 1000);
        Kill(bomb, HeroNow());
        EXPECT_EQ(State(), c.after);
        EXPECT_EQ(Value(Rat()[v<"killedBy">]), Value(noone));
    }
    EXPECT_EQ(Shown(Icon(Make("MobDynamite"), "SkillDeathrattle")), "[1093,7,-4]");
    EXPECT_EQ(Shown(Icon(Make("MobStunBomb"), "SkillDeathrattle")), "[1093,7,-4]");
    EXPECT_EQ(Number(Value(Make("MobBomb")[v<"Buffs">][v<"ListDraw">]).Call(v<"Length">)), 0) << "the bomb shows no skill";
    // The stun bomb's box: frame 13 and its stun.
    const Value stun = Made("MobStunBomb", Value(), "Evil");
    Frames(1);
    EXPECT_EQ(Number(stun[v<"AttackBox">][v<"Index">]), 13);
    EXPECT_EQ(Number(stun[v<"AttackBox">][v<"Number">]), 1);
    // A blast kills with the summoner as the killer.
    Fresh();
    StatOf(Rat(), v<"Hp">).Call(v<"Set">, 5);
    Kill(Made("MobDynamite", Value(), "Evil"), HeroNow());
    EXPECT_EQ(Value(Rat()[v<"killedBy">]), HeroNow());
}

// The microbot among the enemies, broken by the hero many times: each of its three outcomes
// (every enemy marked, the first enemy hit for 10, a card for the hero) about a third of the time.
TEST_F(SummonMobs, TheMicrobotsDeathDoesOneOfThreeThings) {
    int32_t marks = 0, hits = 0, draws = 0;
    constexpr int32_t kDeaths = 90;
    for (int32_t i = 0; i < kDeaths; ++i) {
        Fresh();
        const Value crow = Join("crow", 30, 1, 100, "Evil");
        Kill(Made("MobMicrobot", Value(), "Evil"), HeroNow());
        const bool marked = CountNamed(Rat(), "Accurate") == 1 && CountNamed(crow, "Accurate") == 1;
        const bool hit = Hp(Rat()) == 50 && Hp(crow) == 30;
        const bool drew = Number(HandCards().Call(v<"Length">)) == 1;
        ASSERT_EQ(int(marked) + int(hit) + int(drew), 1) << State();
        marks += marked;
        hits += hit;
        draws += drew;
        EXPECT_NE(Effects(HeroNow()).find("286"), std::string::npos) << "the blast shown where the bot stood";
    }
    for (const int32_t count : {marks, hits, draws}) {
        EXPECT_GE(count, 15);
        EXPECT_LE(count, 45);
    }
}

// The fused smoke bomb: a fuse of one second a smoke bomb of its side, shown on its icon; out of
// fuse it dies at the next update without attacking, and stuns the rest of its side for 2 s;
// broken before, it stuns them at once.
TEST_F(SummonMobs, FusedSmokeBombsBurnAndStunTheirSide) {
    struct Case {
        int32_t bombs;
        int32_t framesToDeath;
    };
    for (const Case c : {Case{1, 61}, Case{3, 181}}) {
        SCOPED_TRACE(c.bombs);
        Fresh();
        // Summoned before the fight starts, so that each counts the others.
        Value state = Fight()[v<"State">];
        state[v<"Current">] = 0;
        std::vector<Rooted> bombs;
        for (int32_t i = 0; i < c.bombs; ++i) bombs.emplace_back(Made("MobSmokeBombDraft", Value(), "Evil"));
        state[v<"Current">] = state[v<"Fighting">];
        for (const Rooted& bomb : bombs) bomb.Get().Call(v<"FightStart">);
        for (const Rooted& bomb : bombs) EXPECT_EQ(Number(bomb.Get()[v<"Time">]), c.bombs);
        EXPECT_EQ(Shown(Icon(bombs[0].Get(), "SkillPassive")), "[1093,11," + std::to_string(c.bombs) + ".0]");
        Frames(c.framesToDeath - 1);
        EXPECT_FALSE(Dead(bombs[0].Get()));
        Frames(1);
        for (const Rooted& bomb : bombs) EXPECT_TRUE(Dead(bomb.Get()));
        EXPECT_EQ(CountNamed(Rat(), "Stun"), c.bombs);
        EXPECT_EQ(Hp(HeroNow()), 40) << "no bomb attacked";
        EXPECT_EQ(CountNamed(HeroNow(), "Stun"), 0) << "the other side is spared";
    }
    Fresh();
    const Value bomb = Made("MobSmokeBombDraft", Value(), "Evil");
    Kill(bomb, HeroNow());
    EXPECT_EQ(CountNamed(Rat(), "Stun"), 1);
    EXPECT_EQ(CountNamed(bomb, "Stun"), 0);
    Frames(118);
    EXPECT_EQ(CountNamed(Rat(), "Stun"), 1);
    Frames(3);
    EXPECT_EQ(CountNamed(Rat(), "Stun"), 0) << "2 s";
    // The guarding smoke bomb stuns the other side when it falls, whoever breaks it.
    Fresh();
    const Value guard = Made("MobSmokeBomb");
    Kill(guard, Rat());
    EXPECT_EQ(CountNamed(Rat(), "Stun"), 1);
    EXPECT_EQ(CountNamed(HeroNow(), "Stun"), 0);
}

// The bullet turret: 0.75 to the power of its bullets left seconds a shot, a quarter bullet
// spent each shot, then its own pace; the engineer turret planted among the enemies turns to
// them, speeds up with each blow, and ends with its own side's last fighter of another maker.
TEST_F(SummonMobs, TurretsShootFasterAndTurnOnTheirSide) {
    for (const auto& [bullets, shots] : {std::pair{0.0, 1}, std::pair{2.0, 8}}) {
        SCOPED_TRACE(bullets);
        Fresh();
        const Value turret = Made("MobTurret", Value(bullets));
        Frames(1);
        EXPECT_NEAR(AttackTime(turret), std::pow(0.75, bullets), 1e-9);
        const Value skill = turret[v<"Skill">];
        for (int32_t shot = 1; shot <= shots; ++shot) {
            turret.Call(v<"Attack">, Rat());
            EXPECT_EQ(Number(skill[v<"Bullet">]), bullets - 0.25 * shot);
        }
        Frames(2);
        EXPECT_FALSE(Holds(Value(turret[v<"Buffs">])[v<"ListActive">], skill)) << "spent";
        EXPECT_EQ(AttackTime(turret), 1);
        EXPECT_EQ(Hp(Rat()), 60 - 5 * shots);
    }
    Fresh();
    const Value engineer = Made("MobEngineerTurret", Value(), "Evil");
    EXPECT_EQ(Value(engineer[v<"Target">]), HeroNow());
    engineer[v<"attackTime">] = 0.5;
    Frames(1);
    EXPECT_EQ(Value(engineer[v<"Target">]), Rat());
    EXPECT_NEAR(Number(engineer[v<"attackTime">]), 1 / (2.0 * 60), 1e-9);
    for (int32_t i = 0; i < 3; ++i) engineer.Call(v<"GetDamage">, 1, HeroNow());
    Frames(1);
    EXPECT_NEAR(AttackTime(engineer), 2 / 5.5, 1e-9);
    EXPECT_EQ(CountNamed(engineer, "SpdUp"), 3);
    const Value second = Made("MobEngineerTurret", Value(), "Evil");
    Frames(1);
    EXPECT_FALSE(Dead(engineer)) << "the rat still stands";
    EXPECT_EQ(Value(second[v<"Target">]), Rat()) << "not the other turret, its maker's";
    Kill(Rat(), HeroNow());
    EXPECT_TRUE(Dead(engineer));
    EXPECT_TRUE(Dead(second));
}

// The super bot among the enemies shares each blow once, as its summoner's, with the rest of
// its side, and takes it too; alone with its maker's kin it ends, leaving an engineer turret.
TEST_F(SummonMobs, TheSuperBotSharesEveryBlowAndLeavesATurret) {
    const Value bot = Made("MobSuperBot", Value(), "Evil");
    StatOf(bot, v<"Armor">).Call(v<"Set">, 3);
    bot.Call(v<"GetDamage">, 8, Rat());
    EXPECT_EQ(Hp(bot), 35);
    EXPECT_EQ(Hp(Rat()), 55);
    EXPECT_EQ(Value(Rat()[v<"attacker">]), HeroNow());
    EXPECT_EQ(Shown(Icon(bot, "SkillDeathrattle")), "[1093,7,-4]");
    Kill(Rat(), HeroNow());
    EXPECT_TRUE(Dead(bot));
    const Value turret = Value(Fight()[v<"Enemies">]).Call(v<"Find">, 0);
    ASSERT_TRUE(turret.IsStruct()) << "its deathrattle left a turret";
    EXPECT_EQ(Text(turret[v<"Name">]), "Turret");
    Frames(1);
    EXPECT_TRUE(Dead(turret)) << "alone as well";
    // Two bots: the second's share comes back to the first, which takes it without passing it on;
    // a blow their armour stops is not passed on at all.
    Fresh();
    const Value a = Made("MobSuperBot", Value(), "Evil"), b = Made("MobSuperBot", Value(), "Evil");
    a.Call(v<"GetDamage">, 4, Rat());
    EXPECT_EQ(Hp(a), 32);
    EXPECT_EQ(Hp(b), 36);
    EXPECT_EQ(Hp(Rat()), 52);
    StatOf(a, v<"Armor">).Call(v<"Set">, 100);
    const Value c = Made("MobSuperBot", Value(), "Evil");
    a.Call(v<"GetDamage">, 4, Rat());
    EXPECT_EQ(Hp(b), 36);
    EXPECT_EQ(Hp(c), 40);
}

// The tank robot strikes back once between two of its updates, on its timer never.
TEST_F(SummonMobs, TheTankRobotStrikesBackOnceAnUpdate) {
    const Value tank = Summon(Make("MobTankRobot", Params(25, 0, 4)), "Good", false);
    // Each strike its plain 4 (no spread of the range), to count them.
    StatOf(tank, v<"Attack">).Call(v<"SetRange">, 0);
    Frames(1);
    for (int32_t i = 0; i < 3; ++i) tank.Call(v<"GetDamage">, 1, Rat());
    EXPECT_EQ(Hp(Rat()), 56);
    for (int32_t i = 0; i < 3; ++i) {
        Frames(1);
        tank.Call(v<"GetDamage">, 1, Rat());
    }
    EXPECT_EQ(Hp(Rat()), 44);
    Frames(600);
    EXPECT_EQ(Hp(Rat()), 44) << "no attack of its own";
    EXPECT_EQ(Shown(Icon(tank, "Skill")), "[728,7,-4]");
    // The next fight: a new skill and the taunt again.
    const Value first = tank[v<"Skill">];
    EndFight();
    Value(Fight()[v<"BuddiesTaunt">]).Call(v<"Clear">);
    tank.Call(v<"FightStart">);
    EXPECT_NE(Value(tank[v<"Skill">]), first);
    EXPECT_TRUE(Holds(Fight()[v<"BuddiesTaunt">], tank));
}

// The treasure chest among the enemies: its box counts its life down in whole seconds; out of
// time it dies and gives nothing; broken by the hero it gives its attack in cards (also by a
// blow a super bot of his shares, which is his), by anyone else nothing.
TEST_F(SummonMobs, TheTreasureChestCountsDownOrGivesCards) {
    struct Case {
        const char* breaker;  // "" nobody
        int32_t cards;
    };
    for (const Case c : {Case{"", 0}, Case{"hero", 3}, Case{"squirrel", 0}, Case{"bot", 3}}) {
        SCOPED_TRACE(c.breaker);
        Fresh();
        Value chest = Make("MobTreasureChest");
        chest[v<"Side">] = "Evil";
        top->Call(script<"AddFighter">, chest);
        Frames(1);
        EXPECT_EQ(Number(chest[v<"AttackBox">][v<"Index">]), 9);
        EXPECT_EQ(Number(chest[v<"AttackBox">][v<"Number">]), 5);
        Frames(100);
        EXPECT_EQ(Number(chest[v<"AttackBox">][v<"Number">]), 3);
        const std::string breaker = c.breaker;
        if (breaker == "hero") Kill(chest, HeroNow());
        if (breaker == "squirrel") Kill(chest, Made("MobSquirrel"));
        if (breaker == "bot") {
            Made("MobSuperBot", Value(), "Evil").Call(v<"GetDamage">, 12, Rat());
            Frames(1);
        }
        if (breaker.empty()) {
            Frames(197);
            EXPECT_FALSE(Dead(chest));
            Frames(3);
        }
        EXPECT_TRUE(Dead(chest));
        EXPECT_EQ(Number(HandCards().Call(v<"Length">)), c.cards) << State();
    }
}

// The companions: Misha, the wolf and the squirrel show no skill; coffees speed up the rest of
// their side by the sum of their SpdUp, never themselves; the attack wolf's every attack gives its
// whole side one more AttackUp; the coffee slime broken by a blow speeds up its side.
TEST_F(SummonMobs, CompanionsGiveTheirSideTheirBonuses) {
    for (const char* plain : {"MobMisha", "MobWolf", "MobSquirrel"}) {
        const Value mob = Made(plain);
        EXPECT_EQ(Number(Value(mob[v<"Buffs">][v<"ListDraw">]).Call(v<"Length">)), 0) << plain;
    }
    Fresh();
    const Value coffee = Made("MobCoffee");
    Frames(1);
    EXPECT_EQ(AttackTime(coffee), 3) << "itself untouched";
    EXPECT_NEAR(AttackTime(HeroNow()), 100 / 1.25, 1e-9);
    const Value other = Made("MobCoffee");
    Frames(1);
    EXPECT_NEAR(AttackTime(HeroNow()), 100 / 1.5, 1e-9);
    EXPECT_NEAR(AttackTime(coffee), 3 / 1.25, 1e-9);
    EXPECT_EQ(Shown(Icon(coffee, "Skill")), "[728,1,0.25]");
    Kill(other, Rat());
    Frames(1);
    EXPECT_NEAR(AttackTime(HeroNow()), 100 / 1.25, 1e-9);
    EXPECT_EQ(AttackTime(Rat()), 100) << "the other side untouched";

    Fresh();
    const Value wolf = Made("MobAttackWolf", Params(12, 100, 2));
    EXPECT_EQ(Shown(Icon(wolf, "Skill")), "[728,19,-4]");
    wolf.Call(v<"Attack">, Rat());
    const Value late = Made("MobSquirrel");
    wolf.Call(v<"Attack">, Rat());
    EXPECT_EQ(CountNamed(HeroNow(), "AttackUp"), 2);
    EXPECT_EQ(CountNamed(wolf, "AttackUp"), 2);
    EXPECT_EQ(CountNamed(late, "AttackUp"), 1);
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 7);

    for (const bool byBlow : {true, false}) {
        SCOPED_TRACE(byBlow);
        Fresh();
        const Value slime = Made("MobCoffeeSlime");
        EXPECT_EQ(Text(slime[v<"Side">]), "Good");
        EXPECT_EQ(Shown(Icon(slime, "Skill")), "[1093,7,50%]");
        if (byBlow) Kill(slime, Rat());
        else EndFight();
        Frames(1);
        EXPECT_TRUE(Dead(slime));
        EXPECT_EQ(CountNamed(HeroNow(), "SpdUp"), byBlow ? 1 : 0);
        EXPECT_NEAR(AttackTime(HeroNow()), byBlow ? 100 / 1.5 : 100, 1e-9);
    }
}

// The card rat: a card each filling of its timer, its icon always 3, dead once its life is
// over; a life of 9999 has no end.
TEST_F(SummonMobs, TheCardRatDrawsUntilItsLifeRunsOut) {
    const Value rat = Made("MobCardRat", Params(6, 1, 1, 2.5));
    EXPECT_EQ(Shown(Icon(rat, "Skill")), "[728,19,3]");
    Frames(148);
    EXPECT_FALSE(Dead(rat));
    EXPECT_EQ(Number(HandCards().Call(v<"Length">)), 2);
    Frames(3);
    EXPECT_TRUE(Dead(rat));
    EXPECT_EQ(Number(HandCards().Call(v<"Length">)), 2);
    // A timer longer than its life: no card.
    Fresh();
    const Value brief = Made("MobCardRat", Params(6, 3, 1, 2));
    Frames(180);
    EXPECT_TRUE(Dead(brief));
    EXPECT_EQ(Number(HandCards().Call(v<"Length">)), 0);
    Fresh();
    const Value lasting = Made("MobCardRat", Params(6, 100, 1, 9999));
    Frames(600);
    EXPECT_FALSE(Dead(lasting));
}

// The dynamite cart: its swap card is in the hand aimed at it; unswapped, its blast hits the
// hero's side as the cart's blow; swapped, the enemies' side only.
TEST_F(SummonMobs, TheDynamiteCartBlowsUpTheSideItStandsOn) {
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        Fresh();
        const Value cart = Made("MobDynamiteCart", Value(7));
        ASSERT_EQ(Number(HandCards().Call(v<"Length">)), 1);
        const Value card = HandCards().Call(v<"Find">, 0);
        EXPECT_EQ(Text(card[v<"Name">]), "CartSwapSide");
        EXPECT_EQ(Value(card[v<"Target">]), cart);
        EXPECT_EQ(Shown(Icon(cart, "SkillDeathrattle")), "[1093,7,-4]");
        if (swapped) {
            Play(card);
            Step();
            EXPECT_EQ(Text(cart[v<"Side">]), "Evil");
        }
        StatOf(Rat(), v<"Hp">).Call(v<"Set">, 7);
        Kill(cart, swapped ? HeroNow() : Rat());
        EXPECT_EQ(Hp(HeroNow()), swapped ? 40 : 33);
        EXPECT_EQ(Hp(Rat()), swapped ? 0 : 7);
        if (swapped) { EXPECT_EQ(Value(Rat()[v<"killedBy">]), cart); }
        EXPECT_NE(Effects(HeroNow()).find("286"), std::string::npos);
    }
}

// The stock's top-level code binds the template and every mob by its own name.
TEST_F(SummonMobs, TheStockNamesItsMobs) {
    const char* const names[] = {"SummonTemplate", "MobSkeleton", "MobTarget", "MobAmmoCrate", "MobDynamite", "MobBomb", "MobStunBomb",
                                 "MobMicrobot", "MobSmokeBombDraft", "MobTurret", "MobEngineerTurret", "MobSuperBot", "MobTankRobot",
                                 "MobTreasureChest", "MobStool", "MobScarecrow", "MobMisha", "MobWolf", "MobAttackWolf", "MobSmokeBomb",
                                 "MobSquirrel", "MobCoffee", "MobCoffeeSlime", "MobCardRat", "MobDynamiteCart"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    summon::zvs_GlobalScript_SummonStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_EQ(top->Call(fn<"method_get_index">, named), top->Call(fn<"method_get_index">, ScriptByName(name))) << name;
    }
}

}  // namespace summon_mobs_test
}  // namespace game_test
