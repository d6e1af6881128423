// The path choice: the fork laid out from the view, a confirm press (not a release) over a path
// chooses it at once and tells the level, the pointed path lights, blinks and shows its text, and
// a held run ignores the pointer.
#include <string>

#include "tests/game/reward/reward_world.h"

namespace game_test {
namespace {

using namespace zvs;
using namespace objects;

class PathChoice : public RewardWorld {
protected:
    void SetUp() override {
        RewardWorld::SetUp();
        RunState("ChangePath");
        Screen().Call(v<"Activate">);
        RunFrames(1);
        ClearCalls();
    }
    static Value Screen() { return Of(oChangePath); }
};

TEST_F(PathChoice, ThePathsAreNamedFromTheLevelForTheFloorEntered) {
    EXPECT_EQ(Text(Screen()[v<"path_first">][v<"Text">]), "PathA");
    EXPECT_EQ(Text(Screen()[v<"path_second">][v<"Text">]), "PathB");
    const Value first = Screen()[v<"path_first">];
    EXPECT_DOUBLE_EQ(Value(first[v<"X">]).AsReal(), 119.15);
    EXPECT_DOUBLE_EQ(Value(first[v<"Y">]).AsReal(), 120);
    EXPECT_DOUBLE_EQ(Value(Screen()[v<"path_second">][v<"Y">]).AsReal(), 136);
}

// The first path hangs above the previous path's top edge, the second below its bottom edge; a
// press chooses on that very step, a press elsewhere or a release does nothing.
TEST_F(PathChoice, APressOverAPathTakesIt) {
    struct Case {
        int x, y;
        const char* calls;
    } cases[] = {{150, 110, "path 1;ChangePath.Event;"}, {150, 145, "path 2;ChangePath.Event;"}, {120, 104, "path 1;ChangePath.Event;"},
                 {179, 152, "path 2;ChangePath.Event;"}, {150, 128, ""},                         {100, 110, ""},
                 {181, 110, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.x << " " << c.y);
        Screen().Call(v<"Activate">);
        MoveTo(c.x, c.y);
        ClearCalls();
        Press();
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(Screen()[v<"Active">].AsBool(), std::string(c.calls).empty());
        Release();
    }
    Screen().Call(v<"Activate">);
    MoveTo(10, 10);
    Press();
    MoveTo(150, 110);
    ClearCalls();
    Release();
    EXPECT_EQ(Calls(), "") << "a press begun elsewhere";
}

// The path under the pointer takes its lit sprite and its description beside the first path's end;
// it and the previous path's last piece blink every 10 time units.
TEST_F(PathChoice, ThePointedPathLightsBlinksAndShowsItsText) {
    Draws();
    RunFrames(1);
    std::string drawn = Draws();
    EXPECT_EQ(drawn.find("stretched 1110"), std::string::npos);
    EXPECT_NE(drawn.find("sprite 396 0 119.15 120;sprite 396 1 139.15 120;sprite 396 2 159.15 120;"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("text 'PickPath' 227.5 25.6 0.4;"), std::string::npos);
    struct Case {
        int y;
        double time;
        const char* path;
        const char* previous;
    } cases[] = {{145, 0, "sprite 648 0 119.15 136;sprite 648 1 139.15 136;sprite 648 2 159.15 136;", "sprite 1263 2 99.15 128;"},
                 {145, 10, "sprite 648 3 119.15 136;sprite 648 4 139.15 136;sprite 648 5 159.15 136;", "sprite 1263 5 99.15 128;"},
                 {110, 15, "sprite 107 3 119.15 120;sprite 107 4 139.15 120;sprite 107 5 159.15 120;", "sprite 1263 5 99.15 128;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at y " << c.y << ", time " << c.time);
        Of(oTime)[v<"Time">] = c.time;
        MoveTo(150, c.y);
        Draws();
        RunFrames(1);
        drawn = Draws();
        EXPECT_NE(drawn.find(c.path), std::string::npos) << drawn;
        EXPECT_NE(drawn.find(c.previous), std::string::npos) << drawn;
        EXPECT_NE(drawn.find("stretched 1110 0 195.15 122.75 167.25 10.5;"), std::string::npos) << drawn;
    }
}

TEST_F(PathChoice, AHeldRunIgnoresThePointerButStaysDrawn) {
    top->Global()[v<"GameState">] = 3;
    MoveTo(150, 110);
    Press();
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(Screen()[v<"Active">].AsBool());
    EXPECT_NE(Draws().find("sprite 396 0 119.15 120;"), std::string::npos);
}

}  // namespace
}  // namespace game_test
