// The graveyard's enemies in a fight: each one's numbers as it is made; the skeleton's taunt, the
// bat's heal, the tombstone's record and revival; the coffin opening into a vampire, the keeper's
// extra stage, the triple zombie's returns; the plague doctor's rounds of effects, the wolf's
// growing bite, the zombie's lives; and the area's names.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyGraveyard(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace graveyard_enemies_test {

using namespace zvs;

constexpr int32_t kBuilder = 33;

// The level builder: a floor of fight, fight, boss with the current stage 0, and an event table
// holding only the grave search's first page.
ZVS_EVENT(GraveyardTestBuilder, Create, 0) {
    Value row = Call(fn<"array_create">, 0);
    for (int32_t type : {0, 0, 2}) row.Push(type);
    Value layout = Call(fn<"array_create">, 0);
    layout.Push(row);
    const Value events = New(script<"List">);
    for (int32_t type : {0, 0, 2}) events.Call(v<"Add">, Struct({{v<"Type">, type}, {v<"Text">, "Fight"}}));
    self[v<"Level">] = Struct({{v<"Floor">, 0}, {v<"Stage">, 0}, {v<"StageTypes">, layout}, {v<"Events">, events}});
    Value search = Call(fn<"array_create">, 0);
    search.Push(Struct({{v<"Text">, "Search"}}));
    self[v<"EventFactory">] = Struct({{v<"GravediggerSearch">, search}});
}

