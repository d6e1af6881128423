// The meat pit as the level builder makes it from the catalogue's entry: its name, layout, art
// and music; the toilet Zevivu's opening fight while the level was never completed; the gifts as
// its first six events, each once, then the extra events drawn again and again; and the win set's
// last part putting the level's other win on the next floor.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/meat_pit/meat_pit_world.h"

namespace game_test {
namespace meat_pit_level_test {

using namespace zvs;

const std::set<int32_t> kGifts = {121, 122, 123, 124, 125, 126};
const std::set<int32_t> kExtras = {106, 109, 111, 116, 117, 118};

class MeatPitLevel : public MeatPitWorld {
protected:
    // The ids of an array of event ids, in order, " " between.
    static std::string Ids(const Value& ids) { return Numbers(ids); }
    static std::set<int32_t> IdSet(const Value& ids) {
        std::set<int32_t> out;
        for (Value id : ids.Elements()) out.insert(id.AsInt32());
        return out;
    }
};

// The catalogue's entry makes the level; its name, layout, art and music are its own, its reward
// weights and its hero and path changes the template's.
TEST_F(MeatPitLevel, TheCataloguesEntryMakesTheLevelWithItsLayoutArtAndMusic) {
    EXPECT_TRUE(Value(entry.Get()[v<"Level">]).IsMethod());
    Build(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelMeatPit">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_TRUE(Value(Obj{GlobalStruct_Get()}[v<"ThisLevel">]) == level);
    EXPECT_EQ(Text(level.String()), "MeatPit");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Shown(level[v<"StageTypes">]), "[[1,0,0,1,2],[1,0,0,0,2],[1,0,0,0,2],[1,0,0,0,2],[1,0,0,0,2],[1,0,0,0,2]]");
    EXPECT_EQ(Shown(level[v<"Music">]), "[163,130,[39,90],[169,243],[71,172],[64,141],[51,138],[212,218]]");
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "50 20 0 -5 -3 0");
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "50 20 0 -5 -3 0");
    EXPECT_FALSE(Value(level[v<"ChangeHero">]).AsBool());
    EXPECT_FALSE(Value(level[v<"ChangePath">]).AsBool());
    ExpectRoomArt(0, {"456", "1085", "1087", "500", "849", "813"});
    ExpectRoomArt(1, {"456", "1085", "1087", "500", "560", "813"});
    ExpectRoomArt(2, {"456", "1085", "1087", "500", "383", "813"});
    ExpectRoomArt(3, {"456", "1231", "1087", "500", "400", "813"});
    ExpectRoomArt(4, {"456", "184", "1087", "500", "1252", "813"});
    ExpectRoomArt(5, {"1077", "184", "1087", "274", "901", "813"});
    ExpectRoomArt(8, {"1077", "184", "1087", "274", "901", "813"});
}

// Until the level is completed, the run opens on a fight against the toilet Zevivu alone, put
// before the first floor's stages (its layout row too); once completed, on the first event. The
// flag is read when the level is made: a run built before keeps its opening fight.
TEST_F(MeatPitLevel, TheToiletZevivuOpensTheRunUntilTheLevelIsCompleted) {
    struct Case {
        bool completed;
        const char* firstRow;
        int32_t firstType;
        const char* firstEnemies;
    };
    for (const Case& c : {Case{false, "[0,1,0,0,1,2]", 0, "ZadedOdavidToilet"}, Case{true, "[1,0,0,1,2]", 1, ""}}) {
        SCOPED_TRACE(c.completed);
        Completed(c.completed);
        Build(4);
        const Value level = Level();
        EXPECT_EQ(Shown(Value(level[v<"StageTypes">])[0]), c.firstRow);
        EXPECT_EQ(Shown(Value(level[v<"StageTypes">])[1]), "[1,0,0,0,2]");
        const Value first = Builder()[v<"CurrentEvent">];
        EXPECT_TRUE(first == Stage(0, 0));
        EXPECT_TRUE(Value(level[v<"Events">]) == Value(Value(level[v<"ArrayEvents">])[0]));
        EXPECT_EQ(Value(Value(level[v<"Events">]).Call(v<"Length">)).AsInt32(), c.completed ? 5 : 6);
        EXPECT_EQ(Value(first[v<"Type">]).AsInt32(), c.firstType);
        if (c.firstType == 0) {
            EXPECT_EQ(Constructors(first[v<"Enemies">]), c.firstEnemies);
        } else {
            EXPECT_GE(EventId(first[v<"Neutral">]), 0);
        }
        Completed(!c.completed);
        EXPECT_EQ(Shown(Value(level[v<"StageTypes">])[0]), c.firstRow);
    }
}

