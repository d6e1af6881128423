// The meat pit's bosses in a fight: each one's numbers as it is made; the toilet boss's talk and
// exit; the lines the others say until the meat pit is completed; the death that leaves no
// corpse; the GPU boss's pace, the accurate boss's marks, the one-damage boss's hide, the card-copy
// boss's replays and the clone boss's copies; the hidden half of the hand and the stolen maximum
// health; and the area's names.
#include <set>
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyMeatPit(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace zevivu_bosses_test {

using namespace zvs;

// The game's pace as last set, in frames a second (the runner here runs no real clock).
double& SetSpeed() {
    static double speed = 60;
    return speed;
}
void FakeSetSpeed(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc > 1 && args[1].AsReal() == 0) SetSpeed() = args[0].AsReal();
    result.InitUndefined();
}

class ZevivuBosses : public EnemyWorld {
protected:
    Value Boss(const char* constructor, double hp = 80, double atTime = kIdle, double attack = 1) {
        Value params = Params(hp, atTime, attack);
        params[v<"hp_reduce">] = 4;
        return Make(constructor, params);
    }
    bool Drawn(const Value& fighter) {
        return top->Call(fn<"array_get_index">, Value(Fight()[v<"draw_fighters">]), fighter).AsInt32() >= 0;
    }
    static void Completed(bool completed) { Meta()[v<"Levels">][v<"MeatPit">][v<"Completed">] = completed; }
    void SetUp() override {
        EnemyWorld::SetUp();
        SetSpeed() = 60;
        Function_Replace("game_set_speed", FakeSetSpeed);
    }
    static double Speed() { return SetSpeed(); }
};

// Each as it is made: a boss with its name, body, the one attack sound, its stats and spread, and
// its ability row.
TEST_F(ZevivuBosses, EachBossIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        const char* name;
        double sprite, hp, attackTime, attack, spread;
        const char* rows;
    };
    const Case cases[] = {
        {"ZadedOdavidToilet", "Zevivu", 243, 100000, 9999, 0, 0, ""},
        {"ZadedOdavidGPU", "ZevivuGPU", 268, 80, kIdle, 1, 0, "[728,0,ZevivuGPU]"},
        {"ZadedOdavidAccurate", "ZevivuAccurate", 684, 80, kIdle, 1, 0, "[728,33,ZevivuAccurate]"},
        {"ZadedOdavidGetOneDamage", "ZevivuGetOneDamage", 1226, 80, kIdle, 1, 0, "[728,5,ZevivuGetOneDamage]"},
        {"ZadedOdavidCopyCardEffect", "CopyCardEffect", 197, 80, kIdle, 1, 0, "[728,19,CopyCardEffect]"},
        {"ZadedOdavidClone", "ZevivuClone", 49, 80, kIdle, 1, 0, "[728,19,ZevivuClone]"},
        {"ZadedOdavidHiddenCards", "ZevivuHiddenCards", 49, 80, kIdle, 1, 3, "[728,21,ZevivuHiddenCards1 1 ZevivuHiddenCards2]"},
        {"ZadedOdavidStealHp", "ZevivuStealHp", 49, 80, kIdle, 0, 0, "[1093,7,ZevivuStealHp1 4 ZevivuStealHp2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value boss = Boss(c.constructor);
        EXPECT_TRUE(boss.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(boss[v<"Type">]), "Boss");
        EXPECT_EQ(Text(boss[v<"Name">]), c.name);
        EXPECT_EQ(Number(boss[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(boss[v<"SoundAttack">]), 28);
        EXPECT_TRUE(Value(boss[v<"Lvl">]).IsUndefined());
        EXPECT_EQ(Hp(boss), c.hp);
        EXPECT_EQ(Stat(boss, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(boss, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(boss, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(boss), c.rows);
    }
    EXPECT_EQ(Text(New(script<"ZadedOdavidToilet">).Call(v<"TextStats">)), "");
    EXPECT_NE(Text(Boss("ZadedOdavidAccurate").Call(v<"TextStats">)), "") << "the Accurate keyword's text";
}

// The toilet boss talks whatever the meat pit's state, then leaves: an effect where it stood, out of
// the fight and its drawing, and the fight has no enemy left.
TEST_F(ZevivuBosses, TheToiletBossTalksAndLeaves) {
    for (bool completed : {false, true}) {
        SCOPED_TRACE(completed);
        Completed(completed);
        const Value boss = New(script<"ZadedOdavidToilet">, Params(1, 1, 1));
        Call(script<"AddFighter">, boss);
        Call(script<"AddFighterDraw">, boss);
        EXPECT_EQ(Said(), "Say(ZevivuShitters1|ZevivuShitters2|ZevivuShitters3;4,3,0)");
        EXPECT_TRUE(InList(v<"Enemies">, boss));
        EndDialogue();
        EXPECT_FALSE(InList(v<"Enemies">, boss));
        EXPECT_FALSE(InList(v<"Fighters">, boss));
        EXPECT_FALSE(Drawn(boss));
        EXPECT_FALSE(Dead(boss));
        EXPECT_EQ(Length(Fight()[v<"Enemies">]), 0);
        EXPECT_NE(Effects(hero.Get()).find("378"), std::string::npos);
        EXPECT_EQ(Gold(), 0) << "it left; nobody killed it";
    }
}

// The lines said at the fight's start, only while the meat pit is not completed, and only by the
// four that talk.
TEST_F(ZevivuBosses, FourBossesTalkUntilTheMeatPitIsCompleted) {
    struct Case {
        const char* constructor;
        const char* said;
    };
    const Case cases[] = {
        {"ZadedOdavidGPU", "Say(Zevivu_MP_Boss_GPU1|Zevivu_MP_Boss_GPU2|Zevivu_MP_Boss_GPU3;0,0,0)"},
        {"ZadedOdavidAccurate", "Say(Zevivu_MP_Boss2_1|Zevivu_MP_Boss2_2|Zevivu_MP_Boss2_3;0,0,0)"},
        {"ZadedOdavidGetOneDamage", "Say(Zevivu_MP_Boss3_1|Zevivu_MP_Boss3_2|Zevivu_MP_Boss3_3;0,0,0)"},
        {"ZadedOdavidCopyCardEffect", "Say(Zevivu_MP_Boss4_1|Zevivu_MP_Boss4_2|Zevivu_MP_Boss4_3;0,0,0)"},
        {"ZadedOdavidClone", ""},
        {"ZadedOdavidHiddenCards", ""},
        {"ZadedOdavidStealHp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        Completed(false);
        const Value boss = Joined(Boss(c.constructor));
        boss.Call(v<"PreFightStart">);
        EXPECT_EQ(Said(), c.said);
        Completed(true);
        boss.Call(v<"FightStart">);
        EXPECT_EQ(Said(), "");
        Call(script<"RemoveFighter">, boss);
    }
    // Three of one kind in a fight: each says its lines in turn.
    Completed(false);
    for (int32_t i = 0; i < 3; ++i) Joined(Boss("ZadedOdavidAccurate"));
    const std::string once = "Say(Zevivu_MP_Boss2_1|Zevivu_MP_Boss2_2|Zevivu_MP_Boss2_3;0,0,0)";
    EXPECT_EQ(Said(), once + once + once);
}

// The four with the death buff leave no corpse: out of the fighters, the dead and the drawing; the
// clone boss and the max-hp-stealing one lie among the dead as any enemy and pay their gold.
TEST_F(ZevivuBosses, ADeadBossOfTheFourLeavesNoCorpse) {
    struct Case {
        const char* constructor;
        bool corpse;
    };
    const Case cases[] = {{"ZadedOdavidGPU", false},         {"ZadedOdavidAccurate", false},
                          {"ZadedOdavidGetOneDamage", false}, {"ZadedOdavidCopyCardEffect", false},
                          {"ZadedOdavidClone", true},         {"ZadedOdavidStealHp", true}};
    double gold = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        Joined(New(script<"EnemyCursedBox">, Params(1000, kIdle, 0)));
        const Value boss = Joined(Boss(c.constructor, 1));
        Call(script<"AddFighterDraw">, boss);
        boss.Call(v<"GetDamage">, 5, hero.Get());
        ASSERT_TRUE(Dead(boss));
        Frames(2);
        EXPECT_FALSE(InList(v<"Enemies">, boss));
        EXPECT_EQ(InList(v<"Deads">, boss), c.corpse);
        if (!c.corpse) { EXPECT_FALSE(Drawn(boss)); }
        if (c.corpse) gold += kGold;
        EXPECT_EQ(Gold(), gold);
        Call(script<"RemoveEnemies">);
        Frames(1);
    }
}

// Each blow of the GPU boss: a new pace of 20 to 40 frames a second (both ends come), a glitch of
// 0.3 and sound 23; its death, once the skill is cleared, brings 60 back.
TEST_F(ZevivuBosses, TheGpuBossSlowsTheGameWithEveryBlow) {
    const Value boss = Joined(Boss("ZadedOdavidGPU", 5));
    EXPECT_EQ(Icons(boss), "") << "no icon";
    std::set<double> speeds;
    for (int32_t i = 0; i < 200; ++i) {
        boss[v<"anti_lock">] = 0;
        ClearCalls();
        Strike(boss);
        speeds.insert(Speed());
        const std::string calls = Calls();
        ASSERT_NE(calls.find("glitch 0.30;sound 23;"), std::string::npos) << calls;
    }
    EXPECT_EQ(*speeds.begin(), 20);
    EXPECT_EQ(*speeds.rbegin(), 40);
    EXPECT_EQ(speeds.size(), 21u);
    boss.Call(v<"GetDamage">, 10, hero.Get());
    EXPECT_LE(Speed(), 40) << "until the skill is cleared";
    ClearPass();
    EXPECT_EQ(Speed(), 60);
}

// Every blow adds exactly one Accurate stack to the one hit.
TEST_F(ZevivuBosses, TheAccurateBossMarksWhatItHits) {
    const Value boss = Joined(Boss("ZadedOdavidAccurate"));
    EXPECT_EQ(Icons(boss), "[728,33,-4]");
    EXPECT_EQ(Text(boss[v<"Skill">][v<"Name">]), "AttacksApplyAccurate");
    for (int32_t blows = 1; blows <= 3; ++blows) {
        Strike(boss);
        EXPECT_EQ(Number(BuffNamed(hero.Get(), "Accurate")[v<"Stack">]), blows);
    }
}

// Every hit counts 1 before armour acts: 1000 counts 1, 0 counts 1, and armour 1 takes it.
TEST_F(ZevivuBosses, TheOneDamageBossTakesOneFromEveryHit) {
    const Value boss = Joined(Boss("ZadedOdavidGetOneDamage", 100));
    EXPECT_EQ(Icons(boss), "[728,5,-4]");
    struct Case {
        double hit, armour, lost;
    };
    double hp = 100;
    for (const Case& c : {Case{1000, 0, 1}, Case{0, 0, 1}, Case{7, 0, 1}, Case{1000, 1, 0}}) {
        SCOPED_TRACE(c.hit);
        boss[v<"Stat">][v<"Armor">].Call(v<"Set">, c.armour);
        boss.Call(v<"GetDamage">, c.hit, hero.Get());
        hp -= c.lost;
        EXPECT_EQ(Hp(boss), hp);
    }
}

// A card played against the card-copy boss acts three times: once for the hero, twice for the boss,
// whose card it is meanwhile; the hero gets it back, and no card event hears the replays. Dead and
// cleared, the boss replays nothing.
TEST_F(ZevivuBosses, TheCardCopyBossReplaysEveryCardTwice) {
    const Value boss = Joined(Boss("ZadedOdavidCopyCardEffect"));
    EXPECT_EQ(Icons(boss), "[728,19,-4]");
    Listener();
    Log();
    const Value card = InHand(ward.Get());
    Play(card);
    Step();
    EXPECT_EQ(CountNamed(hero.Get(), "TestWard"), 1);
    EXPECT_EQ(CountNamed(boss, "TestWard"), 2);
    EXPECT_TRUE(Value(card[v<"Hero">]) == hero.Get());
    EXPECT_EQ(Log(), "PrePreCardPlay(TestWard);PreCardPlay(TestWard);Play(TestWard);Play(TestWard);Play(TestWard);"
                     "CardPlay(TestWard);");
    boss.Call(v<"GetDamage">, 1000, hero.Get());
    Frames(2);
    Play(InHand(twin.Get()));
    Step();
    EXPECT_EQ(CountNamed(boss, "TestWard"), 2);
}

// Each card played makes one clone of each clone boss standing, with its health left, its pace and
// attack; none once its side holds 32; none after it died.
TEST_F(ZevivuBosses, TheCloneBossCopiesItselfOnEveryCard) {
    const Value boss = Joined(Boss("ZadedOdavidClone", 80, 3, 6));
    EXPECT_EQ(Icons(boss), "[728,33,-4]");
    boss.Call(v<"GetDamage">, 30, hero.Get());
    Play(InHand(twin.Get()));
    Step();
    const Value enemies = Fight()[v<"Enemies">];
    ASSERT_EQ(Length(enemies), 2);
    const Value clone = enemies.Call(v<"Find">, 1);
    EXPECT_EQ(Text(clone[v<"Name">]), "ZevivuClone");
    EXPECT_EQ(Hp(clone), 50);
    EXPECT_EQ(Stat(clone, v<"MaxHp">), 50);
    EXPECT_EQ(Stat(clone, v<"AttackTime">), 3);
    EXPECT_EQ(Stat(clone, v<"Attack">), 6);
    EXPECT_TRUE(Value(clone[v<"Skill">][v<"Owner">]) == clone) << "its own skill going";
    Play(InHand(twin.Get()));
    Step();
    EXPECT_EQ(Length(enemies), 4) << "both cloned once";
    // A side of 32: no more.
    while (Length(enemies) < 32) Join("filler", 10, 0, kIdle, "Evil");
    Play(InHand(twin.Get()));
    Step();
    EXPECT_EQ(Length(enemies), 32);
    EXPECT_EQ(Said(), "") << "never a word";
}

TEST_F(ZevivuBosses, ADeadCloneBossClonesNoMore) {
    const Value lone = Joined(Boss("ZadedOdavidClone"));
    lone.Call(v<"GetDamage">, 1000, hero.Get());
    Frames(2);
    Play(InHand(twin.Get()));
    Step();
    EXPECT_EQ(Length(Fight()[v<"Enemies">]), 0);
}

// Half the hand, cut down, in uniform picks (a card may come twice), kept below the screen; every
// second a new choice, and the old cards are let go.
TEST_F(ZevivuBosses, TheHiddenCardsBossHidesHalfTheHand) {
    Value(26)[v<"YBottom">] = 270;
    struct Case {
        int32_t hand, picks;
    };
    for (const Case& c : {Case{7, 3}, Case{5, 2}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.hand);
        HandCards().Call(v<"Clear">);
        for (int32_t i = 0; i < c.hand; ++i) InHand(twin.Get());
        const Value boss = Joined(Boss("ZadedOdavidHiddenCards"));
        EXPECT_TRUE(Value(boss[v<"Skill">][v<"Owner">]).IsNumber()) << "none for a boss that joins late";
        boss.Call(v<"PreFightStart">);
        const Value skill = boss[v<"Skill">];
        EXPECT_EQ(Text(skill[v<"Name">]), "HiddenCards");
        EXPECT_EQ(Icons(boss), "[728,21,-4]");
        EXPECT_EQ(Length(skill[v<"CardsHidden">]), c.picks);
        Frames(1);
        const double below = 370;
        for (Value card : Value(skill[v<"CardsHidden">]).Call(v<"GetArray">).Elements())
            EXPECT_EQ(Number(card[v<"Y">]), below);
        Call(script<"RemoveFighter">, boss);
    }
    // A new choice every second; a card of the old one not picked again is let go.
    HandCards().Call(v<"Clear">);
    for (int32_t i = 0; i < 8; ++i) InHand(twin.Get());
    const Value boss = Joined(Boss("ZadedOdavidHiddenCards"));
    boss.Call(v<"PreFightStart">);
    const Value skill = boss[v<"Skill">];
    const Value first = skill[v<"CardsHidden">];
    Frames(59);
    EXPECT_TRUE(Value(skill[v<"CardsHidden">]) == first);
    Frames(1);
    EXPECT_FALSE(Value(skill[v<"CardsHidden">]) == first);
    EXPECT_EQ(Length(skill[v<"CardsHidden">]), 4);
    EXPECT_EQ(Number(skill[v<"Time">]), 1);
    std::set<std::string> distinct;
    bool repeated = false;
    for (int32_t round = 0; round < 30 && !repeated; ++round) {
        Frames(60);
        std::set<const void*> seen;
        for (Value card : Value(skill[v<"CardsHidden">]).Call(v<"GetArray">).Elements())
            if (!seen.insert(card.Object().ptr).second) repeated = true;
    }
    EXPECT_TRUE(repeated) << "a card can be picked twice in one choice";
}

// Each blow lowers the target's maximum health by HpReduce and deals nothing itself.
TEST_F(ZevivuBosses, TheStealHpBossLowersMaximumHealth) {
    const Value boss = Joined(Boss("ZadedOdavidStealHp"));
    EXPECT_EQ(Icons(boss), "[1093,7,-4]");
    boss[v<"Target">] = hero.Get();
    for (int32_t blows = 1; blows <= 3; ++blows) {
        Strike(boss);
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), 500 - 4 * blows);
    }
    EXPECT_EQ(Hp(hero.Get()), 500 - 12) << "held to the lowered maximum, no blow of its own";
}

// The area's top-level code names the eight bosses too.
TEST_F(ZevivuBosses, TheCatalogueScriptNamesEveryBoss) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyMeatPit(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"ZadedOdavidToilet", "ZadedOdavidHiddenCards", "ZadedOdavidGPU", "ZadedOdavidStealHp",
                             "ZadedOdavidAccurate", "ZadedOdavidClone", "ZadedOdavidGetOneDamage", "ZadedOdavidCopyCardEffect"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        Value params = Params(10, 2, 1);
        params[v<"hp_reduce">] = 1;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, params), ScriptByName(name)).AsBool());
    }
}

}  // namespace zevivu_bosses_test
}  // namespace game_test