class GraveyardEnemies : public EnemyWorld {
protected:
    Value With(const char* constructor, double hp, double atTime, double attack, const char* key = nullptr, double value = 0) {
        Value params = Params(hp, atTime, attack);
        if (key) top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    Value Exact(const Value& enemy) {
        enemy[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
        return Joined(enemy);
    }
    Value Coffin(double vampireHp = 40) {
        Value params = Params(40, kIdle, 3);
        params[v<"vampire">] = Params(vampireHp, kIdle, 4);
        return Make("EnemyCoffin", params);
    }
    void Kill(const Value& fighter) { fighter.Call(v<"GetDamage">, 10000, hero.Get()); }
    static void Speed(double factor) {
        Obj global(GlobalStruct_Get());
        global[v<"TimeCoefficient">] = factor;
    }
    static Value Level() { return Value(kBuilder)[v<"Level">]; }
    void Builder() {
        Object(kBuilder, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_GraveyardTestBuilder_Create_0"}});
        ASSERT_TRUE(Object_Link());
        Object_BuildEventLists();
        top->Call(fn<"instance_create_depth">, 0, 0, 0, kBuilder);
    }
    // The floor's row of stage types and what each stage holds: "[0,1,0,2]:Fight;Search;...".
    std::string Stages() {
        std::string out = Shown(Value(Level()[v<"StageTypes">])[0]) + ":";
        const Value events = Level()[v<"Events">];
        for (int32_t i = 0; i < Length(events); ++i) {
            const Value stage = events.Call(v<"Find">, i);
            const bool neutral = top->Call(fn<"variable_struct_exists">, stage, "Neutral").AsBool();
            out += Text(neutral ? Value(Value(stage[v<"Neutral">])[v<"Text">]) : Value(stage[v<"Text">])) + ";";
        }
        return out;
    }
    // What the doctor's effects leave on a fighter: its health, its poison, whether its attack
    // timer is back at 0, its speed-ups.
    static std::string Effect(const Value& fighter) {
        const Value poison = BuffNamed(fighter, "Poison");
        return std::to_string(int(Hp(fighter))) + "," + std::to_string(poison == noone ? 0 : int(Number(poison[v<"Stack">]))) +
               "," + (Number(fighter[v<"attackTime">]) == 0 ? "0" : "1") + "," + std::to_string(CountNamed(fighter, "SpdUp"));
    }
    // The effects that differ between two readings: h(eal), p(oison), b(ash), s(peed).
    static std::string Changed(const std::string& before, const std::string& after) {
        auto parts = [](const std::string& s) {
            std::vector<std::string> out;
            size_t from = 0;
            for (size_t at; (at = s.find(',', from)) != std::string::npos; from = at + 1) out.push_back(s.substr(from, at - from));
            out.push_back(s.substr(from));
            return out;
        };
        const auto a = parts(before), b = parts(after);
        std::string kinds;
        const char letters[] = {'h', 'p', 'b', 's'};
        for (size_t i = 0; i < 4; ++i)
            if (a[i] != b[i]) kinds += letters[i];
        return kinds;
    }
};

TEST_F(GraveyardEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hp, attackTime, attack, low, high;
        const char* type;
        const char* rows;
    };
    const Value p = Params(20, 3, 4);
    Value coffin = Params(20, 3, 4);
    coffin[v<"vampire">] = Params(40, 3, 4);
    Value zombie = Params(30, 2, 5);
    zombie[v<"hp_reborn">] = 10;
    Value doctor = Params(20, 3, 4);
    doctor[v<"ef_power">] = 2;
    const Case cases[] = {
        {"EnemySkeleton", p, "Skeleton", 453, 28, 20, 3, 4, 1, 1, "Fighter", "[1093,3,Skeleton]"},
        {"EnemyBat", p, "Bat", 69, 28, 20, 3, 4, 0, 0, "Fighter", "[728,11,Bat]"},
        {"EnemyTombstone", p, "Tombstone", 805, 77, 20, 2, 4, 0, 0, "Fighter", "[728,12,Tombstone]"},
        {"EnemyCoffin", coffin, "Coffin", 1188, 77, 20, 3, 4, 1, 0, "Fighter", "[728,12,Coffin1 5 Coffin2]"},
        {"EnemyVampire", p, "Vampire", 1271, 28, 20, 3, 4, 1, 1, "Fighter", ""},
        {"EnemyGraveyardKeeper", p, "GraveyardKeeper", 1069, 77, 20, 3, 4, 0, 1, "Fighter",
         "[728,12,GraveyardKeeper1 5 GraveyardKeeper2]"},
        {"EnemyTripleZombie", zombie, "TripleZombie", 254, 77, 30, 2, 5, 0, 0, "Fighter", "[728,12,TripleZombie]"},
        {"EnemyPlagueDoctor", doctor, "PlagueDoctor", 381, 28, 20, 3, 4, 2, 2, "Fighter", "[728,0,PlagueDoctor]"},
        {"EnemyGargoyleBoss", Value(), "Gargoyle", 345, 77, 80, 3, 10, 0, 0, "Boss", "[728,16,No]"},
        {"EnemyDeadWolf", Value(), "DeadWolf", 1002, 28, 120, 3, 5, 0, 0, "Boss", "[728,3,DeadWolf]"},
        {"EnemyZombie", Value(), "Zombie", 365, 77, 200, 3, 10, 0, 0, "Boss", "[728,12,Zombie]"},
        {"EnemyZombie", Value(4), "Zombie", 1123, 77, 160, 3, 8, 0, 0, "Boss", "[728,12,Zombie]"},
        {"EnemyZombie", Value(2), "Zombie", 473, 77, 80, 3, 4, 0, 0, "Boss", "[728,12,Zombie]"},
        {"EnemyZombie", Value(1), "Zombie", 1225, 77, 40, 3, 2, 0, 0, "Boss", "[728,12,Zombie]"},
        {"EnemyZombie", Value(9), "Zombie", 365, 77, 200, 3, 10, 0, 0, "Boss", "[728,12,Zombie]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        SCOPED_TRACE(c.hp);
        const Value enemy = Make(c.constructor, c.argument);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMin">).AsReal(), c.low);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.high);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
}

// The skills at fight start: their tooltip keys, kinds and icons over the enemy.
TEST_F(GraveyardEnemies, EachSkillHasItsNameKindAndIcon) {
    struct Case {
        const char* constructor;
        const char* skill;
        double type;
        const char* icons;
    };
    const Case cases[] = {
        {"EnemyBat", "AttacksLifesteal", 1, "[728,11,4]"},
        {"EnemyTombstone", "Tombstone", 1, "[728,12,-4]"},
        {"EnemyCoffin", "Coffin", 1, "[1093,11,5.0]"},
        {"EnemyGraveyardKeeper", "", 0, "[1093,11,5.0]"},
        {"EnemyTripleZombie", "Resurect", 1, "[728,12,-4]"},
        {"EnemyPlagueDoctor", "", 1, ""},
        {"EnemyDeadWolf", "DeadWolf", 1, "[728,3,-4]"},
        {"EnemyZombie", "Resurect", 1, "[728,12,-4]"},
    };
    Builder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        Value params = Params(20, kIdle, 4);
        params[v<"vampire">] = Params(20, kIdle, 4);
        params[v<"hp_reborn">] = 5;
        params[v<"ef_power">] = 1;
        const bool bare = std::string(c.constructor) == "EnemyDeadWolf" || std::string(c.constructor) == "EnemyZombie";
        const Value enemy = Joined(Make(c.constructor, bare ? Value() : params));
        const Value skill = enemy[v<"Skill">];
        EXPECT_EQ(Text(skill[v<"Name">]), c.skill);
        EXPECT_EQ(Number(skill[v<"Type">]), c.type);
        EXPECT_TRUE(skill[v<"Owner">] == enemy);
        EXPECT_EQ(Icons(enemy), c.icons);
        Call(script<"RemoveEnemies">);
    }
    for (const char* name : {"EnemySkeleton", "EnemyVampire", "EnemyGargoyleBoss"}) {
        SCOPED_TRACE(name);
        const Value enemy = Joined(Make(name, Params(20, kIdle, 4)));
        EXPECT_TRUE(Value(enemy[v<"Skill">])[v<"Owner">] == noone);
        Call(script<"RemoveEnemies">);
    }
}

// While a skeleton lives, the hero's side may aim only at it, a summoned one too, with its effect.
TEST_F(GraveyardEnemies, TheSkeletonTaunts) {
    const Value other = Join("other", 50, 0, kIdle, "Evil");
    hero.Get().Call(v<"ChooseTarget">, other);
    const Value skeleton = Make("EnemySkeleton", Params(20, kIdle, 2));
    Call(script<"AddFighter">, skeleton);
    EXPECT_TRUE(hero.Get()[v<"Target">] == skeleton);
    EXPECT_TRUE(InList(v<"EnemiesTaunt">, skeleton));
    EXPECT_EQ(Effects(skeleton), "306");
}

// After each blow the bat heals by its attack as it stands, not by the damage dealt.
TEST_F(GraveyardEnemies, TheBatHealsByItsAttack) {
    const Value bat = Exact(Make("EnemyBat", Params(20, kIdle, 3)));
    bat.Call(v<"GetDamage">, 10, hero.Get());
    hero.Get()[v<"Stat">][v<"Armor">].Call(v<"Set">, 100);
    Strike(bat);
    EXPECT_EQ(Hp(bat), 13);
    bat[v<"Stat">][v<"Attack">].Call(v<"Set">, 5);
    EXPECT_EQ(Icons(bat), "[728,11,5]");
    Strike(bat);
    EXPECT_EQ(Hp(bat), 18);
}

// The tombstone brings back the latest evil death, never a tombstone's nor a hero-side one, with
// half its most health rounded down, into this fight; having seen none, it brings nobody.
TEST_F(GraveyardEnemies, TheTombstoneBringsBackTheLatestDeath) {
    const Value early = Make("EnemyTombstone", Params(10, kIdle, 1));
    const Value tombstone = Joined(Make("EnemyTombstone", Params(10, kIdle, 1)));
    Kill(early);
    Frames(1);
    const Value first = Join("first", 20, 0, kIdle, "Evil");
    const Value second = Join("second", 15, 0, kIdle, "Evil");
    const Value friendly = Join("friendly", 20, 0, kIdle, "Good");
    Kill(first);
    Frames(1);
    Kill(second);
    Frames(1);
    Kill(friendly);
    Frames(1);
    EXPECT_TRUE(tombstone[v<"SummonDead">] == second);
    second[v<"Draw">][v<"XOffset">] = -300;
    Kill(tombstone);
    EXPECT_FALSE(Dead(second));
    EXPECT_EQ(Hp(second), 7);
    EXPECT_EQ(Number(second[v<"Draw">][v<"XOffset">]), 0);
    EXPECT_TRUE(InList(v<"Enemies">, second));
    EXPECT_TRUE(Dead(first));

    Call(script<"RemoveEnemies">);
    const Value fresh = Joined(Make("EnemyTombstone", Params(10, kIdle, 1)));
    const int32_t before = Length(Fight()[v<"Fighters">]);
    Kill(fresh);
    EXPECT_EQ(Length(Fight()[v<"Fighters">]), before) << "nothing seen";
}

// Five seconds in the coffin dies with no killer, its reward paid, and its vampire joins its side;
// at double speed it takes half as long; killed before, it leaves none.
TEST_F(GraveyardEnemies, TheCoffinOpensIntoAVampire) {
    struct Case {
        double speed;
        int32_t frames;
    };
    for (const Case& c : {Case{1, 300}, Case{2, 150}}) {
        SCOPED_TRACE(c.speed);
        Speed(c.speed);
        const double gold = Gold();
        const Value coffin = Joined(Coffin(33));
        Frames(c.frames - 2);
        EXPECT_FALSE(Dead(coffin));
        Frames(3);
        EXPECT_TRUE(Dead(coffin));
        EXPECT_TRUE(coffin[v<"killedBy">] == noone);
        const Value enemies = Fight()[v<"Enemies">];
        ASSERT_EQ(Length(enemies), 1);
        const Value vampire = enemies.Call(v<"Find">, 0);
        EXPECT_EQ(Text(vampire[v<"Name">]), "Vampire");
        EXPECT_EQ(Hp(vampire), 33);
        EXPECT_EQ(Gold(), gold + kGold);
        Frames(600);
        EXPECT_EQ(Length(enemies), 1) << "one vampire";
        Call(script<"RemoveEnemies">);
    }
    Speed(1);
    const Value early = Joined(Coffin());
    Frames(100);
    Kill(early);
    Frames(400);
    EXPECT_EQ(Length(Fight()[v<"Enemies">]), 0);
}

// Each keeper killed within its five seconds puts a grave search right after the current stage;
// one killed later adds nothing.
TEST_F(GraveyardEnemies, TheGraveyardKeeperOpensASearch) {
    Builder();
    const Value one = Joined(Make("EnemyGraveyardKeeper", Params(20, kIdle, 1)));
    const Value two = Joined(Make("EnemyGraveyardKeeper", Params(20, kIdle, 1)));
    const Value late = Joined(Make("EnemyGraveyardKeeper", Params(20, kIdle, 1)));
    Frames(200);
    Kill(one);
    Kill(two);
    EXPECT_EQ(Stages(), "[0,1,1,0,2]:Fight;Search;Search;Fight;Fight;");
    EXPECT_EQ(Number(Value(Level()[v<"Events">]).Call(v<"Find">, 1)[v<"Type">]), 1);
    Frames(101);
    EXPECT_EQ(Icons(late), "");
    Kill(late);
    EXPECT_EQ(Stages(), "[0,1,1,0,2]:Fight;Search;Search;Fight;Fight;");
}

// Armed, the zombie gets up at once with its reborn health, no reward, at 0.8 of the chance each
// time; once a roll fails its next death is final. Unarmed it shows nothing.
TEST_F(GraveyardEnemies, TheTripleZombieGetsUpAgain) {
    const double gold = Gold();
    const Value zombie = Joined(With("EnemyTripleZombie", 30, kIdle, 5, "hp_reborn", 10));
    const Value skill = zombie[v<"Skill">];
    int32_t returns = 0;
    while (Icons(zombie) != "" && returns < 100) {
        Kill(zombie);
        ASSERT_FALSE(Dead(zombie));
        EXPECT_EQ(Hp(zombie), 10);
        ++returns;
        EXPECT_NEAR(Number(skill[v<"Chance">]), std::pow(0.8, returns), 1e-9);
        Frames(1);
    }
    EXPECT_GE(returns, 1);
    EXPECT_EQ(Gold(), gold);
    Kill(zombie);
    EXPECT_TRUE(Dead(zombie));
    Frames(1);
    EXPECT_EQ(Gold(), gold + kGold);

    const Value unlucky = With("EnemyTripleZombie", 30, kIdle, 5, "hp_reborn", 10);
    unlucky[v<"Chance">] = 0;
    Joined(unlucky);
    EXPECT_EQ(Icons(unlucky), "");
    Kill(unlucky);
    EXPECT_TRUE(Dead(unlucky));
}

// A round gives every fighter of the fight, the doctor too, exactly one of the four effects, each
// drawn on its own; a second blow within half a second gives nothing.
TEST_F(GraveyardEnemies, ThePlagueDoctorsRounds) {
    const Value foe = Join("foe", 200, 0, kIdle, "Evil");
    const Value doctor = Exact(With("EnemyPlagueDoctor", 200, kIdle, 0, "ef_power", 1));
    const Value fighters[] = {hero.Get(), foe, doctor};
    std::set<std::string> seen;
    for (int32_t round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::string before[3];
        for (int32_t i = 0; i < 3; ++i) {
            fighters[i][v<"Stat">][v<"Hp">].Call(v<"Set">, 100);
            fighters[i][v<"attackTime">] = 0.5;
            before[i] = Effect(fighters[i]);
        }
        Strike(doctor);
        std::string after[3];
        for (int32_t i = 0; i < 3; ++i) {
            after[i] = Effect(fighters[i]);
            const std::string kinds = Changed(before[i], after[i]);
            EXPECT_EQ(kinds.size(), 1u) << before[i] << " -> " << after[i];
            seen.insert(kinds);
        }
        Strike(doctor);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Effect(fighters[i]), after[i]) << "within the half second";
        Frames(31);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"h", "p", "b", "s"}));
}

