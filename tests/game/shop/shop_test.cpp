// The shop: its sections by what the save owns, its layout on two views, the offers of each
// section, buying by pointer and by pad (the gold spent, the gold quest counted, the save written
// and still there after a restart), the refusals and what the rows show for them, a feature that
// stays on sale, the free-for-all feature, the hub's alert, the hub's screen gate and a paused game.
#include <algorithm>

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


// A feature bought with the pointer: the gold spent, the gold quest counted, the feature's own
// effect, the purchase sound and the save written at once; a restart finds all of it (and the
// shop made afresh then shows the gear section the feature opened). A feature that stays on sale
// at a new price can be bought again while the gold lasts; what is owned or too dear is refused
// without a sound.
TEST_F(ShopTest, AFeatureBoughtIsPaidCountedSavedAndKeptByARestart) {
    StartMenu(1, R"({"Gold":25})");
    RunFrames(1);
    const Value equip = Row(Shop(), "Equip");
    ASSERT_TRUE(equip.IsStruct());
    ClickRow(equip);
    EXPECT_EQ(Gold(), 24);
    EXPECT_EQ(QuestProgress(), 1);
    EXPECT_TRUE(Value(meta[v<"EquipAvailable">]).AsBool());
    EXPECT_EQ(Value(equip[v<"Content">][v<"Available">]).AsReal(), 3);
    EXPECT_EQ(TakeSounds(), (std::vector<int32_t>{kHover, kPurchase}));
    EXPECT_EQ(Value(Saved("Gold")).AsReal(), 24);
    EXPECT_EQ(Value(Saved("EquipAvailableAvailable")).AsReal(), 3);
    // Owned: a second click is refused, silently.
    ClickRow(equip);
    EXPECT_EQ(Gold(), 24);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{});
    // More cards: bought at 10, then on sale at 20, which the 14 left does not cover.
    const Value more = Row(Shop(), "MoreCards");
    ClickRow(more);
    EXPECT_EQ(Gold(), 14);
    EXPECT_EQ(Value(meta[v<"CardsPick">]).AsReal(), 5);
    EXPECT_EQ(Value(more[v<"Content">][v<"Price">]).AsReal(), 20);
    EXPECT_EQ(Value(more[v<"Content">][v<"Available">]).AsReal(), 1);
    TakeSounds();
    ClickRow(more);
    EXPECT_EQ(Gold(), 14);
    EXPECT_EQ(Value(meta[v<"CardsPick">]).AsReal(), 5);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{});
    EXPECT_EQ(QuestProgress(), 11);
    // The buttons stay as they were made until the room starts again.
    EXPECT_EQ(SectionTexts(), std::vector<std::string>{"Gameplay"});
    Reload();
    EXPECT_EQ(Gold(), 14);
    EXPECT_TRUE(Value(meta[v<"EquipAvailable">]).AsBool());
    EXPECT_EQ(Value(meta[v<"CardsPick">]).AsReal(), 5);
    EXPECT_EQ(Value(Row(Shop(), "MoreCards")[v<"Content">][v<"Price">]).AsReal(), 20);
    EXPECT_EQ(QuestProgress(), 11);
    EXPECT_EQ(SectionTexts(), (std::vector<std::string>{"Gameplay", "Equip"}));
}

