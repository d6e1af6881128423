// The meat pit's late bosses in a fight: each one's numbers as it is made; the time boss's pace at
// every speed of the fight; the giga boss's revivals and what each costs the hero's side; the final
// boss's reactions and events; the illusion that dies when aimed at.
#include <set>
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace game_test {
namespace late_bosses_test {

using namespace zvs;

// The test hand takes a card out as the hand does: one copy.
ZVS_FUNCTION_OF(LateBossesHand, RemoveCard) { Value(self[v<"Cards">]).Call(v<"Remove">, Arg(0)); }

class LateBosses : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        Hand()[v<"RemoveCard">] = top->Method(m::LateBossesHand::RemoveCard, Hand().Object());
        Value(26)[v<"YBottom">] = 270;
        Hand()[v<"Selector">][v<"key_board">] = false;
        Value(29)[v<"Slowdown">] = false;
    }
    Value Giga(double reborn) {
        Value params = Params(100, kIdle, 0);
        params[v<"reborn">] = reborn;
        return New(script<"ZadedOdavidGiga">, params);
    }
    static void Speed(double coefficient) {
        Obj global(GlobalStruct_Get());
        global[v<"TimeCoefficient">] = coefficient;
    }
    // Frames until the boss's next blow lands on the hero.
    int32_t FramesToHit(int32_t limit = 1000) {
        const double start = Hp(hero.Get());
        for (int32_t i = 1; i <= limit; ++i) {
            Frames(1);
            if (Hp(hero.Get()) != start) return i;
        }
        return -1;
    }
    Value FinalBoss() {
        const Value boss = Joined(New(script<"ZadedOdavidScript">));
        boss.Call(v<"PreFightStart">);
        Said();
        return boss;
    }
};

