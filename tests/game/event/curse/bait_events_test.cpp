// The curse bait: each outcome's buff or gift; the card-block buff's tripled attack and the hand
// pushed off the screen once a card is played; the enemy-growth buff's hit points and the
// enemies' attack growing with the updates; both gone on a later floor.
#include <string>

#include "game/objects.h"
#include "tests/game/event/curse/curse_world.h"

namespace game_test {
namespace bait_events_test {

using namespace zvs;

class BaitEvents : public CurseEventWorld {
protected:
    double BelowTheView() { return Value(objects::Screen[v<"YBottom">]).AsReal() + 100; }
};

TEST_F(BaitEvents, EachOutcome) {
    struct Case {
        int32_t answer;
        const char* walk;
        const char* buffs;
        const char* hand;
        double hpGained;
        bool talk;
    };
    const Case cases[] = {
        {0, "CurseBait1 > CurseBait2 > End", "[IncreaseDamageCardPlayBlocks]", "", 0, false},
        {1, "CurseBait1 > CurseBait3 > End", "[HpUpDamageEnemyUp]", "", 1000, false},
        {2, "CurseBait1 > CurseBait4 > End", "[]", "Strawberry,Strawberry,Strawberry", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        Fresh();
        ClearCalls();
        const double hp = Hp(Hero()), maxHp = Stat(Hero(), v<"MaxHp">);
        EXPECT_EQ(Walk("CurseBait", {0, c.answer, 0}), c.walk);
        EXPECT_EQ(HeroBuffs(), c.buffs);
        EXPECT_EQ(HandEntries(), c.hand);
        EXPECT_EQ(Hp(Hero()) - hp, c.hpGained);
        EXPECT_EQ(Stat(Hero(), v<"MaxHp">) - maxHp, c.hpGained);
        EXPECT_EQ(Calls().find("dialogue") != std::string::npos, c.talk) << Calls();
    }
}

TEST_F(BaitEvents, TheTalkHasFourBubblesOfTheCandyPortrait) {
    Walk("CurseBait", {0, 2});
    ClearCalls();
    Take(Page("CurseBait", 4), 0);
    const std::string calls = Calls();
    for (const char* key : {"MrCandyMeat1", "MrCandyMeat2", "MrCandyMeat3", "MrCandyMeat4"}) EXPECT_NE(calls.find(key), std::string::npos) << calls;
    EXPECT_NE(calls.find("8 8 8 8"), std::string::npos) << calls;
}

// Thrice the attack on every update; the hand stays until a card is played, then sits below the
// view, a card drawn afterwards too; the fight's end takes the buff.
TEST_F(BaitEvents, TheCardBlockHidesTheHandOnceACardIsPlayed) {
    const double attack = Updated(v<"Attack">);
    Walk("CurseBait", {0, 0});
    const Value card = InHand(strike.Get());
    card[v<"Y">] = 50;
    EXPECT_EQ(Updated(v<"Attack">), attack * 3);
    EXPECT_EQ(Value(card[v<"Y">]).AsReal(), 50) << "no card played yet";
    Play(InHand(twin.Get()));
    Step();
    const Value drawn = InHand(ward.Get());
    EXPECT_EQ(Updated(v<"Attack">), attack * 3);
    for (Value held : Value(HandCards().Call(v<"GetArray">)).Elements()) EXPECT_EQ(Value(held[v<"Y">]).AsReal(), BelowTheView());
    EXPECT_EQ(Value(drawn[v<"Y">]).AsReal(), BelowTheView());
    EndFight();
    EXPECT_EQ(HeroBuffs(), "[]");
    EXPECT_EQ(Updated(v<"Attack">), attack);
}

// On a later floor either buff ends with its first update there; that update still does its work.
TEST_F(BaitEvents, ALaterFloorEndsEitherBuff) {
    for (int32_t answer : {0, 1}) {
        SCOPED_TRACE(answer);
        Fresh();
        OnFloor(0);
        const double attack = Updated(v<"Attack">), maxHp = Updated(v<"MaxHp">);
        Walk("CurseBait", {0, answer});
        OnFloor(1);
        Frames(1);
        EXPECT_EQ(Stat(Hero(), v<"Attack">), answer == 0 ? attack * 3 : attack);
        EXPECT_EQ(Stat(Hero(), v<"MaxHp">), answer == 1 ? maxHp + 1000 : maxHp);
        EXPECT_EQ(HeroBuffs(), "[]");
    }
}

// The enemies' attack rises by the whole part of a hundredth per update, and the rise carries into
// the next fight on the same floor; the maximum hit points stay 1000 higher.
TEST_F(BaitEvents, TheEnemiesAttackGrowsWithTheUpdates) {
    const Value rat = enemy.Get();
    const double ratAttack = Stat(rat, v<"Attack">), maxHp = Updated(v<"MaxHp">);
    Walk("CurseBait", {0, 1});
    const Value buff = BuffNamed(Hero(), "HpUpDamageEnemyUp");
    struct Case {
        int32_t frames;
        double rise;
        const char* icon;
    };
    const Case cases[] = {{50, 0, "[728,22,0]"}, {60, 1, "[728,22,1]"}, {100, 2, "[728,22,2]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        Frames(c.frames);
        EXPECT_EQ(Shown(buff.Call(v<"GetDrawVar">)), c.icon);
        EXPECT_EQ(Stat(rat, v<"Attack">), ratAttack + c.rise);
        EXPECT_EQ(Stat(Hero(), v<"MaxHp">), maxHp + 1000);
    }
    EndFight();
    EXPECT_EQ(HeroBuffs(), "[HpUpDamageEnemyUp]");
}

}  // namespace bait_events_test
}  // namespace game_test
