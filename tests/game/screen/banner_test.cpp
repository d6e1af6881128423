// The banners in the screen world with a level of two floors, a fight with one enemy and the run
// state machine faked: the phases step by step (a floor banner at once, a boss banner after its
// wait, then never again in the room), the titles drawn and their order, the approach sprite
// restored once idle, the freeze while held, the texts kept inside their boxes, and the New Game
// Plus border strips.
#include <cstdio>
#include <cstring>

#include "tests/game/screen/screen_world.h"

namespace game_test {
namespace banner_test {

using namespace zvs;

constexpr int32_t kBanner = objects::oBanner.Index();
constexpr int32_t kLevelControl = objects::LevelControl.Index();
constexpr int32_t kFight = objects::Fight.Index();
constexpr int32_t kControl = objects::oControl.Index();
constexpr int32_t kBannerSprite = 1001;

ZVS_FUNCTION_OF(BannerTestLevel, Name) { return "Jungle"; }
ZVS_EVENT(BannerTestLevel, Create, 0) {
    Value rows;
    rows[0] = Call(fn<"array_create">, 5, 0);
    rows[1] = Call(fn<"array_create">, 5, 0);
    self[v<"Level">] = Struct({{v<"Floor">, 1}, {v<"StageTypes">, rows}});
    Global()[v<"ThisLevel">] = Struct({{v<"toString">, Method(m::BannerTestLevel::Name)}});
}
ZVS_EVENT(BannerTestFight, Create, 0) {
    self[v<"Enemies">] = New(script<"List">);
    self[v<"Enemies">].Call(v<"Add">, Struct({{v<"Name">, "Slime"}}));
}
ZVS_EVENT(BannerTestControl, Create, 0) {
    self[v<"State">] = Struct({{v<"ChangeLevel">, Struct({})}, {v<"Idle">, Struct({})}});
    self[v<"State">][v<"Current">] = self[v<"State">][v<"Idle">];
}

class BannerTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Object(kLevelControl, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_BannerTestLevel_Create_0"}});
        Object(kFight, "Fight", {{EVENT_CREATE, 0, "zvs_Object_BannerTestFight_Create_0"}});
        Object(kControl, "oControl", {{EVENT_CREATE, 0, "zvs_Object_BannerTestControl_Create_0"}});
        Object(kBanner, "oBanner",
               {{EVENT_CREATE, 0, "zvs_Object_oBanner_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_oBanner_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oBanner_Draw_0"}});
        Fake().spriteSpeed = 12;  // the banner sprite's 8 frames at 12 a second
        Fake().spriteFrames = 8;
        Fake().spriteWidth = 160;  // and its width
        StartWith({kLevelControl, kFight, kControl, kBanner});
        Meta()[v<"PlusMode">] = false;
    }
    Value Banner() { return Value(kBanner); }
    Value Meta() { return Value(kMeta); }
    std::string Stage() {
        const Value stage = Banner()[v<"stage">];
        return stage.IsString() ? Text(stage) : "idle";
    }
    // Frames until the phase differs from now (at most limit).
    int32_t StepsWhile(const std::string& phase, int32_t limit = 400) {
        int32_t n = 0;
        while (Stage() == phase && n < limit) {
            RunFrames(1);
            ++n;
        }
        return n;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const std::string& call : Take("draw_text_transformed_color")) texts.push_back(call);
        return texts;
    }
};

TEST_F(BannerTest, AFloorBannerShowsAtOnceAndTheTitleLeavesUpwards) {
    Banner()[v<"stage">] = "start";
    RunFrames(1);
    EXPECT_EQ(Stage(), "show");
    EXPECT_EQ(Value(Banner()[v<"time">]).AsReal(), 2);
    EXPECT_EQ(Sounds(), "11;");
    // The title waits for frame 6 of the sprite: 30 steps at 12 frames a second.
    Take();
    RunFrames(28);
    EXPECT_TRUE(Texts().empty());
    RunFrames(1);
    const std::vector<std::string> title = Texts();
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[0], "draw_text_transformed_color 227.5 132 Floor 2/2 0.75 0.75 0 6315211 6315211 6315211 6315211 1");
    EXPECT_EQ(title[1], "draw_text_transformed_color 227.5 128 Floor 2/2 0.75 0.75 0 9097211 9097211 9097211 9097211 1");
    EXPECT_EQ(StepsWhile("show"), 30);  // 59 steps after the first
    // Leaving: speed 0, 0.2, 0.4 ... until the title stands at -100, then idle.
    const int32_t leaving = StepsWhile("ending");
    EXPECT_GT(leaving, 30);
    EXPECT_EQ(Stage(), "idle");
    EXPECT_EQ(Value(Banner()[v<"y_text">]).AsReal(), -100);
    Take();
    RunFrames(1);
    EXPECT_TRUE(Take("draw_sprite_ext").empty());
    // The sprite held its last frame while the title left.
    EXPECT_GE(Value(Banner()[v<"show_index">]).AsReal(), 7);
}