// Create deals the six gifts in an order of its own each time and lists the extra events as
// written.
TEST_F(MeatPitLevel, CreateShufflesTheGiftsAndListsTheExtraEvents) {
    std::set<std::string> orders;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        NewBuild();
        Random_SetSeed(seed);
        const Value level = New(script<"LevelMeatPit">);
        level.Call(v<"Create">);
        EXPECT_EQ(IdSet(level[v<"array_events">]), kGifts);
        EXPECT_EQ(Value(level[v<"array_events">]).Length(), 6);
        orders.insert(Ids(level[v<"array_events">]));
        EXPECT_EQ(Ids(level[v<"array_extra_events">]), "106 109 117 118 116 111");
    }
    EXPECT_GT(orders.size(), 1u) << "the gifts come in one order only";
}

// The first six neutral stages, floor 0's two and one on each later floor but the last, show the
// six gifts, each once; the last floor's and every later call, whatever it is given, an extra
// event, the extras reshuffled each time so that they repeat.
TEST_F(MeatPitLevel, TheGiftsComeOnceEachThenTheExtraEventsAgainAndAgain) {
    for (uint32_t seed : {2u, 21u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value level = Level();
        std::vector<int32_t> gifts;
        for (int32_t f = 0; f < 6; ++f) {
            const Value row = Value(level[v<"StageTypes">])[f];
            for (int32_t s = 0; s < row.Length(); ++s) {
                if (Value(row[s]) != 1) continue;
                const int32_t id = EventId(Stage(f, s)[v<"Neutral">]);
                if (f < 5) gifts.push_back(id);
                else EXPECT_EQ(kExtras.count(id), 1u) << "the last floor's event " << id;
            }
        }
        EXPECT_EQ(std::set<int32_t>(gifts.begin(), gifts.end()), kGifts);
        EXPECT_EQ(gifts.size(), 6u);
        EXPECT_EQ(Value(level[v<"array_events">]).Length(), 0);

        std::map<int32_t, int32_t> drawn;
        for (int32_t call = 0; call < 60; ++call) {
            const Value page = call % 3 == 0 ? level.Call(v<"SetNeutral">)
                               : call % 3 == 1 ? level.Call(v<"SetNeutral">, 2)
                                               : level.Call(v<"SetNeutral">, 1, 3);
            const int32_t id = EventId(page);
            EXPECT_EQ(Value(level[v<"event_id">]).AsInt32(), id);
            ++drawn[id];
        }
        EXPECT_EQ(IdSet(level[v<"array_extra_events">]), kExtras);
        EXPECT_EQ(drawn.size(), kExtras.size());
        for (const auto& [id, count] : drawn) EXPECT_EQ(kExtras.count(id), 1u) << id;
    }
}

// The win set's last part, taken after a floor's boss, puts the level's other win second on the
// next floor; the walk reaches it there.
TEST_F(MeatPitLevel, TheWinSetsLastPartPutsTheOtherWinOnTheNextFloor) {
    for (int32_t floor : {0, 3}) {
        SCOPED_TRACE(floor);
        Build(8);
        const Value level = Level();
        for (int32_t f = 0; f < floor; ++f) level.Call(v<"FloorUp">);
        top->Call(script<"anon@Activate@ArtifactThirdPartWinBuff">);
        EXPECT_EQ(Shown(Value(level[v<"StageTypes">])[floor + 1]), "[1,1,0,0,0,2]");
        level.Call(v<"FloorUp">);
        Builder().Call(v<"NextStage">);
        Builder().Call(v<"NextStage">);
        const Value stage = Builder()[v<"CurrentEvent">];
        EXPECT_EQ(Value(stage[v<"Type">]).AsInt32(), 1);
        EXPECT_TRUE(Value(stage[v<"Neutral">]) == Value(Value(Builder()[v<"EventFactory">][v<"MeatPitWin">])[0]));
    }
}

}  // namespace meat_pit_level_test
}  // namespace game_test
