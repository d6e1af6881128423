// The neutral stock's cards, each made from its catalogue entry and played from the hand in a
// fight: face, text, key-word line and what the play changed; then the summons and the key, the
// bullet, the stolen buffs, the hex, the blade mail, the cart's swap, the heal-and-discard buff,
// and the stock's top-level code. The curses are in curse_cards_test.cpp.
#include <cstring>
#include <functional>
#include <string>

#include "runner/script/registry/function_registry.h"
#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardNeutralStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace neutral_cards_test {

using namespace zvs;

void Note(const Value& what) {
    Obj global(GlobalStruct_Get());
    global[v<"card_log">] = Value(global[v<"card_log">]) + what;
}

// The enemies the summon cards make, as their stocks will bind them: a fighter of the enemy's
// name and numbers, keeping the parameter struct it was given and noting that it was made.
void MakeEnemy(ScriptFrame& f, const char* name) {
    const Value params = f.Arg(0);
    auto key = [&](const char* k, double otherwise) {
        const Value given = f.Call(fn<"variable_struct_get">, params, k);
        return given.IsUndefined() ? Value(otherwise) : given;
    };
    f.self[v<"Name">] = name;
    f.self[v<"Params">] = params;
    const Value stat = f.self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, key("hp", 0));
    stat[v<"Attack">].Call(v<"Set">, key("attack", 0));
    stat[v<"AttackTime">].Call(v<"Set">, key("at_time", 5));
    Note(Value("made(") + Value(name) + Value(");"));
}
#define NEUTRAL_TEST_ENEMY(Name)                     \
    ZVS_CONSTRUCTOR(NeutralCardTest##Name) {         \
        Inherit(script<"StructFighter">);            \
        MakeEnemy(*this, #Name);       \
    }
NEUTRAL_TEST_ENEMY(Bat)
NEUTRAL_TEST_ENEMY(TrashSlime)
NEUTRAL_TEST_ENEMY(Gobbo)
NEUTRAL_TEST_ENEMY(Gobbo2)
NEUTRAL_TEST_ENEMY(GobboAxe)
NEUTRAL_TEST_ENEMY(GobboHealer)
NEUTRAL_TEST_ENEMY(GobboPickaxe)
#undef NEUTRAL_TEST_ENEMY

// The quest the key completes.
ZVS_FUNCTION_OF(NeutralCardTestQuest, Set) { Note(Value("quest ") + Value(Arg(0)).String() + Value(";")); }

// The store platform: "SEPSI" and "BOWGUY_FREE" asked and set, noted; achieved when the global
// test_achieved says so.
void FakeGetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Note(Value("get ") + Value(argc > 0 ? RValue_StringText(args[0]) : "") + Value(";"));
    result.InitReal(Value(Obj(GlobalStruct_Get())[v<"test_achieved">]).AsBool() ? 1 : 0);
}
void FakeSetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Note(Value("set ") + Value(argc > 0 ? RValue_StringText(args[0]) : "") + Value(";"));
    result.InitReal(0);
}

}  // namespace neutral_cards_test

