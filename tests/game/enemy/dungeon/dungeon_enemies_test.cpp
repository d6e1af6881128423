// The dungeon's enemies in a fight: each one's numbers as it is made; the dumped's borrowed pace,
// the healer's choice, the pickaxe's stuns and the axe's blows on its own side; the guard's answer
// to cards, the door's taunt and the fractal's bouncing armour; the coffee machine's charges, the
// witch's borrowed card, the necromancer's skeletons, the handouts' loan and the hands' beats;
// the corpse's speed-up, the slime's splits and the fractal's shake; and the area's names.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyDungeon(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace dungeon_enemies_test {

using namespace zvs;

class DungeonEnemies : public EnemyWorld {
protected:
    Value With(const char* constructor, const char* key, const Value& value, double hp = 30, double atTime = kIdle, double attack = 2) {
        Value params = Params(hp, atTime, attack);
        top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    // Its damage without a random part.
    static Value Even(const Value& fighter) {
        fighter[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
        return fighter;
    }
};

TEST_F(DungeonEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* archetype;
        const char* rows;
    };
    Value p = Params(20, 3, 4);
    p[v<"heal">] = 6;
    p[v<"stun">] = 1;
    p[v<"armor">] = 50;
    p[v<"spd_up">] = 2;
    p[v<"skeleton">] = Params(5, 2, 1);
    p[v<"num">] = 3;
    const Case cases[] = {
        {"EnemyDumped", p, "Dumped", 170, 77, 20, 2, 4, 2, "Fighter", "", "[1093,5,Dumped]"},
        {"EnemyGobboHealer", p, "GobboHealer", 1041, 126, 20, 3, 0, 0, "Fighter", "Gobbo", "[728,11,GobboHealer]"},
        {"EnemyGobboPickaxe", p, "GobboPickaxe", 923, 77, 20, 3, 4, 2, "Fighter", "Gobbo", "[1093,6,GobboPickaxe]"},
        {"EnemyGobboAxe", p, "GobboAxe", 596, 210, 20, 3, 4, 3, "Fighter", "Gobbo", "[1093,5,GobboAxe]"},
        {"EnemyPrisonGuard", p, "PrisonGuard", 597, 77, 20, 3, 4, 1, "Fighter", "", "[728,3,PrisonGuard]"},
        {"EnemyPrisonDoor", p, "PrisonDoor", 203, 77, 20, 9999, 0, 0, "Fighter", "", "[1093,7,PrisonDoor]"},
        {"EnemyBabyFractal", p, "BabyFractal", 460, 77, 20, 3, 4, 2, "Fighter", "", "[1093,1,BabyFractal]"},
        {"EnemyCoffeeMachine", p, "CoffeeMachine", 584, 126, 20, 3, 0, 0, "Fighter", "", "[728,1,CoffeeMachine]"},
        {"EnemyWitch", p, "Witch", 716, 77, 20, 3, 4, 2, "Fighter", "", "[1093,4,Witch]"},
        {"EnemyNecromancer", p, "Necromancer", 762, 126, 20, 3, 0, 0, "Fighter", "", "[1093,2,Necromancer]"},
        {"EnemyWitchHandouts", p, "WitchHandouts", 1115, 126, 20, 9999, 4, 0, "Fighter", "", "[728,3,WitchHandouts]"},
        {"EnemyHand", p, "Hand", 947, 77, 20, 3, 4, 1, "Fighter", "", ""},
        {"EnemyCorpse", Value(), "Corpse", 230, -4, 120, 6, 1, 0, "Boss", "", "[1093,7,Corpse]"},
        {"EnemySlimeX64", Value(), "SlimeX64", 413, 28, 1, -1, 1, 0, "Boss", "", "[1093,10,SlimeX64]"},
        {"EnemyBigFractal", Value(), "BigFractal", 975, 77, 10000, 15, 100, 0, "Boss", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = Make(c.constructor, c.argument);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_EQ(Text(enemy[v<"Archetype">]), c.archetype);
        EXPECT_EQ(Hp(enemy), c.hp);
        if (c.attackTime > 0) { EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime); }
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    // Each slime draws its own pace from 3 to 6 seconds and its look from its phase's row.
    std::set<double> paces, looks;
    for (int32_t i = 0; i < 60; ++i) {
        const Value slime = Make("EnemySlimeX64", 5);
        paces.insert(Stat(slime, v<"AttackTime">));
        looks.insert(Number(slime[v<"Draw">][v<"Sprite">]));
    }
    EXPECT_EQ(paces, (std::set<double>{3, 4, 5, 6}));
    EXPECT_EQ(looks, (std::set<double>{328, 540, 905, 524, 77, 20, 1144}));
}

// Its base pace is its target's as that reports it, the icon showing it; a new target brings its own.
TEST_F(DungeonEnemies, TheDumpedKeepsItsTargetsPace) {
    const Value dumped = Joined(Make("EnemyDumped", Params(30, kIdle, 1)));
    hero.Get()[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 1.5);
    Frames(1);
    EXPECT_EQ(Stat(dumped, v<"AttackTime">), 1.5);
    EXPECT_EQ(Icons(dumped), "[1093,5,1.50]");
    const Value other = Join("other", 50, 0, 4);
    dumped[v<"Target">] = other;
    Frames(1);
    EXPECT_EQ(Stat(dumped, v<"AttackTime">), 4);
}

// Instead of attacking it heals the most hurt of the others (the later of equals, one at full
// health when all are); alone it does nothing; never itself.
TEST_F(DungeonEnemies, TheGobboHealerHealsTheMostHurtOther) {
    const Value lone = Joined(With("EnemyGobboHealer", "heal", 4, 30, kIdle, 0));
    lone.Call(v<"GetDamage">, 10, hero.Get());
    lone[v<"AttackBox">].Call(v<"Update">);
    EXPECT_EQ(Number(lone[v<"AttackBox">][v<"Index">]), 6);
    EXPECT_EQ(Number(lone[v<"AttackBox">][v<"Number">]), 4);
    Strike(lone);
    EXPECT_EQ(Hp(lone), 20);
    EXPECT_EQ(Number(lone[v<"Draw">][v<"subimg_attacked">]), 0) << "not even its pose";

    const Value first = Join("first", 30, 0, kIdle, "Evil");
    const Value second = Join("second", 30, 0, kIdle, "Evil");
    const Value ear = Ear(lone);
    Strike(lone);
    EXPECT_EQ(Hp(second), 30) << "at full health, the last of them";
    EXPECT_EQ(Hp(lone), 20);
    EXPECT_EQ(Heard(ear).find("Attack"), std::string::npos) << "no attack event";
    first.Call(v<"GetDamage">, 5, hero.Get());
    second.Call(v<"GetDamage">, 5, hero.Get());
    Strike(lone);
    EXPECT_EQ(Hp(first), 25);
    EXPECT_EQ(Hp(second), 29);
    first.Call(v<"GetDamage">, 10, hero.Get());
    Strike(lone);
    EXPECT_EQ(Hp(first), 19);
}

// After each blow a random fighter of the whole fight is stunned, itself included.
TEST_F(DungeonEnemies, TheGobboPickaxeStunsAnyone) {
    const Value pickaxe = Joined(Even(With("EnemyGobboPickaxe", "stun", 2, 30, kIdle, 1)));
    EXPECT_EQ(Icons(pickaxe), "[1093,6,-4]");
    EXPECT_EQ(Number(pickaxe[v<"Skill">][v<"Type">]), 2);
    std::set<std::string> stunned;
    for (int32_t i = 0; i < 40; ++i) {
        const double before = Hp(hero.Get());
        Strike(pickaxe);
        EXPECT_LT(Hp(hero.Get()), before) << "the blow first";
        const int32_t heroStuns = CountNamed(hero.Get(), "Stun"), ownStuns = CountNamed(pickaxe, "Stun");
        EXPECT_EQ(heroStuns + ownStuns, 1);
        stunned.insert(heroStuns ? "hero" : "itself");
        Frames(200);
    }
    EXPECT_EQ(stunned, (std::set<std::string>{"hero", "itself"}));
}

// Before each blow a random fighter of its own side takes its pending blow from nobody; it may be
// itself, and even when that kills it the blow still lands.
TEST_F(DungeonEnemies, TheGobboAxeHitsItsOwnSide) {
    const Value axe = Joined(Even(Make("EnemyGobboAxe", Params(3, kIdle, 5))));
    EXPECT_EQ(Icons(axe), "[1093,5,-4]");
    Strike(axe);
    EXPECT_TRUE(Dead(axe));
    EXPECT_EQ(Value(axe[v<"killedBy">]), Value(noone));
    EXPECT_EQ(Hp(hero.Get()), 495);

    const Value ally = Join("ally", 100, 0, kIdle);
    const Value good = Even(Make("EnemyGobboAxe", Params(100, kIdle, 5)));
    good[v<"Side">] = "Good";
    Call(script<"AddFighter">, good);
    good[v<"Target">] = Join("foe", 1000, 0, kIdle, "Evil");
    for (int32_t i = 0; i < 30; ++i) Strike(good);
    EXPECT_EQ(Hp(hero.Get()) + Hp(ally) + Hp(good), 495 + 100 + 100 - 30 * 5) << "its own side only";
}

// A card played fills its timer: it attacks at once in its second look, which the next ordinary
// blow takes off; several cards before that give one blow.
TEST_F(DungeonEnemies, ThePrisonGuardAnswersCards) {
    const Value guard = Joined(Even(Make("EnemyPrisonGuard", Params(30, kIdle, 3))));
    Play(InHand(twin.Get()));
    Play(InHand(twin.Get()));
    Step();
    EXPECT_EQ(Number(guard[v<"Draw">][v<"Sprite">]), 937);
    EXPECT_EQ(Hp(hero.Get()), 497);
    Frames(5);
    EXPECT_EQ(Hp(hero.Get()), 497) << "one blow";
    EXPECT_EQ(Number(guard[v<"attackTime">]) < 0.01, true) << "its timer starts again";
    EXPECT_EQ(Number(guard[v<"Draw">][v<"Sprite">]), 937);
    Strike(guard);
    EXPECT_EQ(Number(guard[v<"Draw">][v<"Sprite">]), 597);
    EXPECT_EQ(Hp(hero.Get()), 494);
}

// It taunts from the start: the other side aims at it; it never attacks, and its blow is 0.
TEST_F(DungeonEnemies, ThePrisonDoorTaunts) {
    Joined(Make("EnemyCone", Params(30, kIdle, 1)));
    const Value door = Make("EnemyPrisonDoor", Params(40, 1, 5));
    Call(script<"AddFighter">, door);
    EXPECT_TRUE(InList(v<"EnemiesTaunt">, door));
    EXPECT_EQ(Value(hero.Get()[v<"Target">]), door);
    Frames(120);
    EXPECT_EQ(Hp(hero.Get()), 500);
}

// It starts with its armour; every card moves the holder's whole armour to a random fighter of
// the holder's other side, the skill going along; with nobody there nothing moves.
TEST_F(DungeonEnemies, TheBabyFractalsArmourBounces) {
    const Value fractal = Joined(With("EnemyBabyFractal", "armor", 50, 30, kIdle, 1));
    EXPECT_EQ(Stat(fractal, v<"Armor">), 50);
    const Value skill = fractal[v<"Skill">];
    EXPECT_EQ(Number(skill[v<"Type">]), 2);
    struct Step {
        double heroArmour, fractalArmour;
        bool heroHolds;
    };
    hero.Get()[v<"Stat">][v<"Armor">].Call(v<"Set">, 5);
    for (const Step& s : {Step{55, 0, true}, Step{0, 55, false}}) {
        SCOPED_TRACE(s.heroArmour);
        Play(InHand(twin.Get()));
        Step();
        EXPECT_EQ(Stat(hero.Get(), v<"Armor">), s.heroArmour);
        EXPECT_EQ(Stat(fractal, v<"Armor">), s.fractalArmour);
        EXPECT_EQ(Value(skill[v<"Owner">]) == hero.Get(), s.heroHolds);
    }
    Call(script<"RemoveFighter">, hero.Get());
    Play(InHand(twin.Get()));
    Step();
    EXPECT_EQ(Stat(fractal, v<"Armor">), 55) << "no one to take it";
}

// A charge a blow boosts the rest of its side; with none above 0 its blows are silent; one charge
// comes back a second.
TEST_F(DungeonEnemies, TheCoffeeMachineSpendsCharges) {
    const Value ally = Join("ally", 30, 0, 2, "Evil");
    const Value machine = Joined(With("EnemyCoffeeMachine", "spd_up", 2, 30, kIdle, 0));
    const Value box = machine[v<"AttackBox">];
    box.Call(v<"Update">);
    EXPECT_EQ(Number(box[v<"Index">]), 5);
    EXPECT_EQ(Number(box[v<"Number">]), 10);
    box[v<"Cap">] = 0.5;
    Strike(machine);
    EXPECT_EQ(CountNamed(ally, "SpdUp"), 1);
    EXPECT_EQ(CountNamed(machine, "SpdUp"), 0);
    EXPECT_NEAR(Number(box[v<"Cap">]), -0.5, 1e-9);
    machine[v<"Draw">][v<"subimg_attacked">] = 0;
    Strike(machine);
    EXPECT_EQ(CountNamed(ally, "SpdUp"), 1) << "no charge left";
    EXPECT_EQ(Number(machine[v<"Draw">][v<"subimg_attacked">]), 0) << "no animation";
    Frames(60);
    EXPECT_NEAR(Number(box[v<"Cap">]), 0.5, 1e-9);
    Frames(1);
    EXPECT_NEAR(Stat(ally, v<"AttackTime">), 2.0 / 3, 1e-9) << "the boost divides by 1 + 2";
    Strike(machine);
    EXPECT_EQ(CountNamed(ally, "SpdUp"), 2);
}

// After a blow, once a second at most, she plays the hand's first card for herself: it acts from
// her and stays in the hand; an empty hand still starts the wait.
TEST_F(DungeonEnemies, TheWitchPlaysTheFirstCardForHerself) {
    const Value witch = Joined(Even(Make("EnemyWitch", Params(30, kIdle, 3))));
    EXPECT_EQ(Icons(witch), "[1093,4,-4]");
    const Value skill = witch[v<"Skill">];
    Strike(witch);
    EXPECT_EQ(Number(skill[v<"Time">]), 1) << "an empty hand";
    Frames(60);
    const Value card = InHand(strike.Get());
    const Value scale = card[v<"Scale">];
    Strike(witch);
    EXPECT_EQ(Hp(hero.Get()), 500 - 3 - 3 - 3 * 2) << "her blow and the card's two of hers";
    EXPECT_EQ(Value(card[v<"Hero">]), hero.Get());
    EXPECT_EQ(Names(HandCards()), "TestStrike");
    EXPECT_NEAR(Number(card[v<"Scale">]), Number(scale) * 1.5, 1e-9);
    Strike(witch);
    EXPECT_EQ(Hp(hero.Get()), 500 - 3 - 3 - 3 * 2 - 3) << "still waiting";
}

// Each blow raises one skeleton of its own side from its struct while the stock lasts, the box
// showing what is left; spent, its blows only animate. (The skeleton's constructor is a stand-in
// under its global name: the raising is what is tested.)
TEST_F(DungeonEnemies, TheNecromancerRaisesItsStock) {
    Obj global(GlobalStruct_Get());
    global[v<"EnemySkeleton">] = top->Method(script<"EnemyCone">, Obj());
    Value params = Params(30, kIdle, 0);
    params[v<"skeleton">] = Params(5, kIdle, 1);
    params[v<"num">] = 2;
    const Value necromancer = Make("EnemyNecromancer", params);
    necromancer[v<"Side">] = "Good";
    Call(script<"AddFighter">, necromancer);
    const Value box = necromancer[v<"AttackBox">];
    const Value side = Fight()[v<"Buddies">];
    struct Step {
        double left;
        int32_t side;
    };
    for (const Step& s : {Step{1, 3}, Step{0, 4}, Step{0, 4}}) {
        SCOPED_TRACE(s.side);
        necromancer[v<"Draw">][v<"subimg_attacked">] = 0;
        Strike(necromancer);
        box.Call(v<"Update">);
        EXPECT_EQ(Number(box[v<"Index">]), 7);
        EXPECT_EQ(Number(box[v<"Number">]), s.left);
        EXPECT_EQ(Length(side), s.side);
        EXPECT_GT(Number(necromancer[v<"Draw">][v<"subimg_attacked">]), 0);
    }
    const Value skeleton = side.Call(v<"Find">, 3);
    EXPECT_EQ(Text(skeleton[v<"Side">]), "Good");
    EXPECT_EQ(Hp(skeleton), 5);
    EXPECT_NE(Effects(skeleton).find("378"), std::string::npos);
    EXPECT_EQ(Length(Fight()[v<"Enemies">]), 0);
}

// Every fighter named "Hand" of its side hits with its own attack plus each lender's; the other
// side's hands get nothing; the right hand starts half a period in.
TEST_F(DungeonEnemies, TheHandoutsLendTheHandsTheirAttack) {
    const Value left = Joined(With("EnemyHand", "side", "left", 30, 2, 2));
    const Value right = Joined(With("EnemyHand", "side", "right", 30, 2, 2));
    const Value plain = Joined(Make("EnemyHand", Params(30, 2, 2)));
    struct Case {
        const Value* hand;
        double sprite, start;
    };
    for (const Case& c : {Case{&left, 559, 0}, Case{&right, 947, 0.5}, Case{&plain, 947, 0}}) {
        SCOPED_TRACE(c.sprite + c.start);
        EXPECT_EQ(Number((*c.hand)[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number((*c.hand)[v<"attackTime">]), c.start);
    }
    const Value cone = Joined(Make("EnemyCone", Params(30, kIdle, 2)));
    const Value lender = Joined(Make("EnemyWitchHandouts", Params(30, kIdle, 4)));
    const Value theirs = Make("EnemyHand", Params(30, kIdle, 2));
    theirs[v<"Side">] = "Good";
    Call(script<"AddFighter">, theirs);
    Frames(1);
    EXPECT_EQ(Stat(left, v<"Attack">), 6);
    EXPECT_EQ(Stat(cone, v<"Attack">), 2);
    EXPECT_EQ(Stat(theirs, v<"Attack">), 2);
    EXPECT_EQ(Icons(lender), "[728,3,4]");
    Joined(Make("EnemyWitchHandouts", Params(30, kIdle, 3)));
    Frames(1);
    EXPECT_EQ(Stat(right, v<"Attack">), 9);
    lender.Call(v<"GetDamage">, 100, hero.Get());
    Frames(2);
    EXPECT_EQ(Stat(right, v<"Attack">), 5);
}

// It attacks every 6 seconds until its first blow, then 6 / (1 + 4n) after n, up to n = 100 (and
// never more than once a frame); its icon shows n from the first blow on.
TEST_F(DungeonEnemies, TheCorpseSpeedsUpWithEveryBlow) {
    const Value corpse = Joined(Make("EnemyCorpse", Value()));
    const Value skill = corpse[v<"Skill">];
    EXPECT_EQ(Icons(corpse), "");
    EXPECT_EQ(Text(skill[v<"Name">]), "SpdUp");
    Frames(1);
    EXPECT_EQ(Stat(corpse, v<"AttackTime">), 6);
    struct Case {
        int32_t blows;
        double attackTime;
        const char* icon;
    };
    int32_t made = 0;
    for (const Case& c : {Case{1, 1.2, "[728,1,1]"}, Case{2, 6.0 / 9, "[728,1,2]"}, Case{10, 6.0 / 41, "[728,1,10]"},
                          Case{100, 1.0 / 60, "[728,1,100]"}, Case{130, 1.0 / 60, "[728,1,100]"}}) {
        SCOPED_TRACE(c.blows);
        for (; made < c.blows; ++made) skill.Call(v<"PostAttack">, hero.Get());
        Frames(1);
        EXPECT_NEAR(Stat(corpse, v<"AttackTime">), c.attackTime, 1e-9);
        EXPECT_EQ(Icons(corpse), c.icon);
    }
}

// A slime below phase 5 leaves two of the next phase when it dies, before it leaves the lists; one
// of phase 5 leaves none: 63 slimes from phase 0.
TEST_F(DungeonEnemies, TheSlimeSplitsThroughItsPhases) {
    const Value slime = Joined(Make("EnemySlimeX64", Value()));
    slime.Call(v<"GetDamage">, 1, hero.Get());
    const Value enemies = Fight()[v<"Enemies">];
    ASSERT_EQ(Length(enemies), 3);
    for (int32_t i = 1; i < 3; ++i) {
        const Value child = enemies.Call(v<"Find">, i);
        EXPECT_EQ(Number(child[v<"Phase">]), 1);
        EXPECT_EQ(Text(child[v<"Type">]), "Boss");
        const double sprite = Number(child[v<"Draw">][v<"Sprite">]);
        EXPECT_TRUE(sprite == 553 || sprite == 104) << sprite;
    }
    int32_t slimes = 1;
    for (int32_t round = 0; round < 8 && Length(Fight()[v<"Enemies">]) > 0; ++round) {
        Frames(1);
        const Value live = Value(Fight()[v<"Enemies">]).Call(v<"GetArray">);
        for (Value one : live.Elements()) {
            if (Dead(one)) continue;
            ++slimes;
            one.Call(v<"GetDamage">, 1, hero.Get());
        }
    }
    Frames(1);
    EXPECT_EQ(slimes, 63);
    EXPECT_EQ(Length(Fight()[v<"Enemies">]), 0);
}

// Every blow of the big fractal, its own or another's, shakes the screen by 100.
TEST_F(DungeonEnemies, TheBigFractalShakesTheScreen) {
    const Value fractal = Joined(Make("EnemyBigFractal", Value()));
    hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Init">, 5000);
    ClearCalls();
    Strike(fractal);
    fractal[v<"Spell">][v<"Attack">].Call(v<"Play">, hero.Get());
    const std::string calls = Calls();
    std::string shakes;
    for (size_t at = calls.find("shake 100;"); at != std::string::npos; at = calls.find("shake 100;", at + 1)) shakes += "shake 100;";
    EXPECT_EQ(shakes, "shake 100;shake 100;");
    EXPECT_EQ(Hp(hero.Get()), 4800);
}

TEST_F(DungeonEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyDungeon(global.ptr, global.ptr, result, 0, nullptr);
    Value params = Params(10, 2, 1);
    for (const char* key : {"heal", "stun", "armor", "spd_up", "num"}) top->Call(fn<"variable_struct_set">, params, key, 1);
    params[v<"skeleton">] = Params(5, 2, 1);
    const char* const byStruct[] = {"EnemyDumped",        "EnemyGobboHealer", "EnemyGobboPickaxe", "EnemyGobboAxe",
                                    "EnemyPrisonGuard",   "EnemyPrisonDoor",  "EnemyBabyFractal",  "EnemyCoffeeMachine",
                                    "EnemyWitch",         "EnemyNecromancer", "EnemyWitchHandouts", "EnemyHand"};
    const char* const bosses[] = {"EnemyCorpse", "EnemySlimeX64", "EnemyBigFractal"};
    for (const auto& [names, argument] : {std::pair{std::vector<const char*>(std::begin(byStruct), std::end(byStruct)), params},
                                          std::pair{std::vector<const char*>(std::begin(bosses), std::end(bosses)), Value()}})
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
            ASSERT_TRUE(named.IsMethod());
            EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, argument), ScriptByName(name)).AsBool());
        }
}

}  // namespace dungeon_enemies_test
}  // namespace game_test
