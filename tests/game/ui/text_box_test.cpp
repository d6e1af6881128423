// The floating texts in frames of the world: StructText's growth, collapse and place held inside
// the view, StructStatText's clamp, colours and fade, and the game's oDrawText trimming its two
// queues (the oldest box out, its owner told; stat texts out by the oldest one's owner).
#include <string>
#include <vector>

#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace text_box_test {

using namespace zvs;

class TextBox : public UiWorld {
protected:
    // The boxes drawn in the last frame: their rounded rectangles (left, top, right, bottom).
    static std::vector<std::vector<double>> Boxes() {
        std::vector<std::vector<double>> out;
        for (const Drawn& d : Draws())
            if (d.what == "draw_roundrect_colour") out.push_back(std::vector<double>(d.args.begin(), d.args.begin() + 4));
        return out;
    }
    void Frame() {
        Draws().clear();
        RunFrames(1);
    }
};

TEST_F(TextBox, OneUpdateShowsTheBoxForTwoDrawsAtAThirdThenItCollapsesAndGrowsAgain) {
    Value box = New(script<"StructText">);
    Obj{caller}[v<"TextDraw">] = box;
    EXPECT_TRUE(box[v<"Owner">] == Value(Obj{caller}));
    EXPECT_DOUBLE_EQ(box[v<"MaxTextWidth">].AsReal(), 455 * 0.4);
    Frame();
    EXPECT_TRUE(Boxes().empty());  // a new box has size 0
    box.Call(v<"Update">, 200, 100, 3, 0, "Hello");
    EXPECT_DOUBLE_EQ(box[v<"Scale">].AsReal(), 1);
    // Drawn at a quarter of 1: 7.5 x 2.5, its centre 1.25 above the anchor and a pixel left.
    const std::vector<double> first{199 - 3.75 - 8, 98.75 - 1.25 - 4, 199 + 3.75 + 8, 98.75 + 1.25 + 4};
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Frame();
        ASSERT_EQ(Boxes().size(), 1u);
        for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(Boxes()[0][i], first[i]) << i;
    }
    EXPECT_EQ(box[v<"Scale">].AsReal(), 0);
    Frame();
    EXPECT_TRUE(Boxes().empty());
    // Updated again: from nothing by a third of the gap per update.
    box.Call(v<"Update">, 200, 100, 3, 0, "Hello");
    box.Call(v<"Update">, 200, 100, 3, 0, "Hello");
    EXPECT_DOUBLE_EQ(box[v<"Scale">].AsReal(), 1 + 2.0 / 3);
}

