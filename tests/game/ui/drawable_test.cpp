// StructDraw: what a new item holds (its hero by the room it is made in), the glide of Update, the
// description from the family's text function, the pointed item's text box above or below it
// with the keyword panel told in the run room, the bloom list kept without doubles, the halo's
// draws, and the hit box that ignores the drawn scale.
#include <string>
#include <vector>

#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace drawable_test {

using namespace zvs;

int32_t g_otherUpdates = 0;
std::vector<std::string> g_textCalls;
ZVS_SCRIPT(ui_test_other_update) { ++g_otherUpdates; }
// A family's text function: its arguments joined, so the test sees what it was given.
ZVS_SCRIPT(ui_test_text_func) {
    std::string out;
    for (int32_t i = 0; i < ArgCount(); ++i) out += std::string(i ? "," : "") + Value(Arg(i)).String().Chars();
    g_textCalls.push_back(out);
    return Value(out.c_str());
}
ZVS_SCRIPT(ui_test_numbers) { return self[v<"Numbers">]; }
ZVS_SCRIPT(ui_test_keywords) { return Value(text<"keywords of the item">); }

class Drawable : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        g_otherUpdates = 0;
        g_textCalls.clear();
    }
    Value Make() {
        Value item = New(script<"StructDraw">);
        Obj{caller}[v<"Item">] = item;
        item[v<"TextFunc">] = top->Method(script<"ui_test_text_func">);
        item[v<"Name">] = "Sword";
        return item;
    }
    void ToRunRoom() {
        top->Call(fn<"room_goto">, 2);
        RunFrames(1);
    }
};

TEST_F(Drawable, ANewItemAndItsHeroByTheRoomItIsMadeIn) {
    Value item = Make();
    EXPECT_EQ(item[v<"X">].AsReal(), 0);
    EXPECT_EQ(item[v<"Y">].AsReal(), 0);
    EXPECT_EQ(item[v<"Scale">].AsReal(), 1);
    EXPECT_EQ(item[v<"Alpha">].AsReal(), 1);
    EXPECT_EQ(item[v<"Sprite">].AsReal(), 0);
    EXPECT_EQ(item[v<"Number">].AsReal(), 1);
    EXPECT_EQ(item.Call(v<"toString">).String().Chars(), std::string("StructDraw"));
    EXPECT_TRUE(item[v<"Hero">] == noone);
    EXPECT_EQ(item[v<"GamepadKey">].AsInt32(), 32769);  // the block's members stay
    // The white shader's "alpha" uniform is looked up as it is made.
    bool lookedUp = false;
    for (const Drawn& d : Draws()) lookedUp |= d.what == "shader_get_uniform" && d.args == std::vector<double>{2} && d.text == "alpha";
    EXPECT_TRUE(lookedUp);
    ToRunRoom();
    EXPECT_TRUE(item[v<"Hero">] == noone);  // fixed when made
    Value inRun = Make();
    EXPECT_EQ(Value(inRun[v<"Hero">])[v<"Name">].String().Chars(), std::string("the hero"));
}

TEST_F(Drawable, UpdateGlidesATenthForPlaceAndTurnAndAFifthForSizeThenRunsTheHooks) {
    Value item = Make();
    item[v<"OtherUpdate">] = top->Method(script<"ui_test_other_update">);
    item[v<"OtherUpdate2">] = top->Method(script<"ui_test_other_update">);
    const double xs[] = {10, 19, 27.1};
    for (double x : xs) {
        item.Call(v<"Update">, 100, 0, 0, 1);
        EXPECT_DOUBLE_EQ(item[v<"X">].AsReal(), x);
    }
    EXPECT_EQ(g_otherUpdates, 6);
    Value sized = Make();
    sized.Call(v<"Update">, 0, -50, 90, 2);
    EXPECT_DOUBLE_EQ(sized[v<"Scale">].AsReal(), 1.2);
    EXPECT_DOUBLE_EQ(sized[v<"Y">].AsReal(), -5);
    EXPECT_DOUBLE_EQ(sized[v<"Direction">].AsReal(), 9);
    sized.Call(v<"Update">, 0, -50, 90, 2);
    EXPECT_DOUBLE_EQ(sized[v<"Scale">].AsReal(), 1.36);
}

