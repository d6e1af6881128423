// The level template: its layout built into stage structs, the rarity shifts of its stage and
// floor moves, its room art and drawing.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/game/level/level_world.h"

namespace level_template_test {

using namespace zvs;

namespace {
// Appends to one global string with a semicolon after each entry, so the order of the calls can be
// compared as text. The string must exist before the first call, because it is read before it is
// written.
void Record(ScriptFrame& f, const Value& what) {
    Obj global = f.Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}
}  // namespace

// A level of one floor [fight, neutral, boss] that says which builder ran with what.
ZVS_CONSTRUCTOR(LevelFixtureRecorder) {
    Inherit(script<"LevelTemplate">);
    Value row = Call(fn<"array_create">, 0);
    for (int32_t t : {0, 1, 2}) row.Push(t);
    Value layout = Call(fn<"array_create">, 0);
    layout.Push(row);
    self[v<"StageTypes">] = layout;
}
// Each builder returns a letter of its own in place of real content, so a stage struct shows which
// builder filled it and under which member.
ZVS_METHOD(LevelFixtureRecorder, SetEnemies) {
    Record(*this, Format("enemies %d %d", Arg(0).AsInt32(), Arg(1).AsInt32()));
    return Value("E");
}
ZVS_METHOD(LevelFixtureRecorder, SetNeutral) {
    Record(*this, Format("neutral %d %d", Arg(0).AsInt32(), Arg(1).AsInt32()));
    return Value("N");
}
ZVS_METHOD(LevelFixtureRecorder, SetBoss) {
    Record(*this, Format("boss %d", Arg(0).AsInt32()));
    return Value("B");
}

}  // namespace level_template_test