namespace game_test {
namespace neutral_cards_test {

using namespace zvs;
namespace t = ::neutral_cards_test;

class NeutralCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Function_Replace("steam_get_achievement", t::FakeGetAchievement);
        Function_Replace("steam_set_achievement", t::FakeSetAchievement);
        Obj global(GlobalStruct_Get());
        global[v<"test_achieved">] = false;
        const std::pair<const char*, const ScriptName*> enemies[] = {
            {"EnemyBat", &script<"NeutralCardTestBat">},           {"EnemyTrashSlime", &script<"NeutralCardTestTrashSlime">},
            {"EnemyGobbo", &script<"NeutralCardTestGobbo">},       {"EnemyGobbo2", &script<"NeutralCardTestGobbo2">},
            {"EnemyGobboAxe", &script<"NeutralCardTestGobboAxe">}, {"EnemyGobboHealer", &script<"NeutralCardTestGobboHealer">},
            {"EnemyGobboPickaxe", &script<"NeutralCardTestGobboPickaxe">}};
        for (const auto& [name, constructor] : enemies)
            top->Call(fn<"variable_struct_set">, Value(global), name, top->Method(*constructor, Obj()));
        // The summon stock binds its mobs by name at start-up.
        global[v<"MobSquirrel">] = top->Method(script<"MobSquirrel">, Obj());
        Value quest = top->Struct({});
        quest[v<"Set">] = top->Method(t::m::NeutralCardTestQuest::Set, quest.Object());
        Meta()[v<"Quests">] = top->Struct({{v<"BowGuy">, quest}});
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    Value Crow() { return Join("crow", 30, 1, 100, "Evil"); }
};

// Every card of the stock from its entry: face, text, key-word line and the fight after the play
// (the hero of attack 5 aiming at a rat of 60).
TEST_F(NeutralCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        std::function<void()> before;
        const char* face;
        const char* text;
        const VarName* keyword;
        const char* after;  // null: not fixed (a random pick)
    };
    const auto boostedAndPoisoned = [this] {
        Spell(Rat(), v<"AttackAdd">).Call(v<"Play">, 3, 5, false);
        Spell(HeroNow(), v<"Poison">).Call(v<"Play">, Rat(), 3);
    };
    const auto boosted = [this] { Spell(Rat(), v<"AttackAdd">).Call(v<"Play">, 3, 5, false); };
    const auto hurt = [this] { StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 30); };
    const auto crow = [this] { Crow(); };
    const Case cases[] = {
        {"NeutralBanana", nullptr, "[3,2]", "AttackUp1 4 AttackUp2", nullptr, "hero 40 a0 atk7 t100 [AttackUp]; rat 60 []; hand []"},
        {"NeutralAttackDouble", nullptr, "[2,10]", "AttackDouble", nullptr, "hero 40 a0 atk5 t100 []; rat 50 []; hand []"},
        {"NeutralKey", nullptr, "[]", "Key", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"NeutralAttackTriple", nullptr, "[2,15]", "AttackTriple", nullptr, "hero 40 a0 atk5 t100 []; rat 45 []; hand []"},
        {"NeutralPure", boostedAndPoisoned, "[]", "Pure", nullptr, "hero 40 a0 atk5 t100 []; rat 60 [Poison3]; hand []"},
        {"NeutralSummonBat", nullptr, "[]", "SummonBat", nullptr,
         "hero 40 a0 atk5 t100 []; rat 60 []; Bat 20 ally [-]; hand []"},
        {"NeutralSummonTrashSlime", nullptr, "[]", "SummonTrashSlime", nullptr,
         "hero 40 a0 atk5 t100 []; rat 60 []; TrashSlime 30 ally [-]; hand []"},
        {"NeutralSilverBullet", nullptr, "[26,-4]", "BaseSilverBullet", nullptr,
         "hero 40 a0 atk5 t100 [Bullet]; rat 60 []; hand []"},
        {"NeutralSummonGoblin", nullptr, "[]", "SummonGoblin", nullptr, nullptr},
        {"LittlePepsi", hurt, "[]", "Heal1 2 Heal2", nullptr, "hero 32 a0 atk5 t100 []; rat 60 []; hand []"},
        {"Strawberry", hurt, "[]", "EatEnemy", nullptr, "hero 40 a0 atk5 t100 []; hand []"},
        {"HitSelf", nullptr, "[]", "HitSelf1 2 HitSelf2", nullptr, "hero 38 a0 atk5 t100 []; rat 60 []; hand []"},
        {"GearBigPoison", nullptr, "[8,0]", "Poison", &v<"Poison">, "hero 40 a0 atk5 t100 []; rat 60 [Poison]; hand []"},
        {"AttackSelfKillEnemies", crow, "[24,20]", "AttackSelfKillEnemies1 20 AttackSelfKillEnemies2", nullptr,
         "hero 20 a0 atk5 t100 []; hand []"},
        {"SquirrelsBunch", nullptr, "[30,2]", "SquirrelsBunch1 2 SquirrelsBunch2", nullptr,
         "hero 40 a0 atk5 t100 []; rat 60 []; Squirrel 2 ally [-]; Squirrel 2 ally [-]; hand []"},
        {"HpUpDiscardAll", nullptr, "[18,100]", "HpUpDiscardAll", nullptr, "hero 40 a0 atk5 t100 [HpUp]; rat 60 []; hand []"},
        {"NeutralBerserk", nullptr, "[15,-4]", "Berserk", &v<"Berserk">, "hero 40 a0 atk5 t50 [Berserk]; rat 60 []; hand []"},
        {"NeutralPoison", nullptr, "[8,8]", "Poison", &v<"Poison">, "hero 40 a0 atk5 t100 []; rat 60 [Poison8]; hand []"},
        {"AttackAll", crow, "[2,5]", "AttackAll", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; crow 25 []; hand []"},
        {"NeutralStealSkill", boosted, "[]", "StealSkill", nullptr, "hero 40 a0 atk8 t100 [AttackUp]; rat 60 []; hand []"},
        {"NeutralHex", nullptr, "[]", "Hex1 5 Hex2", nullptr, "hero 40 a0 atk5 t100 []; rat 60 [-]; hand []"},
        {"BladeMail", nullptr, "[]", "BladeMail1 10 BladeMail2", nullptr, "hero 40 a0 atk5 t100 [BladeMail]; rat 60 []; hand []"},
        {"CartSwapSide", nullptr, "[]", "CartSwapSide", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"KillAnybody", nullptr, "[]", "KillAnybody", nullptr, "hero 40 a0 atk5 t100 []; hand []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Fresh();
        if (c.before) c.before();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        EXPECT_TRUE(Value(entry[v<"Class">]) == noone);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_EQ(Text(card[v<"Name">]), Text(entry[v<"Name">]));
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), c.keyword ? Text(Spell(HeroNow(), *c.keyword).Call(v<"Text">)) : "");
        PlayNow(card);
        if (c.after) {
            EXPECT_EQ(State(), c.after);
        }
    }
}

