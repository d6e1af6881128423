// The trials judged at the next fight's end: KungFuMaster (exactly one card played), BombBand
// (the fight over before its two-second timer) and HelpYourself (no damaging hit), each prize
// staged by the level builder right after the fight with the goal kept (after a boss, at the
// front of the next floor; after the last floor's boss, just before it); and their other answers.
#include <functional>
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace trial_events_test {

using namespace zvs;

class TrialEvents : public LateEventWorld {
public:
    void SetUp() override {
        LateEventWorld::SetUp();
        if (HasFatalFailure()) return;
        RealStageInsertions();
    }
    Value Hero() { return Fight()[v<"Hero">]; }
    void Run(int32_t frames) { Frames(frames); }
    // The fight announces a card played to its card-play buffs.
    void CardPlayed() {
        for (Value buff : Value(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">)).Elements()) buff.Call(v<"CardPlay">);
    }
};

// Each trial is judged once, at the fight's end, and ends either way.
TEST_F(TrialEvents, EachTrialStagesItsPrizeWhenItsGoalHolds) {
    struct Case {
        const char* event;
        std::initializer_list<int32_t> answers;
        const char* walk;
        const char* buff;
        const char* prize;  // "": missed
        std::function<void(TrialEvents&)> fight;
    };
    const char* untouched = "1:Old0 0:Old1 2:Old2";
    const Case cases[] = {
        {"KungFuMaster", {0, 0, 0}, "KungFuMaster1 > KungFuMaster2 > End", "QuestCards", "", [](TrialEvents&) {}},
        {"KungFuMaster", {0, 0, 0}, "KungFuMaster1 > KungFuMaster2 > End", "QuestCards", "KungFuMasterWin0",
         [](TrialEvents& w) { w.CardPlayed(); }},
        {"KungFuMaster", {0, 0, 0}, "KungFuMaster1 > KungFuMaster2 > End", "QuestCards", "",
         [](TrialEvents& w) {
             w.CardPlayed();
             w.CardPlayed();
         }},
        {"BombBand", {0, 0, 0}, "BombBand1 > BombBand2 > End", "QuestTime", "BombBandWin0", [](TrialEvents& w) { w.Run(60); }},
        {"BombBand", {0, 0, 0}, "BombBand1 > BombBand2 > End", "QuestTime", "", [](TrialEvents& w) { w.Run(130); }},
        {"HelpYourself", {0, 0, 0, 0}, "HelpYourself1 > HelpYourself2 > HelpYourself3 > End", "QuestHp", "HelpYourselfWin0",
         [](TrialEvents& w) { w.Hero().Call(v<"GetDamage">, 0); }},
        {"HelpYourself", {0, 0, 0, 0}, "HelpYourself1 > HelpYourself2 > HelpYourself3 > End", "QuestHp", "",
         [](TrialEvents& w) { w.Hero().Call(v<"GetDamage">, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.prize);
        Fresh();
        Floors({1, 0, 2}, 1, {0, 2});
        EXPECT_EQ(Walk(c.event, c.answers), c.walk);
        EXPECT_EQ(HeroBuffs(), std::string("[") + c.buff + "]");
        c.fight(*this);
        ClearPass();
        ClearCalls();
        EndFight();
        EXPECT_EQ(HeroBuffs(), "[]");
        const std::string staged = *c.prize ? std::string("1:Old0 0:Old1 1:") + c.prize + " 2:Old2" : untouched;
        EXPECT_EQ(Floor(), staged);
        EXPECT_EQ(Calls().find("sound 126") != std::string::npos, *c.prize != 0) << Calls();
        EndFight();
        EXPECT_EQ(Floor(), staged) << "one fight only";
    }
}

// A goal kept through a boss fight: the prize opens the next floor, the boss staying its floor's
// last stage; on the last floor, where there is no next one, it comes just before the boss, at
// the stage in progress.
TEST_F(TrialEvents, AfterABossThePrizeOpensTheNextFloorOrComesBeforeTheLastBoss) {
    struct Case {
        const char* event;
        std::initializer_list<int32_t> answers;
        const char* prize;
        std::function<void(TrialEvents&)> fight;
    };
    const Case cases[] = {
        {"KungFuMaster", {0, 0, 0}, "KungFuMasterWin0", [](TrialEvents& w) { w.CardPlayed(); }},
        {"BombBand", {0, 0, 0}, "BombBandWin0", [](TrialEvents& w) { w.Run(60); }},
        {"HelpYourself", {0, 0, 0, 0}, "HelpYourselfWin0", [](TrialEvents&) {}},
    };
    for (const Case& c : cases) {
        for (bool last : {false, true}) {
            SCOPED_TRACE(std::string(c.event) + (last ? " on the last floor" : ""));
            Fresh();
            Floors({1, 0, 2}, 2, last ? std::initializer_list<int32_t>{} : std::initializer_list<int32_t>{0, 2});
            Walk(c.event, c.answers);
            c.fight(*this);
            ClearPass();
            EndFight();
            if (last) {
                EXPECT_EQ(Floor(), std::string("1:Old0 0:Old1 1:") + c.prize + " 2:Old2");
            } else {
                EXPECT_EQ(Floor(), "1:Old0 0:Old1 2:Old2");
                EXPECT_EQ(NextFloor(), std::string("1:") + c.prize + " 0:Next0 2:Next1");
            }
            EXPECT_EQ(Number(objects::LevelControl[v<"Level">][v<"Stage">]), 2) << "the stage in progress stays where it was";
        }
    }
}

TEST_F(TrialEvents, ThePrizes) {
    const std::pair<const char*, const char*> prizes[] = {
        {"KungFuMasterWin", "AttackSpeedUntilGetDamage"}, {"BombBandWin", "AttacksSplash"}, {"HelpYourselfWin", "EventBlockForeverAddBlock"}};
    for (const auto& [event, artifact] : prizes) {
        Fresh();
        EXPECT_EQ(Walk(event, {0}), "End");
        EXPECT_EQ(Artifacts(), artifact);
    }
}

// The eight gears are drawn for every reward screen; the level's gear chances are its own again after.
TEST_F(TrialEvents, KungFuMastersGearsLeaveTheChancesAsTheyWere) {
    const Value level = objects::LevelControl[v<"Level">];
    for (int32_t floor : {0, 1, 2, 5}) {
        Value chances = top->Call(fn<"array_create">, 0);
        for (double weight : {50, 20, 0, -5, -3, 0}) chances.Push(weight);
        level[v<"GearChances">] = chances;
        OnFloor(floor);
        ClearCalls();
        EXPECT_EQ(Walk("KungFuMaster", {1, 0}), "KungFuMaster3 > End");
        EXPECT_EQ(Calls(), "gear;gear;gear;gear;gear;gear;gear;gear;") << floor;
        EXPECT_EQ(Shown(level[v<"GearChances">]), "[50,20,0,-5,-3,0]") << floor;
    }
}

TEST_F(TrialEvents, BombBandsOtherRewards) {
    EXPECT_EQ(Walk("BombBand", {1, 0}), "BombBand3 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain,Plain,Plain");
    // The worn gear made anew at its entry's last rarity; the empty slots stay empty.
    Fresh();
    top->Call(script<"CreateGear">, Value(Meta()[v<"Gears">][v<"WeaponShowel">]), 1).Call(v<"Equip">);
    EXPECT_EQ(Weapon(), "WeaponShowel 1");
    EXPECT_EQ(Walk("BombBand", {1, 1}), "BombBand3 > End");
    EXPECT_EQ(Weapon(), "WeaponShowel 3");
    Fresh();
    const std::string gear = Gear();
    Walk("BombBand", {1, 1});
    EXPECT_EQ(Gear(), gear);
}

TEST_F(TrialEvents, HelpYourselfsFourCardsFromEitherPage) {
    EXPECT_EQ(Walk("HelpYourself", {1, 0}), "HelpYourself4 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain,Plain");
    Fresh();
    EXPECT_EQ(Walk("HelpYourself", {0, 0, 1, 0}), "HelpYourself1 > HelpYourself2 > HelpYourself4 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain,Plain");
    EXPECT_EQ(HeroBuffs(), "[]");
}

}  // namespace trial_events_test
}  // namespace game_test