namespace game_test {

using namespace zvs;

namespace {

// A sprite's width as the test asks: the room strips 64 wide unless a test says otherwise.
double g_stripWidth = 64;
void StripWidth(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(g_stripWidth); }
int g_tiled = 0;
void Tiled(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // Counts a call when it has all eight arguments and names sprite 989, frame 1; other tiled
    // draws pass without being counted.
    if (argc == 8 && args[0].AsReal() == 989 && args[1].AsReal() == 1) ++g_tiled;
    result.InitUndefined();
}
}  // namespace

class LevelTemplateTest : public LevelWorld {
protected:
    // The constructor alone gives the weights, the art lists and the column frames. Tests that
    // look at stages or floors call Init themselves, after any change to StageTypes.
    Value Made() { return New(script<"LevelTemplate">); }
};

TEST_F(LevelTemplateTest, TheDefaultLayoutIsOneFloorWithoutStages) {
    const Value level = Made();
    level.Call(v<"Init">);
    const Value floors = level[v<"ArrayEvents">];
    ASSERT_EQ(floors.Length(), 1);
    EXPECT_EQ(Value(floors[0]).Call(v<"Length">).AsInt32(), 0);
    // Events is the current floor's list itself, not a copy, so a change through one is seen
    // through the other.
    EXPECT_TRUE(Value(level[v<"Events">]) == Value(floors[0]));
    EXPECT_EQ(Text(level.String()), "Level");
    EXPECT_EQ(Text(level[v<"Floor">]), "0");
    EXPECT_EQ(Text(level[v<"Stage">]), "-1");
    EXPECT_EQ(Text(Value(level[v<"Music">])[0]), "58");
    EXPECT_EQ(Numbers(Value(level[v<"Music">])[2]), "16 74");
}

TEST_F(LevelTemplateTest, InitBuildsEachStageInLayoutOrderThroughTheChildsBuilders) {
    const Value level = New(script<"LevelFixtureRecorder">);
    // Emptied after the constructor has run, so the text compared below holds the calls made by
    // Init and nothing earlier.
    Obj{GlobalStruct_Get()}[v<"test_calls">] = "";
    level.Call(v<"Init">);
    EXPECT_EQ(Calls(), "enemies 0 0;neutral 0 1;boss 0;");
    const Value floor = level[v<"Events">];
    ASSERT_EQ(floor.Call(v<"Length">).AsInt32(), 3);
    const Value fight = floor.Call(v<"Find">, 0), neutral = floor.Call(v<"Find">, 1), boss = floor.Call(v<"Find">, 2);
    EXPECT_EQ(Text(fight[v<"Enemies">]) + Text(fight[v<"Type">]), "E0");
    EXPECT_EQ(Text(neutral[v<"Neutral">]) + Text(neutral[v<"Type">]), "N1");
    EXPECT_EQ(Text(boss[v<"Enemies">]) + Text(boss[v<"Type">]), "B2");
    // A stage carries just the member its type uses, so code must look at Type before it reads
    // Enemies or Neutral.
    EXPECT_FALSE(top->Call(fn<"variable_struct_exists">, neutral, "Enemies").AsBool());
    EXPECT_FALSE(top->Call(fn<"variable_struct_exists">, fight, "Neutral").AsBool());
}

// The weights a run meets: stage moves and floor moves from the defaults, as the level gives them.
TEST_F(LevelTemplateTest, StageAndFloorMovesShiftTheRarityWeights) {
    struct Case {
        const char* name;
        int32_t stagesBefore;  // StageUp calls
        int32_t floorUps;      // then FloorUp calls, on a level of that many + 1 floors
        const char* cards;
        const char* gear;
    };
    // StageUp keeps the first card weight at 1 or more (50 - 53 gives 1) and the first two gear
    // weights at 0 or more. FloorUp has no such stop at 1: five floors take the first card weight
    // from 50 to 0. Gear has a row for each floor up to 4, and later floors keep that last row.
    const Case cases[] = {
        {"the defaults", 0, 0, "50 20 0 -5 -3 0", "50 20 0 -5 -3 0"},
        {"one stage", 1, 0, "49 20 2 -4 -3 0", "45 19 2 -4 -3 0"},
        {"three stages", 3, 0, "47 20 6 -2 -3 0", "35 17 6 -2 -3 0"},
        {"six stages: mythical cards enter", 6, 0, "44 20 12 1 -3 0", "20 14 12 1 -3 0"},
        {"fifty-three stages: the floors of the weights", 53, 0, "1 20 106 48 -3 0", "0 0 106 48 -3 0"},
        {"floor 1 with no stage played", 0, 1, "40 25 10 5 2 1", "0 10 40 10 0 1"},
        {"floor 2", 0, 2, "30 30 20 15 7 2", "0 0 20 40 20 2"},
        {"floor 4", 0, 4, "10 40 40 35 17 4", "0 0 0 20 50 10"},
        {"floor 5 keeps the gear of floor 4", 0, 5, "0 45 50 45 22 5", "0 0 0 20 50 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value level = Made();
        Value layout = top->Call(fn<"array_create">, 0);
        // One more floor than there are FloorUp calls, each with a single fight, so every call has
        // a floor to go to. StageUp is not held back by the floor's length: 53 calls on one stage
        // leave Stage at 52.
        for (int32_t f = 0; f <= c.floorUps; ++f) layout.Push(top->Call(fn<"array_create">, 1, 0));
        level[v<"StageTypes">] = layout;
        level.Call(v<"Init">);
        for (int32_t i = 0; i < c.stagesBefore; ++i) level.Call(v<"StageUp">);
        for (int32_t i = 0; i < c.floorUps; ++i) level.Call(v<"FloorUp">);
        EXPECT_EQ(Numbers(level[v<"CardChances">]), c.cards);
        EXPECT_EQ(Numbers(level[v<"GearChances">]), c.gear);
        EXPECT_EQ(Text(level[v<"Stage">]), c.floorUps ? "-1" : std::to_string(c.stagesBefore - 1));
        EXPECT_EQ(Text(level[v<"Floor">]), std::to_string(c.floorUps));
    }
}

TEST_F(LevelTemplateTest, FloorUpOnTheLastFloorStaysButStillRestartsTheFloorAndShifts) {
    const Value level = Made();
    level.Call(v<"Init">);
    level.Call(v<"StageUp">);
    level.Call(v<"FloorUp">);
    EXPECT_EQ(Text(level[v<"Floor">]), "0");
    EXPECT_EQ(Text(level[v<"Stage">]), "-1");
    EXPECT_TRUE(Value(level[v<"Events">]) == Value(Value(level[v<"ArrayEvents">])[0]));
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "39 25 12 6 2 1");
    // The cards shift as on any floor move, 49 - 10 = 39 for the first, but the gear stays as the
    // one StageUp left it, since there is no next floor whose row could replace it.
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "45 19 2 -4 -3 0");
}