// The strawberry eats its target: an ordinary one dies with its health untouched and heals the
// hero by it; a boss takes a hit of half its whole health (its own defences apply) and the hero
// heals that half whatever the hit did; any other kind of target, or none, heals 0.
TEST_F(NeutralCards, TheStrawberryEatsOrdinaryTargetsAndHalvesBosses) {
    struct Case {
        const char* type;  // null: the hero has no target (the fight's dead stand-in)
        double hp;
        std::function<void()> defence;
        double targetAfter;  // -1: not read
        double heroAfter;
        bool dies;
    };
    const auto blocks = [this] { StatOf(Rat(), v<"Block">).Call(v<"Set">, 1); };
    const auto dodges = [this] { StatOf(Rat(), v<"Dodge">).Call(v<"Set">, 1); };
    const Case cases[] = {
        {"Fighter", 37, nullptr, 37, 40, true}, {"Fighter", 3, nullptr, 3, 8, true},
        {"Boss", 57.6, nullptr, 29.6, 33, false}, {"Boss", 1, nullptr, 1, 5, false},
        {"Boss", 57.6, blocks, 57.6, 33, false},  {"Boss", 57.6, dodges, 57.6, 33, false},
        {"Summon", 20, nullptr, 20, 5, false},    {nullptr, 20, nullptr, -1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "no target");
        Fresh();
        StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 5);
        Value rat = Rat();
        StatOf(rat, v<"Hp">).Call(v<"Set">, c.hp);
        if (c.defence) c.defence();
        if (c.type) {
            rat[v<"Type">] = c.type;
        } else {
            Value hero = HeroNow();
            hero[v<"Target">] = Fight()[v<"dead_dummy">];
        }
        const Value card = Held("Strawberry");
        EXPECT_TRUE(card.IsInstanceof(script<"CardEatEnemy">));
        PlayNow(card);
        if (c.targetAfter >= 0) {
            EXPECT_DOUBLE_EQ(Hp(rat), c.targetAfter);
        }
        EXPECT_EQ(Hp(HeroNow()), c.heroAfter);
        EXPECT_EQ(Value(rat[v<"IsDead">]).AsBool(), c.dies);
    }
}

