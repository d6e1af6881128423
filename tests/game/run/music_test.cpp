// The layered music: the run's layers started silent in one looping group, each step's fade toward
// the layer the run state, the stage and the fight phase call for, the boss layer started on its
// own, and the menu's two sets.
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/game/run/run_world.h"

namespace game_test {

using namespace zvs;

namespace {
// The test level's music: chill 58, transition 195, fight and boss layers 16/74 and 31/89.
constexpr int kChill = 58, kTran = 195, kFight0 = 16, kFight1 = 31, kBoss0 = 74, kBoss1 = 89;
double GainOf(int sound) { return std::round(Fakes().gains[sound] * 1000) / 1000; }
}  // namespace

class MusicTest : public RunWorld {
protected:
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    std::string Gains() {
        std::string text;
        for (int sound : {kFight0, kFight1, kBoss0, kBoss1, kChill, kTran}) {
            char part[32];
            std::snprintf(part, sizeof part, "%s%g", text.empty() ? "" : " ", GainOf(sound));
            text += part;
        }
        return text;
    }
    void SetAll(double gain) {
        for (int sound : {kFight0, kFight1, kBoss0, kBoss1, kChill, kTran}) Fakes().gains[sound] = gain;
    }
};

TEST_F(MusicTest, TheRunRoomStartsTheLevelsLayersSilentInOneLoopingGroup) {
    EXPECT_EQ(Fakes().audio, "group 1 +16;group 1 +31;group 1 +58;group 1 +195;start 1;");
    EXPECT_EQ(Gains(), "0 0 0 0 0 0");
}

// Each situation's targets, reached from every layer at 0.3 (0.5 is the music volume times the
// music factor; the boss layer's is the full volume).
TEST_F(MusicTest, EachRunSituationFadesItsLayer) {
    struct Case {
        const char* name;
        const VarName* run;
        int stageType, floor;
        bool fightRunning;
        double gameState;
        const char* gains;  // fight 0, fight 1, boss 0, boss 1, chill, transition
    };
    const Case cases[] = {
        {"a fight running", &v<"Fighting">, 0, 0, true, 0, "0.5 0.3 0.3 0.3 0 0"},
        {"a fight running on floor 1", &v<"Fighting">, 0, 1, true, 0, "0.3 0.5 0.3 0.3 0 0"},
        {"before the fight", &v<"Fighting">, 0, 0, false, 0, "0 0 0 0 0 0.5"},
        {"a boss fight", &v<"Fighting">, 2, 0, false, 0, "0 0 1 0.3 0 0"},
        {"an event stage while fighting", &v<"Fighting">, 1, 0, true, 0, "0.3 0.3 0.3 0.3 0.3 0.3"},
        {"the card reward", &v<"GetNewCards">, 0, 0, false, 0, "0 0 0.22 0.22 0.5 0"},
        {"a neutral event", &v<"Neutral">, 1, 0, false, 0, "0 0 0.22 0.22 0.5 0"},
        {"the progress", &v<"Progress">, 0, 0, false, 0, "0 0 0 0 0 0.5"},
        {"the next floor", &v<"NextFloor">, 0, 0, false, 0, "0 0 0 0 0 0.5"},
        {"the first entrance", &v<"Started">, 0, 0, false, 0, "0 0 0 0 0 0"},
        {"a later floor's entrance", &v<"Started">, 0, 1, false, 0, "0 0 0 0 0 0.5"},
        {"the level won", &v<"WinLevel">, 0, 0, false, 0, "0 0 0 0 0 0"},
        {"a dialogue plays on", &v<"Progress">, 0, 0, false, 2, "0 0 0 0 0 0.5"},
        {"the pause", &v<"Fighting">, 0, 0, true, 1, "0 0 0 0 0.5 0"},
        // A level whose music lacks the floor's pair: that floor has no fight or boss layer.
        {"a fight on a floor without layers", &v<"Fighting">, 0, 2, true, 0, "0.3 0.3 0.3 0.3 0 0"},
        {"a boss on a floor without layers", &v<"Fighting">, 2, 2, false, 0, "0 0 0.3 0.3 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunState(*c.run);
        Builder()[v<"CurrentEvent">][v<"Type">] = c.stageType;
        Builder()[v<"Level">][v<"Floor">] = c.floor;
        const Value fight = Value(2)[v<"State">];
        fight.Call(v<"Change">, Value(fight[c.fightRunning ? static_cast<const VarName&>(v<"Fighting">) : v<"PreFight">]));
        Obj{GlobalStruct_Get()}[v<"GameState">] = c.gameState;
        Music()[v<"boss_start">] = true;  // no new boss voice: a case of its own below
        SetAll(0.3);
        Steps(40);
        EXPECT_EQ(Gains(), c.gains);
        Obj{GlobalStruct_Get()}[v<"GameState">] = 0;
    }
}

TEST_F(MusicTest, ABossLayerStartsOnceAtFullVolumeAndFadesSlowlyAfterTheBoss) {
    RunState(v<"Fighting">);
    Builder()[v<"CurrentEvent">][v<"Type">] = 2;
    Fakes().audio.clear();
    Steps(60);
    EXPECT_EQ(Fakes().audio, "play 74;");
    EXPECT_EQ(GainOf(kBoss0), 1);
    RunState(v<"GetNewArtifact">);
    Steps(250);
    EXPECT_EQ(GainOf(kBoss0), 0.5);
    Steps(250);
    EXPECT_EQ(GainOf(kBoss0), 0);
    EXPECT_FALSE(Music()[v<"boss_start">].AsBool());
    // The next boss fight plays its layer anew.
    RunState(v<"Fighting">);
    Fakes().audio.clear();
    Frame();
    EXPECT_EQ(Fakes().audio, "play 74;");
}

TEST_F(MusicTest, ALevelChangeGivesBackTheGroupStopsTheBossVoicesAndRebuildsTheGroup) {
    Fakes().audio.clear();
    Music().Call(v<"InitGameMusic">);
    EXPECT_EQ(Fakes().audio,
              "destroy 1;stopsound 74;stopsound 89;group 2 +16;group 2 +31;group 2 +58;group 2 +195;start 2;");
}

// The menu room: two sets in their own groups, the shown screen's track of the set in use.
class MenuMusicTest : public MusicTest {
protected:
    int32_t FirstRoom() const override { return 1; }
};

TEST_F(MenuMusicTest, TheHubTrackRisesIn25StepsWhileThePreviousOneFalls) {
    EXPECT_EQ(Fakes().audio, "group 1 +42;group 1 +92;group 1 +45;group 2 +20;group 2 +114;group 2 +113;start 1;start 2;");
    Fakes().gains[42] = 0.5;
    Obj{GlobalStruct_Get()}[v<"MenuState">] = 4;
    Steps(24);
    EXPECT_EQ(GainOf(92), 0.48);
    EXPECT_EQ(GainOf(42), 0.02);
    Frame();
    EXPECT_EQ(GainOf(92), 0.5);
    EXPECT_EQ(GainOf(42), 0);
    // New Game Plus on: its set fades in, the normal one out.
    MetaObject()[v<"PlusMode">] = true;
    Steps(25);
    EXPECT_EQ(GainOf(114), 0.5);
    EXPECT_EQ(GainOf(92), 0);
    // The run being started: all silent.
    Obj{GlobalStruct_Get()}[v<"MenuState">] = 6;
    Steps(25);
    EXPECT_EQ(GainOf(114), 0);
}

}  // namespace game_test
