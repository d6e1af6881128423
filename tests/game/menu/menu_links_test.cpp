// The menu room's smaller pieces: the credits (a link row's band, its underline and its address
// through the runner's url_open; rows without a link; Escape and the back button, in the run room
// too; the scroll and its spring), the link buttons (hover sound once per entry, the held frame,
// the address, statistic and achievement on the release, an address url_open refuses, the
// regional button only in Russian), the wishlist prompt, the menu's back art, and the start door
// and end button in a small room of their own.
#include "tests/game/menu/menu_world.h"

#include <cmath>
#include <new>

#include "runner/input/input_state.h"

namespace game_test {
namespace menu_links_test {

using namespace zvs;

constexpr int32_t kCredits = objects::oCredits.Index();
constexpr int32_t kSocial = objects::oSocialBtn.Index();
constexpr int32_t kWishlist = objects::oWannaWishlist.Index();
constexpr int32_t kBackArt = objects::oBackArt.Index();
constexpr int32_t kStart = objects::oBtnStart.Index();
constexpr int32_t kEnd = objects::oBtnEnd.Index();
constexpr int32_t kBackground = objects::oDrawBackground.Index();
constexpr int32_t kFight = objects::Fight.Index();
constexpr int32_t kDrawText = objects::oDrawText.Index();
constexpr int32_t kClick = 148, kHover = 3;

// The run room's background offset and the fight's start picture and fighters, as the end button
// slides them.
ZVS_EVENT(MenuTestBackground, Create, 0) { self[v<"x">] = -300; }
// The floating texts' drawer the link buttons' tooltips join.
ZVS_EVENT(MenuTestDrawText, Create, 0) { self[v<"ArrayDrawGui">] = Call(fn<"array_create">, 0); }
ZVS_EVENT(MenuTestFight, Create, 0) {
    self[v<"draw_start">] = Struct({{v<"x">, -300}, {v<"start_index">, 7}});
    Value fighters;
    fighters[0] = Struct({{v<"x">, 50}});
    fighters[1] = Struct({{v<"x">, 120}});
    self[v<"draw_fighters">] = fighters;
}

class MenuLinksTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        Object(kCredits, "oCredits", {{EVENT_CREATE, 0, "zvs_Object_oCredits_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oCredits_Draw_0"}});
        Object(kSocial, "oSocialBtn", {{EVENT_CREATE, 0, "zvs_Object_oSocialBtn_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oSocialBtn_Draw_0"}});
        Object(kWishlist, "oWannaWishlist", {{EVENT_DRAW, 0, "zvs_Object_oWannaWishlist_Draw_0"}});
        Object(kBackArt, "oBackArt", {{EVENT_CREATE, 0, "zvs_Object_oBackArt_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oBackArt_Draw_0"}});
        Object(kStart, "oBtnStart", {{EVENT_PRE_CREATE, 0, "zvs_Object_oBtnStart_PreCreate_0"}, {EVENT_DRAW, 0, "zvs_Object_oBtnStart_Draw_0"}});
        Object(kEnd, "oBtnEnd",
               {{EVENT_PRE_CREATE, 0, "zvs_Object_oBtnEnd_PreCreate_0"}, {EVENT_CREATE, 0, "zvs_Object_oBtnEnd_Create_0"},
                {EVENT_DRAW, 0, "zvs_Object_oBtnEnd_Draw_0"}});
        Object(kBackground, "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_MenuTestBackground_Create_0"}});
        Object(kFight, "Fight", {{EVENT_CREATE, 0, "zvs_Object_MenuTestFight_Create_0"}});
        Object(kDrawText, "oDrawText", {{EVENT_CREATE, 0, "zvs_Object_MenuTestDrawText_Create_0"}});
        SetGlobal(v<"MenuState">, 1);
        SetGlobal(v<"TargetLanguage">, "EN");
        StartWith({kDrawText, kCredits, kWishlist, kBackArt, kBackground, kFight});
        Value meta = MetaObject();
        meta[v<"Yellow">] = 3067380;
        meta[v<"ShowWishlist">] = false;
        Value rows;
        for (int32_t i = 0; i < 3; ++i) rows[i] = top->Call(fn<"array_create">, 3, false);
        meta[v<"LevelComplete">] = rows;
        PointAt(0, 300);
        Sounds();
        Take();
    }
    Value Make(int32_t object, double x, double y) { return top->Call(fn<"instance_create_depth">, x, y, 0, object); }
    // The calls of the given kind among calls.
    static std::vector<std::string> Of(const std::vector<std::string>& calls, const std::string& prefix) {
        std::vector<std::string> of;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) of.push_back(call);
        return of;
    }
    static std::vector<std::string> Opened() { return Take("opened "); }
    // Whether the last frame drew a text containing text in that colour.
    static bool DrewIn(const std::vector<std::string>& calls, const std::string& text, int32_t colour) {
        for (const std::string& call : calls)
            if (call.find(" " + text + " ") != std::string::npos && call.find(" " + std::to_string(colour) + " ") != std::string::npos)
                return true;
        return false;
    }
    void Click() {
        Press();
        Release();
    }
};

