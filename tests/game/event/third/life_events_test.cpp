// The lives and voices: VoiceInHead's death with two revivals, its growing hit and the draws it
// leads to, its curse of cards that play themselves and its artifact picks; the bullet-time attack
// of Chill; the revival's hit points; VoiceInHeadAgain's artifact at a twentieth.
#include <string>

#include "game/objects.h"
#include "tests/game/event/third/third_world.h"

namespace game_test {
namespace life_events_test {

using namespace zvs;

class LifeEvents : public ThirdWorld {};

}  // namespace life_events_test
}  // namespace game_test

namespace life_events_test_doubles {

using namespace zvs;

// The artifact reward: its offers, its picks, and its loot noted with what was picked.
ZVS_FUNCTION_OF(LifeTestGiver, Loot) {
    std::string picked;
    for (Value pick : Value(Value(self[v<"Selected">]).Call(v<"GetArray">)).Elements()) picked += std::string(Value(pick).String().Chars()) + ",";
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value(("loot " + picked + ";").c_str());
}
ZVS_EVENT(LifeTestGiver, Create, 0) {
    self[v<"Active">] = true;
    self[v<"Artifacts">] = New(script<"List">);
    self[v<"Selected">] = New(script<"List">);
    self[v<"Loot">] = Method(m::LifeTestGiver::Loot);
}

}  // namespace life_events_test_doubles

