// The main menu's language flag in the menus' world: the first and a repeated entry of the
// pointer, the list of seventeen flags in two columns (the break at the runner's round), choosing
// a flag in either column, a click outside with or without a highlighted flag, a click as the flags slide in, the flag off screen
// away from the main menu, a language without a flag of its own, and the map going with the picker.
#include <cmath>

#include "tests/game/menu/menu_world.h"

namespace game_test {
namespace language_test {

using namespace zvs;

constexpr int32_t kLanguage = objects::oLanguage.Index();
constexpr int32_t kClick = 148, kHover = 3;
constexpr const char* kCodes[] = {"EN", "RU", "ES", "DE", "FR", "IT", "PT", "PL", "CZ",
                                  "TR", "ZH", "JA", "KO", "TH", "UA", "VI", "HU"};

// The meta object's language switch: the code taken, and noted.
ZVS_FUNCTION_OF(MenuTestLanguageMeta, InitLanguage) {
    Global()[v<"TargetLanguage">] = Arg(0);
    Global()[v<"SoundLog">] = Global()[v<"SoundLog">] + Value("lang ") + Arg(0) + Value(";");
}

class LanguageTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        Object(kLanguage, "oLanguage",
               {{EVENT_CREATE, 0, "zvs_Object_oLanguage_Create_0"},
                {EVENT_DRAW, 0, "zvs_Object_oLanguage_Draw_0"},
                {EVENT_CLEANUP, 0, "zvs_Object_oLanguage_CleanUp_0"}});
        SetGlobal(v<"MenuState">, 1);
        StartWith({kLanguage});
        MetaObject()[v<"InitLanguage">] = top->Method(m::MenuTestLanguageMeta::InitLanguage, Obj{First(kMeta)});
        PointAt(200, 200);
        RunFrames(120);
        Sounds();
        Take();
    }
    Value Flag() { return Of(kLanguage); }
    double Field(const VarName& name) { return Value(Flag()[name]).AsReal(); }
    // Centre of list flag i: eight under the current flag, the rest one flag and a gap to the left.
    std::pair<double, double> ListFlag(int32_t i) {
        const double step = 16 + 2;
        const int32_t column = i < 8 ? 0 : 1, row = i < 8 ? i + 1 : i - 7;
        return {Field(v<"x">) - column * step, Field(v<"y">) + row * step};
    }
    void OpenList() {
        PointAt(Field(v<"x">), Field(v<"y">));
        ClickAt(Field(v<"x">), Field(v<"y">));
        ASSERT_TRUE(Value(Flag()[v<"On">]).AsBool());
        Sounds();
        Take();
    }
    // The flags drawn in the last frame: "frame x y scale" each, in drawing order.
    std::vector<std::string> FlagsDrawn() {
        std::vector<std::string> flags;
        const std::string prefix = "draw_sprite_ext " + std::to_string(Asset("sLanguageFlags")) + " ";
        for (const std::string& call : Take(prefix)) {
            double frame = 0, x = 0, y = 0, scale = 0;
            std::sscanf(call.c_str() + prefix.size(), "%lf %lf %lf %lf", &frame, &x, &y, &scale);
            char line[96];
            std::snprintf(line, sizeof line, "%g %.4g %.4g %g", frame, x, y, scale);
            flags.push_back(line);
        }
        return flags;
    }
    std::string Language() { return Text(Value(top->Global()[v<"TargetLanguage">])); }
};

TEST_F(LanguageTest, TheFirstEntryOnTheFlagSoundsAndShakesAndARepeatedEntryDoesNot) {
    // Settled in the top-right corner: half a flag and the margin from the edges.
    EXPECT_NEAR(Field(v<"x">), ScreenReal(v<"Width">) - 16, 0.01);
    EXPECT_EQ(Field(v<"y">), 16);
    EXPECT_EQ(Field(v<"pointed">), -2);
    PointAt(Field(v<"x">) - 7, Field(v<"y">) + 7);
    RunFrames(1);
    EXPECT_EQ(Sounds(), std::to_string(kHover) + ";");
    EXPECT_EQ(Field(v<"pointed">), -1);
    EXPECT_DOUBLE_EQ(Field(v<"point_shake">), 0.9);
    std::vector<std::string> drawn = FlagsDrawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].substr(drawn[0].rfind(' ')), " 0.9");
    // Away: full size again, the shake where it was; back: no sound, no new shake.
    PointAt(200, 200);
    RunFrames(1);
    drawn = FlagsDrawn();
    EXPECT_EQ(drawn, std::vector<std::string>{"0 " + std::to_string(int(Field(v<"x">))) + " 16 1"});
    PointAt(Field(v<"x">), Field(v<"y">));
    RunFrames(1);
    EXPECT_EQ(Sounds(), "");
    EXPECT_NEAR(Field(v<"point_shake">), 0.8, 1e-9);
}

TEST_F(LanguageTest, AClickOnTheFlagOpensSeventeenFlagsEightAndNineAndAnotherClosesThem) {
    OpenList();
    EXPECT_EQ(ScreenReal(v<"shake_magnitude">), 5);
    PointAt(200, 200);
    RunFrames(1);
    const std::vector<std::string> drawn = FlagsDrawn();
    ASSERT_EQ(drawn.size(), 18u) << "the list, then the current flag";
    for (int32_t i = 0; i < 17; ++i) {
        const auto [x, y] = ListFlag(i);
        char want[96];
        std::snprintf(want, sizeof want, "%d %.4g %.4g 1", i, x, y);
        EXPECT_EQ(drawn[i], want) << kCodes[i];
    }
    EXPECT_EQ(drawn[17].substr(0, 2), "0 ");
    PointAt(Field(v<"x">), Field(v<"y">));
    Press();
    Sounds();
    Release();
    EXPECT_FALSE(Value(Flag()[v<"On">]).AsBool());
    EXPECT_EQ(Sounds(), std::to_string(kClick) + ";");
    EXPECT_EQ(Language(), "EN");
    Take();
    RunFrames(1);
    EXPECT_EQ(FlagsDrawn().size(), 1u);
}