// The first name row of the credits, "Qazo Team" under "Gamedesign": its band from 33.75 + 32 on.
constexpr double kFirstName = 33.75 + 32 + 16;
// "G. Tester", the one name under "BestTester", which opens nothing: the 17th row from the top.
constexpr double kTester = 33.75 + 16 * 32 + 16;

TEST_F(MenuLinksTest, ACreditsLinkRowAnswersAcrossItsBandAndOpensItsAddressOnTheRelease) {
    SetGlobal(v<"MenuState">, 10);
    RunFrames(100);
    // Far right of the name's text, still in the band from L to R.
    PointAt(350, kFirstName);
    Take();
    RunFrames(1);
    const std::vector<std::string> drawn = Take();
    EXPECT_TRUE(DrewIn(drawn, "Qazo Team", 3067380));
    size_t underlines = 0;
    for (const std::string& call : drawn) underlines += call.rfind("draw_rectangle_color ", 0) == 0;
    EXPECT_EQ(underlines, 1u);
    Press();
    EXPECT_TRUE(Opened().empty());
    Release();
    EXPECT_EQ(Opened(), std::vector<std::string>{"opened https://example.org/qazo/developer"});
    // A row without a link stays white, has no underline and opens nothing.
    PointAt(200, kTester);
    Take();
    RunFrames(1);
    const std::vector<std::string> plain = Take();
    EXPECT_TRUE(DrewIn(plain, "G. Tester", 16777215));
    for (const std::string& call : plain) EXPECT_NE(call.rfind("draw_rectangle_color ", 0), 0u) << call;
    Click();
    EXPECT_TRUE(Opened().empty());
}

TEST_F(MenuLinksTest, TheCreditsCloseByEscapeOnlyWhileShownAndByTheirBackButton) {
    SetGlobal(v<"MenuState">, 8);
    Tap(27);
    RunFrames(1);
    EXPECT_EQ(GlobalReal(v<"MenuState">), 8) << "Escape is not the credits' while another screen shows";
    SetGlobal(v<"MenuState">, 10);
    RunFrames(60);
    Tap(27);
    RunFrames(1);
    EXPECT_EQ(GlobalReal(v<"MenuState">), 1);
    SetGlobal(v<"MenuState">, 10);
    RunFrames(100);
    PointAt(24, 24);
    Click();
    EXPECT_EQ(GlobalReal(v<"MenuState">), 1);
    EXPECT_EQ(ScreenReal(v<"shake_magnitude">), 5);
}

// The roll is longer than the view: the wheel carries it past either end and it springs back to
// its last row or its top, hidden as well as shown (the list keeps its place between visits); the
// pad's cursor in the view's top or bottom tenth scrolls it too.
TEST_F(MenuLinksTest, TheCreditsScrollWithinTheirRollAndSpringBackFromPastItsEnds) {
    const auto y = [&] { return Value(MenuWorld::Of(kCredits)[v<"y">]).AsReal(); };
    SetGlobal(v<"MenuState">, 10);
    RunFrames(60);
    const double lowest = Value(MenuWorld::Of(kCredits)[v<"available_scroll">]).AsReal();
    // Eight roles and sixteen names of 32 pixels, the title and two rows' margin, less the view.
    EXPECT_LT(lowest, -24 * 32 + 256);
    Wheel(true);
    RunFrames(1);
    EXPECT_GT(y(), 10);
    RunFrames(80);
    EXPECT_NEAR(y(), 0, 0.1);
    for (int32_t i = 0; i < 60; ++i) {
        Wheel(false);
        RunFrames(1);
    }
    EXPECT_LT(y(), lowest - 10);
    RunFrames(100);
    EXPECT_NEAR(y(), lowest, 0.1);
    SetGlobal(v<"MenuState">, 1);
    Wheel(false);
    RunFrames(1);
    EXPECT_LT(y(), lowest - 10);
    RunFrames(100);
    EXPECT_NEAR(y(), lowest, 0.01) << "hidden too";
    // The pad's cursor: four pixels a frame, up in the top tenth, down in the bottom one.
    SetGlobal(v<"Gamepad">, true);
    PointAt(200, 10);
    RunFrames(1);
    EXPECT_NEAR(y(), lowest + 4, 0.01);
    PointAt(200, 250);
    RunFrames(1);
    EXPECT_NEAR(y(), lowest, 0.01);
    PointAt(200, 128);
    RunFrames(1);
    EXPECT_NEAR(y(), lowest, 0.01);
}

