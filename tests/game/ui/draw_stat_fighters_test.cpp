// StructStatFighters in the run room: the hero's lines from the view's corner, the item grid's
// places (an empty gear slot, the artifacts' gap, the shrink past 16 items, the column break), the
// pointed item's box and highlight after the grid, and the target's mirrored panel (or nothing
// without a target).
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace draw_stat_fighters_test {

using namespace zvs;

// An item of the grid records what the panel asks of it, in its member Log.
ZVS_SCRIPT(ui_test_item_update) {
    self[v<"At">] = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < 4; ++i) Call(fn<"array_push">, self[v<"At">], Arg(i));
    Call(fn<"array_push">, self[v<"Log">], "update");
}
ZVS_SCRIPT(ui_test_item_draw) { Call(fn<"array_push">, self[v<"Log">], "draw"); }
ZVS_SCRIPT(ui_test_item_pointed) { Call(fn<"array_push">, self[v<"Log">], "pointed"); }
ZVS_SCRIPT(ui_test_item_sub) { Call(fn<"array_push">, self[v<"Log">], "sub"); }
ZVS_SCRIPT(ui_test_item_unsub) { Call(fn<"array_push">, self[v<"Log">], "unsub"); }
// A stat line: its member Shown.
ZVS_SCRIPT(ui_test_stat_text) { return self[v<"Shown">]; }

class StatPanel : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        top->Call(fn<"room_goto">, 2);
        RunFrames(1);
        Value screen = Value(Obj{First(kScreen)});
        screen[v<"X">] = 0;
        screen[v<"Y">] = 0;
        screen[v<"XRight">] = 455;
        screen[v<"YBottom">] = 256;
        top->Global()[v<"FontDigital">] = 2;
        hero = Value(Obj{First(kFight)})[v<"Hero">];
        hero[v<"Name">] = "Hero";
        hero[v<"Stat">] = Stats("30/40", "5", "1.0s");
        hero[v<"ListGear">] = New(script<"List">);
        hero[v<"ListArtifacts">] = New(script<"List">);
        hero[v<"Target">] = noone;
        panel = New(script<"StructStatFighters">);
        Obj{caller}[v<"Panel">] = panel;
    }
    Value Stats(const char* hp, const char* attack, const char* time) {
        auto line = [&](const char* shown) {
            Value stat = top->Struct({{v<"Shown">, shown}});
            stat[v<"GetDrawParameter">] = top->Method(script<"ui_test_stat_text">, stat.Object());
            return stat;
        };
        return top->Struct({{v<"Hp">, line(hp)}, {v<"Attack">, line(attack)}, {v<"AttackTime">, line(time)}});
    }
    // An item of a 16-pixel sprite at scale 0.5: 8 pixels a slot.
    Value Item() {
        Value item = top->Struct({{v<"Sprite">, 1}, {v<"Scale">, 0.5}});
        item[v<"Log">] = top->Call(fn<"array_create">, 0);
        item[v<"Update">] = top->Method(script<"ui_test_item_update">, item.Object());
        item[v<"DrawGui">] = top->Method(script<"ui_test_item_draw">, item.Object());
        item[v<"DrawGuiPointed">] = top->Method(script<"ui_test_item_pointed">, item.Object());
        item[v<"SubBloom">] = top->Method(script<"ui_test_item_sub">, item.Object());
        item[v<"UnsubBloom">] = top->Method(script<"ui_test_item_unsub">, item.Object());
        return item;
    }
    static std::vector<double> At(const Value& item) {
        std::vector<double> at;
        const Value a = item[v<"At">];
        for (int32_t i = 0; i < a.Length(); ++i) at.push_back(Value(a[i]).AsReal());
        return at;
    }
    static std::string Log(const Value& item) {
        std::string out;
        const Value log = item[v<"Log">];
        for (int32_t i = 0; i < log.Length(); ++i) out += std::string(i ? " " : "") + Value(log[i]).String().Chars();
        return out;
    }
    // The position each text was drawn at last (its outline copies come first).
    static std::vector<double> TextAt(const std::string& text) {
        std::vector<double> at;
        for (const Drawn& d : Draws())
            if (d.what == "draw_text_transformed_color" && d.text == text) at = {d.args[0], d.args[1]};
        return at;
    }
    Value hero, panel;
};

TEST_F(StatPanel, TheHerosLinesRunDownFromTheCornerAndTheGridStartsTwoRightAndFiftyTwoDown) {
    for (int32_t i = 0; i < 3; ++i) hero[v<"ListGear">].Call(v<"Add">, Item());
    MoveTo(400, 200);
    Draws().clear();
    panel.Call(v<"DrawStatHero">);
    EXPECT_EQ(TextAt("Hero"), (std::vector<double>{6, 6}));
    EXPECT_EQ(TextAt("30/40"), (std::vector<double>{6.4, 16}));  // w = 16: x0 + w x 0.4
    EXPECT_EQ(TextAt("5"), (std::vector<double>{6.4, 26}));
    EXPECT_EQ(TextAt("1.0s"), (std::vector<double>{6.4, 36}));
    ASSERT_FALSE(Draws().empty());
    bool icon = false;
    for (const Drawn& d : Draws())
        icon |= d.what == "draw_sprite_ext" && d.args == std::vector<double>{707, 0, 8, 12, 1, 1, 0, 16777215, 1};
    EXPECT_TRUE(icon);
    const double ys[] = {52, 60, 68};
    for (int32_t i = 0; i < 3; ++i) {
        const Value item = hero[v<"ListGear">].Call(v<"Find">, i);
        EXPECT_EQ(At(item), (std::vector<double>{2 + 4, ys[i] + 4, 0, 0.5})) << i;
        EXPECT_EQ(Log(item), "unsub update draw") << i;
    }
    EXPECT_EQ(top->Call(fn<"draw_get_halign">).AsInt32(), 1);
}

