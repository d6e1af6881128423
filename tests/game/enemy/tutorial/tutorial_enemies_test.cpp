// The tutorial's enemies in a fight: each one's numbers as it is made, the treasure chest that
// gives up once it stands alone, Mr Huggles' countdown and what every played card does to him,
// and the asset's top-level code that names the seven constructors.
#include <string>
#include <vector>

#include "tests/game/card/card_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyTutorial(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace tutorial_enemies_test {

using namespace zvs;

constexpr double kGold = 3;
constexpr double kIdle = 100;

class TutorialEnemies : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        if (HasFatalFailure()) return;
        Meta()[v<"LevelStructChosen">] = top->Struct({{v<"GoldForEnemy">, kGold}});
        hero = Hero(500, 0, kIdle);
    }
    Value Params(bool conced, double hp = 50, double atTime = 9999, double attack = 4) {
        return top->Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}, {v<"conced">, conced}});
    }
    Value Huggles(bool conced, double hp = 50, double atTime = 9999, double attack = 4) {
        return New(script<"EnemyMrHuggles">, Params(conced, hp, atTime, attack));
    }
    Value Joined(const Value& enemy) {
        Call(script<"AddFighter">, enemy);
        hero.Get().Call(v<"ChooseTarget">, enemy);
        return enemy;
    }
    // One card of the player's, played from the hand, and the frame that follows.
    void PlayACard() {
        Play(InHand(twin.Get()));
        Step();
    }
    static bool Dead(const Value& fighter) { return Value(fighter[v<"IsDead">]).AsBool(); }
    static bool InFight(const Value& fighter) {
        return Value(Fight()[v<"Enemies">]).Call(v<"Find">, fighter) != Value(-1);
    }
    static double Gold() { return Value(Obj(GlobalStruct_Get())[v<"Gold">]).AsReal(); }
    // The skill icons over the fighter, each "[sprite,frame,value]".
    static std::string Icons(const Value& fighter) {
        const Value shown = Value(Value(fighter[v<"Buffs">])[v<"ListDraw">]).Call(v<"GetArray">);
        std::string out;
        for (Value skill : shown.Elements()) out += Shown(skill.Call(v<"GetDrawVar">));
        return out;
    }
    static std::string Rows(const Value& enemy) {
        const Value rows = enemy.Call(v<"GetDrawSpells">);
        std::string out;
        for (Value row : rows.Elements()) out += Shown(row);
        return out;
    }

    Rooted hero;
};