TEST_F(BannerTest, ABossBannerWaitsOnlyWhenItIsTheFirstOfTheRoom) {
    Banner()[v<"show_type">] = "boss";
    Banner()[v<"spr_boss_approach">] = 77;  // a scene's own approach sprite
    Banner()[v<"stage">] = "start";
    EXPECT_EQ(StepsWhile("start"), 62);
    EXPECT_EQ(Sounds(), "12;");
    RunFrames(29);
    // The approach sprite above the banner, the same frame; the caption above the enemy's name.
    const std::vector<std::string> sprites = Take("draw_sprite_ext");
    ASSERT_GE(sprites.size(), 2u);
    EXPECT_EQ(sprites[sprites.size() - 1].substr(0, 28), "draw_sprite_ext 77 6 227.5 6");
    RunFrames(1);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[1].find(" Slime "), std::string::npos);
    EXPECT_NE(texts[3].find(" 64 Boss: "), std::string::npos);
    StepsWhile("show");
    StepsWhile("ending");
    RunFrames(1);
    EXPECT_EQ(Value(Banner()[v<"spr_boss_approach">]).AsReal(), 1003) << "restored once idle";
    // The next boss banner of the room shows at once: time was left above 60.
    Banner()[v<"stage">] = "start";
    RunFrames(1);
    EXPECT_EQ(Stage(), "show");
    // A boss banner in a fight without enemies: the caption stands on an empty title.
    Obj{First(kFight)}[v<"Enemies">].Call(v<"Clear">);
    RunFrames(30);
    const std::vector<std::string> empty = Texts();
    ASSERT_FALSE(empty.empty());
    EXPECT_NE(empty[empty.size() - 3].find(" 128  0.75"), std::string::npos) << empty[empty.size() - 3];
}

// Each text at the banners' scale where it fits inside its box (the sprite less 8 pixels a
// side: 144 of 160), smaller where a long name would run past it; the caption measured on its own.
TEST_F(BannerTest, ABossBannersTextsKeepInsideTheirBoxes) {
    struct Case {
        const char* name;
        double scale;  // texts 6 pixels a character
    } cases[] = {{"Slime", 0.75}, {"Mr Huggles the Thirty-Second Of His Name", 144.0 / 240}};
    Banner()[v<"show_type">] = "boss";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value enemies = Obj{First(kFight)}[v<"Enemies">];
        enemies.Call(v<"Clear">);
        enemies.Call(v<"Add">, top->Struct({{v<"Name">, c.name}}));
        Banner()[v<"time">] = 100;  // no wait
        Banner()[v<"stage">] = "start";
        RunFrames(30);
        Take();
        RunFrames(1);
        const std::vector<std::string> texts = Texts();
        ASSERT_EQ(texts.size(), 4u);
        char title[160];
        std::snprintf(title, sizeof title, "draw_text_transformed_color 227.5 128 %s %.10g %.10g 0", c.name, c.scale, c.scale);
        EXPECT_EQ(texts[1].substr(0, std::strlen(title)), title);
        EXPECT_NE(texts[3].find(" Boss: 0.75 0.75 "), std::string::npos) << texts[3];
    }
}

TEST_F(BannerTest, RestartFreezeAndASpriteWithoutAnimation) {
    Banner()[v<"stage">] = "start";
    RunFrames(40);
    // Restarted while showing: back to the centre and the first frame at once.
    Banner()[v<"stage">] = "start";
    RunFrames(1);
    EXPECT_EQ(Value(Banner()[v<"show_index">]).AsReal(), 0.2);
    // Held: the phase and the frame stand, and it is still drawn.
    SetGlobal(v<"GameState">, 1);
    Take();
    RunFrames(5);
    EXPECT_EQ(Value(Banner()[v<"show_index">]).AsReal(), 0.2);
    EXPECT_EQ(Take("draw_sprite_ext").size(), 5u);
    SetGlobal(v<"GameState">, 0);
    // A sprite with speed 0: no title ever, yet the banner runs through its phases to idle.
    Fake().spriteSpeed = 0;
    Banner()[v<"stage">] = "start";
    Take();
    RunFrames(1);
    StepsWhile("show");
    StepsWhile("ending");
    EXPECT_EQ(Stage(), "idle");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(BannerTest, BorderStripsScrollDuringANewGamePlusLevelChange) {
    Fake().spriteWidth = 16;
    Value control(kControl);
    control[v<"State">][v<"Current">] = Value(control[v<"State">][v<"ChangeLevel">]);
    RunFrames(1);
    EXPECT_TRUE(Take("draw_sprite ").empty()) << "not in New Game Plus";
    Meta()[v<"PlusMode">] = true;
    Value time(kTime);
    time[v<"Time">] = 130;
    RunFrames(1);
    const std::vector<std::string> strips = Take("draw_sprite ");
    ASSERT_EQ(strips.size(), 24u);
    // Tiles 16 wide from i = -2, shifted by Time mod 128; top row at 0, bottom at YBottom - 16.
    EXPECT_EQ(strips[0], "draw_sprite 1026 0 -30 0");
    EXPECT_EQ(strips[1], "draw_sprite 1026 0 -30 240");
    EXPECT_EQ(strips[23], "draw_sprite 1026 0 146 240");
}

}  // namespace banner_test
}  // namespace game_test
