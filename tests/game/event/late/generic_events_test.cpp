// The small gift events: GenericEvent's four gifts (a draw, six fights of faster attacks, a soda
// card, the floor's ordinary enemies drawn at half size), CurseDevConsole's panel and its eight
// more cards to take until the next fight, and FinalBoss's card that kills anything.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/pit_world.h"

namespace game_test {
namespace generic_events_test {

using namespace zvs;

class GenericEvents : public PitEventWorld {
protected:
    Value Hero() { return Fight()[v<"Hero">]; }
    // A fighter of the floor's list as the event sees it: what it is drawn at.
    Value Foe() { return top->Struct({{v<"Draw">, top->Struct({{v<"Scale">, 1}})}}); }
    Value Stage(int32_t type, std::initializer_list<Value> foes) {
        const Value record = top->Struct({{v<"Type">, type}});
        if (type == 1) {
            record[v<"Neutral">] = top->Struct({{v<"Text">, "Other0"}});
            return record;
        }
        const Value list = New(script<"List">);
        for (const Value& foe : foes) list.Call(v<"Add">, foe);
        record[v<"Enemies">] = list;
        return record;
    }
    static double Scale(const Value& foe) { return Value(foe[v<"Draw">][v<"Scale">]).AsReal(); }
    // The current floor's stages: a fight behind the hero, a neutral stage (the current one), a
    // fight ahead and the boss.
    void Stages(const Value& behind, const Value& behindToo, const Value& ahead, const Value& boss) {
        const Value level = Obj(GlobalStruct_Get())[v<"ThisLevel">];
        stages = New(script<"List">);
        for (const Value& stage : {Stage(0, {behind, behindToo}), Stage(1, {}), Stage(0, {ahead}), Stage(2, {boss})})
            stages.Get().Call(v<"Add">, stage);
        level[v<"Events">] = stages.Get();
        level[v<"Stage">] = 1;
    }
    Rooted stages;
};

TEST_F(GenericEvents, EachAnswersGift) {
    struct Case {
        int32_t answer;
        const char* hand;
        const char* buffs;
        double speed;  // the attack time's divisor
    };
    const Case cases[] = {
        {0, "Plain", "[]", 1},
        {1, "", "[SpdUp,SpdUp]", 1.1},
        {2, "LittlePepsi", "[]", 1},
        {3, "", "[]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fresh();
        Stages(Foe(), Foe(), Foe(), Foe());
        const double time = Updated(v<"AttackTime">);
        EXPECT_EQ(Walk("GenericEvent", {c.answer, 0}), "GenericEvent" + std::to_string(c.answer + 1) + " > End");
        EXPECT_EQ(HandMembers(), c.hand);
        EXPECT_EQ(HeroBuffs(), c.buffs);
        EXPECT_NEAR(Updated(v<"AttackTime">), time / c.speed, 1e-9);
        EXPECT_EQ(Artifacts(), "");
    }
}

// The icon counts the fights left; the sixth fight's end takes both the shown buff and the bonus.
TEST_F(GenericEvents, TheSpeedLastsSixFights) {
    const double time = Updated(v<"AttackTime">);
    Enter(Page("GenericEvent", 2));
    for (int32_t left = 6; left > 0; --left) {
        SCOPED_TRACE(left);
        EXPECT_EQ(Shown(BuffNamed(Hero(), "SpdUp").Call(v<"GetDrawVar">)), "[728,1," + std::to_string(left) + "]");
        EXPECT_NEAR(Updated(v<"AttackTime">), time / 1.1, 1e-9);
        EndFight();
    }
    EXPECT_EQ(HeroBuffs(), "[]");
    EXPECT_NEAR(Updated(v<"AttackTime">), time, 1e-9);
}

// Two visits give two bonuses, each counting its own fights.
TEST_F(GenericEvents, TwoVisitsCountApart) {
    const double time = Updated(v<"AttackTime">);
    Enter(Page("GenericEvent", 2));
    EndFight();
    EndFight();
    Enter(Page("GenericEvent", 2));
    EXPECT_NEAR(Updated(v<"AttackTime">), time / 1.2, 1e-9);
    for (int32_t fight = 0; fight < 4; ++fight) EndFight();
    EXPECT_EQ(HeroBuffs(), "[SpdUp,SpdUp]");
    EXPECT_NEAR(Updated(v<"AttackTime">), time / 1.1, 1e-9);
    EndFight();
    EndFight();
    EXPECT_EQ(HeroBuffs(), "[]");
}

// Every ordinary fight of the floor, behind the hero or ahead, and again on a second visit; the
// boss and the neutral stages stay as they are.
TEST_F(GenericEvents, TheFloorsOrdinaryFoesShrink) {
    const Value behind = Foe(), behindToo = Foe(), ahead = Foe(), boss = Foe();
    Stages(behind, behindToo, ahead, boss);
    struct Visit {
        double ordinary, boss;
    };
    for (const Visit& visit : {Visit{0.5, 1}, Visit{0.25, 1}}) {
        SCOPED_TRACE(visit.ordinary);
        Walk("GenericEvent", {3, 0});
        for (const Value& foe : {behind, behindToo, ahead}) EXPECT_EQ(Scale(foe), visit.ordinary);
        EXPECT_EQ(Scale(boss), visit.boss);
    }
    EXPECT_EQ(Text(Value(stages.Get().Call(v<"Find">, 1))[v<"Neutral">][v<"Text">]), "Other0");
}

// The panel answer holds the game for the developer panel and changes nothing else.
TEST_F(GenericEvents, TheConsoleOpensThePanel) {
    const double hp = Hp(Hero());
    EXPECT_EQ(Walk("CurseDevConsole", {0, 0}), "CurseDevConsole1 > End");
    const Value state = Obj(GlobalStruct_Get())[v<"GameState">];
    EXPECT_EQ(state.Raw().Kind(), VALUE_INT64);
    EXPECT_EQ(state.AsReal(), 5);
    EXPECT_TRUE(Value(objects::oDebug[v<"Event">]).AsBool());
    EXPECT_EQ(HeroBuffs(), "[]");
    EXPECT_EQ(HandMembers(), "");
    EXPECT_EQ(Artifacts(), "");
    EXPECT_EQ(Hp(Hero()), hp);
}

// Eight more cards to take in every frame, not a growing sum, on the extra part only; the next
// fight's start ends it.
TEST_F(GenericEvents, TheConsolesCardsLastUntilTheNextFight) {
    const Value take = Hero()[v<"Stat">][v<"CardTake">];
    const double base = Updated(v<"CardTake">), value = Value(take[v<"Value">]).AsReal();
    EXPECT_EQ(Walk("CurseDevConsole", {1, 0}), "CurseDevConsole2 > End");
    EXPECT_EQ(HeroBuffs(), "[CardTakeInscrease]");
    EXPECT_EQ(Shown(BuffNamed(Hero(), "CardTakeInscrease").Call(v<"GetDrawVar">)), "[728,20,-4]");
    for (int32_t frame = 0; frame < 3; ++frame) EXPECT_EQ(Updated(v<"CardTake">), base + 8);
    EXPECT_EQ(Value(take[v<"Value">]).AsReal(), value);
    EndFight();
    EXPECT_EQ(Updated(v<"CardTake">), base + 8) << "a fight's end leaves it";
    StartFight();
    ClearPass();
    EXPECT_EQ(Updated(v<"CardTake">), base);
    EXPECT_EQ(HeroBuffs(), "[]");
}

// Either way in, one new card of the entry; each visit its own.
TEST_F(GenericEvents, TheFinalBossLeavesACardThatKillsAnything) {
    EXPECT_EQ(Walk("FinalBoss", {0, 0}), "FinalBoss1 > End");
    EXPECT_EQ(HandMembers(), "KillAnybody");
    EXPECT_EQ(Walk("FinalBoss", {1, 0}), "FinalBoss1 > End");
    EXPECT_EQ(HandMembers(), "KillAnybody,KillAnybody");
    EXPECT_FALSE(HandCards().Call(v<"Find">, 0) == HandCards().Call(v<"Find">, 1));
}

}  // namespace generic_events_test
}  // namespace game_test