// The summon cards make their enemies from their parameter structs and add them to the hero's
// side for the fight; the goblin card makes all five, in order, and sends one, each as likely.
TEST_F(NeutralCards, SummonsJoinTheHerosSideForTheFight) {
    struct Case {
        const char* member;
        const char* made;
        const char* params;  // hp at_time attack, and the further key
    };
    auto params = [this](const Value& enemy) {
        const Value p = enemy[v<"Params">];
        std::string out;
        for (const char* key : {"hp", "at_time", "attack", "attack_max_range", "armor_up", "heal", "stun"}) {
            const Value given = top->Call(fn<"variable_struct_get">, p, key);
            if (!given.IsUndefined()) out += std::string(out.empty() ? "" : " ") + key + "=" + Text(given);
        }
        return out;
    };
    const Case cases[] = {{"NeutralSummonBat", "made(Bat);", "hp=20 at_time=1 attack=1"},
                          {"NeutralSummonTrashSlime", "made(TrashSlime);", "hp=30 at_time=2 attack=4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Fresh();
        PlayNow(Held(c.member));
        EXPECT_EQ(Log(), c.made);
        const Value summon = Value(Fight()[v<"Buddies">]).Call(v<"Find">, 1);
        EXPECT_EQ(params(summon), c.params);
        EXPECT_TRUE(Value(summon[v<"Creator">]) == HeroNow());
        EndFight();
        EXPECT_TRUE(Value(summon[v<"IsDead">]).AsBool()) << "temporary";
    }

    Fresh();
    const char* const goblins[] = {"Gobbo", "Gobbo2", "GobboAxe", "GobboHealer", "GobboPickaxe"};
    const char* const goblinParams[] = {"hp=20 at_time=1 attack=1 attack_max_range=5", "hp=30 attack=5 armor_up=10",
                                        "hp=30 at_time=2 attack=5", "hp=10 at_time=2 heal=5",
                                        "hp=25 at_time=3 attack=7 stun=1"};
    int32_t picked[5] = {};
    for (int32_t play = 0; play < 25; ++play) {
        PlayNow(Held("NeutralSummonGoblin"));
        ASSERT_EQ(Log(), "made(Gobbo);made(Gobbo2);made(GobboAxe);made(GobboHealer);made(GobboPickaxe);");
        const Value buddies = Fight()[v<"Buddies">];
        ASSERT_EQ(Number(buddies.Call(v<"Length">)), 2) << "one goblin joins";
        const Value goblin = buddies.Call(v<"Find">, 1);
        for (int32_t k = 0; k < 5; ++k)
            if (Text(goblin[v<"Name">]) == goblins[k]) {
                ++picked[k];
                EXPECT_EQ(params(goblin), goblinParams[k]);
            }
        Call(script<"RemoveFighter">, goblin);
    }
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_GE(picked[k], 1) << goblins[k];
        EXPECT_LE(picked[k], 12) << goblins[k];
    }

    // Squirrels: the entry's count, whole.
    for (const auto& [count, summoned] : {std::pair{2.9, 2.0}, std::pair{0.0, 0.0}}) {
        Fresh();
        EntryOf("SquirrelsBunch")[v<"Squirrel">] = count;
        PlayNow(Held("SquirrelsBunch"));
        EXPECT_EQ(Number(Value(Fight()[v<"Buddies">]).Call(v<"Length">)), 1 + summoned) << count;
    }
}

// The key frees every caged bow hero: the cell opens and dies, the quest is done, the achievement
// set when not yet achieved, and the bow hero fights on the hero's side for good. Without a cell
// it does nothing. Once a key is made, no other is dealt.
TEST_F(NeutralCards, TheKeyFreesTheCagedBowHero) {
    // The bow hero's class has no starting artifact here.
    Meta()[v<"Artifacts">] = top->Struct({{v<"BowDodgeByCard">, Value()}});
    Value(Pool()[v<"Cards">]).Call(v<"Add">, EntryOf("NeutralKey"));
    const Value key = Held("NeutralKey");
    EXPECT_TRUE(Value(key[v<"Uniq">]).AsBool());
    EXPECT_EQ(Number(Value(Pool()[v<"Cards">]).Call(v<"Length">)), 0) << "out of the pool";
    PlayNow(key);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand []");

    for (const bool achieved : {false, true}) {
        SCOPED_TRACE(achieved ? "already achieved" : "first time");
        Fresh();
        Obj{GlobalStruct_Get()}[v<"test_achieved">] = achieved;
        Rooted cell = Join("Cell", 25, 0, 9999, "Evil");
        PlayNow(Held("NeutralKey"));
        EXPECT_EQ(Number(cell[v<"Draw">][v<"Sprite">]), 508);
        EXPECT_TRUE(Value(cell[v<"IsDead">]).AsBool());
        EXPECT_EQ(Log(), achieved ? "quest 1;get BOWGUY_FREE;" : "quest 1;get BOWGUY_FREE;set BOWGUY_FREE;");
        // Its three empty gear slots, and no buff that would end it with the fight.
        EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; BowGuy 30 ally [-,-,-]; hand []");
        EndFight();
        EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; BowGuy 30 ally [-,-,-]; hand []") << "for good";
    }
}