// In the run room the back button gives the pause back and leaves the menus' state.
class CreditsInTheRunRoomTest : public MenuWorld {};
TEST_F(CreditsInTheRunRoomTest, TheBackButtonGivesThePauseBack) {
    Object(kCredits, "oCredits", {{EVENT_CREATE, 0, "zvs_Object_oCredits_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oCredits_Draw_0"}});
    SetGlobal(v<"MenuState">, 10);
    SetGlobal(v<"GameState">, 3);
    StartWith({kCredits}, 2);
    RunFrames(100);
    ClickAt(24, 24);
    EXPECT_EQ(GlobalReal(v<"GameState">), 1);
    EXPECT_EQ(GlobalReal(v<"MenuState">), 10);
    EXPECT_EQ(ScreenReal(v<"shake_magnitude">), 5);
}

TEST_F(MenuLinksTest, ALinkButtonSoundsOncePerEntryShowsItsHoldAndCountsItsClick) {
    struct Case {
        const char* sprite;
        const char* link;
        const char* text;
        const char* opened;  // "" none
        bool achievement;
    };
    const Case cases[] = {
        {"sSocialChat", "https://example.org/qazo/chat-invite", "ChatPopup", "https://example.org/qazo/chat-invite", true},
        {"sSocialWiki", "https://example.org/qazo/wiki", "WikiPopup", "https://example.org/qazo/wiki", false},
        // An address url_open refuses opens nothing; the click's sound and count still follow.
        {"sSocialWiki", "javascript:alert(1)", "WikiPopup", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        Value button = Make(kSocial, 100, 24);
        button[v<"sprite">] = Asset(c.sprite);
        button[v<"link">] = c.link;
        button[v<"text">] = c.text;
        PointAt(100, 30);
        RunFrames(3);
        EXPECT_EQ(Sounds(), std::to_string(kHover) + ";");
        PointAt(100, 60);
        RunFrames(1);
        PointAt(100, 30);
        RunFrames(1);
        EXPECT_EQ(Sounds(), std::to_string(kHover) + ";") << "again after leaving";
        Take();
        Press();
        const std::string held = "draw_sprite " + std::to_string(Asset(c.sprite)) + " 2 ";
        bool heldFrame = false;
        for (const std::string& call : Take("draw_sprite ")) heldFrame |= call.rfind(held, 0) == 0;
        EXPECT_TRUE(heldFrame);
        Release();
        EXPECT_EQ(Sounds(), std::to_string(kClick) + ";");
        const std::vector<std::string> calls = Take();
        EXPECT_EQ(Of(calls, "opened "), *c.opened ? std::vector<std::string>{std::string("opened ") + c.opened} : std::vector<std::string>{});
        EXPECT_EQ(Of(calls, "steam_set_stat_int"), std::vector<std::string>{std::string("steam_set_stat_int ") + c.text + " 1"});
        EXPECT_EQ(Of(calls, "steam_set_achievement").size(), c.achievement ? 1u : 0u);
        top->Call(fn<"instance_destroy">, button);
        PointAt(0, 300);
        RunFrames(1);
        Sounds();
        Take();
    }
    // A release away from the circle opens nothing.
    Value button = Make(kSocial, 100, 24);
    button[v<"link">] = "https://example.org/qazo/chat-invite";
    PointAt(100, 30);
    Press();
    PointAt(100, 80);
    Release();
    EXPECT_TRUE(Opened().empty());
}

// Memory that runs out in url_open (its opener's start refused) is the game's end for want of
// memory, never taken for a refused address: it was caught with the refusals, and the game went on.
TEST_F(MenuLinksTest, ALinkWhoseOpenRunsOutOfMemoryEndsTheGame) {
    g_OsQueryServices.openUrl = [](const char*, std::string*) -> bool { throw std::bad_alloc(); };
    Value button = Make(kSocial, 100, 24);
    button[v<"link">] = "https://example.org/qazo/wiki";
    PointAt(100, 30);
    RunFrames(3);
    Press();
    EXPECT_THROW(Release(), std::bad_alloc);
}

// A click as the button drops in takes it where the last frame drew it: the pointer on the view's
// top edge, half a pixel inside the circle the last frame drew, presses and lets go there, while
// each frame moves the button down by a pixel or more.
TEST_F(MenuLinksTest, AClickAsALinkButtonDropsInTakesItWhereItWasDrawn) {
    Value button = Make(kSocial, 100, -100);
    button[v<"link">] = "https://example.org/qazo/wiki";
    const auto drawnY = [&] { return Value(button[v<"y">]).AsReal(); };
    while (drawnY() < 13) RunFrames(1);
    const auto aim = [&] { PointAt(100 + std::sqrt(17.5 * 17.5 - drawnY() * drawnY()), 0); };
    aim();
    const double before = drawnY();
    Press();
    ASSERT_GE(drawnY() - before, 1) << "the button still drops in";
    aim();
    Release();
    EXPECT_EQ(Opened(), std::vector<std::string>{"opened https://example.org/qazo/wiki"});
}

TEST_F(MenuLinksTest, TheRegionalNetworksButtonDropsInOnlyInRussian) {
    Value button = Make(kSocial, 100, -100);
    button[v<"sprite">] = Asset("sSocialNetwork");
    RunFrames(60);
    EXPECT_NEAR(Value(button[v<"y">]).AsReal(), -100, 0.01);
    SetGlobal(v<"TargetLanguage">, "RU");
    RunFrames(60);
    EXPECT_NEAR(Value(button[v<"y">]).AsReal(), 24, 0.5);
    SetGlobal(v<"MenuState">, 4);
    RunFrames(60);
    EXPECT_NEAR(Value(button[v<"y">]).AsReal(), -100, 0.5);
}

TEST_F(MenuLinksTest, TheWishlistPromptOpensOnAThirdRowLevelAndGoesOnEitherAnswer) {
    const auto drawsVeil = [&] {
        Take();
        RunFrames(1);
        for (const std::string& call : Take("draw_text_transformed "))
            if (call.find(" Wanna ") != std::string::npos) return true;
        return false;
    };
    EXPECT_FALSE(drawsVeil());
    // The answers' boxes are their labels' drawn size: "WishYes" 7 x 6 x 0.3 wide, 3 high.
    struct Case {
        double x, y;
        bool answered;
        const char* opened;
        const char* stat;
    };
    const Case cases[] = {
        {136.5 + 6.4, 166.4, false, nullptr, nullptr},  // just right of "WishYes"
        {136.5 + 6.2, 166.4 + 1.4, true, "opened https://example.org/qazo/store", "steam_set_stat_int wish_yes 1"},
        {318.5, 166.4, true, nullptr, "steam_set_stat_int wish_no 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        MetaObject()[v<"ShowWishlist">] = false;
        Value third = Value(MetaObject()[v<"LevelComplete">])[2];
        third[1] = true;
        EXPECT_TRUE(drawsVeil());
        PointAt(c.x, c.y);
        Click();
        EXPECT_EQ(Value(MetaObject()[v<"ShowWishlist">]).AsBool(), c.answered);
        const std::vector<std::string> calls = Take();
        EXPECT_EQ(Of(calls, "opened "), c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
        EXPECT_EQ(Of(calls, "steam_set_stat_int"), c.stat ? std::vector<std::string>{c.stat} : std::vector<std::string>{});
        EXPECT_EQ(drawsVeil(), !c.answered);
    }
}

// The art shows on the intro and the main menu, hides on the hub, the map and a retry, and keeps
// either state under the settings or the credits; it slides in once the intro is left.
TEST_F(MenuLinksTest, TheBackArtFollowsTheMenusScreensAndSlidesInOnce) {
    const Value art = Value(Obj{First(kBackArt)});
    EXPECT_EQ(Value(art[v<"intro_x_offset">]).AsReal(), 500);
    SetGlobal(v<"MenuState">, 0);
    RunFrames(10);
    EXPECT_EQ(Value(art[v<"intro_x_offset">]).AsReal(), 500) << "no slide while the intro shows";
    const std::pair<int32_t, bool> states[] = {{1, true}, {8, true}, {4, false}, {10, false}, {5, false}, {0, true}, {7, false}, {10, false}};
    for (const auto& [state, shown] : states) {
        SetGlobal(v<"MenuState">, state);
        const double time = Value(art[v<"time">]).AsReal();
        Take();
        RunFrames(1);
        EXPECT_EQ(!Take("draw_sprite " + std::to_string(Asset("sBackArt1")) + " ").empty(), shown) << state;
        EXPECT_EQ(Value(art[v<"time">]).AsReal(), time + (shown ? 1 : 0)) << state;
    }
    // 0 then 1 for 44 frames: within 5 pixels of rest, never below 0.
    SetGlobal(v<"MenuState">, 1);
    RunFrames(44);
    EXPECT_LT(Value(art[v<"intro_x_offset">]).AsReal(), 5);
    EXPECT_GE(Value(art[v<"intro_x_offset">]).AsReal(), 0);
}

// Made as the lost fight makes the end button, with nothing given: each button draws its own
// sprites from its first frame.
TEST_F(MenuLinksTest, TheButtonsMadeWithNothingGivenDrawTheirOwnSprites) {
    Make(kStart, 0, 0);
    Make(kEnd, 227.5, 0);
    Take();
    RunFrames(1);
    const std::vector<std::string> calls = Take();
    const std::pair<const char*, const char*> drawn[] = {
        {"draw_sprite ", "sDoorStart"}, {"draw_sprite_ext ", "sBtnStart"}, {"draw_sprite ", "sLang"}, {"draw_sprite_ext ", "sBtnEnd"}};
    for (const auto& [call, sprite] : drawn) {
        SCOPED_TRACE(sprite);
        EXPECT_FALSE(Of(calls, call + std::to_string(Asset(sprite)) + " ").empty());
    }
}

// The start door: the hover rectangle is the whole frame, edges included; the run room on the
// release, never on the hold; the language buttons in the top-right corner.
TEST_F(MenuLinksTest, TheStartDoorEntersTheRunOnTheReleaseAndSwitchesTheLanguage) {
    Fake().spriteWidth = 32;
    Value door = Make(kStart, 0, 128);
    door[v<"sDoorStart">] = 901;
    door[v<"sBtnStart">] = 902;
    door[v<"sLang">] = 903;
    RunFrames(100);  // eased to the middle of the room's height
    for (const double x : {211.5, 243.5, 211.4}) {
        SCOPED_TRACE(x);
        PointAt(x, Value(door[v<"y">]).AsReal());
        Press();
        EXPECT_TRUE(Take("room_goto").empty());
        Release();
        EXPECT_EQ(Take("room_goto"), x < 211.5 ? std::vector<std::string>{} : std::vector<std::string>{"room_goto 2"});
    }
    struct Case {
        double x;
        const char* language;
        int32_t buttonFrame, enFlag, ruFlag;
    };
    for (const Case& c : {Case{440, "RU", 2, 0, 3}, Case{433, "RU", 2, 0, 3}, Case{411, "EN", 0, 1, 2}, Case{432, "EN", 0, 1, 2}}) {
        SCOPED_TRACE(c.x);
        PointAt(c.x, 16);
        Click();
        EXPECT_EQ(Text(top->Global()[v<"TargetLanguage">]), c.language);
        Take();
        RunFrames(1);
        const std::vector<std::string> calls = Take();
        const std::vector<std::string> button = Of(calls, "draw_sprite_ext 902 ");
        ASSERT_EQ(button.size(), 1u);
        EXPECT_EQ(button[0].rfind("draw_sprite_ext 902 " + std::to_string(c.buttonFrame) + " ", 0), 0u) << button[0];
        const std::vector<std::string> flags = Of(calls, "draw_sprite 903 ");
        ASSERT_EQ(flags.size(), 2u);
        EXPECT_EQ(flags[0].rfind("draw_sprite 903 " + std::to_string(c.enFlag) + " ", 0), 0u) << flags[0];
        EXPECT_EQ(flags[1].rfind("draw_sprite 903 " + std::to_string(c.ruFlag) + " ", 0), 0u) << flags[1];
    }
}

// As the start door's button and the end button glide down to the room's middle, a press and its
// release half a pixel inside the top edge the last frame drew take the button, while each frame
// moves it down by more than a pixel; in the frame that makes one, nothing is drawn yet and a
// release on it takes nothing.
TEST_F(MenuLinksTest, AClickAsARoomButtonGlidesTakesItWhereItWasDrawn) {
    struct Case {
        int32_t object;
        double x;
    };
    for (const Case& c : {Case{kStart, 227.5}, Case{kEnd, 227.5}}) {
        SCOPED_TRACE(c.object);
        // Pressed before the button is made, let go in its first frame on the place it is about
        // to be drawn at.
        PointAt(c.x, 0);
        Press();
        Value button = Make(c.object, c.x, 0);
        const auto y = [&] { return Value(button[v<"y">]).AsReal(); };
        Input_HandleMouseUp(1, int32_t(c.x), 0);
        double drawn = y();
        RunFrames(1);
        EXPECT_TRUE(Take("room_goto").empty());
        if (c.object == kEnd) {
            EXPECT_FALSE(Value(button[v<"Ending">]).AsBool());
        }
        for (int32_t frame = 0; frame < 100 && y() < 40; ++frame) {
            drawn = y();
            RunFrames(1);
        }
        // Each frame: the pointer on what the last one drew, then the next frame drawn.
        const auto aim = [&] {
            PointAt(c.x, drawn - 8 + 0.5);
            drawn = y();
        };
        aim();
        Press();
        ASSERT_GT(y() - drawn, 1) << "still gliding";
        aim();
        Release();
        if (c.object == kStart) EXPECT_EQ(Take("room_goto"), std::vector<std::string>{"room_goto 2"});
        else EXPECT_TRUE(Value(button[v<"Ending">]).AsBool());
        top->Call(fn<"instance_destroy">, button);
        RunFrames(1);
        Take();
    }
}

// The end button: from a background offset of -300 the slide takes 38 frames, from -100 28, and
// from 0 the menu room is asked for in the frame of the click; from an offset past the start it
// ends too (100 in 36 frames, the last ten pixels one a frame; 5 in 5). The start picture and the
// fighters move by the background's steps.
TEST_F(MenuLinksTest, TheEndButtonSlidesTheRunBackAndEntersTheMenu) {
    Value background = Value(Obj{First(kBackground)});
    Value fight = Value(Obj{First(kFight)});
    Value button = Make(kEnd, 227.5, 0);
    button[v<"sBtnEnd">] = 904;
    RunFrames(80);
    EXPECT_NEAR(Value(button[v<"y">]).AsReal(), 128, 0.1);
    for (const std::pair<double, int32_t>& c : {std::pair<double, int32_t>{-300, 38}, {-100, 28}, {0, 1}, {100, 36}, {5, 5}}) {
        SCOPED_TRACE(c.first);
        button[v<"Ending">] = false;
        button[v<"DarkAlpha">] = 0.5;
        button[v<"y">] = 128;
        background[v<"x">] = c.first;
        Value first = Value(Value(fight[v<"draw_fighters">])[0]);
        first[v<"x">] = 50;
        PointAt(227.5, 128);
        Press();
        Take();
        Release();
        int32_t frames = 1;
        while (Take("room_goto").empty() && frames < 100) {
            RunFrames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.second);
        EXPECT_EQ(Value(background[v<"x">]).AsReal(), 0);
        EXPECT_EQ(Value(first[v<"x">]).AsReal(), 50 - c.first);
        EXPECT_EQ(Value(Value(fight[v<"draw_start">])[v<"x">]).AsReal(), 0);
        EXPECT_EQ(Value(Value(fight[v<"draw_start">])[v<"start_index">]).AsReal(), 0);
    }
    EXPECT_LT(Value(button[v<"DarkAlpha">]).AsReal(), 0.5);
}

}  // namespace menu_links_test
}  // namespace game_test