TEST_F(StatPanel, GridPlacesSkipEmptyGearGapBeforeArtifactsShrinkPastSixteenAndBreakColumns) {
    struct Case {
        const char* name;
        int32_t gear;            // gear slots filled (of three), the middle one empty when 2
        int32_t artifacts;
        double yBottom;
        double k;
        std::vector<std::vector<double>> places;  // x, y of the first few items' update (centre less 4)
    };
    const Case cases[] = {
        {"an empty gear slot takes no room", 2, 0, 256, 1, {{0, 0}, {0, 8}}},
        {"the artifacts start 8 lower", 3, 2, 256, 1, {{0, 0}, {0, 8}, {0, 16}, {0, 32}, {0, 40}}},
        {"16 items: no shrink", 3, 13, 1000, 1, {{0, 0}}},
        {"25 items", 3, 22, 1000, 0.75, {{0, 0}}},
        {"36 items: the floor", 3, 33, 1000, 0.5, {{0, 0}}},
        // Cells of 24: from the second item on, a column y (from 50) plus two cells passes 60, so
        // every item after the first starts a column; the gap is not counted.
        {"columns break on the fixed cell", 3, 1, 60, 1, {{0, 0}, {0, 8}, {24, 0}, {48, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero[v<"ListGear">] = New(script<"List">);
        hero[v<"ListArtifacts">] = New(script<"List">);
        for (int32_t i = 0; i < 3; ++i) hero[v<"ListGear">].Call(v<"Add">, c.gear == 2 && i == 1 ? Value(noone) : Item());
        for (int32_t i = 0; i < c.artifacts; ++i) hero[v<"ListArtifacts">].Call(v<"Add">, Item());
        Value(Obj{First(kScreen)})[v<"YBottom">] = c.yBottom;
        MoveTo(400, 200);
        panel.Call(v<"DrawHeroArtifacts">, 100, 50);
        std::vector<Value> items;
        for (int32_t i = 0; i < 3; ++i)
            if (hero[v<"ListGear">].Call(v<"Find">, i) != noone) items.push_back(hero[v<"ListGear">].Call(v<"Find">, i));
        for (int32_t i = 0; i < c.artifacts; ++i) items.push_back(hero[v<"ListArtifacts">].Call(v<"Find">, i));
        for (size_t i = 0; i < c.places.size(); ++i) {
            const std::vector<double> at = At(items[i]);
            ASSERT_EQ(at.size(), 4u) << i;
            EXPECT_DOUBLE_EQ(at[0], 100 + c.places[i][0] + 4) << i;
            EXPECT_DOUBLE_EQ(at[1], 50 + c.places[i][1] + 4) << i;
            EXPECT_DOUBLE_EQ(at[3], 0.5 * c.k) << i;
        }
    }
}

TEST_F(StatPanel, ThePointedItemGetsItsBoxAndHighlightAfterTheGridTheLaterOfTwoOnAnEdge) {
    for (int32_t i = 0; i < 3; ++i) hero[v<"ListGear">].Call(v<"Add">, Item());
    MoveTo(104, 58);  // the edge between the first (50..58) and the second (58..66)
    panel.Call(v<"DrawHeroArtifacts">, 100, 50);
    const Value first = hero[v<"ListGear">].Call(v<"Find">, 0);
    const Value second = hero[v<"ListGear">].Call(v<"Find">, 1);
    const Value third = hero[v<"ListGear">].Call(v<"Find">, 2);
    EXPECT_EQ(Log(first), "update draw");
    EXPECT_EQ(At(first)[3], 0.8);
    EXPECT_EQ(Log(second), "update draw pointed sub");
    EXPECT_EQ(At(second)[3], 0.8);
    EXPECT_EQ(Log(third), "unsub update draw");
    EXPECT_EQ(At(third)[3], 0.5);
}

TEST_F(StatPanel, TheTargetsPanelIsMirroredOnTheRightAndNothingShowsWithoutATarget) {
    Draws().clear();
    panel.Call(v<"DrawStatEnemies">);
    EXPECT_TRUE(Draws().empty());
    hero[v<"Target">] = top->Struct({{v<"Name">, "Rat"}, {v<"Stat">, Stats("7/12", "2-3", "1.3s")}});
    panel.Call(v<"DrawStatEnemies">);
    EXPECT_EQ(TextAt("Rat"), (std::vector<double>{449, 6}));
    EXPECT_EQ(TextAt("7/12"), (std::vector<double>{455 - 6.4, 16}));
    EXPECT_EQ(TextAt("1.3s"), (std::vector<double>{455 - 6.4, 36}));
    bool mirrored = false;
    for (const Drawn& d : Draws())
        mirrored |= d.what == "draw_sprite_ext" && d.args == std::vector<double>{707, 0, 447, 12, -1, 1, 0, 16777215, 1};
    EXPECT_TRUE(mirrored);
    EXPECT_EQ(top->Call(fn<"draw_get_valign">).AsInt32(), 0);
    EXPECT_EQ(top->Call(fn<"draw_get_halign">).AsInt32(), 1);
}

}  // namespace draw_stat_fighters_test
}  // namespace game_test
