// The gameplay feature catalogue as the shop buys from it (prices, states, the meta object's
// flags, CardsPick's four steps, the gamepad's effect on two entries) and the pet card catalogue
// (its sixteen recipes, their pictures and names, Bite's damage).
#include <string>
#include <vector>

#include "tests/game/meta/meta_world.h"

namespace game_test {
namespace feature_catalogues_test {

using namespace zvs;

// Plays purchases against a gameplay feature stock built anew before each test, and reads the
// results back from three shared places: the stock's entries, the meta object and the global
// struct. Feature finds an entry by name, and Buy takes its price from the global gold before
// running its BuyFunc. Purchases within one test pile up on the same stock, so the order of the
// steps matters unless a test builds another. The pet card tests need none of this state and build
// their own stock on a plain MetaWorld.
class GameplayCatalogueTest : public MetaWorld {
protected:
    // The meta flags and globals are written before the stock is constructed, so anything the
    // construction reads from them already has its starting value.
    void SetUp() override {
        MetaWorld::SetUp();
        meta[v<"EquipAvailable">] = false;
        // The base for the later counts: each CardsPick purchase adds one, giving 5, 6, 7 and 8.
        meta[v<"CardsPick">] = 4;
        // The flag's name is known only at run time here, while v<"..."> needs it as a literal at
        // compile time, hence the call to variable_instance_set.
        for (const char* flag : {"CardsSorting", "PlayCardsByNum", "BulletTime", "Communism"})
            top->Call(fn<"variable_instance_set">, meta, flag, false);
        // Less than several of the prices, as Buy never checks the balance. In the flag test its
        // subtractions alone give 50 - 1 - 20 - 100 - 200 = -271 before Communism is bought.
        Global()[v<"Gold">] = 50;
        Global()[v<"Gamepad">] = false;
        features = New(script<"MetaGameplayStock">);
    }
    static Obj Global() { return Obj(GlobalStruct_Get()); }
    // Reads through features on each call, so a test that assigns a new stock gets the new entries
    // from then on.
    Value Feature(const char* member) { return Member(features, member); }
    // The shop's purchase: the price taken, then BuyFunc.
    void Buy(const char* member) {
        const Value entry = Feature(member);
        // The price has to be taken before BuyFunc, which may raise it: the first CardsPick
        // purchase costs 10 and leaves the entry at 20.
        Global()[v<"Gold">] -= Value(entry[v<"Price">]);
        entry.Call(v<"BuyFunc">);
    }
    Value features;
};

TEST_F(GameplayCatalogueTest, AFreshCatalogueOffersSixFeaturesInOrder) {
    struct Row {
        const char* member;
        const char* name;
        int price;
    };
    const Row rows[] = {{"EquipAvailable", "Equip", 1},         {"CardsPick", "MoreCards", 10},
                        {"CardsSorting", "SortingCards", 20},  {"PlayCardsByNum", "PlayCardsByNum", 100},
                        {"BulletTime", "BulletTime", 200},     {"Communism", "Communism", 9999}};
    const Value all = features[v<"All">];
    // An assertion that ends the test, so that Find below is not asked for places a shorter list
    // lacks.
    ASSERT_EQ(all.Call(v<"Length">).AsInt32(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.member);
        const Value entry = Feature(r.member);
        // The list and the named member must hold the same entry, which ties the order of the rows
        // to the order of the list.
        EXPECT_TRUE(all.Call(v<"Find">, i) == entry);
        EXPECT_EQ(Text(entry[v<"Name">]), r.name);
        // The key follows the entry's name and not its member: CardsPick gives
        // "DescriptionMoreCards".
        EXPECT_EQ(Text(entry[v<"Description">]), std::string("Description") + r.name);
        EXPECT_EQ(Value(entry[v<"Price">]).AsInt32(), r.price);
        EXPECT_EQ(Value(entry[v<"Available">]).AsInt32(), 1);
        EXPECT_EQ(Value(entry[v<"Stage">]).AsInt32(), 0);
        EXPECT_EQ(Value(entry[v<"Index">]).AsInt32(), 0);
        EXPECT_TRUE(entry.Call(v<"Visible">).AsBool());
        // Only the kind of the result is checked, so any sprite number passes.
        EXPECT_TRUE(entry.Call(v<"GetPointSprite">).IsNumber());
        EXPECT_TRUE(Value(entry[v<"Factory">]) == features);
    }
}

TEST_F(GameplayCatalogueTest, EachPurchaseSetsItsMetaFlagAndEndsTheOffer) {
    struct Case {
        const char* member;
        const char* flag;
    };
    // CardsPick is absent because one purchase does not end its offer, and Communism is bought
    // after the loop because it also sets the gold.
    const Case cases[] = {{"EquipAvailable", "EquipAvailable"},
                          {"CardsSorting", "CardsSorting"},
                          {"PlayCardsByNum", "PlayCardsByNum"},
                          {"BulletTime", "BulletTime"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // The flag must still be false here, or the check after the purchase would prove nothing.
        EXPECT_FALSE(Member(meta, c.flag).AsBool());
        Buy(c.member);
        EXPECT_TRUE(top->Call(fn<"variable_instance_get">, meta, c.flag).AsBool());
        EXPECT_EQ(Value(Feature(c.member)[v<"Available">]).AsInt32(), 3);
    }
    // Communism: gold is exactly 999999 afterwards, whatever the price took.
    Buy("Communism");
    EXPECT_TRUE(Value(meta[v<"Communism">]).AsBool());
    EXPECT_EQ(Value(Global()[v<"Gold">]).AsInt32(), 999999);
}

TEST_F(GameplayCatalogueTest, CardsPickIsBoughtInFourDoublingSteps) {
    struct Step {
        int stage, index, price, available, cardsPick;
    };
    // Each row is the state after a purchase, so its price is that of the next step: the third
    // purchase takes 40 and leaves 80. The price is 10 doubled once per stage, and Available turns
    // from 1 to 3 only at stage 4.
    const Step steps[] = {{1, 1, 20, 1, 5}, {2, 2, 40, 1, 6}, {3, 3, 80, 1, 7}, {4, 4, 160, 3, 8}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.stage);
        Buy("CardsPick");
        const Value entry = Feature("CardsPick");
        EXPECT_EQ(Value(entry[v<"Stage">]).AsInt32(), s.stage);
        EXPECT_EQ(Value(entry[v<"Index">]).AsInt32(), s.index);
        EXPECT_EQ(Value(entry[v<"Price">]).AsInt32(), s.price);
        EXPECT_EQ(Value(entry[v<"Available">]).AsInt32(), s.available);
        EXPECT_EQ(Value(meta[v<"CardsPick">]).AsInt32(), s.cardsPick);
    }
    // BuyFunc itself does not refuse: a fifth purchase counts, the stage stays at 4.
    Feature("CardsPick").Call(v<"BuyFunc">);
    // Stage is capped but the meta count is not: five calls on a start of 4 make 9.
    EXPECT_EQ(Value(Feature("CardsPick")[v<"Stage">]).AsInt32(), 4);
    EXPECT_EQ(Value(meta[v<"CardsPick">]).AsInt32(), 9);
    // A saved stage 2, then Update: the price follows, the state is the saved one.
    features = New(script<"MetaGameplayStock">);
    // Writing Stage by hand changes nothing else by itself; Update derives the rest from it, here
    // 10 doubled twice, which is 40.
    Feature("CardsPick")[v<"Stage">] = 2;
    Feature("CardsPick").Call(v<"Update">);
    EXPECT_EQ(Value(Feature("CardsPick")[v<"Price">]).AsInt32(), 40);
    EXPECT_EQ(Value(Feature("CardsPick")[v<"Index">]).AsInt32(), 2);
    EXPECT_EQ(Value(Feature("CardsPick")[v<"Available">]).AsInt32(), 1);
}

TEST_F(GameplayCatalogueTest, AGamepadHidesNumberKeysAndRenamesBulletTime) {
    struct Case {
        bool gamepad;
        bool byNumVisible;
        const char* bulletName;
    };
    // The gamepad case runs first, so the second one also shows that the renaming is undone on the
    // same stock.
    for (const Case& c : {Case{true, false, "GP_BulletTime"}, Case{false, true, "BulletTime"}}) {
        SCOPED_TRACE(c.gamepad);
        Global()[v<"Gamepad">] = c.gamepad;
        // Visible is asked straight after the global changes, with no Update between, whereas
        // BulletTime's name is read after one.
        EXPECT_EQ(Feature("PlayCardsByNum").Call(v<"Visible">).AsBool(), c.byNumVisible);
        Feature("BulletTime").Call(v<"Update">);
        EXPECT_EQ(Text(Feature("BulletTime")[v<"Name">]), c.bulletName);
        // The description keeps its key in both cases, although the name gains a prefix.
        EXPECT_EQ(Text(Feature("BulletTime")[v<"Description">]), "DescriptionBulletTime");
        EXPECT_TRUE(Feature("Communism").Call(v<"Visible">).AsBool());
    }
}

class PetCardCatalogueTest : public MetaWorld {};

TEST_F(PetCardCatalogueTest, SixteenRecipesInTableOrder) {
    const Value cards = New(script<"MetaPetCardStock">);
    struct Row {
        const char* member;
        const char* name;
        int index;
    };
    // Index counts 0, 1, 2 for the first three recipes and is 3 for the thirteen after them, the
    // same number as CardIndex. Most names are "Pet" and the member, but DamageUp shares the name
    // of AttackUp, and Crit is "MegaCrit".
    const Row rows[] = {
        {"Bite", "PetBite", 0},          {"LvlUp", "PetLvlUp", 1},          {"LvlDown", "PetLvlDown", 2},
        {"Attack", "PetAttack", 3},      {"Dodge", "PetDodge", 3},          {"AttackUp", "PetAttackUp", 3},
        {"AttackSpeedUp", "PetAttackSpeedUp", 3}, {"PetLvlUp", "PetPetLvlUp", 3}, {"Mark", "PetMark", 3},
        {"DrawEthereal", "PetDrawEthereal", 3}, {"Armor", "PetArmor", 3},  {"DamageUp", "PetAttackUp", 3},
        {"DamageDown", "PetDamageDown", 3}, {"PlayCard", "PetPlayCard", 3}, {"Crit", "MegaCrit", 3},
        {"Bullet", "PetBullet", 3},
    };
    const Value all = cards[v<"All">];
    ASSERT_EQ(all.Call(v<"Length">).AsInt32(), 16);
    EXPECT_EQ(Value(cards[v<"CardIndex">]).AsInt32(), 3);
    for (int32_t i = 0; i < 16; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.member);
        const Value entry = Member(cards, r.member);
        EXPECT_TRUE(all.Call(v<"Find">, i) == entry);
        EXPECT_EQ(Text(entry[v<"Name">]), r.name);
        EXPECT_EQ(Value(entry[v<"Index">]).AsInt32(), r.index);
        EXPECT_EQ(Value(entry[v<"Rarity">]).AsInt32(), 0);
        EXPECT_EQ(Value(entry[v<"Type">]).AsInt32(), 0);
        // Built from the member, so DamageUp asks for "PetCardDamageUp" even though its name is
        // "PetAttackUp".
        const std::string item = std::string("PetCard") + r.member;
        const Value card = entry[v<"Card">];
        // Card holds the constructor where a script of that name exists, and otherwise the name as
        // text. The test accepts whichever fits the program it runs in.
        EXPECT_TRUE(ScriptByName(item.c_str()).IsMethod() ? card.IsMethod() : Text(card) == item) << Text(card);
        // Only Bite counts damage.
        EXPECT_EQ(top->Call(fn<"variable_struct_exists">, entry, "Damage").AsBool(), i == 0);
    }
    EXPECT_EQ(Value(Member(cards, "Bite")[v<"Damage">]).AsInt32(), 1);
}

}  // namespace feature_catalogues_test
}  // namespace game_test