// Size factor 4 draws the text at scale 1: "Hello" is 30 x 10 and the box adds 8 and 4.
TEST_F(TextBox, TheBoxIsHeldInsideTheViewAndSitsHalfATextHeightOffItsAnchor) {
    struct Case {
        const char* name;
        double x, y, direction, viewX;
        double cx, cy;
    };
    const Case cases[] = {
        {"above the anchor, a pixel to its left", 200, 100, 0, 0, 199, 95},
        {"below the anchor when turned half round", 200, 100, 180, 0, 199, 105},
        {"pushed off the left edge", 3, 100, 0, 0, 24.5, 95},
        {"the left bound ignores the view's x", 3, 100, 0, 50, 24.5, 95},
        {"held before the view's right edge", 454, 100, 0, 0, 438.5, 95},
        {"the right bound follows the view's x", 500, 100, 0, 50, 488.5, 95},
        {"pushed down from the top", 200, 2, 0, 0, 199, 10},
    };
    Value screen = Value(Obj{First(kScreen)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen[v<"ViewX">] = c.viewX;
        Value box = New(script<"StructText">);
        Obj{caller}[v<"TextDraw">] = box;
        box[v<"Scale">] = 4;
        box[v<"Direction">] = c.direction;
        box.Call(v<"Update">, c.x, c.y, 4, c.direction, "Hello");
        Frame();
        const std::vector<std::vector<double>> boxes = Boxes();
        ASSERT_FALSE(boxes.empty());
        const std::vector<double>& b = boxes.back();  // older boxes of this test draw first
        EXPECT_DOUBLE_EQ(b[0], c.cx - 15 - 8);
        EXPECT_DOUBLE_EQ(b[2], c.cx + 15 + 8);
        EXPECT_NEAR(b[1], c.cy - 5 - 4, 1e-9);
        EXPECT_NEAR(b[3], c.cy + 5 + 4, 1e-9);
        EXPECT_DOUBLE_EQ(box[v<"BoxWidth">].AsReal(), 30);
        EXPECT_DOUBLE_EQ(box[v<"BoxHeight">].AsReal(), 10);
        // Drawn in the general font, centred, at 0.8 then back to full alpha.
        EXPECT_EQ(top->Call(fn<"draw_get_alpha">).AsReal(), 1);
        EXPECT_EQ(top->Call(fn<"draw_get_halign">).AsInt32(), 1);
        EXPECT_EQ(top->Call(fn<"draw_get_valign">).AsInt32(), 1);
    }
}

TEST_F(TextBox, LinesWrapAtTheMaximumWidthTimesTheSizeFactor) {
    Value box = New(script<"StructText">);
    Obj{caller}[v<"TextDraw">] = box;
    box[v<"MaxTextWidth">] = 30;
    box[v<"Scale">] = 4;
    box.Call(v<"Update">, 200, 128, 4, 0, "one two three four");
    Frame();
    // At scale 1 a line may be 120 wide: 20 characters; "one two three four" (18) stays whole.
    EXPECT_DOUBLE_EQ(box[v<"BoxHeight">].AsReal(), 10);
    box[v<"MaxTextWidth">] = 15;  // 60: "one two " then "three four"
    box.Call(v<"Update">, 200, 128, 4, 0, "one two three four");
    Frame();
    EXPECT_DOUBLE_EQ(box[v<"BoxHeight">].AsReal(), 20);
    EXPECT_DOUBLE_EQ(box[v<"BoxWidth">].AsReal(), 60);
}

TEST_F(TextBox, AStatTextIsClampedByItsLastSizeDrawnInItsColoursAndFadesWithoutUpdates) {
    Value stat = New(script<"StructStatText">);
    EXPECT_DOUBLE_EQ(stat[v<"MaxTextWidth">].AsReal(), 455.0 / 3);
    stat.Call(v<"Update">, 2, 1, 4, 1, "Hello");  // no box drawn yet: nothing to clamp by
    EXPECT_EQ(stat[v<"X">].AsReal(), 2);
    EXPECT_EQ(stat[v<"Y">].AsReal(), 1);
    EXPECT_DOUBLE_EQ(stat[v<"Alpha">].AsReal(), 0.1);
    Frame();
    std::vector<std::vector<double>> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);  // the fill, then its outline
    EXPECT_EQ(boxes[0], boxes[1]);
    EXPECT_DOUBLE_EQ(boxes[0][0], 2 - 18);
    EXPECT_DOUBLE_EQ(boxes[0][1], 1 - 5 - 5 - 8);
    std::vector<double> colours;
    for (const Drawn& d : Draws())
        if (d.what == "draw_roundrect_colour") colours.push_back(d.args[4]);
        else if (d.what == "draw_text_transformed_color") colours.push_back(d.args[5]);
    ASSERT_GE(colours.size(), 3u);
    EXPECT_EQ(colours[0], 4007729);
    EXPECT_EQ(colours[1], 5848926);
    EXPECT_EQ(colours[2], 6314665);
    EXPECT_EQ(top->Call(fn<"draw_get_colour">).AsInt32(), 16777215);
    EXPECT_EQ(top->Call(fn<"draw_get_alpha">).AsReal(), 1);
    // Now held by the 30 x 10 box of that draw.
    stat.Call(v<"Update">, 2, 1, 4, 1, "Hello");
    EXPECT_DOUBLE_EQ(stat[v<"X">].AsReal(), 21);
    EXPECT_DOUBLE_EQ(stat[v<"Y">].AsReal(), 12);
    stat.Call(v<"Update">, 454, 1, 4, 1, "Hello");
    EXPECT_DOUBLE_EQ(stat[v<"X">].AsReal(), 455 - 21);
    // The next draw uses the update; the one after finds none and fades a fifth a draw, to 0
    // once below 0.1.
    stat[v<"Alpha">] = 0.2;
    Frame();
    EXPECT_DOUBLE_EQ(stat[v<"Alpha">].AsReal(), 0.2);
    Frame();
    EXPECT_DOUBLE_EQ(stat[v<"Alpha">].AsReal(), 0.16);
    Frame();
    EXPECT_DOUBLE_EQ(stat[v<"Alpha">].AsReal(), 0.128);
    Frame();
    EXPECT_DOUBLE_EQ(stat[v<"Alpha">].AsReal(), 0.1024);  // not below 0.1 yet
    Frame();
    EXPECT_EQ(stat[v<"Alpha">].AsReal(), 0);  // 0.08192 is
    Frame();
    EXPECT_TRUE(Boxes().empty());
}

