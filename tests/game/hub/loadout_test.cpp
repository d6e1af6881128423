// The loadout screen with the game's meta object and catalogues: its frame laid out from the
// 455 x 256 view by section and only while the hub shows it; the limits of the three lists and of
// each card rarity, kept by the screen's methods and by the picks its drawing takes, and what it
// draws of them; the views, the sections and the hero filters; a stored loadout counted at
// creation; the picks in the save; the filter buttons, the starting artifact and a pointed
// design's explanation as drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "tests/game/hub/hub_world.h"

namespace game_test {
namespace loadout_test {

using namespace zvs;

class LoadoutTest : public HubWorld {
protected:
    Value Screen() { return Of(kLoadout); }
    void Open(const std::string& save = "") {
        StartMenu(4, save);
        Hub()[v<"State">] = top->Call(fn<"int64">, 5);
        RunFrames(1);
        TakeSounds();
        TakeDraws();
    }
    Value Cards() { return Catalogue("Cards")[v<"BarelyCards">]; }
    Value Artifacts() { return Catalogue("Artifacts")[v<"BarelyArtifacts">]; }
    Value Gear() { return Catalogue("Gears")[v<"BarelyGear">]; }
    static int32_t Length(const Value& list) { return list.Call(v<"Length">).AsInt32(); }
    // The card catalogue's entries of a rarity, in catalogue order.
    std::vector<Value> CardsOfRarity(int32_t rarity) {
        std::vector<Value> found;
        for (Value entry : Catalogue("Cards")[v<"All">].Call(v<"GetArray">).Elements())
            if (Value(entry[v<"Rarity">]) == Value(rarity)) found.push_back(entry);
        return found;
    }
    void Add(const Value& entry) { Screen().Call(v<"barely_add_card">, entry); }
    double Counted(int32_t rarity) { return Real(Value(Screen()[v<"numCardRarity">])[rarity]); }
    // A click on a button or an item where the last frame left it.
    void Click(const Value& item) { ClickAt(Real(item[v<"X">]), Real(item[v<"Y">])); }
    // The first display item of a list whose field names the entry.
    Value ItemOf(const Value& list, const char* field, const Value& entry) {
        for (Value item : list.Call(v<"GetArray">).Elements())
            if (Value(top->Call(fn<"variable_struct_get">, item, field)) == entry) return item;
        return Value();
    }
    void Section(int32_t n) {
        Click(Screen()[v<"Section">].Call(v<"Find">, n));
        RunFrames(1);
    }
    void ShowCatalogue() {
        Click(Screen()[v<"BtnContent">]);
        RunFrames(1);
    }
    // Whether the last frames drew the text, whole or a character at a time (the effect text).
    bool Drew(const std::string& part) {
        std::string spelled;
        bool found = false;
        for (const std::string& line : TakeDraws()) {
            if (line.find(part) != std::string::npos) found = true;
            const std::string head = "draw_text_transformed_color ";
            if (line.rfind(head, 0) != 0) continue;
            // "x y c scale ...": a single character between the position and the scale.
            const size_t afterY = line.find(' ', line.find(' ', head.size()) + 1);
            if (afterY + 2 < line.size() && line[afterY + 2] == ' ') spelled += line[afterY + 1];
        }
        return found || spelled.find(part) != std::string::npos;
    }
};

TEST_F(LoadoutTest, TheFrameIsLaidOutFromTheViewBySectionOnlyWhileTheHubShowsIt) {
    StartMenu(4);
    const Value screen = Screen();
    EXPECT_EQ(Real(screen[v<"ContentWidth">]), 0) << "not shown yet";
    EXPECT_EQ(Real(screen[v<"maxCards">]), 25);
    EXPECT_EQ(Real(screen[v<"maxArtifacts">]), 6);
    EXPECT_EQ(Real(screen[v<"maxGear">]), 9);
    // Its own skin: back, section tab, light and dark underlays, and the view buttons' sheet.
    for (const auto& [member, sprite] : {std::pair{"sprBack", 78}, std::pair{"sprCategory", 201}, std::pair{"sprUnderlayLight", 416},
                                         std::pair{"sprUnderlayDark", 302}})
        EXPECT_EQ(Real(Member(screen, member)), sprite) << member;
    EXPECT_EQ(Real(screen[v<"BtnBarely">][v<"Sprite">]), 206);
    EXPECT_EQ(Real(screen[v<"BtnContent">][v<"Sprite">]), 206);
    Hub()[v<"State">] = top->Call(fn<"int64">, 5);
    RunFrames(1);
    struct Field {
        const char* name;
        double value;
    };
    // "Cards": the list leaves two hero buttons (24 wide here) and the bar's 17 on the right.
    const Field cards[] = {{"BoxRight", 455},        {"BoxBottom", 256},      {"PanelLeft", 16},        {"PanelRight", 318.5},
                           {"PanelBottom", 40},      {"ContentLeft", 0},      {"ContentRight", 390},    {"ContentTop", 40},
                           {"ContentBottom", 242},   {"ExplanationTop", 48},  {"ExplanationRight", 447}, {"FilterBottom", 256}};
    for (const Field& f : cards) EXPECT_EQ(Real(Member(screen, f.name)), f.value) << f.name;
    const Value sections = screen[v<"Section">];
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(Real(sections.Call(v<"Find">, i)[v<"X">]), 16 + 302.5 * 0.3 + 302.5 / 3 * (i + 0.5)) << i;
    EXPECT_EQ(Real(screen[v<"btnBack">][v<"X">]), 455 - 12 - 24);
    EXPECT_EQ(Real(screen[v<"BtnBarely">][v<"X">]), 28);
    EXPECT_EQ(Real(screen[v<"BtnContent">][v<"X">]), 56);
    EXPECT_EQ(Real(screen[v<"BtnBarely">][v<"Index">]), 0);
    EXPECT_EQ(Real(screen[v<"BtnContent">][v<"Index">]), 3);
    const double bar = Real(screen[v<"Scroll">].Call(v<"GetWidth">));
    EXPECT_EQ(Real(screen[v<"ExplanationLeft">]), 390 + bar) << "no margin beside the card filter";
    // "Equip": six tenths; "Artifacts": the whole width but the bar.
    Section(2);
    RunFrames(1);
    EXPECT_EQ(Real(screen[v<"ContentRight">]), 273);
    EXPECT_EQ(Real(screen[v<"ExplanationLeft">]), 273 + Real(screen[v<"Scroll">].Call(v<"GetWidth">)) + 8);
    Section(1);
    RunFrames(1);
    EXPECT_EQ(Real(screen[v<"ContentRight">]), 455 - Real(screen[v<"Scroll">].Call(v<"GetWidth">)));
    // Another screen: the frame keeps its last values and nothing is drawn.
    Hub()[v<"State">] = top->Call(fn<"int64">, 3);
    TakeDraws();
    RunFrames(1);
    EXPECT_FALSE(Drew("sLoadoutItemBack"));
    EXPECT_EQ(Real(screen[v<"ContentLeft">]), 0);
    // Back: the hub's own view.
    Hub()[v<"State">] = top->Call(fn<"int64">, 5);
    RunFrames(1);
    Click(screen[v<"btnBack">]);
    EXPECT_EQ(Real(Hub()[v<"State">]), 0);
}

// The card limits: 25 in all and each rarity's own (5, 10, 10, 6, 4, 2); a removal counts down.
TEST_F(LoadoutTest, CardsAreRefusedOverTheLoadoutsAndTheirRaritysLimits) {
    Open();
    const std::vector<Value> legendary = CardsOfRarity(5), common = CardsOfRarity(1);
    ASSERT_GE(legendary.size(), 3u);
    Add(legendary[0]);
    Add(legendary[1]);
    Add(legendary[2]);
    EXPECT_EQ(Length(Cards()), 2) << "a third legendary card";
    EXPECT_EQ(Counted(5), 2);
    Add(common[0]);
    EXPECT_EQ(Length(Cards()), 3);
    EXPECT_EQ(Counted(1), 1);
    Screen().Call(v<"barely_remove_card">, legendary[0]);
    EXPECT_EQ(Counted(5), 1);
    Screen().Call(v<"barely_remove_card">, legendary[0]);
    EXPECT_EQ(Counted(5), 1) << "not in the loadout: nothing changes";
    Add(legendary[2]);
    EXPECT_EQ(Length(Cards()), 3);
    // Filled to 25 from the rarities with room; then every card is refused.
    for (int32_t rarity : {0, 1, 2, 3})
        for (const Value& entry : CardsOfRarity(rarity))
            if (Cards().Call(v<"Find">, entry) == Value(-1)) Add(entry);
    ASSERT_EQ(Length(Cards()), 25);
    Screen().Call(v<"barely_remove_card">, legendary[1]);
    Add(CardsOfRarity(4)[0]);
    EXPECT_EQ(Length(Cards()), 25);
    Add(CardsOfRarity(4)[1]);
    EXPECT_EQ(Length(Cards()), 25) << "full";
}

// A card let go over in the catalogue view is taken (the count says so) and taken back by a
// second click; in the loadout view a click takes it out, and each rarity shows its count.
TEST_F(LoadoutTest, CardPicksInBothViewsAndTheCountsTheyShow) {
    Open();
    const Value screen = Screen();
    ShowCatalogue();
    EXPECT_EQ(Text(screen[v<"SectionMode">]), "Content");
    EXPECT_EQ(Real(screen[v<"BtnContent">][v<"Index">]), 2);
    // The knight's base cards open the list.
    const Value first = ItemOf(screen[v<"ContentList">], "Rarity", Value(0));
    ASSERT_TRUE(first.IsStruct());
    const Value entry = first[v<"MetaCard">];
    Click(first);
    EXPECT_EQ(Length(Cards()), 1);
    EXPECT_EQ(Counted(0), 1);
    TakeDraws();
    RunFrames(1);
    EXPECT_TRUE(Drew("1/25"));
    Click(first);
    EXPECT_EQ(Length(Cards()), 0) << "a taken card clicked again";
    Click(first);
    // The loadout view: the rarity's count against its limit, and a click there puts it back.
    Click(screen[v<"BtnBarely">]);
    RunFrames(1);
    EXPECT_EQ(Length(screen[v<"BarelyContentList">]), 1);
    TakeDraws();
    RunFrames(1);
    EXPECT_TRUE(Drew("Base 1/5"));
    const Value shown = Value(screen[v<"BarelyContentList">]).Call(v<"Find">, 0);
    EXPECT_EQ(Value(shown[v<"MetaCard">]), entry);
    Click(shown);
    EXPECT_EQ(Length(Cards()), 0);
    EXPECT_EQ(Counted(0), 0);
    EXPECT_EQ(Length(screen[v<"BarelyContentList">]), 0);
}

// A release takes the card the last frame drew under the pointer, and only that one: with the
// catalogue gliding by a row this frame (its scroll moved), the card drawn there, not the one now
// lying there; where two cards overlap (a rarity's cards wrap onto a row half a card lower, in the
// loadout of nine base cards), the later, drawn over the other, alone, taken out of the loadout.
TEST_F(LoadoutTest, ATapTakesTheCardDrawnOnTopWhereItWasDrawn) {
    for (const bool gliding : {true, false}) {
        SCOPED_TRACE(gliding ? "the catalogue gliding by a row" : "two cards overlapping");
        TearDown();
        SetUp();
        Open();
        const Value screen = Screen();
        std::vector<Value> shown;  // the cards as the last frame drew them
        if (gliding) {
            ShowCatalogue();
            RunFrames(1);
            for (Value item : Value(screen[v<"ContentList">]).Call(v<"GetArray">).Elements()) {
                const Value owner = item[v<"Class">];
                if (owner.IsStruct() && Value(owner[v<"Class">]) == screen[v<"SelectedCardHero">]) shown.push_back(item);
            }
        } else {
            Value limits = screen[v<"maxCardRarity">];
            limits[0] = 9;
            screen[v<"maxCardRarity">] = limits;
            for (const Value& entry : CardsOfRarity(0)) {
                if (Counted(0) == 9) break;
                Add(entry);
            }
            ASSERT_EQ(Counted(0), 9);
            Click(screen[v<"BtnBarely">]);
            RunFrames(1);
            for (Value item : Value(screen[v<"BarelyContentList">]).Call(v<"GetArray">).Elements()) shown.push_back(item);
        }
        const auto box = [&](const Value& item) {
            return std::array<double, 4>{Real(item.Call(v<"GetLeft">)), Real(item.Call(v<"GetTop">)), Real(item.Call(v<"GetRight">)),
                                         Real(item.Call(v<"GetBottom">))};
        };
        // A card, and a later one: in its column further down, or overlapping it.
        Value drawn, later;
        double x = 0, y = 0;
        for (size_t i = 0; i < shown.size() && !later.IsStruct(); ++i)
            for (size_t j = i + 1; j < shown.size() && !later.IsStruct(); ++j) {
                const auto a = box(shown[i]), b = box(shown[j]);
                if (gliding && std::abs(Real(shown[j][v<"X">]) - Real(shown[i][v<"X">])) < 0.5 && b[1] > a[3]) {
                    drawn = shown[i], later = shown[j];
                    x = Real(drawn[v<"X">]);
                    y = Real(drawn[v<"Y">]);
                } else if (!gliding && b[0] < a[2] && b[2] > a[0] && b[1] < a[3] && b[3] > a[1]) {
                    drawn = shown[i], later = shown[j];
                    x = (std::max(a[0], b[0]) + std::min(a[2], b[2])) / 2;
                    y = (std::max(a[1], b[1]) + std::min(a[3], b[3])) / 2;
                }
            }
        ASSERT_TRUE(later.IsStruct());
        const Value taken = gliding ? drawn : later;
        const Value scroll = screen[v<"Scroll">];
        if (gliding) scroll[v<"Y">] = Real(scroll[v<"Y">]) - (Real(later[v<"Y">]) - Real(drawn[v<"Y">]));
        TapAt(x, y);
        if (gliding) {
            const auto b = box(later);
            ASSERT_TRUE(x > b[0] && x < b[2] && y > b[1] && y < b[3]) << "the later card lies where the first was drawn";
            ASSERT_EQ(Length(Cards()), 1);
            EXPECT_EQ(Value(Cards().Call(v<"Find">, 0)), Value(taken[v<"MetaCard">]));
        } else {
            EXPECT_EQ(Length(Cards()), 8);
            EXPECT_EQ(Real(Cards().Call(v<"FindIndex">, taken[v<"MetaCard">])), -1) << "the card on top taken out";
            EXPECT_NE(Real(Cards().Call(v<"FindIndex">, drawn[v<"MetaCard">])), -1) << "the one under it kept";
        }
    }
}

// The artifact and gear catalogues list owned entries only; at six artifacts (nine designs) a pick
// of one not taken changes nothing and one taken is put back. A section change comes back in the
// loadout view and keeps the filters.
TEST_F(LoadoutTest, ArtifactsAndGearStopAtTheirLimitsAndSectionsOpenOnTheLoadout) {
    Open(R"({"HungryGuyAvailable":3})");
    const Value screen = Screen();
    // Seven artifacts of the owned heroes found: the first left out, the other six taken.
    std::vector<Value> found;
    for (Value entry : Catalogue("Artifacts")[v<"All">].Call(v<"GetArray">).Elements()) {
        const Value hero = entry[v<"Class">];
        if (hero.IsStruct() && Value(hero[v<"Available">]) == Value(3) && found.size() < 7) {
            entry[v<"Available">] = 3;
            found.push_back(entry);
        }
    }
    ASSERT_EQ(found.size(), 7u);
    for (size_t i = 1; i < found.size(); ++i) Artifacts().Call(v<"Add">, found[i]);
    Section(1);
    for (Value item : Value(screen[v<"ContentList">]).Call(v<"GetArray">).Elements())
        EXPECT_EQ(Real(item[v<"MetaArtifact">][v<"Available">]), 3);
    ShowCatalogue();
    TakeDraws();
    RunFrames(1);
    EXPECT_TRUE(Drew("6/6"));
    Click(ItemOf(screen[v<"ContentList">], "MetaArtifact", found[0]));
    EXPECT_EQ(Length(Artifacts()), 6) << "full: refused";
    EXPECT_EQ(Artifacts().Call(v<"Find">, found[0]), Value(-1));
    Click(ItemOf(screen[v<"ContentList">], "MetaArtifact", found[1]));
    EXPECT_EQ(Length(Artifacts()), 5) << "a taken one put back";
    Click(ItemOf(screen[v<"ContentList">], "MetaArtifact", found[0]));
    EXPECT_EQ(Length(Artifacts()), 6);

    // The gear: ten designs the knight may carry owned, nine taken.
    std::vector<Value> designs;
    for (Value entry : Catalogue("Gears")[v<"All">].Call(v<"GetArray">).Elements())
        if (top->Call(script<"check_val">, entry[v<"Class">], 0).AsBool() && designs.size() < 10) {
            entry[v<"Available">] = 3;
            designs.push_back(entry);
        }
    ASSERT_EQ(designs.size(), 10u);
    for (size_t i = 1; i < designs.size(); ++i) Gear().Call(v<"Add">, designs[i]);
    screen[v<"SelectedCardHero">] = 4;
    Section(2);
    EXPECT_EQ(Text(screen[v<"SectionMode">]), "Barely") << "a section opens on the loadout";
    EXPECT_EQ(Real(screen[v<"SelectedCardHero">]), 4) << "the filters are kept";
    ShowCatalogue();
    RunFrames(1);
    TakeSounds();
    Click(ItemOf(screen[v<"ContentList">], "Content", designs[0]));
    EXPECT_EQ(Length(Gear()), 9) << "full: refused";
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{148}) << "the hover sound once";
    MoveTo(0, 0);
    Click(ItemOf(screen[v<"ContentList">], "Content", designs[1]));
    EXPECT_EQ(Length(Gear()), 8);
    EXPECT_EQ(Gear().Call(v<"Find">, designs[1]), Value(-1));
    // The hero filter: one button per owned hero, the chosen class's marked; a click moves the mark.
    MoveTo(0, 0);
    RunFrames(1);
    const Value buttons = screen[v<"FilterGearHeroBtnList">];
    ASSERT_EQ(Length(buttons), 2);
    EXPECT_TRUE(Value(buttons.Call(v<"Find">, 0)[v<"Visible">]).AsBool());
    Click(buttons.Call(v<"Find">, 1));
    EXPECT_FALSE(Value(buttons.Call(v<"Find">, 0)[v<"Visible">]).AsBool());
    EXPECT_TRUE(Value(buttons.Call(v<"Find">, 1)[v<"Visible">]).AsBool());
    EXPECT_EQ(Real(screen[v<"SelectedClass">]), 1);
}

// The loadout a save holds is counted when the screen is made, so its rarity limits hold before
// any section change; the picks go into the save as ids, in the order chosen.
TEST_F(LoadoutTest, AStoredLoadoutIsCountedAtCreationAndPicksAreSaved) {
    StartMenu(4);
    std::vector<Value> legendary = CardsOfRarity(5);
    ASSERT_GE(legendary.size(), 3u);
    const std::string ids = std::to_string(int32_t(Real(legendary[1][v<"Id">]))) + "," + std::to_string(int32_t(Real(legendary[0][v<"Id">])));
    TearDown();
    SetUp();
    StartMenu(4, "{\"BarelyCards\":[" + ids + "]}");
    legendary = CardsOfRarity(5);
    EXPECT_EQ(Length(Cards()), 2);
    EXPECT_EQ(Counted(5), 2);
    Add(legendary[2]);
    EXPECT_EQ(Length(Cards()), 2);
    Add(CardsOfRarity(0)[0]);
    meta.Call(v<"SaveData">);
    const Value saved = top->Call(fn<"ds_map_find_value">, SavedMap(), "BarelyCards");
    ASSERT_TRUE(top->Call(fn<"ds_exists">, saved, 2).AsBool());
    ASSERT_EQ(Real(top->Call(fn<"ds_list_size">, saved)), 3);
    EXPECT_EQ(Value(top->Call(fn<"ds_list_find_value">, saved, 0)), Value(legendary[1][v<"Id">]));
    EXPECT_EQ(Value(top->Call(fn<"ds_list_find_value">, saved, 2)), Value(CardsOfRarity(0)[0][v<"Id">]));
}

// What the drawing lays out besides the picks: the card filter's hero buttons in columns of eight
// (the chosen hero's icon, the others' plain button), the loadout's first artifact (the hero's
// starting one) without the underlay the others stand on, and the pointed design's explanation
// with an icon for each of its heroes, its sprite in the column of each of its rarities.
TEST_F(LoadoutTest, TheCardFilterTheStartingArtifactAndAPointedDesignAsDrawn) {
    Open(R"({"HungryGuyAvailable":3})");
    const Value screen = Screen();
    ShowCatalogue();
    const Value heroes = screen[v<"LinkCardHeroBtnList">];
    ASSERT_EQ(Length(heroes), 2);
    const double filterLeft = Real(screen[v<"FilterLeft">]), filterTop = Real(screen[v<"FilterTop">]);
    for (int32_t k = 0; k < 2; ++k) {
        const Value button = heroes.Call(v<"Find">, k);
        EXPECT_EQ(Real(button[v<"X">]), filterLeft + 12) << k;
        EXPECT_EQ(Real(button[v<"Y">]), filterTop + 12 + 24 * k) << k;
        EXPECT_EQ(Real(button[v<"Sprite">]), k == 0 ? 912 : 165) << k;
    }
    Click(heroes.Call(v<"Find">, 1));
    RunFrames(1);
    EXPECT_EQ(Real(screen[v<"SelectedCardHero">]), 1);
    EXPECT_EQ(Real(heroes.Call(v<"Find">, 0)[v<"Sprite">]), 165);
    EXPECT_EQ(Real(heroes.Call(v<"Find">, 1)[v<"Sprite">]), 912);

    int32_t taken = 0;
    for (Value entry : Catalogue("Artifacts")[v<"All">].Call(v<"GetArray">).Elements())
        if (Value(entry[v<"Class">]).IsStruct() && taken < 3) {
            entry[v<"Available">] = 3;
            Artifacts().Call(v<"Add">, entry);
            ++taken;
        }
    Section(1);
    TakeDraws();
    RunFrames(1);
    EXPECT_EQ(TakeDraws("draw_sprite_stretched 302 0 ").size(), 2u) << "the second and third only";

    // A design of several rarities, given two heroes.
    Value design;
    for (Value entry : Catalogue("Gears")[v<"All">].Call(v<"GetArray">).Elements())
        if (!design.IsStruct() && top->Call(fn<"is_array">, entry[v<"Rarity">]).AsBool()) design = entry;
    ASSERT_TRUE(design.IsStruct());
    const Value rarities = design[v<"Rarity">];
    Value classes = top->Call(fn<"array_create">, 0);
    classes.Push(0);
    classes.Push(1);
    design[v<"Class">] = classes;
    design[v<"Available">] = 3;
    Section(2);
    ShowCatalogue();
    RunFrames(1);
    const Value block = ItemOf(screen[v<"ContentList">], "Content", design);
    ASSERT_TRUE(block.IsStruct());
    MoveTo(Real(block[v<"X">]), Real(block[v<"Y">]));
    TakeDraws();
    RunFrames(1);
    EXPECT_EQ(Value(screen[v<"Pointed">]), block);
    char number[32];
    std::snprintf(number, sizeof number, "%.10g", Real(design[v<"Sprite">]));
    const std::string sprite = AssetName(Real(design[v<"Sprite">])).empty() ? number : AssetName(Real(design[v<"Sprite">]));
    const std::vector<std::string> draws = TakeDraws();
    const auto count = [&](const std::string& prefix) {
        int32_t n = 0;
        for (const std::string& line : draws) n += line.rfind(prefix, 0) == 0;
        return n;
    };
    EXPECT_EQ(count("draw_sprite_ext 912 0 "), 1);
    EXPECT_EQ(count("draw_sprite_ext 912 1 "), 1);
    for (int32_t k = 0; k < 6; ++k) {
        bool listed = false;
        for (int32_t i = 0; i < rarities.Length(); ++i) listed |= Value(rarities[i]) == Value(k);
        EXPECT_EQ(count(std::string("draw_sprite_ext ") + sprite + " " + std::to_string(k) + " "), listed ? 1 : 0) << k;
    }
}

}  // namespace loadout_test
}  // namespace game_test