namespace game_test {
namespace life_events_test {

// The hero dies at full health holding two revivals; each brings him back at his maximum health
// as it is when it is spent; the table keeps the last one made.
TEST_F(LifeEvents, TheVoiceKillsTheHeroAfterTwoRevivals) {
    const Value hero = Fight()[v<"Hero">];
    EXPECT_EQ(Walk("VoiceInHead", {0}), "VoiceInHead1");
    EXPECT_TRUE(Value(hero[v<"IsDead">]).AsBool());
    EXPECT_EQ(Buffs(), "[Rebirth,Rebirth]");
    const Value life = BuffNamed(hero, "Rebirth");
    EXPECT_EQ(Shown(life.Call(v<"GetDrawVar">)), "[728,12,-4]");
    hero[v<"Stat">][v<"MaxHp">].Call(v<"Set">, 77);
    EXPECT_EQ(Text(life.Call(v<"GetHp">)), "77");
    const Value active = Value(hero[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">);
    EXPECT_TRUE(Value(table.Get()[v<"RebirthBuff">]) == Value(active[active.Length() - 1]));
}

// Each try hits one harder than the last and the count outlives the event; a try in ten (the
// draw below 0.1) shows the page that draws as many cards as the next hit, even when the hit kills.
TEST_F(LifeEvents, TheGrowingHitAndItsDraws) {
    struct Case {
        double roll;
        double hit;
        bool shown;
    };
    const Value page = Page("VoiceInHead", 5);
    const Value hero = Fight()[v<"Hero">];
    const Case cases[] = {{0.5, 1, false}, {0.2, 2, false}, {0.05, 3, true}, {0.99, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        ClearCalls();
        Rolls({c.roll});
        const double hp = Hp(hero);
        Enter(page);
        EXPECT_EQ(hp - Hp(hero), c.hit);
        EXPECT_EQ(Text(page[v<"Damage">]), Text(Value(c.hit + 1)));
        EXPECT_EQ(Calls().find("show VoiceInHead6") != std::string::npos, c.shown) << Calls();
    }
    HandCards().Call(v<"Clear">);
    Enter(Page("VoiceInHead", 6));
    EXPECT_EQ(HandNames(), "Plain,Plain,Plain,Plain,Plain");
    // A hero felled by the hit still gets his chance at the page.
    hero[v<"Stat">][v<"Hp">].Call(v<"Set">, 1);
    ClearCalls();
    Rolls({0.01});
    Enter(page);
    EXPECT_TRUE(Value(hero[v<"IsDead">]).AsBool());
    EXPECT_NE(Calls().find("show VoiceInHead6"), std::string::npos);
}

// Ten cards now; then, for four fights, a card of the hand may play itself: only when the draw
// is below a hundredth, the run is in its fight and the hand holds a card.
TEST_F(LifeEvents, CardsPlayThemselvesForFourFights) {
    Enter(Page("VoiceInHead", 3));
    EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 10);
    const Value curse = BuffNamed(Fight()[v<"Hero">], "RandomCardPlay");
    EXPECT_EQ(Text(curse[v<"Type">]), "2");
    struct Case {
        double roll;
        bool fighting;
        bool cards;
        bool plays;
    };
    const Case cases[] = {{0.005, true, true, true}, {0.02, true, true, false}, {0.005, false, true, false}, {0.005, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.roll) + (c.fighting ? " fighting" : "") + (c.cards ? " cards" : ""));
        HandCards().Call(v<"Clear">);
        Value(CardWorld::Hand()[v<"RemoveCards">]).Call(v<"Clear">);
        if (c.cards) HandCard("Held");
        Fighting(c.fighting);
        Rolls({c.roll});
        curse.Call(v<"Update">);
        EXPECT_EQ(Value(CardWorld::Hand()[v<"RemoveCards">]).Call(v<"Length">).AsInt32(), c.plays ? 1 : 0);
    }
    for (int32_t left = 4; left > 0; --left) {
        EXPECT_EQ(Shown(curse.Call(v<"GetDrawVar">)), "[728,19," + std::to_string(left) + "]");
        EndFight();
    }
    EXPECT_EQ(Buffs(), "[]");
}

// The next artifact reward takes two of its offers by itself (the same may come twice), and the
// buff goes; a reward screen not showing takes nothing, but the buff goes all the same.
TEST_F(LifeEvents, TheVoicePicksTheNextArtifactsItself) {
    Object(objects::oArtifactGiver.Index(), "oArtifactGiver", {{EVENT_CREATE, 0, "zvs_Object_LifeTestGiver_Create_0"}});
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    top->Call(fn<"instance_create_depth">, 0, 0, 0, objects::oArtifactGiver.Index());
    const Value offers = objects::oArtifactGiver[v<"Artifacts">];
    for (const char* offer : {"A", "B", "C"}) offers.Call(v<"Add">, offer);
    struct Case {
        bool active;
        std::initializer_list<int32_t> picks;
        const char* calls;
    };
    for (const Case& c : {Case{true, {2, 2}, "loot C,C,;"}, Case{true, {0, 1}, "loot A,B,;"}, Case{false, {0, 1}, ""}}) {
        SCOPED_TRACE(c.calls);
        Fresh();
        HandCards().Call(v<"Clear">);
        Value(objects::oArtifactGiver[v<"Selected">]).Call(v<"Clear">);
        objects::oArtifactGiver[v<"Active">] = c.active;
        Enter(Page("VoiceInHead", 4));
        EXPECT_EQ(HandNames(), "Plain,Plain");
        const Value curse = BuffNamed(Fight()[v<"Hero">], "ChosenArtefact");
        EXPECT_EQ(Shown(curse.Call(v<"GetDrawVar">)), "[728,19,-4]");
        ClearCalls();
        Picks(c.picks);
        curse.Call(v<"TakeArtifact">);
        ClearPass();
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(Buffs(), "[]");
    }
}

// Three more attack, one less while time is slowed, and back at once when it speeds up.
TEST_F(LifeEvents, ChillFollowsBulletTime) {
    const Value hero = Fight()[v<"Hero">];
    Frames(1);
    const double attack = Stat(hero, v<"Attack">);
    Enter(Page("CriminalBunch", 3));
    const Value chill = BuffNamed(hero, "Chill");
    struct Case {
        bool slowed;
        double change;
        const char* icon;
    };
    for (const Case& c : {Case{false, 3, "[728,3,3]"}, Case{true, -1, "[728,3,-1]"}, Case{false, 3, "[728,3,3]"}}) {
        SCOPED_TRACE(c.slowed);
        objects::oTime[v<"Slowdown">] = c.slowed;
        Frames(1);
        EXPECT_EQ(Stat(hero, v<"Attack">), attack + c.change);
        EXPECT_EQ(Shown(chill.Call(v<"GetDrawVar">)), c.icon);
    }
    // A second one adds its own.
    Enter(Page("VoiceInHeadAgain", 4));
    Frames(1);
    EXPECT_EQ(Stat(hero, v<"Attack">), attack + 6);
}

// The parasite's artifact takes a twentieth, not its own fifth.
TEST_F(LifeEvents, TheParasitesArtifactTakesATwentieth) {
    Enter(Page("VoiceInHeadAgain", 5));
    const Value worn = Value(Fight()[v<"Hero">][v<"ListArtifacts">]).Call(v<"Find">, 0);
    EXPECT_EQ(Text(worn[v<"Percent">]), "0.05");
}

}  // namespace life_events_test
}  // namespace game_test
