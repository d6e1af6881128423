// The shop: its sections by what the save owns, its layout on two views, the offers of each
// section, buying by pointer and by pad (the gold spent, the gold quest counted, the save written
// and still there after a restart), the refusals and what the rows show for them, a feature that
// stays on sale, the free-for-all feature, the hub's alert, and the hub's screen gate.
#include <cmath>

#include "tests/game/shop/shop_world.h"

namespace game_test {
namespace shop_test {

using namespace zvs;

constexpr int32_t kPurchase = 252;
constexpr int32_t kHover = 148;

class ShopTest : public ShopWorld {
protected:
    std::vector<std::string> SectionTexts() {
        std::vector<std::string> texts;
        const Value sections = Shop()[v<"Section">];
        for (int32_t i = 0; i < sections.Call(v<"Length">).AsInt32(); ++i) texts.push_back(Text(Value(sections.Call(v<"Find">, i)[v<"Text">])));
        return texts;
    }
    double SectionX(int32_t i) { return Value(Value(Shop()[v<"Section">]).Call(v<"Find">, i)[v<"X">]).AsReal(); }
    double Member(const char* name) { return top->Call(fn<"variable_instance_get">, Shop(), name).AsReal(); }
    // A click on a row where the last frame drew it, and a frame to settle.
    void ClickRow(const Value& row) {
        ClickAt(RowX(row), RowY(row));
        RunFrames(1);
    }
    // The pad's stick pushes the pointer to (x, y) (the pad takes over as it is pushed).
    void PadPointAt(double x, double y) {
        for (int32_t frame = 0; frame < 400; ++frame) {
            const double dx = x - Fake().windowMouseX, dy = y - Fake().windowMouseY;
            if (std::fabs(dx) < 2 && std::fabs(dy) < 2) break;
            const auto axis = [](double d) { return std::fabs(d) < 2 ? 0.0 : std::copysign(std::clamp(std::fabs(d) / 5, 0.4, 1.0), d); };
            PadStick(axis(dx), axis(dy));
        }
        PadStick(0, 0);
    }
    double QuestProgress() { return Value(meta[v<"Quests">][v<"EarnPotion">][v<"NumCurrent">]).AsReal(); }
};

// Which section buttons exist is fixed at creation by the features owned; each opens its own
// place in the row, and the map's request for the potions (their usual third place) opens them
// wherever their button stands, or nothing without one.
TEST_F(ShopTest, SectionButtonsFollowTheFeaturesOwned) {
    struct Case {
        const char* name;
        const char* save;
        std::vector<std::string> sections;
        std::vector<double> xs;      // on the 455-unit view: the panel runs from 16 to 318.5
        const char* mapOpens;        // what SetSection(2) leaves open
    };
    const Case cases[] = {
        {"a fresh save", "", {"Gameplay"}, {167.25}, "Gameplay"},
        {"the potions without the gear", R"({"Potion":true})", {"Gameplay", "Potions"}, {91.625, 242.875}, "Potions"},
        {"both", R"({"Potion":true,"EquipAvailable":true})", {"Gameplay", "Equip", "Potions"}, {66.416667, 167.25, 268.08333}, "Potions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMenu(1, c.save);
        EXPECT_EQ(SectionTexts(), c.sections);
        for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(SectionX(int32_t(i)), c.xs[i], 1e-4);
        // Each button opens the section it names.
        for (size_t i = 0; i < c.sections.size(); ++i) {
            const Value button = Value(Shop()[v<"Section">]).Call(v<"Find">, int32_t(i));
            ClickAt(Value(button[v<"X">]).AsReal(), Value(button[v<"Y">]).AsReal());
            EXPECT_EQ(Text(Shop()[v<"SelectedSection">]), c.sections[i]);
            EXPECT_EQ(Member("SelectedNumber"), double(i));
        }
        Shop().Call(v<"SetSection">, 0);
        Shop().Call(v<"SetSection">, 2);
        EXPECT_EQ(Text(Shop()[v<"SelectedSection">]), c.mapOpens);
        TearDown();
        SetUp();
    }
}

// The rectangles come from the view every step: the header strip, the list at six tenths of the
// box whatever the section, the column beyond the scroll bar (whose width counts only while the
// bar shows), the buttons spread over the strip, the back button and the gold beside it.
TEST_F(ShopTest, TheLayoutFollowsTheView) {
    StartMenu(1, R"({"Potion":true,"EquipAvailable":true})");
    struct Case {
        double width;
        double panelRight, contentRight, explanationRight;
        std::vector<double> tabs;
        double backX;
    };
    const Case cases[] = {
        {455, 318.5, 273, 447, {66.416667, 167.25, 268.08333}, 419},
        {910, 637, 546, 902, {119.5, 326.5, 533.5}, 874},
        {455, 318.5, 273, 447, {66.416667, 167.25, 268.08333}, 419},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Fake().windowWidth = c.width;
        RunFrames(1);
        EXPECT_EQ(Member("BoxLeft"), 0);
        EXPECT_EQ(Member("BoxRight"), c.width);
        EXPECT_EQ(Member("BoxBottom"), 256);
        EXPECT_EQ(Member("PanelLeft"), 16);
        EXPECT_DOUBLE_EQ(Member("PanelRight"), c.panelRight);
        EXPECT_EQ(Member("PanelBottom"), 40);
        EXPECT_DOUBLE_EQ(Member("ContentRight"), c.contentRight);
        EXPECT_EQ(Member("ContentTop"), 40);
        EXPECT_EQ(Member("ContentBottom"), 242);
        EXPECT_EQ(Member("ExplanationTop"), 48);
        EXPECT_EQ(Member("ExplanationRight"), c.explanationRight);
        EXPECT_EQ(Member("FilterLeft"), Member("ExplanationLeft"));
        for (size_t i = 0; i < c.tabs.size(); ++i) EXPECT_NEAR(SectionX(int32_t(i)), c.tabs[i], 1e-4);
        // The back button is 24 wide; the gold 32 left of it.
        EXPECT_EQ(Value(Shop()[v<"btnBack">][v<"X">]).AsReal(), c.backX);
        EXPECT_EQ(Member("goldX"), c.backX - 12 - 32);
        EXPECT_EQ(Member("goldY"), 20);
    }
    // The bar shows only while the list is longer than its column: the explanation starts just
    // past the list, or past the bar and a margin.
    EXPECT_EQ(Member("ExplanationLeft"), 273 + 8);
    Shop().Call(v<"SetSection">, 1);
    RunFrames(3);
    EXPECT_EQ(Member("ExplanationLeft"), 273 + 17 + 8);
}

}  // namespace shop_test
}  // namespace game_test