// The gear on sale: the designs of owned heroes that have a price, what the gold covers first,
// each part by slot; bought with the pad's stick and Cross, kept by a restart, and gone from the
// offers then. The hero filter shows one hero's gear at a time without rebuilding the list.
TEST_F(ShopTest, GearOfOwnedHeroesIsOfferedAffordableFirstAndABuyIsKept) {
    StartMenu(1, R"({"Gold":200,"EquipAvailable":true,"HungryGuyAvailable":3})");
    Shop().Call(v<"SetSection">, 1);
    RunFrames(2);
    const std::vector<std::string> names = RowNames(Shop());
    const auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_TRUE(has("Mark"));                   // the knight's, 250
    EXPECT_TRUE(has("AttackSpeedIfHpChange"));  // the hungry hero's, 250
    EXPECT_FALSE(has("Slowdown"));              // the knight's, free from the start
    EXPECT_FALSE(has("Showel"));                // no hero's
    EXPECT_FALSE(has("Crit"));                  // a hero not owned
    // Affordable first, each part in ascending slot.
    const Value list = Shop()[v<"ContentList">];
    bool dear = false;
    double lastType = -1;
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) {
        const Value gear = Value(list.Call(v<"Find">, i))[v<"Content">];
        const bool covered = Value(gear[v<"Price">]).AsReal() <= 200;
        if (!covered && !dear) {
            dear = true;
            lastType = -1;
        }
        EXPECT_FALSE(covered && dear) << Text(gear[v<"Name">]);
        EXPECT_GE(Value(gear[v<"Type">]).AsReal(), lastType) << Text(gear[v<"Name">]);
        lastType = Value(gear[v<"Type">]).AsReal();
    }
    EXPECT_TRUE(dear);
    // The filter: the knight's first; the hungry hero's button shows the other hero's designs.
    const auto drawn = [&](const char* name) {
        const std::string sprite = "draw_sprite_ext " + std::to_string(Value(Row(Shop(), name)[v<"Content">][v<"Sprite">]).AsInt32()) + " ";
        for (const std::string& line : TakeDraws("draw_sprite_ext"))
            if (line.rfind(sprite, 0) == 0) return true;
        return false;
    };
    RunFrames(1);
    EXPECT_TRUE(drawn("Mark"));
    RunFrames(1);
    EXPECT_FALSE(drawn("AttackSpeedIfHpChange"));
    const Value filters = Shop()[v<"FilterGearHeroBtnList">];
    ASSERT_EQ(filters.Call(v<"Length">).AsInt32(), 2);
    const Value hungry = filters.Call(v<"Find">, 1);
    ClickAt(Value(hungry[v<"X">]).AsReal(), Value(hungry[v<"Y">]).AsReal());
    EXPECT_EQ(Value(Shop()[v<"SelectedClass">]).AsReal(), 1);
    EXPECT_FALSE(Value(Value(filters.Call(v<"Find">, 0))[v<"Visible">]).AsBool());
    EXPECT_TRUE(Value(hungry[v<"Visible">]).AsBool());
    RunFrames(1);
    EXPECT_TRUE(drawn("AttackSpeedIfHpChange"));
    RunFrames(1);
    EXPECT_FALSE(drawn("Mark"));
    // Bought with the pad's Cross over the row (a first Cross hands the controls to the pad).
    const Value design = Row(Shop(), "AttackUpDamageSelf");  // the hungry hero's, 100
    ASSERT_TRUE(design.IsStruct());
    MoveTo(RowX(design), RowY(design));
    PadPress(kCross);
    EXPECT_EQ(Gold(), 200);
    PadPress(kCross);
    RunFrames(1);
    EXPECT_EQ(Gold(), 100);
    EXPECT_EQ(Value(design[v<"Content">][v<"Available">]).AsReal(), 3);
    EXPECT_EQ(Value(Saved("WeaponAttackUpDamageSelfAvailable")).AsReal(), 3);
    // Too dear now: the 250 of Mark.
    Shop().Call(v<"SetSection">, 1);
    Shop()[v<"SelectedClass">] = top->Call(fn<"int64">, 0);
    RunFrames(2);
    ClickRow(Row(Shop(), "Mark"));
    EXPECT_EQ(Gold(), 100);
    Reload();
    Shop().Call(v<"SetSection">, 1);
    EXPECT_EQ(Gold(), 100);
    EXPECT_FALSE(Row(Shop(), "AttackUpDamageSelf").IsStruct());
    EXPECT_TRUE(Row(Shop(), "Mark").IsStruct());
}