// Each silver bullet kills the target of the attack that fires it, oldest first.
TEST_F(NeutralCards, SilverBulletsKillTheTargetsOfTheNextAttacks) {
    const Value crow = Crow();
    PlayNow(Held("NeutralSilverBullet"));
    PlayNow(Held("NeutralSilverBullet"));
    HeroNow().Call(v<"Attack">);
    EXPECT_TRUE(Value(Rat()[v<"IsDead">]).AsBool());
    EXPECT_EQ(Hp(Rat()), 60) << "killed, not hurt";
    HeroNow().Call(v<"ChooseTarget">, crow);
    HeroNow().Call(v<"Attack">);
    EXPECT_TRUE(Value(crow[v<"IsDead">]).AsBool());
    ClearPass();
    EXPECT_EQ(CountNamed(HeroNow(), "Bullet"), 0);
}

// The heal and self-harm cards: the little pepsi's achievement at every making and no heal at 0
// health; a self-hit dodged or blocked like any hit; the enemies killed even when the self-hit
// killed the hero.
TEST_F(NeutralCards, HealAndSelfHarmCards) {
    Make("LittlePepsi");
    Make("LittlePepsi");
    EXPECT_EQ(Log(), "set SEPSI;set SEPSI;");
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 0);
    Held("LittlePepsi").Call(v<"Play">);
    EXPECT_EQ(Hp(HeroNow()), 0);

    for (const VarName* guard : std::initializer_list<const VarName*>{&v<"Dodge">, &v<"Block">}) {
        Fresh();
        Spell(HeroNow(), *guard).Call(v<"Play">, 1);
        PlayNow(Held("HitSelf"));
        EXPECT_EQ(Hp(HeroNow()), 40) << guard->link.name;
    }

    Fresh();
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 15);
    Held("AttackSelfKillEnemies").Call(v<"Play">);
    EXPECT_TRUE(Value(HeroNow()[v<"IsDead">]).AsBool());
    EXPECT_TRUE(Value(Rat()[v<"IsDead">]).AsBool());
}

// The health-up card's buff changes no maximum during the fight; at its end every card of the
// hand is discarded through the selector (the discard listeners not told) and the health is
// brought within its bounds.
TEST_F(NeutralCards, TheHealthUpCardDiscardsTheHandAtTheFightsEnd) {
    Listener();
    PlayNow(Held("HpUpDiscardAll"));
    Held("BaseAttack");
    Held("BaseArmor");
    Frames(30);
    EXPECT_EQ(Stat(HeroNow(), v<"MaxHp">), 40);
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 55);
    Log();
    EndFight();
    EXPECT_EQ(Names(Hand()[v<"Discarded">]), "Attack,Armor");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Hp(HeroNow()), 40);
    Step();
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand []");
}

// The stolen buffs start afresh on the hero: a bonus keeps working there, a mark set back to 0
// ends without effect; nothing to steal, nothing happens.
TEST_F(NeutralCards, StolenBuffsStartAfreshOnTheHero) {
    PlayNow(Held("NeutralStealSkill"));
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand []");
    Spell(HeroNow(), v<"Mark">).Call(v<"Play">, Rat(), 2);
    Spell(Rat(), v<"AttackAdd">).Call(v<"Play">, 3, 5, false);
    PlayNow(Held("NeutralStealSkill"));
    Step();
    EXPECT_EQ(State(), "hero 40 a0 atk8 t100 [AttackUp]; rat 60 []; hand []");
    EXPECT_EQ(Stat(Rat(), v<"Vulnerability">), 1);
}