// Every enemy as it is made: its name, body, sounds and stats, the evil side and the level's
// gold; the training enemies ignore what they are given, the chest's number is its health, and
// Mr Huggles takes health and attack time from his struct but keeps an attack of his own.
TEST_F(TutorialEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value made;
        const char* name;
        double sprite, hp, attackTime, attack, spread;
        const char* rows;
    };
    const Value ignored = top->Struct({{v<"hp">, 99}, {v<"at_time">, 1}, {v<"attack">, 99}});
    const Case cases[] = {
        {"EnemyCursedDeck", New(script<"EnemyCursedDeck">, 0), "CursedDeck", 388, 15, 2.5, 1, 0, ""},
        {"EnemyCursedDeck", New(script<"EnemyCursedDeck">, ignored), "CursedDeck", 388, 15, 2.5, 1, 0, ""},
        {"EnemyArmorRack", New(script<"EnemyArmorRack">, 0), "ArmorRack", 749, 30, 9999, 0, 0, ""},
        {"EnemyTutorialCone", New(script<"EnemyTutorialCone">, ignored), "Cone", 390, 20, 2, 5, 1, ""},
        {"EnemyKey", New(script<"EnemyKey">, 0), "Key", 817, 10, 1.5, 1, 0, ""},
        {"EnemyTutorialDoor", New(script<"EnemyTutorialDoor">), "PrisonDoor", 203, 1000, 9999, 0, 0, ""},
        {"EnemyTargetTutorialChest", New(script<"EnemyTargetTutorialChest">, 1000), "TreasureChest", 21, 1000, 9999, 0, 0,
         ""},
        {"EnemyTargetTutorialChest", New(script<"EnemyTargetTutorialChest">, 7), "TreasureChest", 21, 7, 9999, 0, 0, ""},
        {"EnemyMrHuggles", Huggles(true, 50, 9999, 7), "MrHuggles", 698, 50, 9999, 4, 0, "[1093,8,MrHuggles1][1093,9,MrHuggles2]"},
        {"EnemyMrHuggles", Huggles(false, 80, 3, 4), "MrHuggles", 698, 80, 3, 4, 0, "[1093,8,MrHuggles1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.constructor) + " " + c.name + " " + std::to_string(c.hp));
        const Value enemy = c.made;
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, enemy, ScriptByName(c.constructor)).AsBool());
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundGetDamage">]), 9);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), noone);
        EXPECT_EQ(Text(enemy[v<"Side">]), "Evil");
        EXPECT_EQ(Text(enemy[v<"Type">]), "Fighter");
        EXPECT_TRUE(Value(enemy[v<"Lvl">]).IsUndefined());
        EXPECT_EQ(Number(enemy[v<"reward">]), kGold);
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"MaxHp">), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        const Value attack = StatOf(enemy, v<"Attack">);
        EXPECT_EQ(attack.Call(v<"GetRangeMin">).AsReal(), c.spread);
        EXPECT_EQ(attack.Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    // The chest's status bar stands at its own height.
    EXPECT_EQ(Number(New(script<"EnemyTargetTutorialChest">, 1)[v<"Draw">][v<"SpriteHeight">]), 72);
    EXPECT_EQ(Number(New(script<"EnemyKey">)[v<"Draw">][v<"SpriteHeight">]), 96);
}

// The training enemies have no skill: joined to a fight, they hold only the template's blank one,
// never set up; the cone's blows spread one either way around 5.
TEST_F(TutorialEnemies, TheTrainingEnemiesFightWithoutASkill) {
    for (const char* name : {"EnemyCursedDeck", "EnemyArmorRack", "EnemyTutorialCone", "EnemyKey", "EnemyTutorialDoor"}) {
        SCOPED_TRACE(name);
        const Value enemy = Joined(top->NewFrom(ScriptByName(name)));
        EXPECT_EQ(Value(Value(enemy[v<"Buffs">])[v<"ListActive">]).Call(v<"Length">).AsInt32(), 0);
        EXPECT_EQ(Text(enemy[v<"Skill">][v<"Owner">]), "-4");
        Call(script<"RemoveFighter">, enemy);
    }
    const Value cone = Joined(New(script<"EnemyTutorialCone">));
    std::vector<int> seen(8, 0);
    for (int32_t i = 0; i < 60; ++i) {
        const double before = Hp(hero.Get());
        cone[v<"AttackBox">].Call(v<"Attack">);
        const double dealt = before - Hp(hero.Get());
        ASSERT_TRUE(dealt >= 4 && dealt <= 6) << dealt;
        ++seen[int(dealt)];
    }
    EXPECT_GT(seen[4], 0);
    EXPECT_GT(seen[5], 0);
    EXPECT_GT(seen[6], 0);
    // The deck strikes once every 2.5 seconds.
    Call(script<"RemoveFighter">, cone);
    const Value deck = Joined(New(script<"EnemyCursedDeck">));
    const double start = Hp(hero.Get());
    Frames(149);
    EXPECT_EQ(Hp(hero.Get()), start);
    Frames(1);
    EXPECT_EQ(Hp(hero.Get()), start - 1);
    EXPECT_FALSE(Dead(deck));
}

