// The bestiary: what each section lists from the catalogues and the save (every card; only the
// artifacts and gear found), the hero buttons of the owned heroes, the card hero and gear
// filters choosing what is drawn without rebuilding the list, the pointed gear row's details in
// place of the filter until the pointer leaves the list, and the hub's screen gate.
#include <algorithm>

#include "tests/game/shop/shop_world.h"

namespace game_test {
namespace bestiary_test {

using namespace zvs;

constexpr const char* kFound = R"({"HungryGuyAvailable":3,"HpRegenAvailable":3,"IncreaseMaxHpAvailable":3,"WeaponMarkAvailable":3,"WeaponAttackSpeedIfHpChangeAvailable":3,"Gold":7})";

class BestiaryTest : public ShopWorld {
protected:
    int32_t Length(const char* list) { return Value(top->Call(fn<"variable_instance_get">, Bestiary(), list)).Call(v<"Length">).AsInt32(); }
    Value Item(int32_t i) { return Value(Bestiary()[v<"ContentList">]).Call(v<"Find">, i); }
    void OpenSection(int32_t n) {
        const Value button = Value(Bestiary()[v<"Section">]).Call(v<"Find">, n);
        ClickAt(Value(button[v<"X">]).AsReal(), Value(button[v<"Y">]).AsReal());
        RunFrames(1);
    }
    // The sprite frames one frame's drawing put down with draw_sprite_ext, as "sprite frame".
    std::vector<std::string> SpritesDrawn() {
        TakeDraws();
        RunFrames(1);
        std::vector<std::string> drawn;
        for (const std::string& line : TakeDraws("draw_sprite_ext ")) {
            const size_t a = line.find(' '), b = line.find(' ', a + 1), c = line.find(' ', b + 1);
            drawn.push_back(line.substr(a + 1, c - a - 1));
        }
        return drawn;
    }
    static bool Has(const std::vector<std::string>& drawn, const Value& sprite, const Value& frame) {
        const std::string key = std::to_string(sprite.AsInt32()) + " " + std::to_string(frame.AsInt32());
        return std::find(drawn.begin(), drawn.end(), key) != drawn.end();
    }
};

// What each section lists: every card whatever is found, each with its entry's picture and
// class; the artifacts and the gear found only; the hero buttons one per owned hero.
TEST_F(BestiaryTest, EachSectionListsItsItemsFromTheCatalogues) {
    struct Case {
        const char* name;
        const char* save;
        int32_t heroButtons;
        bool maxHpFound;
        int32_t gear;
    };
    const Case cases[] = {{"a fresh save", "", 1, false, 0}, {"two heroes and what they found", kFound, 2, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMenu(2, c.save);
        const Value cards = Value(meta[v<"Cards">][v<"All">]);
        EXPECT_EQ(Text(Bestiary()[v<"SelectedSection">]), "Cards");
        ASSERT_EQ(Value(Bestiary()[v<"ContentList">]).Call(v<"Length">).AsInt32(), cards.Call(v<"Length">).AsInt32());
        const Value entry = cards.Call(v<"Find">, 3);
        EXPECT_EQ(Value(Item(3)[v<"Sprite">]).AsReal(), Value(entry[v<"Sprite">]).AsReal());
        EXPECT_TRUE(Value(Item(3)[v<"Class">]) == entry[v<"Class">]);
        EXPECT_EQ(Value(Item(3)[v<"Rarity">]).AsReal(), Value(entry[v<"Rarity">]).AsReal());
        EXPECT_EQ(Length("LinkCardHeroBtnList"), c.heroButtons);
        OpenSection(1);
        EXPECT_EQ(Text(Bestiary()[v<"SelectedSection">]), "Artifacts");
        // The starting artifacts are found from the start; others once made in a run.
        const auto listed = [&](const char* name) {
            for (int32_t i = 0; i < Length("ContentList"); ++i)
                if (Text(Value(Item(i)[v<"MetaArtifact">])[v<"Name">]) == name) return true;
            return false;
        };
        EXPECT_TRUE(listed("HpRegen"));
        EXPECT_EQ(listed("IncreaseMaxHp"), c.maxHpFound);
        EXPECT_FALSE(listed("CritChance"));
        for (int32_t i = 0; i < Length("ContentList"); ++i) EXPECT_EQ(Value(Value(Item(i)[v<"MetaArtifact">])[v<"Available">]).AsReal(), 3);
        OpenSection(2);
        EXPECT_EQ(Length("ContentList"), c.gear);
        EXPECT_EQ(Length("FilterGearHeroBtnList"), c.heroButtons);
        // The same section again: built afresh, each item once.
        OpenSection(2);
        EXPECT_EQ(Length("ContentList"), c.gear);
        TearDown();
        SetUp();
    }
}

// The cards of the hero chosen with the hero buttons, the chosen button in the class icons and
// the other in the plain look; a choice survives a change of section.
TEST_F(BestiaryTest, TheHeroButtonsChooseWhoseCardsAreDrawn) {
    StartMenu(2, kFound);
    RunFrames(1);
    // Each hero's cards are pictured on its own sheet.
    const auto pictureOf = [&](int32_t heroClass) { return Value(Value(meta[v<"Cards">][v<"CardSprites">])[heroClass]); };
    const auto drewSheet = [&](const Value& sheet) {
        for (const std::string& s : SpritesDrawn())
            if (s.rfind(std::to_string(sheet.AsInt32()) + " ", 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(drewSheet(pictureOf(0)));
    EXPECT_FALSE(drewSheet(pictureOf(1)));
    const Value hungry = Value(Bestiary()[v<"LinkCardHeroBtnList">]).Call(v<"Find">, 1);
    EXPECT_EQ(Value(hungry[v<"Sprite">]).AsReal(), 165);
    ClickAt(Value(hungry[v<"X">]).AsReal(), Value(hungry[v<"Y">]).AsReal());
    RunFrames(1);
    EXPECT_EQ(Value(Bestiary()[v<"SelectedCardHero">]).AsReal(), 1);
    EXPECT_EQ(Value(hungry[v<"Sprite">]).AsReal(), 912);
    EXPECT_TRUE(drewSheet(pictureOf(1)));
    EXPECT_FALSE(drewSheet(pictureOf(0)));
    OpenSection(1);
    OpenSection(0);
    EXPECT_EQ(Value(Bestiary()[v<"SelectedCardHero">]).AsReal(), 1);
}

// The found artifacts under their heroes: an artifact of an owned hero is drawn, one not found is
// not listed at all.
TEST_F(BestiaryTest, FoundArtifactsAreDrawnUnderTheirHeroes) {
    StartMenu(2, kFound);
    OpenSection(1);
    const std::vector<std::string> drawn = SpritesDrawn();
    for (int32_t i = 0; i < 2; ++i) {
        const Value artifact = Item(i);
        EXPECT_TRUE(Has(drawn, artifact[v<"Sprite">], artifact[v<"Index">])) << i;
    }
}

// The gear filter: one class's found designs at a time, each drawn in the columns of its
// rarities; the hero button makes its class the chosen one, alone marked; a pointed row's
// details take the filter's place until the pointer leaves the list.
TEST_F(BestiaryTest, TheGearFilterAndThePointedDesign) {
    StartMenu(2, kFound);
    OpenSection(2);
    const auto design = [&](const char* name) {
        const Value list = Bestiary()[v<"ContentList">];
        for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i)
            if (Text(Value(list.Call(v<"Find">, i))[v<"Content">][v<"Name">]) == name) return Value(list.Call(v<"Find">, i));
        return Value();
    };
    const Value mark = design("Mark"), hungryDesign = design("AttackSpeedIfHpChange");
    ASSERT_TRUE(mark.IsStruct());
    ASSERT_TRUE(hungryDesign.IsStruct());
    const auto shows = [&](const Value& row) {
        const std::vector<std::string> drawn = SpritesDrawn();
        const Value gear = row[v<"Content">];
        bool all = true, any = false;
        for (int32_t j = 0; j < 6; ++j) {
            const bool has = Has(drawn, gear[v<"Sprite">], Value(j));
            const bool rarity = top->Call(script<"check_val">, gear[v<"Rarity">], j).AsBool();
            if (rarity) all = all && has, any = any || has;
            if (!rarity) {
                EXPECT_FALSE(has) << j;
            }
        }
        return all && any;
    };
    EXPECT_TRUE(shows(mark));
    EXPECT_FALSE(shows(hungryDesign));
    const Value filters = Bestiary()[v<"FilterGearHeroBtnList">];
    const Value hungry = filters.Call(v<"Find">, 1);
    ClickAt(Value(hungry[v<"X">]).AsReal(), Value(hungry[v<"Y">]).AsReal());
    EXPECT_EQ(Value(Bestiary()[v<"SelectedClass">]).AsReal(), 1);
    int32_t marked = 0;
    for (int32_t i = 0; i < filters.Call(v<"Length">).AsInt32(); ++i) marked += Value(Value(filters.Call(v<"Find">, i))[v<"Visible">]).AsBool();
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(Value(hungry[v<"Visible">]).AsBool());
    EXPECT_TRUE(shows(hungryDesign));
    EXPECT_FALSE(shows(mark));
    // Pointing at the row: its details (the slot's title) instead of the filter, the hover sound once.
    MoveTo(RowX(hungryDesign), RowY(hungryDesign));
    RunFrames(1);
    EXPECT_TRUE(Bestiary()[v<"Pointed">] == hungryDesign);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{148});
    TakeDraws();
    RunFrames(1);
    const std::vector<std::string> texts = TakeDraws("draw_text_transformed");
    const auto wrote = [&](const char* word) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(word) != std::string::npos; });
    };
    EXPECT_TRUE(wrote("Weapon"));
    EXPECT_FALSE(wrote("Filters"));
    MoveTo(450, 20);
    RunFrames(1);
    EXPECT_TRUE(Bestiary()[v<"Pointed">] == noone);
    TakeDraws();
    RunFrames(1);
    const std::vector<std::string> later = TakeDraws("draw_text_transformed");
    EXPECT_TRUE(std::any_of(later.begin(), later.end(), [](const std::string& t) { return t.find("Filters") != std::string::npos; }));
}

// The bestiary answers only while the hub shows it in the hub's menu state.
TEST_F(BestiaryTest, OnlyWhileTheHubShowsTheBestiary) {
    StartMenu(2, kFound);
    const Value button = Value(Bestiary()[v<"Section">]).Call(v<"Find">, 2);
    const double x = Value(button[v<"X">]).AsReal(), y = Value(button[v<"Y">]).AsReal();
    struct Case {
        const char* name;
        int32_t menuState, hubState;
    };
    for (const Case& c : {Case{"the shop shown", 4, 1}, Case{"another menu", 3, 2}}) {
        SCOPED_TRACE(c.name);
        Global()[v<"MenuState">] = top->Call(fn<"int64">, c.menuState);
        ShowHub(c.hubState);
        TakeDraws();
        ClickAt(x, y);
        EXPECT_EQ(Text(Bestiary()[v<"SelectedSection">]), "Cards");
        EXPECT_TRUE(TakeDraws("draw_sprite_stretched 78 ").empty());
    }
    Global()[v<"MenuState">] = top->Call(fn<"int64">, 4);
    ShowHub(2);
    ClickAt(x, y);
    EXPECT_EQ(Text(Bestiary()[v<"SelectedSection">]), "Equip");
}

}  // namespace bestiary_test
}  // namespace game_test