// The queues' owners and entries are the test's: an entry logs its name when asked to draw.
std::vector<std::string> g_drawn;
ZVS_SCRIPT(ui_test_entry_draw) { g_drawn.push_back(self[v<"Name">].Read().Chars()); }

class DrawTextQueues : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        g_drawn.clear();
        for (const char* name : {"A", "B"}) {
            Value owner = top->Struct({{v<"Name">, name}, {v<"TextDraw">, noone}, {v<"TextStatsDraw">, noone}});
            owners.push_back(owner);
        }
        Obj{caller}[v<"Owners">] = top->Call(fn<"array_create">, 0);
        for (Value& o : owners) top->Call(fn<"array_push">, Obj{caller}[v<"Owners">], o);
    }
    // Entries "A1", "B2" ... (owner letter, then position) in the box queue or the stat queue.
    void Fill(bool stats, const std::string& owned) {
        Value manager = Value(Obj{First(kDrawText)});
        Value array = top->Call(fn<"array_create">, 0);
        for (size_t i = 0; i < owned.size(); ++i) {
            Value& owner = owners[size_t(owned[i] - 'A')];
            Value entry = top->Struct({{v<"Owner">, owner}, {v<"Name">, (std::string(1, owned[i]) + std::to_string(i + 1)).c_str()}});
            entry[v<"DrawGui">] = top->Method(script<"ui_test_entry_draw">, entry.Object());
            top->Call(fn<"array_push">, array, entry);
        }
        if (stats)
            manager[v<"ArrayDrawStatsGui">] = array;
        else
            manager[v<"ArrayDrawGui">] = array;
    }
    std::vector<std::string> Frame() {
        g_drawn.clear();
        RunFrames(1);
        return g_drawn;
    }
    Value Box(int32_t i) { return Value(Value(Value(Obj{First(kDrawText)})[v<"ArrayDrawGui">])[i]); }
    std::vector<Value> owners;
};

TEST_F(DrawTextQueues, BoxesBeyondThreeLeaveOldestFirstOneAFrameTellingAnOwnerStillHoldingIt) {
    EXPECT_TRUE(Frame().empty());  // both queues empty: nothing drawn
    Fill(false, "ABB");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A1", "B2", "B3"}));

    Fill(false, "ABBB");
    owners[0][v<"TextDraw">] = Box(0);
    owners[1][v<"TextDraw">] = Box(3);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"B2", "B3", "B4"}));
    EXPECT_TRUE(owners[0][v<"TextDraw">] == noone);
    EXPECT_FALSE(owners[1][v<"TextDraw">] == noone);

    // An owner that moved on to a newer box keeps it.
    Fill(false, "AAAB");
    owners[0][v<"TextDraw">] = Box(2);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A2", "A3", "B4"}));
    EXPECT_EQ(owners[0][v<"TextDraw">][v<"Name">].Read().Chars(), std::string("A3"));

    Fill(false, "AAABBB");
    EXPECT_EQ(Frame().size(), 5u);
    EXPECT_EQ(Frame().size(), 4u);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"B4", "B5", "B6"}));
    EXPECT_EQ(Frame().size(), 3u);
}

TEST_F(DrawTextQueues, StatTextsLeaveByTheCountOfTheOldestOnesOwnerAfterTheBoxes) {
    struct Case {
        std::string queued;
        std::vector<std::string> drawn;
        bool aReset, bReset;
    };
    const Case cases[] = {
        {"AABBB", {"B3", "B4", "B5"}, true, false},
        {"ABAB", {"A3", "B4"}, true, false},  // two of A: the first two go, one of them B's
        {"BAB", {"B1", "A2", "B3"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queued);
        for (Value& o : owners) o[v<"TextStatsDraw">] = noone;
        Fill(false, "A");
        Fill(true, c.queued);
        std::vector<std::string> want{"A1"};  // the boxes draw first
        want.insert(want.end(), c.drawn.begin(), c.drawn.end());
        EXPECT_EQ(Frame(), want);
        EXPECT_EQ(owners[0][v<"TextStatsDraw">] != noone, c.aReset);
        EXPECT_EQ(owners[1][v<"TextStatsDraw">] != noone, c.bReset);
        if (c.aReset) {
            EXPECT_EQ(Value(owners[0][v<"TextStatsDraw">]).Length(), 0);
        }
    }
}

}  // namespace text_box_test
}  // namespace game_test