// Target practice: a chest of 1000 beside the key never attacks and stands while the key lives;
// once the key has left the enemy list the chest dies at its next update, untouched, and pays its
// gold.
TEST_F(TutorialEnemies, TheChestGivesUpOnceTheKeyIsGone) {
    const Value chest = New(script<"EnemyTargetTutorialChest">, 1000);
    Call(script<"AddFighter">, chest);
    const Value key = New(script<"EnemyKey">, 0);
    Call(script<"AddFighter">, key);
    const Value skill = chest[v<"SkillDie">];
    EXPECT_TRUE(Value(skill[v<"Owner">]) == chest);
    EXPECT_EQ(Text(skill[v<"Name">]), "");
    EXPECT_EQ(Number(skill[v<"Type">]), 0);
    EXPECT_EQ(Icons(chest), "") << "no icon";
    EXPECT_EQ(Text(chest[v<"Skill">][v<"Owner">]), "-4") << "the template's skill stays blank";
    hero.Get().Call(v<"ChooseTarget">, key);
    Frames(600);
    EXPECT_FALSE(Dead(chest));
    EXPECT_EQ(Hp(chest), 1000);
    EXPECT_EQ(Hp(hero.Get()), 500 - 6) << "the key's blows alone: one every 1.5 seconds";

    // The hero kills the key with one blow of its own; frame by frame after that.
    key.Call(v<"GetDamage">, 10, hero.Get());
    int32_t keyGone = -1, chestDead = -1;
    for (int32_t frame = 0; frame < 10 && chestDead < 0; ++frame) {
        Frames(1);
        if (keyGone < 0 && !InFight(key)) keyGone = frame;
        if (Dead(chest)) chestDead = frame;
    }
    ASSERT_GE(keyGone, 0);
    EXPECT_EQ(chestDead, keyGone + 1);
    EXPECT_EQ(Hp(chest), 1000);
    Frames(1);
    EXPECT_FALSE(InFight(chest));
    EXPECT_EQ(Gold(), 2 * kGold) << "the key's and the chest's";

    // Alone from the start, it dies at its first update.
    const Value lonely = New(script<"EnemyTargetTutorialChest">, 1000);
    Call(script<"AddFighter">, lonely);
    EXPECT_FALSE(Dead(lonely));
    Frames(1);
    EXPECT_TRUE(Dead(lonely));
    EXPECT_EQ(Hp(lonely), 1000);
}

// Mr Huggles in the tutorial: a countdown of 5 seconds over him, shown in whole seconds; nothing
// played, he gives up when it runs out (and pays his gold), having never attacked.
TEST_F(TutorialEnemies, MrHugglesGivesUpWhenNoCardComes) {
    const Value huggles = Joined(Huggles(true));
    const Value giveUp = huggles[v<"SkillGiveUp">];
    const Value dominator = huggles[v<"SkillDominator">];
    EXPECT_EQ(Text(giveUp[v<"Name">]), "MrHugglesGiveUp");
    EXPECT_EQ(Number(giveUp[v<"Type">]), 2);
    EXPECT_EQ(Text(dominator[v<"Name">]), "");
    EXPECT_EQ(Number(dominator[v<"Type">]), 1);
    EXPECT_TRUE(BuffNamed(huggles, "MrHugglesGiveUp") == giveUp);
    EXPECT_EQ(Number(giveUp[v<"SetTime">]), 5);
    EXPECT_EQ(Icons(huggles), "[1093,9,5]");
    Frames(1);
    EXPECT_EQ(Icons(huggles), "[1093,9,5]");
    Frames(60);
    EXPECT_EQ(Icons(huggles), "[1093,9,4]");
    Frames(180);
    EXPECT_EQ(Icons(huggles), "[1093,9,1]");
    // Drawn over him.
    Drawn();
    Frames(1);
    EXPECT_NE(Drawn().find("ext 1093 9 "), std::string::npos);
    Frames(57);
    EXPECT_FALSE(Dead(huggles)) << "299 frames";
    Frames(1);
    EXPECT_TRUE(Dead(huggles));
    EXPECT_EQ(Hp(hero.Get()), 500) << "he never attacked";
    Frames(1);
    EXPECT_FALSE(InFight(huggles));
    EXPECT_EQ(Gold(), kGold);
    EXPECT_EQ(CountNamed(huggles, "MrHugglesGiveUp"), 0) << "the skill ended";
}

