// The rock area's enemies as they are made, and the bosses Torvik, BulletGuy and the gobbo bomber
// in a fight: Torvik's stacking hardening, BulletGuy's reloads, the bomber's throws; and the
// area's names.
#include <set>
#include <string>

#include "tests/game/enemy/rock/rock_world.h"

namespace enemy {
// Declared by hand here, as the last test calls the area's global script directly.
RValue& zvs_GlobalScript_EnemyRock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace rock_enemies_test {

using namespace zvs;

class RockEnemies : public RockWorld {
protected:
    // Looks up sounds as well as sprites, since both are assets found by name. The enemies keep
    // the bare index, so names and plain numbers can stand in the same column of the table below.
    double Sprite(const char* name) { return top->Call(fn<"asset_get_index">, name).AsReal(); }
};

// The enemies are made but not joined to the fight, so the stats read are the ones their
// constructors leave.
TEST_F(RockEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    // A negative sound means that the column isn't checked for that enemy; spread is the upper end
    // of the attack's range, as GetRangeMax gives it.
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    const Value p = Params(20, 3, 4);
    // Built afresh rather than from p: a struct is held by reference, so keys added to p would
    // reach the four cases that share it. The attack of 4 given here must not become the stat,
    // which stays 0.
    Value necro = Params(20, 3, 4);
    necro[v<"lvl">] = 2;
    necro[v<"num">] = 3;
    Value claw = Params(20, 3, 1);
    claw[v<"chance">] = 0.2;
    claw[v<"lvl">] = 1;
    // The attack passed is 9 and the expected one 4, which tells a number of the enemy's own from
    // one taken from the struct.
    Value huggles = Params(50, 2, 9);
    huggles[v<"conced">] = false;
    // Where the argument is an undefined Value(), every expected number comes from the constructor
    // itself, such as Torvik's 90 hp and 1.5 seconds.
    const Case cases[] = {
        {"EnemyGigaPlagueDoctor", p, "GigaPlagueDoctor", Sprite("sEnemyGigaPlagueDoctor"), Sprite("sndGigaPlagueDoctorAttack"),
         20, 3, 4, 1, "Fighter", "[728,19,GigaPlagueDoctor]"},
        {"EnemySatyrPoker", p, "SatyrPoker", Sprite("sEnemySatyrPoker"), -1, 20, 3, 4, 1, "Fighter", "[728,23,SatyrPoker]"},
        {"EnemySatyrEquip", p, "SatyrEquip", Sprite("sEnemySatyrEquip"), -1, 20, 3, 4, 1, "Fighter", "[728,23,SatyrEquip]"},
        {"EnemySatyrArtifact", p, "SatyrArtifact", Sprite("sEnemySatyrArtifact"), -1, 20, 3, 4, 1, "Fighter",
         "[728,23,SatyrArtifact]"},
        {"EnemyDemonNecromancer", necro, "DemonNecromancer", Sprite("sEnemyDemonNecromancer"),
         Sprite("sndDemonNecromancerAttack"), 20, 3, 0, 0, "Fighter", "[1093,2,DemonNecromancer]"},
        {"EnemyClawMachine", claw, "ClawMachine", Sprite("sEnemyClawMachine"), Sprite("sndClawMachineAttack"), 20, 3, 1, 0,
         "Fighter", "[1093,2,ClawMachine1 20 ClawMachine2]"},
        {"EnemyTorvik", Value(), "Torvik", 673, Sprite("sndTorvikAttack"), 90, 1.5, 5, 2, "Boss",
         "[728,29,Torvik1 50 Torvik2 1.50 Torvik3]"},
        {"EnemyGobboBomb", Value(), "GobboBomb", 1152, 126, 800, 1.5, 0, 0, "Boss", "[1093,2,GobboBomb]"},
        {"EnemyBulletGuy", Value(), "BulletGuy", 893, 77, 4000, 0.5, 5, 1, "Fighter", "[1093,20,BulletGuy1 3 BulletGuy2 2 BulletGuy3]"},
        {"EnemyEventDialogue", Value(), "EventDialogue", 969, 77, 10000, 3, 10, 3, "Boss", "[1093,12,^-^]"},
        {"EnemyMrHugglesGood", huggles, "MrHuggles", 698, -1, 50, 2, 4, 0, "Fighter", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = Make(c.constructor, c.argument);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        if (c.sound >= 0) { EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound); }
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_TRUE(Value(enemy[v<"Lvl">]).IsUndefined());
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        if (*c.rows) { EXPECT_EQ(Rows(enemy), c.rows); }
    }
    // Fields that have no column in the table. The 0.1 is what lengthens the bomber's wait after
    // each throw.
    const Value bomber = Make("EnemyGobboBomb", Value());
    EXPECT_EQ(Text(bomber[v<"Archetype">]), "Gobbo");
    EXPECT_EQ(Number(Value(bomber[v<"AttackBox">])[v<"AttackTimeAdd">]), 0.1);
    EXPECT_EQ(Number(Make("EnemyEventDialogue", Value())[v<"Draw">][v<"SpriteHeight">]), 128);
    EXPECT_EQ(Text(Make("EnemyMrHugglesGood", huggles)[v<"Side">]), "Good");
}

// Each hit that gets through halves, rounded up, every later hit while its hardening lasts: five
// hits of 10 in one moment take 10, 5, 3, 2 and 1; one of 1 stays 1.
TEST_F(RockEnemies, TorvikHalvesTheHitsAfterEachHitTaken) {
    // No frame passes between the hits, so no hardening can run out: the fourth hit meets three of
    // them, and 10 / 8 = 1.25 is rounded up to 2.
    const Value torvik = Joined(Make("EnemyTorvik", Value()));
    double hp = Hp(torvik);
    for (double lost : {10.0, 5.0, 3.0, 2.0, 1.0, 1.0}) {
        torvik.Call(v<"GetDamage">, 10, hero.Get());
        EXPECT_EQ(hp - Hp(torvik), lost);
        hp = Hp(torvik);
    }
    // Six hits leave six separate hardenings; they stack instead of renewing one, and the hits cut
    // down to 1 add theirs too.
    EXPECT_EQ(CountNamed(torvik, "DamageReduce"), 6);
    EXPECT_NE(Icons(torvik).find("[728,5,50%]"), std::string::npos) << Icons(torvik);
    // Rounding up is what keeps the loss at 1 here; rounding down would make Torvik immune to
    // small hits.
    torvik.Call(v<"GetDamage">, 1, hero.Get());
    EXPECT_EQ(hp - Hp(torvik), 1);
}

// A hardening lasts 1.5 seconds: hits a second apart are each halved once, by the hit before.
TEST_F(RockEnemies, TorviksHardeningFadesAfterItsTime) {
    const Value torvik = Joined(Make("EnemyTorvik", Value()));
    // Keeps Torvik from attacking during the frames below. The hardening must still last 1.5
    // seconds, so its length can't be read from this stat at the hit.
    torvik[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 9999);
    double hp = Hp(torvik);
    // The hit at 0 seconds hardens until 1.5 and the one at 1 second until 2.5, so the hit at 2
    // seconds meets only the second hardening and loses 10, not 5. The four hits take 50 of the 90
    // hp, so Torvik lives through the test.
    for (double lost : {20.0, 10.0, 10.0, 10.0}) {
        torvik.Call(v<"GetDamage">, 20, hero.Get());
        EXPECT_EQ(hp - Hp(torvik), lost);
        hp = Hp(torvik);
        Frames(60);
    }
    // The loop ends 60 frames after the last hit, when its hardening still has 30 to go; 40 more
    // bring it to 100, past the 90 frames of 1.5 seconds.
    Frames(40);
    EXPECT_EQ(CountNamed(torvik, "DamageReduce"), 0);
}

// Only a hit that gets through hardens: a dodged or blocked one does not, one the armour takes does.
TEST_F(RockEnemies, TorvikHardensOnlyOnHitsThatGetThrough) {
    struct Case {
        const char* guard;
        const VarName* stat;
        int32_t hardenings;
    };
    // The armour of 50 is more than the whole hit of 10, so what counts for hardening is that the
    // hit lands, not that hp is lost.
    const Case cases[] = {{"dodge", &v<"Dodge">, 0}, {"block", &v<"Block">, 0}, {"armour", &v<"Armor">, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guard);
        const Value torvik = Joined(Make("EnemyTorvik", Value()));
        StatOf(torvik, *c.stat).Call(v<"Set">, 50);
        torvik.Call(v<"GetDamage">, 10, hero.Get());
        EXPECT_EQ(CountNamed(torvik, "DamageReduce"), c.hardenings);
        // Each case gets a new Torvik, so its count starts from none; the old one leaves the fight
        // first.
        Call(script<"RemoveFighter">, torvik);
    }
}

// Three bullets of kinds 0 to 3 at two seconds, none before; the timer full again after each.
TEST_F(RockEnemies, BulletGuyLoadsThreeBulletsEveryTwoSeconds) {
    const Value guy = Joined(Make("EnemyBulletGuy", Value()));
    // Keeps his own attacks out of the 840 frames run here, so that the count of bullets rests on
    // the reloads alone.
    guy[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 9999);
    // Stopping one frame short of 120 pins the load to the exact frame at which two seconds are
    // full.
    Frames(119);
    EXPECT_EQ(CountNamed(guy, "Bullet"), 0);
    Frames(1);
    EXPECT_EQ(CountNamed(guy, "Bullet"), 3);
    EXPECT_EQ(Number(Value(guy[v<"Skill">])[v<"Time">]), 2);
    for (int32_t reload = 0; reload < 6; ++reload) Frames(120);
    // The first load and six more, 7 * 3 = 21: earlier bullets stay when new ones come.
    EXPECT_EQ(CountNamed(guy, "Bullet"), 21);
    std::set<int> kinds;
    const Value buffs = Value(Value(guy[v<"Buffs">])[v<"ListActive">]);
    for (int32_t i = 0; i < Length(buffs); ++i) {
        const Value buff = buffs.Call(v<"Find">, i);
        if (Text(buff[v<"Name">]) == "Bullet") kinds.insert(int(Number(buff[v<"BulletType">])));
    }
    // The kinds are drawn at random, so the test asks only for more than one among the 21 bullets,
    // and for the bounds. The set is sorted, so its first and last entries are the lowest and
    // highest kind.
    EXPECT_GT(kinds.size(), 1u);
    EXPECT_GE(*kinds.begin(), 0);
    EXPECT_LE(*kinds.rbegin(), 3) << "the killing bullet never comes";
}

// Each throw adds one of the five bombs, each with its own recipe, to the bomber's side and waits
// a tenth longer; the box shows picture 7 and no number; nobody is struck.
TEST_F(RockEnemies, TheGobboBomberThrowsBombsAndSlowsDown) {
    for (const char* bomb : {"EnemyBomb", "EnemyFastBomb", "EnemyHealBomb", "EnemyRebornBomb", "EnemyDetonatorBomb"}) Bind(bomb);
    const Value bomber = Joined(Make("EnemyGobboBomb", Value()));
    // Written in the key order that Keys uses, since whole texts are compared.
    const std::set<std::string> recipes = {"{hp:30}", "{hp:15,attack:15,time:5}", "{hp:20,time:4,heal:15}", "{hp:10,time:10}",
                                           "{hp:25,attack:20}"};
    std::set<std::string> thrown;
    for (int32_t i = 0; i < 10; ++i) Strike(bomber);
    const std::string all = StandIns(v<"Enemies">);
    size_t at = 0, count = 0;
    // Splits the text at each ";", which no recipe contains. With "{hp:30};{hp:10,time:10}" the
    // first piece ends at 7 and the second, with no separator after it, at the length of 23; the
    // next start, 24, ends the loop. An empty text would give one empty piece, which fails the
    // recipe check.
    while (at <= all.size()) {
        size_t end = all.find(';', at);
        if (end == std::string::npos) end = all.size();
        const std::string one = all.substr(at, end - at);
        EXPECT_TRUE(recipes.count(one)) << one;
        thrown.insert(one);
        ++count;
        at = end + 1;
    }
    EXPECT_EQ(count, 10u);
    EXPECT_GT(thrown.size(), 1u);
    // The wait grows by a fixed step, 1.5 + 10 * 0.1 = 2.5, and not by a tenth of itself, which
    // would give about 3.89.
    EXPECT_NEAR(Stat(bomber, v<"AttackTime">), 2.5, 1e-9);
    // The attack box is read after a frame has passed, as its picture and number are set during
    // the frame.
    Frames(1);
    EXPECT_EQ(Number(bomber[v<"AttackBox">][v<"Index">]), 7);
    EXPECT_EQ(Number(bomber[v<"AttackBox">][v<"Number">]), 0);
    EXPECT_EQ(Hp(hero.Get()), 500);
}

TEST_F(RockEnemies, TheAreaNamesItsEnemies) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    // With the global struct as self, the names the script defines are looked for there
    // afterwards.
    enemy::zvs_GlobalScript_EnemyRock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"EnemyGigaPlagueDoctor", "EnemyGigaPlagueDoctorGood", "EnemyBulletTotem", "EnemyDynamite",
                             "EnemyDynamiteStun", "EnemyDynamiteConfusion", "EnemySatyrPoker", "EnemySatyrEquip",
                             "EnemySatyrArtifact", "EnemyDemonNecromancer", "EnemyMrHugglesGood", "EnemyClawMachine",
                             "EnemyTorvik", "EnemyGobboBomb", "EnemyBulletGuy", "EnemyEventDialogue"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        // An assertion that ends the test, because the next line needs a method to take the index
        // of.
        ASSERT_TRUE(named.IsMethod());
        // Compares the functions behind the two methods, as separate method values can wrap the
        // same function.
        EXPECT_TRUE(top->Call(fn<"method_get_index">, named) == top->Call(fn<"method_get_index">, ScriptByName(name)));
    }
}

}  // namespace rock_enemies_test
}  // namespace game_test