TEST_F(LevelTemplateTest, TheRoomArtOfALaterFloorKeepsTheLastEntryOfShorterLists) {
    const Value level = Made();
    Value walls = top->Call(fn<"array_create">, 0);
    walls.Push(327);
    walls.Push(328);
    level[v<"spr_wall">] = walls;
    // The art is picked by DrawFloor, set here without any FloorUp. Index 3 is past the two walls,
    // so the last one, 328, is used. Both DrawFloor and the background's x must be set before
    // SetDrawStat, which works out the current art and the drawing place from them.
    level[v<"DrawFloor">] = 3;
    Value(Obj{First(11)})[v<"x">] = -20;
    level.Call(v<"SetDrawStat">);
    EXPECT_EQ(Text(level[v<"cur_spr_wall">]), "328");
    EXPECT_EQ(Text(level[v<"cur_spr_floor">]), "514");
    EXPECT_EQ(Text(level[v<"cur_spr_light">]), "548");
    EXPECT_EQ(Text(level[v<"draw_x">]) + " " + Text(level[v<"draw_y">]), "-20 40");
    EXPECT_EQ(Text(level[v<"wall_width">]), "16");
}

TEST_F(LevelTemplateTest, TheDrawingRunsItsColumnsFromTwoLeftToTenPastTheBackgroundsShift) {
    Function_Replace("sprite_get_width", StripWidth);
    Function_Replace("draw_sprite_tiled_ext", Tiled);
    struct Case {
        double backgroundX;
        int32_t columns;
    };
    // With strips 64 wide, a background at 0 gives 2 + 10 = 12 columns. Shifted left by 640 it
    // needs 640 / 64 = 10 more to cover the same view, which makes 22.
    for (const Case& c : {Case{0, 12}, Case{-640, 22}}) {
        SCOPED_TRACE(c.backgroundX);
        Value(Obj{First(11)})[v<"x">] = c.backgroundX;
        const Value level = Made();
        // Reading the log also empties it, so the columns counted below come from this Draw alone;
        // g_tiled is reset for the same reason.
        Drawn();
        g_tiled = 0;
        level.Call(v<"Draw">);
        EXPECT_EQ(g_tiled, 1);
        const std::string drawn = Drawn();
        int32_t walls = 0;
        // The space after 327 keeps a longer sprite number that begins with the same digits from
        // being counted.
        for (size_t at = drawn.find("sprite 327 "); at != std::string::npos; at = drawn.find("sprite 327 ", at + 1)) ++walls;
        EXPECT_EQ(walls, c.columns);
        // The first column stands two widths left of the background; the doors come last, at its place.
        const size_t at = drawn.find("sprite 327 ");
        ASSERT_NE(at, std::string::npos);
        int sprite = 0, frame = 0;
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(drawn.c_str() + at, "sprite %d %d %lf %lf;", &sprite, &frame, &x, &y), 4);
        EXPECT_EQ(x, c.backgroundX - 128);
        EXPECT_EQ(y, 40);
        EXPECT_NE(drawn.find("sprite 376 0 " + std::to_string(int(c.backgroundX)) + " 40;sprite 999 0"), std::string::npos);
    }
}

TEST_F(LevelTemplateTest, RoomColumnsTakeTheirFramesFromAShuffleOfTheTenFrames) {
    const Value level = Made();
    Value frames = level[v<"random_index">];
    std::vector<int> seen;
    for (Value f : frames.Elements()) seen.push_back(f.AsInt32());
    std::sort(seen.begin(), seen.end());
    // Sorting takes the shuffle away: a frame that is missing or doubled would show here, while
    // the order itself is left open.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(LevelTemplateTest, NeutralEventsComeFromTheEventTablesPool) {
    const Value level = Made();
    const Value pool = Builder()[v<"EventFactory">][v<"AllArray">];
    Value ids = top->Call(fn<"array_create">, 0);
    // With a single id to choose from the draw has one possible outcome. The page expected is the
    // one at index 1, so the pool is indexed by event id.
    ids.Push(1);
    EXPECT_TRUE(level.Call(v<"GetNeutralEvent">, ids) == Value(pool[1]));
    // The template's own neutral stage: the event of id 3.
    EXPECT_TRUE(level.Call(v<"SetNeutral">, 0, 0) == Value(pool[3]));
}

}  // namespace game_test