TEST_F(LanguageTest, AFlagOfEitherColumnSwitchesTheGameAndTheCurrentFlagShowsItInTheSameFrame) {
    for (const int32_t i : {1, 7, 8, 16}) {
        SCOPED_TRACE(kCodes[i]);
        OpenList();
        const auto [x, y] = ListFlag(i);
        PointAt(x, y);
        RunFrames(1);
        EXPECT_EQ(Sounds(), std::to_string(kHover) + ";");
        EXPECT_EQ(Field(v<"pointed">), i);
        Press();
        Take();
        Release();
        EXPECT_EQ(Language(), kCodes[i]);
        EXPECT_EQ(Sounds(), std::string("lang ") + kCodes[i] + ";" + std::to_string(kClick) + ";");
        EXPECT_FALSE(Value(Flag()[v<"On">]).AsBool());
        const std::vector<std::string> drawn = FlagsDrawn();
        ASSERT_EQ(drawn.size(), 18u);
        EXPECT_EQ(drawn[17].substr(0, drawn[17].find(' ')), std::to_string(i));
        SetGlobal(v<"TargetLanguage">, "EN");
    }
}

// A click away from every flag only closes the list, whatever is highlighted: a flag takes only
// a press begun on it (the pad's confirm, which has no pointer, takes the highlighted one).
TEST_F(LanguageTest, AClickOutsideOnlyClosesTheListWhateverIsHighlighted) {
    struct Case {
        const char* what;
        int32_t pointed;  // a list index, -1 the current flag, -2 nothing yet
        const char* language;
        std::string sounds;
    };
    const Case cases[] = {
        {"a list flag highlighted", 3, "EN", ""},
        {"the current flag highlighted", -1, "EN", ""},
        {"nothing highlighted (opened by the pad)", -2, "EN", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value flag = Flag();
        flag[v<"On">] = true;
        flag[v<"pointed">] = c.pointed;
        ClickAt(60, 200);
        EXPECT_EQ(Language(), c.language);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_FALSE(Value(flag[v<"On">]).AsBool());
        SetGlobal(v<"TargetLanguage">, "EN");
    }
}

TEST_F(LanguageTest, AwayFromTheMainMenuTheFlagSlidesOffAndAClickStillClosesTheList) {
    OpenList();
    SetGlobal(v<"MenuState">, 4);
    PointAt(200, 200);
    RunFrames(120);
    EXPECT_NEAR(Field(v<"x">), ScreenReal(v<"Width">) * 1.2, 0.01);
    EXPECT_TRUE(Value(Flag()[v<"On">]).AsBool());
    ClickAt(200, 200);
    EXPECT_FALSE(Value(Flag()[v<"On">]).AsBool());
    EXPECT_EQ(Language(), "EN");
    SetGlobal(v<"MenuState">, 1);
    RunFrames(120);
    EXPECT_NEAR(Field(v<"x">), ScreenReal(v<"Width">) - 16, 0.01);
}

// A click as the open list slides back in with the main menu takes the flag where the last frame
// drew it: the pointer on the drawn right end of a flag of the left column presses, and lets go on
// the right end where the next frame drew it, while each frame moves the flags on by more than a
// pixel to the left.
TEST_F(LanguageTest, AClickAsTheFlagsSlideInTakesTheFlagWhereItWasDrawn) {
    OpenList();
    SetGlobal(v<"MenuState">, 4);
    PointAt(200, 200);
    RunFrames(120);
    SetGlobal(v<"MenuState">, 1);
    const double W = ScreenReal(v<"Width">);
    const int32_t flag = 9;
    const auto onRightEnd = [&] {
        const auto [x, y] = ListFlag(flag);
        PointAt(std::floor(x + 8), y);
        return x + 8;
    };
    for (int32_t frame = 0; frame < 120 && onRightEnd() > W - 1; ++frame) RunFrames(1);
    const double before = Field(v<"x">);
    Press();
    ASSERT_GT(before - Field(v<"x">), 1) << "the flags still slide";
    onRightEnd();
    Release();
    EXPECT_EQ(Language(), kCodes[flag]);
}

// "RO" is in the codes but has no flag: the list never offers it and, as the current language,
// it shows the first flag.
TEST_F(LanguageTest, ALanguageWithoutAFlagShowsTheFirstOne) {
    SetGlobal(v<"TargetLanguage">, "RO");
    RunFrames(1);
    const std::vector<std::string> drawn = FlagsDrawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].substr(0, 2), "0 ");
    EXPECT_EQ(Value(top->Call(fn<"ds_map_size">, Flag()[v<"FlagMap">])).AsReal(), 17);
}

// The flags' map goes with the picker: every main menu makes a picker of its own.
TEST_F(LanguageTest, TheFlagsMapGoesWithThePicker) {
    ExpectGoesWith(Flag(), Flag()[v<"FlagMap">], 1);
}

}  // namespace language_test
}  // namespace game_test