// Its attack doubles after each of its blows, the growth lasting the whole fight.
TEST_F(GraveyardEnemies, TheDeadWolfsBiteGrows) {
    const Value wolf = Joined(Make("EnemyDeadWolf", Value()));
    for (const double attack : {10.0, 20.0, 40.0}) {
        Strike(wolf);
        EXPECT_EQ(Stat(wolf, v<"Attack">), attack);
    }
    EXPECT_EQ(Hp(hero.Get()), 500 - 5 - 10 - 20);
}

// The zombie gets up, then loses 40 of its most health (its health with it) and 2 attack and wears
// its next body, until its most health is down to 40; one of a single life gets up once more, at
// the least most health a fighter has.
TEST_F(GraveyardEnemies, TheZombieGetsUpWeakerEachTime) {
    struct Step {
        double hp, maxHp, attack, sprite;
    };
    const Value zombie = Joined(Make("EnemyZombie", Value()));
    for (const Step& s : {Step{160, 160, 8, 1123}, Step{120, 120, 6, 119}, Step{80, 80, 4, 473}, Step{40, 40, 2, 1225}}) {
        SCOPED_TRACE(s.hp);
        Kill(zombie);
        ASSERT_FALSE(Dead(zombie));
        EXPECT_EQ(Hp(zombie), s.hp);
        EXPECT_EQ(Stat(zombie, v<"MaxHp">), s.maxHp);
        EXPECT_EQ(Stat(zombie, v<"Attack">), s.attack);
        EXPECT_EQ(Number(zombie[v<"Draw">][v<"Sprite">]), s.sprite);
        Frames(1);
    }
    Kill(zombie);
    EXPECT_TRUE(Dead(zombie));

    const Value last = Joined(Make("EnemyZombie", Value(1)));
    Kill(last);
    ASSERT_FALSE(Dead(last));
    EXPECT_EQ(Hp(last), 1);
    EXPECT_EQ(Stat(last, v<"MaxHp">), 1);
    EXPECT_EQ(Stat(last, v<"Attack">), 0);
    EXPECT_EQ(Number(last[v<"Draw">][v<"Sprite">]), 1225);
    Frames(1);
    Kill(last);
    EXPECT_TRUE(Dead(last));
}

TEST_F(GraveyardEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyGraveyard(global.ptr, global.ptr, result, 0, nullptr);
    Value params = Params(10, 2, 1);
    params[v<"vampire">] = Params(10, 2, 1);
    params[v<"hp_reborn">] = 1;
    params[v<"ef_power">] = 1;
    for (const char* name : {"EnemySkeleton", "EnemyBat", "EnemyTombstone", "EnemyCoffin", "EnemyVampire", "EnemyGraveyardKeeper",
                             "EnemyTripleZombie", "EnemyPlagueDoctor", "EnemyGargoyleBoss", "EnemyDeadWolf", "EnemyZombie"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        const bool bare = std::string(name) == "EnemyZombie";
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, bare ? Value() : params), ScriptByName(name)).AsBool());
    }
}

}  // namespace graveyard_enemies_test
}  // namespace game_test