TEST_F(Drawable, TheDescriptionPassesTheNameAndUpToFourNumbers) {
    struct Case {
        const char* name;
        Value numbers;
        std::string text;  // "" with no call of the text function
    };
    auto array = [&](std::initializer_list<double> values) {
        Value a = top->Call(fn<"array_create">, 0);
        for (double d : values) top->Call(fn<"array_push">, a, d);
        return a;
    };
    const Case cases[] = {
        {"the empty array of the base", array({}), "Sword"},
        {"a plain number", Value(7), "Sword,7"},
        {"four numbers", array({1, 2, 3, 4}), "Sword,1,2,3,4"},
        {"five numbers", array({1, 2, 3, 4, 5}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_textCalls.clear();
        Value item = Make();
        item[v<"Numbers">] = c.numbers;
        if (std::string(c.name) != "the empty array of the base") item[v<"GetNum">] = top->Method(script<"ui_test_numbers">, item.Object());
        EXPECT_EQ(item.Call(v<"Text">).String().Chars(), c.text);
        EXPECT_EQ(g_textCalls.size(), c.text.empty() ? 0u : 1u);
    }
}

// Sprites are 16 high; the screen is 256 high. The box's height as last drawn shifts it.
TEST_F(Drawable, ThePointedItemsBoxGoesAboveInTheLowerHalfAndBelowOtherwise) {
    struct Case {
        const char* name;
        double y, scale, direction;
        double boxX, boxY, boxScale, boxDirection;  // what the box is given (scale: its target)
    };
    const Case cases[] = {
        {"lower half: above, half the sprite up", 200, 1, 0, 100, 200 - 8 - 5, 1, 90},
        {"exactly the middle counts as the upper half", 128, 1, 0, 100, 128 + 4 + 5, 1, -90},
        {"upper half: below, a quarter down", 50, 1, 0, 100, 50 + 4 + 5, 1, -90},
        {"a large item gives its box size 1", 200, 1.5, 0, 100, 200 - 12 - 5, 1, 90},
        {"a small one its own size", 200, 0.5, 0, 100, 200 - 4 - 5, 0.5, 90},
        {"turned a quarter, the box swings with it", 200, 1, 90, 100 - 8, 200 - 5, 1, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value item = Make();
        item[v<"X">] = 100;
        item[v<"Y">] = c.y;
        item[v<"Scale">] = c.scale;
        item[v<"Direction">] = c.direction;
        item.Call(v<"DrawGuiPointed">);
        Value box = item[v<"TextDraw">];
        ASSERT_FALSE(box == noone);
        EXPECT_TRUE(box[v<"Owner">] == item);
        box[v<"BoxHeight">] = 10;  // as if drawn
        item.Call(v<"DrawGuiPointed">);
        EXPECT_TRUE(item[v<"TextDraw">] == box);  // the same box again
        EXPECT_NEAR(box[v<"X">].AsReal(), c.boxX, 1e-9);
        EXPECT_NEAR(box[v<"Y">].AsReal(), c.boxY, 1e-9);
        // Two updates from 0: the target less (2/3)^2 of it; the direction 19% of the way.
        EXPECT_NEAR(box[v<"Scale">].AsReal(), c.boxScale * (1 - 4.0 / 9), 1e-9);
        EXPECT_NEAR(box[v<"Direction">].AsReal(), c.boxDirection * 0.19, 1e-9);
        EXPECT_EQ(box[v<"Text">].String().Chars(), std::string("Sword"));
    }
    // The sprite box places the box instead of the sprite when set.
    Value item = Make();
    item[v<"X">] = 100;
    item[v<"Y">] = 200;
    item[v<"SpriteBox">] = kWideSprite;  // 24 high
    item.Call(v<"DrawGuiPointed">);
    EXPECT_NEAR(Value(item[v<"TextDraw">])[v<"Y">].AsReal(), 200 - 12, 1e-9);
}

TEST_F(Drawable, OnlyInTheRunRoomDoesThePointedItemTellTheKeywordPanel) {
    Value item = Make();
    item[v<"TextStats">] = top->Method(script<"ui_test_keywords">);
    item.Call(v<"DrawGuiPointed">);  // the menu room has no keyword panel: nothing to touch
    ToRunRoom();
    Value panel = Value(Obj{First(kKeyWords)});
    EXPECT_EQ(panel[v<"BottomText">].String().Chars(), std::string("untouched"));
    item.Call(v<"DrawGuiPointed">);
    EXPECT_EQ(panel[v<"BottomText">].String().Chars(), std::string("keywords of the item"));
}

TEST_F(Drawable, TheBloomListHoldsAnItemOnceAndTheHaloIsFourWhiteCopiesAPixelOff) {
    top->Global()[v<"BloomCard">] = top->Struct({{v<"BloomList">, New(script<"List">)}});
    const Value list = top->Global()[v<"BloomCard">][v<"BloomList">];
    Value item = Make();
    Value other = Make();
    Obj{caller}[v<"Other">] = other;
    item.Call(v<"UnsubBloom">);  // not in it: nothing
    EXPECT_EQ(list.Call(v<"Length">).AsInt32(), 0);
    item.Call(v<"SubBloom">);
    item.Call(v<"SubBloom">);
    other.Call(v<"SubBloom">);
    EXPECT_EQ(list.Call(v<"Length">).AsInt32(), 2);
    item.Call(v<"UnsubBloom">);
    item.Call(v<"UnsubBloom">);
    EXPECT_EQ(list.Call(v<"Length">).AsInt32(), 1);
    EXPECT_TRUE(list.Call(v<"Find">, 0) == other);

    item[v<"Sprite">] = 5;
    item[v<"Index">] = 2;
    item[v<"X">] = 50;
    item[v<"Y">] = 60;
    item[v<"Scale">] = 2;
    item[v<"Direction">] = 30;
    item[v<"Alpha">] = 0.5;
    Draws().clear();
    item.Call(v<"DrawBloom">);
    ASSERT_EQ(Draws().size(), 6u);
    EXPECT_EQ(Draws()[0].what, "shader_set");
    EXPECT_EQ(Draws()[0].args, std::vector<double>{2});
    const double at[4][2] = {{49, 60}, {51, 60}, {50, 59}, {50, 61}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Draws()[size_t(i) + 1].args, (std::vector<double>{5, 2, at[i][0], at[i][1], 2, 2, 30, 16777215, 0.5})) << i;
    EXPECT_EQ(Draws()[5].what, "shader_reset");
}

TEST_F(Drawable, TheHitBoxIsTheUnscaledSpriteAroundItsPlace) {
    Value item = Make();
    item[v<"Sprite">] = kWideSprite;  // 40 x 24
    item[v<"X">] = 100;
    item[v<"Y">] = 100;
    item[v<"Scale">] = 2;
    struct Case {
        int32_t x, y;
        bool inside;
    };
    for (const Case& c : {Case{120, 112, true}, Case{121, 100, false}, Case{100, 113, false}, Case{80, 88, true}}) {
        MoveTo(c.x, c.y);
        EXPECT_EQ(item.Call(v<"GetPoint">).AsBool(), c.inside) << c.x << "," << c.y;
    }
    Draws().clear();
    item.Call(v<"DrawGui">);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].args, (std::vector<double>{20, 0, 100, 100, 2, 2, 0, 16777215, 1}));
}

}  // namespace drawable_test
}  // namespace game_test