// With everything free the gold may go below zero, prices read 0 and the gold is not shown; the
// hub's alert counts only what the gold covers, features and gear alike, and not the potions.
TEST_F(ShopTest, TheFreeForAllAndTheAlert) {
    struct Case {
        const char* name;
        const char* save;
        bool alert;
    };
    const Case cases[] = {
        {"no gold", R"({"Gold":0})", false},
        {"the cheapest feature", R"({"Gold":1})", true},
        {"features owned, a design covered", R"({"Gold":50,"EquipAvailable":true,"EquipAvailableAvailable":3,"CardsPickAvailable":3,"SortingCardsAvailable":3,"CardsSortingAvailable":3})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMenu(1, c.save);
        EXPECT_EQ(Value(Shop()[v<"Alert">]).AsBool(), c.alert);
        TearDown();
        SetUp();
    }
    StartMenu(1, R"({"Gold":5,"Communism":true,"EquipAvailable":true})");
    RunFrames(1);
    EXPECT_TRUE(TakeDraws("draw_sprite_stretched 212 ").empty());  // the gold's plate
    for (const std::string& line : TakeDraws("draw_text_transformed")) EXPECT_EQ(line.find(" 9999 "), std::string::npos) << line;
    ClickRow(Row(Shop(), "BulletTime"));
    EXPECT_EQ(Gold(), 5 - 200);
    EXPECT_TRUE(Value(meta[v<"BulletTime">]).AsBool());
    // The back button weighs the alert again: nothing the gold covers now.
    const Value back = Shop()[v<"btnBack">];
    ClickAt(Value(back[v<"X">]).AsReal(), Value(back[v<"Y">]).AsReal());
    EXPECT_EQ(Value(Value(Obj{First(kHub)})[v<"State">]).AsReal(), 0);
    EXPECT_FALSE(Value(Shop()[v<"Alert">]).AsBool());
}

// The potions: a row's click slots the potion into the first empty slot and saves; a second
// click, or a fourth potion with every slot taken, does nothing; the arrows choose the level
// within what is unlocked (frame 3 at either end, not drawn with one level) and do not save; a
// slot's click empties it, saved with the next save. The total counts the slotted levels' prices.
TEST_F(ShopTest, PotionsAreSlottedLevelledAndTakenOut) {
    StartMenu(1, R"({"Potion":true,"CardPotionAvailable":1,"CardPotionLvl":3,"RebornPotionAvailable":1,"RerollPotionAvailable":1,"SheepPotionAvailable":1,"EventPotionAvailable":0})");
    Shop().Call(v<"SetSection">, 1);
    RunFrames(2);
    EXPECT_EQ(RowNames(Shop()), (std::vector<std::string>{"CardPotion", "RebornPotion", "RerollPotion", "SheepPotion"}));
    const Value card = Row(Shop(), "CardPotion");
    const Value potion = card[v<"Content">];
    ClickRow(card);
    EXPECT_TRUE(Value(Value(meta[v<"PotionPull">])[0]) == potion);
    EXPECT_EQ(SavedPull(), (std::vector<double>{0, -4, -4}));
    ClickRow(card);
    EXPECT_TRUE(Value(Value(meta[v<"PotionPull">])[1]) == noone);
    for (const char* name : {"RebornPotion", "RerollPotion", "SheepPotion"}) ClickRow(Row(Shop(), name));
    EXPECT_EQ(Text(Value(Value(meta[v<"PotionPull">])[2])[v<"Name">]), "RerollPotion");
    EXPECT_FALSE(top->Call(script<"check_val">, meta[v<"PotionPull">], Row(Shop(), "SheepPotion")[v<"Content">]).AsBool());
    // The level arrows: frame 3 at level 1 on the left; up to the 3 unlocked, then frame 3 on the right.
    const Value down = card[v<"btnLeft">], up = card[v<"btnRight">];
    RunFrames(1);
    EXPECT_EQ(Value(down[v<"Index">]).AsReal(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        ClickAt(Value(up[v<"X">]).AsReal(), Value(up[v<"Y">]).AsReal());
        RunFrames(1);
    }
    EXPECT_EQ(Value(potion[v<"SelectedLvl">]).AsReal(), 3);
    EXPECT_EQ(Value(up[v<"Index">]).AsReal(), 3);
    ClickAt(Value(down[v<"X">]).AsReal(), Value(down[v<"Y">]).AsReal());
    RunFrames(1);
    EXPECT_EQ(Value(potion[v<"SelectedLvl">]).AsReal(), 2);
    EXPECT_EQ(Value(Saved("CardPotionSelectedLvl")).AsReal(), 1);  // the arrows do not save
    // The total: level 2 of the card potion (30), the reborn potion (25) and the reroll (25).
    TakeDraws();
    RunFrames(1);
    const std::vector<std::string> texts = TakeDraws("draw_text_transformed");
    EXPECT_NE(std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("TotalPotionCost 80") != std::string::npos; }),
              texts.end());
    // Of the four potions only the one with three levels has its arrows drawn.
    RunFrames(1);
    EXPECT_EQ(TakeDraws("draw_sprite_ext 147 ").size(), 1u);
    // A slot's click empties it, without a save.
    const Value slot = Value(Shop()[v<"PotionPullBtnList">]).Call(v<"Find">, 1);
    ClickAt(Value(slot[v<"X">]).AsReal(), Value(slot[v<"Y">]).AsReal());
    RunFrames(1);
    EXPECT_TRUE(Value(Value(meta[v<"PotionPull">])[1]) == noone);
    EXPECT_EQ(SavedPull(), (std::vector<double>{0, 1, 7}));
    ClickRow(Row(Shop(), "SheepPotion"));
    EXPECT_EQ(SavedPull(), (std::vector<double>{0, 9, 7}));
    Reload();
    EXPECT_EQ(Text(Value(Value(meta[v<"PotionPull">])[1])[v<"Name">]), "SheepPotion");
    EXPECT_EQ(Value(Value(Value(meta[v<"PotionPull">])[0])[v<"SelectedLvl">]).AsReal(), 2);
}