// A hexed target attacks for 1, at most every 5 s, and looks a frog (the winter one in December
// to February); two hexes give the look back in any order; the hex ends with its 5 s or the fight.
TEST_F(NeutralCards, TheHexMakesItsTargetAWeakSlowFrog) {
    const int32_t month = Value(g<"current_month">).AsInt32();
    const double frog = month == 12 || month <= 2 ? 881 : 519;
    Value draw = Rat()[v<"Draw">];
    draw[v<"Sprite">] = 40;
    draw[v<"SpriteIdle">] = 41;
    StatOf(Rat(), v<"AttackTime">).Call(v<"Set">, 2);
    PlayNow(Held("NeutralHex"));
    EXPECT_EQ(Stat(Rat(), v<"Attack">), 1);
    EXPECT_EQ(Stat(Rat(), v<"AttackTime">), 5);
    EXPECT_EQ(Number(draw[v<"Sprite">]), frog);
    EXPECT_EQ(Number(draw[v<"SpriteIdle">]), noone);
    Frames(60);
    PlayNow(Held("NeutralHex"));
    Frames(250);
    EXPECT_EQ(Number(draw[v<"Sprite">]), frog) << "the second still holds";
    Frames(60);
    EXPECT_EQ(Number(draw[v<"Sprite">]), 40);
    EXPECT_EQ(Number(draw[v<"SpriteIdle">]), 41);
    EXPECT_EQ(Stat(Rat(), v<"Attack">), 4);
    EXPECT_EQ(Stat(Rat(), v<"AttackTime">), 2);
    PlayNow(Held("NeutralHex"));
    EndFight();
    Step();
    EXPECT_EQ(Number(draw[v<"Sprite">]), 40);
    EXPECT_EQ(BuffsOf(Rat()), "[]");
}

// For 10 s the hero's blade mail sends every hit that reaches it back to its attacker, in full
// and from no one; dodged and blocked hits are not sent back.
TEST_F(NeutralCards, TheBladeMailSendsHitsBack) {
    PlayNow(Held("BladeMail"));
    Rat().Call(v<"Attack">, HeroNow());
    EXPECT_EQ(Hp(HeroNow()), 36);
    EXPECT_EQ(Hp(Rat()), 56);
    Spell(HeroNow(), v<"ArmorUp">).Call(v<"Play">, 10);
    Rat().Call(v<"Attack">, HeroNow());
    EXPECT_EQ(Hp(Rat()), 52) << "absorbed by armour, sent back in full";
    HeroNow().Call(v<"GetDamage">, 3, HeroNow());
    EXPECT_EQ(Number(StatOf(HeroNow(), v<"Armor">).Call(v<"Get">)), 0) << "its own hit and the one sent back, once";
    Spell(HeroNow(), v<"Dodge">).Call(v<"Play">, 1);
    Rat().Call(v<"Attack">, HeroNow());
    EXPECT_EQ(Hp(Rat()), 52) << "dodged";
    Frames(620);
    EXPECT_EQ(CountNamed(HeroNow(), "BladeMail"), 0);
    Rat().Call(v<"Attack">, HeroNow());
    EXPECT_EQ(Hp(Rat()), 52);
}

// The cart's card takes the cart that made it over to the enemies, taunting the hero's side; a
// card with no cart does nothing.
TEST_F(NeutralCards, TheCartGoesOverToTheEnemies) {
    PlayNow(Held("CartSwapSide"));
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand []");
    const Value cart = Join("DynamiteCart", 10, 0, 9999);
    Value card = Held("CartSwapSide");
    card[v<"Target">] = cart;
    PlayNow(card);
    EXPECT_EQ(Text(cart[v<"Side">]), "Evil");
    EXPECT_EQ(Names(Fight()[v<"Enemies">]), "rat,DynamiteCart");
    EXPECT_EQ(Names(Fight()[v<"Buddies">]), "hero");
    EXPECT_EQ(Names(Fight()[v<"EnemiesTaunt">]), "DynamiteCart");
    EXPECT_TRUE(Value(HeroNow()[v<"Target">]) == cart) << "taunted";
    EXPECT_TRUE(Value(cart[v<"Target">]) == HeroNow());
}

// The stock's top-level code names its thirty-one constructors.
TEST_F(NeutralCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardBanana", "CardAttackDouble", "CardKey", "CardAttackTriple", "CardPure", "CardSummonBat", "CardSummonTrashSlime",
        "CardSilverBullet", "CardSummonGoblin", "CardLittlePepsi", "CardStrawberry", "CardHitSelf", "CardGearBigPoison",
        "CardAttackSelfKillEnemies", "CardSquirrelsBunch", "CardHpUpDiscardAll", "CardCursedCardPlayHurt", "CardCursedOneHp",
        "CardCursedVulnerability", "CardCursedPoison", "CardCursedCombo", "CardCursedDiscard", "CardParasite",
        "CardNeutralBerserk", "CardNeutralPoison", "CardAttackAll", "CardStealSkill", "CardHex", "CardBladeMail",
        "CardCartSwapSide", "CardKillAnybody"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardNeutralStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace neutral_cards_test
}  // namespace game_test