TEST_F(LateBosses, EachBossIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* label;
        Value made;
        const char* name;
        double hp, attackTime, attack, spread;
        const char* rows;
    };
    const Case cases[] = {
        {"time", New(script<"ZadedOdavidTime">), "ZevivuTime", 50000, 2, 500, 100,
         "[728,1,ZevivuTimeIngroreSlow][728,1,ZevivuTimeBuffFast]"},
        {"giga", Giga(3), "ZevivuGiga", 100, kIdle, 0, 0, "[728,12,ZevivuGiga1 3 ZevivuGiga2][1093,7,ZevivuGigaDeathrattle]"},
        {"final", New(script<"ZadedOdavidScript">), "ZevivuScript", 100000, 5, 1000, 0,
         "[1093,12,ZevivuScript_One][1093,12,ZevivuScript_Two]"},
        {"illusion", New(script<"ZadedOdavidIllusion">, top->Struct({{v<"hp">, 5000}})), "ZevivuScript", 5000, 5, 1000, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Value boss = c.made;
        EXPECT_TRUE(boss.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(boss[v<"Type">]), "Boss");
        EXPECT_EQ(Text(boss[v<"Name">]), c.name);
        EXPECT_EQ(Number(boss[v<"SoundAttack">]), 28);
        EXPECT_EQ(Hp(boss), c.hp);
        EXPECT_EQ(Stat(boss, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(boss, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(boss, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(boss), c.rows);
    }
    EXPECT_TRUE(Value(cases[2].made[v<"Draw">][v<"Sprite">]) == Value(cases[3].made[v<"Draw">][v<"Sprite">]));
}

// Every 2 seconds of real time whether the fight runs at normal speed or half; at double speed
// every half second; with time stopped it still creeps on.
TEST_F(LateBosses, TheTimeBossKeepsItsPaceWhateverTheFightsSpeed) {
    const Value boss = Joined(New(script<"ZadedOdavidTime">));
    boss[v<"Stat">][v<"Attack">].Call(v<"Set">, 1);
    boss[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
    EXPECT_EQ(Icons(boss), "[728,1,-4][728,1,-4]");
    EXPECT_EQ(Text(boss[v<"SkillSlow">][v<"Name">]), "IngroreSlow");
    EXPECT_EQ(Text(boss[v<"SkillFast">][v<"Name">]), "BuffFast");
    struct Case {
        double speed;
        int32_t frames;
    };
    for (const Case& c : {Case{1, 120}, Case{0.5, 120}, Case{2, 30}, Case{1.5, 48}}) {
        SCOPED_TRACE(c.speed);
        Speed(c.speed);
        boss[v<"attackTime">] = 0;
        const int32_t frames = FramesToHit();
        EXPECT_NEAR(frames, c.frames, 1);
    }
    Speed(0);
    boss[v<"attackTime">] = 0;
    Frames(60);
    EXPECT_NEAR(Number(boss[v<"attackTime">]), 0.5, 1e-9);
    Speed(1);
}

// Each death with revivals left: back at full health, the hero's allies dead, the hero without
// armour, block, dodge, parry and any good or bad effect (neutral ones stay); the count shown
// falls; the last death is final. Every death plays the deathrattle where it stood.
TEST_F(LateBosses, TheGigaBossComesBackAndTheHerosSidePays) {
    const Value boss = Joined(Giga(2));
    const Value ally = Join("ally", 20, 0, kIdle);
    EXPECT_EQ(Icons(boss), "[728,12,2]");
    Frames(1);
    const Value stat = hero.Get()[v<"Stat">];
    stat[v<"Armor">].Call(v<"Set">, 9);
    stat[v<"Block">].Call(v<"Set">, 4);
    GoodBuff(hero.Get(), "Dodge");
    GoodBuff(hero.Get(), "Parry");
    GoodBuff(hero.Get(), "Bad", 2);
    GoodBuff(hero.Get(), "Plain", 0);
    const size_t effects = Effects(hero.Get()).size();
    boss.Call(v<"GetDamage">, 1000, hero.Get());
    EXPECT_FALSE(Dead(boss));
    EXPECT_EQ(Hp(boss), 100);
    EXPECT_TRUE(Dead(ally));
    EXPECT_EQ(Stat(hero.Get(), v<"Armor">), 0);
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 0);
    ClearPass();
    for (const char* gone : {"Dodge", "Parry", "Bad"}) EXPECT_EQ(CountNamed(hero.Get(), gone), 0) << gone;
    EXPECT_EQ(CountNamed(hero.Get(), "Plain"), 1);
    EXPECT_EQ(Icons(boss), "[728,12,1]");
    EXPECT_EQ(Rows(boss), "[728,12,ZevivuGiga1 1 ZevivuGiga2][1093,7,ZevivuGigaDeathrattle]");
    EXPECT_GT(Effects(hero.Get()).size(), effects) << "the deathrattle";
    boss.Call(v<"GetDamage">, 1000, hero.Get());
    EXPECT_FALSE(Dead(boss));
    ClearPass();
    EXPECT_EQ(Icons(boss), "") << "no revival left";
    boss.Call(v<"GetDamage">, 1000, hero.Get());
    EXPECT_TRUE(Dead(boss));
}

TEST_F(LateBosses, AGigaBossWithoutRevivalsDiesAtOnce) {
    const Value boss = Joined(Giga(0));
    const size_t effects = Effects(hero.Get()).size();
    boss.Call(v<"GetDamage">, 1000, hero.Get());
    EXPECT_TRUE(Dead(boss));
    EXPECT_GT(Effects(hero.Get()).size(), effects);
}

// The intro until the meat pit is completed; the final boss's own lines always.
TEST_F(LateBosses, TheFinalBossTalksFirstUntilTheMeatPitIsCompleted) {
    const Value boss = Joined(New(script<"ZadedOdavidScript">));
    boss.Call(v<"PreFightStart">);
    EXPECT_EQ(Said(), "Say(Zevivu_MP_Boss6_1|Zevivu_MP_Boss6_2|Zevivu_MP_Boss6_3;0,0,0)");
    EXPECT_EQ(Text(Value(kDialogue)[v<"Type">]), "FinalBoss");
    Meta()[v<"Levels">][v<"MeatPit">][v<"Completed">] = true;
    boss.Call(v<"PreFightStart">);
    EXPECT_EQ(Said(), "");
}

// A card played with more than ten recent plays counted hides the hand for 180 steps and restarts
// the event timer; ten or fewer, the count grows.
TEST_F(LateBosses, TheFinalBossHidesTheHandOfAHastyPlayer) {
    const Value boss = FinalBoss();
    const Value skill = boss[v<"Skill">];
    struct Case {
        double count, after;
        bool hidden;
    };
    for (const Case& c : {Case{10, 11, false}, Case{10.5, 10.5, true}}) {
        SCOPED_TRACE(c.count);
        skill[v<"card_count">] = c.count;
        skill[v<"timer_to_event">] = 100;
        skill[v<"card_hidden">] = false;
        skill.Call(v<"PrePreCardPlay">, Card(twin.Get()));
        EXPECT_EQ(Number(skill[v<"card_count">]), c.after);
        EXPECT_EQ(Value(skill[v<"card_hidden">]).AsBool(), c.hidden);
        EXPECT_EQ(Number(skill[v<"timer_to_event">]), c.hidden ? 480 : 100);
        EXPECT_EQ(Said(), c.hidden ? "Say(ZevivuFinalBoss_Card;1)" : "");
    }
    EXPECT_EQ(Number(skill[v<"hidden_duration">]), 180);
    const Value card = InHand(twin.Get());
    Frames(1);
    EXPECT_EQ(Number(card[v<"Y">]), 370);
    EXPECT_EQ(Number(skill[v<"hidden_duration">]), 179);
    EXPECT_NEAR(Number(skill[v<"card_count">]), 10.5 - 1.0 / 60, 1e-9);
}

// The third card drawn that is no curse throws away half the hand (cut down); curses never count.
TEST_F(LateBosses, TheFinalBossPunishesDrawingMany) {
    const Value boss = FinalBoss();
    const Value skill = boss[v<"Skill">];
    for (int32_t i = 0; i < 5; ++i) InHand(twin.Get());
    const Value curse = Card(twin.Get());
    curse[v<"Curse">] = true;
    const Value plain = Card(twin.Get());
    plain[v<"Curse">] = false;
    for (int32_t i = 0; i < 6; ++i) skill.Call(v<"DrawCard">, curse);
    EXPECT_EQ(Number(skill[v<"draw_card_num">]), 0);
    skill.Call(v<"DrawCard">, plain);
    skill.Call(v<"DrawCard">, plain);
    EXPECT_EQ(Said(), "");
    skill.Call(v<"DrawCard">, plain);
    EXPECT_EQ(Said(), "Say(ZevivuFinalBoss_TooManyCards;1)");
    Step();
    EXPECT_EQ(Length(HandCards()), 3);
    EXPECT_EQ(Number(skill[v<"draw_card_time">]), 300);
    EXPECT_EQ(Number(skill[v<"draw_card_num">]), 0);
}

// A debuff of 50 stacks on the boss is cut to one (49 stays); the defences over their limits are
// cut in one reaction with one line (at the limit they stay); more than 20 on the hero's side and
// all but the hero die; bullet time is always switched off, spoken of once.
TEST_F(LateBosses, TheFinalBossCutsWhatThePlayerPilesUp) {
    const Value boss = FinalBoss();
    const Value skill = boss[v<"Skill">];
    const Value light = GoodBuff(boss, "Light", 2), heavy = GoodBuff(boss, "Heavy", 2);
    light[v<"Stack">] = 49;
    heavy[v<"Stack">] = 50;
    Frames(1);
    EXPECT_EQ(Number(light[v<"Stack">]), 49);
    EXPECT_EQ(Number(heavy[v<"Stack">]), 1);
    EXPECT_EQ(Said(), "Say(ZevivuFinalBoss_Debuff;1)");

    const Value stat = hero.Get()[v<"Stat">];
    stat[v<"Armor">].Call(v<"Set">, 100000);
    stat[v<"Block">].Call(v<"Set">, 30);
    Frames(1);
    EXPECT_EQ(Said(), "") << "at the limits";
    const Value dodge = GoodBuff(hero.Get(), "Dodge");
    dodge[v<"Time">] = 150;
    stat[v<"Block">].Call(v<"Set">, 31);
    Frames(1);
    EXPECT_EQ(Said(), "Say(ZevivuFinalBoss_Defend1|ZevivuFinalBoss_Defend2;0,1)");
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 0);
    EXPECT_EQ(Stat(hero.Get(), v<"Armor">), 100000);
    EXPECT_EQ(CountNamed(hero.Get(), "Dodge"), 0);
    EXPECT_EQ(Number(skill[v<"time_defend">]), 1199);
    stat[v<"Armor">].Call(v<"Set">, 100001);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Armor">), 100001) << "within the cool-down";

    std::vector<Value> allies;
    for (int32_t i = 0; i < 20; ++i) allies.push_back(Join("ally", 10, 0, kIdle));
    Frames(1);
    EXPECT_EQ(Said(), "Say(ZevivuFinalBoss_Summon;1)");
    for (const Value& ally : allies) EXPECT_TRUE(Dead(ally));
    EXPECT_FALSE(Dead(hero.Get()));

    for (int32_t i = 0; i < 2; ++i) {
        Value(29)[v<"Slowdown">] = true;
        Frames(1);
        EXPECT_FALSE(Value(Value(29)[v<"Slowdown">]).AsBool());
        EXPECT_EQ(Said(), i == 0 ? "Say(ZevivuFinalBoss_BulletTime;1)" : "");
    }
}

// Every 480 steps of fighting, one of three events: six curses dealt, 3 to 10 illusions with the
// boss's health left and the boss shuffled among them, or up to three cards taken from the hand
// and played for the boss a second later.
TEST_F(LateBosses, TheFinalBossEventsComeInTurn) {
    const Value boss = FinalBoss();
    const Value skill = boss[v<"Skill">];
    // The test's curses are plain cards: the drawn-cards reaction is held off.
    skill[v<"draw_card_time">] = 1;
    boss.Call(v<"GetDamage">, 1000, hero.Get());
    std::set<std::string> seen;
    for (int32_t round = 0; round < 30 && seen.size() < 3; ++round) {
        HandCards().Call(v<"Clear">);
        InHand(ward.Get());
        InHand(twin.Get());
        Call(script<"RemoveEnemies">);
        Call(script<"AddFighter">, boss);
        skill[v<"timer_to_event">] = 1;
        Frames(1);
        EXPECT_EQ(Number(skill[v<"timer_to_event">]), 0);
        Frames(1);
        EXPECT_EQ(Number(skill[v<"timer_to_event">]), 479);
        const std::string said = Said();
        seen.insert(said);
        if (said == "Say(ZevivuFinalBoss_Adds_Curse;1)") {
            EXPECT_EQ(Length(HandCards()), 8);
        } else if (said == "Say(ZevivuFinalBoss_Summons1|ZevivuFinalBoss_Summons2;1,0)") {
            const Value enemies = Fight()[v<"Enemies">];
            EXPECT_GE(Length(enemies), 4);
            EXPECT_LE(Length(enemies), 11);
            const Value illusion = Value(enemies.Call(v<"Find">, 0)) == boss ? enemies.Call(v<"Find">, 1) : enemies.Call(v<"Find">, 0);
            EXPECT_EQ(Text(illusion[v<"Name">]), "ZevivuScript");
            EXPECT_EQ(Hp(illusion), 99000);
        } else {
            EXPECT_EQ(said, "Say(ZevivuFinalBoss_PlaysRandomCards;1)");
            EXPECT_EQ(Length(HandCards()), 0) << "two cards, the third try finds none";
            Frames(60);
            EXPECT_EQ(CountNamed(boss, "TestWard"), 1) << "the ward played for the boss";
            EXPECT_EQ(CountNamed(hero.Get(), "TestWard"), 0);
        }
    }
    EXPECT_EQ(seen.size(), 3u);
}

// An illusion dies in the first step the hero aims at it, untouched; otherwise it fights on.
TEST_F(LateBosses, AnIllusionDiesWhenTheHeroAimsAtIt) {
    const Value box = Joined(New(script<"EnemyCursedBox">, Params(1000, kIdle, 0)));
    const Value illusion = Joined(New(script<"ZadedOdavidIllusion">, top->Struct({{v<"hp">, 5000}})));
    EXPECT_EQ(Number(illusion[v<"Skill">][v<"Type">]), 2);
    hero.Get()[v<"Target">] = box;
    Frames(60);
    EXPECT_FALSE(Dead(illusion));
    hero.Get()[v<"Target">] = illusion;
    Frames(1);
    EXPECT_TRUE(Dead(illusion));
    EXPECT_EQ(Hp(illusion), 5000);
}

}  // namespace late_bosses_test
}  // namespace game_test