// The shop answers only while the hub shows it: on another hub screen it neither lays out nor
// draws, and its buttons take no click.
TEST_F(ShopTest, OnlyWhileTheHubShowsTheShop) {
    StartMenu(1, R"({"Gold":25})");
    RunFrames(1);
    const Value equip = Row(Shop(), "Equip");
    const double x = RowX(equip), y = RowY(equip);
    ShowHub(2);
    TakeDraws();
    ClickAt(x, y);
    RunFrames(1);
    EXPECT_EQ(Gold(), 25);
    for (const std::string& line : TakeDraws("draw_sprite_stretched")) EXPECT_EQ(line.rfind("draw_sprite_stretched 630 ", 0), std::string::npos);
    ShowHub(1);
    RunFrames(1);
    EXPECT_FALSE(TakeDraws("draw_sprite_stretched 630 ").empty());
}

// A release over a row buys it only when its press began on it: a press begun on the hub before
// the shop showed, or on another row, or beside the row after an earlier press on it was let go
// while the game was held (the row, not asked then, was not told of that release), and let go
// over the row, buys nothing; a click on it buys it.
TEST_F(ShopTest, ARowIsBoughtOnlyByTheReleaseOfAPressBegunOnIt) {
    enum Begun { kOnTheHub, kOnAnotherRow, kBesideAfterOneOnIt, kOnIt };
    struct Case {
        const char* what;
        Begun press;
        double gold;
    };
    const Case cases[] = {{"pressed on the hub, held while the shop shows", kOnTheHub, 25},
                          {"pressed on another row", kOnAnotherRow, 25},
                          {"pressed beside it after a press on it was let go in a held game", kBesideAfterOneOnIt, 25},
                          {"clicked on it", kOnIt, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartMenu(1, R"({"Gold":25})");
        RunFrames(1);
        const Value equip = Row(Shop(), "Equip");
        const Value other = Row(Shop(), "MoreCards");
        const double x = RowX(equip), y = RowY(equip);
        if (c.press == kOnTheHub) {
            ShowHub(0);
            MoveTo(x, y);
            Press();
            ShowHub(1);
            RunFrames(1);
        } else if (c.press == kOnAnotherRow) {
            MoveTo(RowX(other), RowY(other));
            Press();
        } else if (c.press == kBesideAfterOneOnIt) {
            MoveTo(x, y);
            Press();
            Global()[v<"GameState">] = top->Call(fn<"int64">, 3);
            Release();
            Global()[v<"GameState">] = top->Call(fn<"int64">, 0);
            MoveTo(450, 200);
            Press();
        } else {
            MoveTo(x, y);
            Press();
        }
        ReleaseAt(x, y);
        RunFrames(1);
        EXPECT_EQ(Gold(), c.gold);
        TearDown();
        SetUp();
    }
}

// A press takes the row the last frame drew under the pointer: with the list gliding by a row
// this frame (its scroll moved), a tap on a row as drawn takes that row, not the next one, which
// now lies there; the same for a potion's level arrow.
TEST_F(ShopTest, ATapWhileTheListGlidesTakesTheRowDrawnThere) {
    enum Check { kBought, kSlotted, kLevelled };
    struct Case {
        const char* what;
        const char* save;
        int32_t section;
        const char *drawn, *next;  // the row tapped where it was drawn, and the one gliding there
        Check check;
    };
    const Case cases[] = {
        {"a feature", R"({"Gold":25})", 0, "Equip", "MoreCards", kBought},
        {"a potion", R"({"Potion":true,"CardPotionAvailable":1,"CardPotionLvl":3,"RebornPotionAvailable":1,"RerollPotionAvailable":1})", 1,
         "CardPotion", "RebornPotion", kSlotted},
        {"a potion's level arrow", R"({"Potion":true,"CardPotionAvailable":1,"CardPotionLvl":3,"RebornPotionAvailable":1,"RebornPotionLvl":3})",
         1, "CardPotion", "RebornPotion", kLevelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartMenu(1, c.save);
        Shop().Call(v<"SetSection">, c.section);
        RunFrames(2);
        const Value drawn = Row(Shop(), c.drawn), next = Row(Shop(), c.next);
        ASSERT_TRUE(drawn.IsStruct() && next.IsStruct());
        double x = RowX(drawn), y = RowY(drawn);
        if (c.check == kLevelled) {
            const Value up = drawn[v<"btnRight">];
            x = Value(up[v<"X">]).AsReal();
            y = Value(up[v<"Y">]).AsReal();
        }
        const Value scroll = Shop()[v<"Scroll">];
        scroll[v<"Y">] = Value(scroll[v<"Y">]).AsReal() - (RowY(next) - RowY(drawn));
        TapAt(x, y);
        RunFrames(1);
        ASSERT_TRUE(y > Value(next.Call(v<"GetTop">)).AsReal() && y < Value(next.Call(v<"GetBottom">)).AsReal())
            << "the next row lies where the tapped one was drawn";
        switch (c.check) {
            case kBought:
                EXPECT_EQ(Value(drawn[v<"Content">][v<"Available">]).AsReal(), 3);
                EXPECT_NE(Value(next[v<"Content">][v<"Available">]).AsReal(), 3);
                break;
            case kSlotted:
                EXPECT_TRUE(Value(Value(meta[v<"PotionPull">])[0]) == Value(drawn[v<"Content">]));
                break;
            case kLevelled:
                EXPECT_EQ(Value(drawn[v<"Content">][v<"SelectedLvl">]).AsReal(), 2);
                EXPECT_EQ(Value(next[v<"Content">][v<"SelectedLvl">]).AsReal(), 1);
                break;
        }
        TearDown();
        SetUp();
    }
}

// While the game is paused (GameState not 0) the features neither answer the pointer nor take a
// click; the gear still does.
TEST_F(ShopTest, APausedGameLeavesTheFeaturesAloneButNotTheGear) {
    StartMenu(1, R"({"Gold":300,"EquipAvailable":true})");
    RunFrames(1);
    const Value more = Row(Shop(), "MoreCards");
    const double x = RowX(more), y = RowY(more);
    Global()[v<"GameState">] = top->Call(fn<"int64">, 3);
    ClickAt(x, y);
    RunFrames(1);
    EXPECT_EQ(Gold(), 300);
    EXPECT_TRUE(Shop()[v<"Pointed">] == noone);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{});
    Shop().Call(v<"SetSection">, 1);
    MoveTo(450, 20);
    RunFrames(1);
    ClickRow(Row(Shop(), "Mark"));
    EXPECT_EQ(Gold(), 50);
    EXPECT_EQ(TakeSounds(), (std::vector<int32_t>{kHover, kPurchase}));
}

}  // namespace shop_test
}  // namespace game_test