// Every card played: he attacks every 2 seconds and 50 harder each time, an effect shows it, and
// the countdown is gone for the rest of the fight.
TEST_F(TutorialEnemies, EveryCardPlayedMakesMrHugglesStronger) {
    const Value huggles = Joined(Huggles(true));
    Frames(120);
    PlayACard();
    EXPECT_EQ(Stat(huggles, v<"AttackTime">), 2);
    EXPECT_EQ(Stat(huggles, v<"Attack">), 54);
    EXPECT_EQ(Effects(huggles), "841,841,1040") << "the card's two blows, then his effect";
    EXPECT_EQ(Icons(huggles), "") << "the countdown icon is gone";
    EXPECT_EQ(CountNamed(huggles, "MrHugglesGiveUp"), 0);
    const double start = Hp(hero.Get());
    Frames(610);
    EXPECT_FALSE(Dead(huggles)) << "no countdown left";
    EXPECT_EQ(Hp(hero.Get()), start - 5 * 54);
    Drawn();
    Frames(1);
    EXPECT_EQ(Drawn().find("ext 1093 9 "), std::string::npos);
    PlayACard();
    EXPECT_EQ(Stat(huggles, v<"Attack">), 104);
    EXPECT_EQ(Stat(huggles, v<"AttackTime">), 2);
    // A new fight builds both skills again; his growth stays with him.
    EndFight();
    huggles.Call(v<"FightStart">);
    EXPECT_EQ(Icons(huggles), "[1093,9,5]");
    EXPECT_EQ(Stat(huggles, v<"Attack">), 104);
}

// Without his give-up rule (the other levels): one ability row, no countdown, he never gives up;
// cards still make him stronger.
TEST_F(TutorialEnemies, MrHugglesWithoutTheGiveUpRuleOnlyGrows) {
    const Value huggles = Joined(Huggles(false, 80, 3));
    EXPECT_EQ(Icons(huggles), "");
    EXPECT_TRUE(BuffNamed(huggles, "MrHugglesGiveUp") == Value(noone));
    EXPECT_EQ(Text(huggles[v<"SkillGiveUp">][v<"Owner">]), "-4") << "made, never set going";
    const double start = Hp(hero.Get());
    Frames(600);
    EXPECT_FALSE(Dead(huggles));
    EXPECT_EQ(Hp(hero.Get()), start - 3 * 4) << "an attack every 3 seconds";
    PlayACard();
    EXPECT_EQ(Stat(huggles, v<"Attack">), 54);
    EXPECT_EQ(Stat(huggles, v<"AttackTime">), 2);
}

// The asset's top-level code names all seven constructors; a struct without the key Mr Huggles
// reads stops with the runtime's error.
TEST_F(TutorialEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyTutorial(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"EnemyCursedDeck", "EnemyArmorRack", "EnemyTutorialCone", "EnemyTargetTutorialChest",
                             "EnemyKey", "EnemyTutorialDoor", "EnemyMrHuggles"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        const Value made = std::string(name) == "EnemyMrHuggles" ? top->NewFrom(named, Params(true))
                                                                 : top->NewFrom(named, 1);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, made, ScriptByName(name)).AsBool());
    }
    EXPECT_NE(ErrorOf([&] { New(script<"EnemyMrHuggles">, top->Struct({{v<"hp">, 50}, {v<"at_time">, 9999}})); }), "");
    // Two of a type share its prototype, which leads to the template's.
    const Value one = New(script<"EnemyKey">), two = New(script<"EnemyKey">);
    const Value shared = top->Call(fn<"static_get">, one);
    EXPECT_TRUE(shared == top->Call(fn<"static_get">, two));
    const Value deck = top->Call(fn<"static_get">, New(script<"EnemyCursedDeck">));
    EXPECT_FALSE(shared == deck);
    EXPECT_TRUE(top->Call(fn<"static_get">, shared) == top->Call(fn<"static_get">, deck));
}

}  // namespace tutorial_enemies_test
}  // namespace game_test
