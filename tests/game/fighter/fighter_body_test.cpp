// The fighter body: what a new fighter holds, its side queries, target choice and a short fight
// played frame by frame through the fight's step and draw, the same over two runs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/fighter/fight_world.h"

namespace game_test {
namespace fighter_body_test {

using namespace zvs;

class FighterBody : public FightWorld {
protected:
    std::vector<size_t> PlayFight(std::string& outcome);
    // Plays the fight twice from the same start: the same frames and the same outcome; the
    // first outcome.
    std::string PlayFightTwice();
};
// The same with the game's time object: every strike stops time and every death pauses it.
class TimedFight : public FighterBody {
protected:
    bool RealTime() const override { return true; }
};

TEST_F(FighterBody, ANewFighterHasEmptySlotsAndNamesItsTypeForEveryChild) {
    Value fighter = New(script<"StructFighter">);
    const Value gear = fighter[v<"ListGear">];
    ASSERT_EQ(gear.Call(v<"Length">).AsReal(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gear.Call(v<"Find">, i).AsReal(), noone);
    EXPECT_EQ(Value(fighter[v<"ListArtifacts">]).Call(v<"Length">).AsReal(), 0);
    EXPECT_EQ(Text(fighter.Call(v<"toString">)), "StructFighter");
    EXPECT_EQ(Value(fighter[v<"SoundGetDamage">]).AsReal(), 9);
    EXPECT_EQ(Value(fighter[v<"attackPrepare">]).AsReal(), 0.7);
    EXPECT_EQ(fighter.Call(v<"GetPet">).AsReal(), noone);
    fighter.Call(v<"SetX">, 40);
    EXPECT_EQ(Value(fighter[v<"Draw">])[v<"XDraw">].AsReal(), 40);
}

TEST_F(FighterBody, SidesPickTheirListsAndAnyOtherSideCountsAsEvil) {
    Value good = Fighter("good", 10, 1, 1, "Good");
    Value evil = Fighter("evil", 10, 1, 1, "Evil");
    Value odd = Fighter("odd", 10, 1, 1, "Neutral");
    FightObject()[v<"Buddies">].Call(v<"Add">, good);
    FightObject()[v<"Enemies">].Call(v<"Add">, evil);
    struct Case {
        const char* what;
        Value fighter;
        const char* buddies;
        const char* enemies;
    };
    const Case cases[] = {{"good", good, "good", "evil"}, {"evil", evil, "evil", "good"}, {"odd", odd, "evil", "good"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(c.fighter.Call(v<"GetBuddies">).Call(v<"Find">, 0)[v<"Name">]), c.buddies);
        EXPECT_EQ(Text(c.fighter.Call(v<"GetEnemies">).Call(v<"Find">, 0)[v<"Name">]), c.enemies);
        EXPECT_EQ(Text(c.fighter.Call(v<"GetAvailableEnemies">).Call(v<"Find">, 0)[v<"Name">]), c.enemies);
    }
    // Without me: a new list; a fighter missing from its side gets a copy of the whole side.
    EXPECT_EQ(good.Call(v<"GetBuddiesWithoutMe">).Call(v<"Length">).AsReal(), 0);
    EXPECT_EQ(odd.Call(v<"GetBuddiesWithoutMe">).Call(v<"Length">).AsReal(), 1);
    // A given target is taken as it is, dead or on the same side.
    evil.Call(v<"Died">);
    good.Call(v<"ChooseTarget">, good);
    EXPECT_TRUE(Value(good[v<"Target">]) == good);
    // With nobody to choose, a fighter that has a target keeps it.
    FightObject()[v<"Enemies">].Call(v<"Clear">);
    good.Call(v<"ChooseTarget">);
    EXPECT_TRUE(Value(good[v<"Target">]) == good);
}

// Plays a hero against two enemies until one side is gone (or 900 frames), hashing the state
// each frame: hit points, attack timers, rolls, the game speed and what was drawn.
std::vector<size_t> FighterBody::PlayFight(std::string& outcome) {
    Random_SetSeed(777);
    Value hero = Fighter("hero", 40, 3, 0.7);
    StatOf(hero, v<"Attack">).Call(v<"SetRange">, 2);
    Value goblin = Fighter("goblin", 12, 2, 1, "Evil");
    Value rat = Fighter("rat", 9, 1, 0.5, "Evil");
    goblin[v<"reward">] = 3;
    rat[v<"reward">] = 2;
    Value fight(2);
    fight[v<"Hero">] = hero;
    Call(script<"AddFighter">, hero);
    Call(script<"AddFighter">, goblin);
    Call(script<"AddFighter">, rat);
    std::vector<size_t> hashes;
    int frame = 0;
    for (; frame < 900 && fight[v<"Enemies">].Call(v<"Length">) > 0 && !Value(hero[v<"IsDead">]).AsBool(); ++frame) {
        RunFrames(1);
        std::string state;
        for (const Value& f : {hero, goblin, rat})
            state += Text(StatOf(f, v<"Hp">).Call(v<"Get">)) + "/" + Text(f[v<"attackTime">]) + "/" +
                     Text(StatOf(f, v<"Attack">)[v<"NextRange">]) + ";";
        state += Text(Obj{GlobalStruct_Get()}[v<"TimeCoefficient">]) + Drawn();
        hashes.push_back(std::hash<std::string>{}(state));
    }
    outcome = "frames " + std::to_string(frame) + ", hero " + Text(StatOf(hero, v<"Hp">).Call(v<"Get">)) +
              ", dead " + Text(fight[v<"Deads">].Call(v<"Length">)) + ", kills " +
              Text(StatOf(hero, v<"KillStreak">).Call(v<"Get">)) + ", gold " +
              Text(Obj{GlobalStruct_Get()}[v<"Gold">]);
    return hashes;
}

std::string FighterBody::PlayFightTwice() {
    std::string first;
    const std::vector<size_t> a = PlayFight(first);
    FightObject()[v<"Fighters">].Call(v<"Clear">);
    FightObject()[v<"Buddies">].Call(v<"Clear">);
    FightObject()[v<"Enemies">].Call(v<"Clear">);
    FightObject()[v<"Deads">].Call(v<"Clear">);
    FightObject()[v<"draw_fighters">] = top->Call(fn<"array_create">, 0);
    Obj{GlobalStruct_Get()}[v<"Gold">] = 0;
    Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
    if (RealTime()) {
        Value time = Instance(29);
        time[v<"State">] = "Idle";
        time[v<"pause_time">] = 0;
    }
    std::string second;
    const std::vector<size_t> b = PlayFight(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(a, b);
    return first;
}

TEST_F(FighterBody, AShortFightPlaysTheSameFrameByFrameTwice) {
    const std::string outcome = PlayFightTwice();
    // The hero wins: both enemies lie dead, both kills counted and both rewards paid.
    EXPECT_NE(outcome.find("dead 2, kills 2, gold 5"), std::string::npos) << outcome;
}

// With the game's time object the strikes' hit-stops and the deaths' pauses set the pace (the
// fight takes about a fifth more frames), the same each time.
TEST_F(TimedFight, AFightPacedByItsHitStopsPlaysTheSameTwice) {
    const std::string outcome = PlayFightTwice();
    EXPECT_NE(outcome.find("dead 2, kills 2, gold 5"), std::string::npos) << outcome;
}

}  // namespace fighter_body_test
}  // namespace game_test
