// A gear design's entry: what construction derives from its arguments (slot word, main class,
// starting state, its number in the catalogue) and the descriptions built from its numbers.
#include <string>

#include "tests/game/test_world.h"

namespace game_test {
namespace gear_entry_test {

using namespace zvs;

// Constructs single gear entries without a catalogue and checks their derived fields and their
// texts. The world's caller object plays the factory: it holds the Id counter and the All list,
// and each new entry takes the next number and joins the list. Constructing an entry therefore
// changes shared state, and the order of construction decides the Ids. The text tests rely on an
// empty text map, which makes each piece of a description come out as its own key.
class GearEntryTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // This wraps the caller object itself, so the fields written here are the ones factory()
        // reads later. Both must exist before the first Entry call, which counts on Id and appends
        // to All.
        Obj factory = caller;
        factory[v<"Id">] = 0;
        factory[v<"All">] = New(script<"List">);
        // No text sheets: a text is its key.
        Global()[v<"GameText">] = top->Call(fn<"ds_map_create">);
        Global()[v<"TargetLanguage">] = "EN";
    }
    static Obj Global() { return Obj(GlobalStruct_Get()); }
    // Items may be arrays themselves, which is how the tests write a design with several lists of
    // values.
    Value Array(std::initializer_list<Value> items) {
        Value array = top->Call(fn<"array_create">, 0);
        for (const Value& item : items) array.Push(item);
        return array;
    }
    // new StructMetaGear(Gear, name, sprite, class, type, rarity[, values[, price]]), by the caller.
    template <class... A>
    Value Entry(const char* name, Value classes, int type, Value rarity, const A&... rest) {
        // The gear name and the sprite 7 are fixed because no case varies them. Whatever is left
        // out of rest is really not passed, so a missing price and an undefined one can be tested
        // apart.
        return New(script<"StructMetaGear">, "GearProbe", name, 7, classes, type, rarity, rest...);
    }
    Value factory() { return Value(Obj{caller}); }
};

TEST_F(GearEntryTest, ConstructionDerivesSlotMainClassAndStartingState) {
    struct Case {
        const char* what;
        Value entry;
        const char* textType;
        int mainClass, available, price;
    };
    // A braced list is evaluated from first to last, so the rows receive Ids 0 to 5 in the order
    // written. Types 0, 1 and 2 give the words Weapon, Head and Boots. The main class is the first
    // one listed and not the lowest: {2, 1, 0, 7} gives 2.
    const Case cases[] = {
        {"a priced weapon is for sale", Entry("AttackUp", Array({0, 5, 7}), 0, Array({1, 2}), Array({1, 2}), 300),
         "Weapon", 0, 1, 300},
        {"an explicit price 0 is free", Entry("MaxLives", Value(0), 1, Array({0, 1}), Array({10, 20}), 0), "Head", 0, 2, 0},
        {"no price is free", Entry("Heal", Value(1), 2, Array({0}), Array({4})), "Boots", 1, 2, 0},
        {"an undefined price is free", Entry("Crit", Value(2), 2, Array({0}), Array({1}), Value()), "Boots", 2, 2, 0},
        {"the main class is the first listed", Entry("CardPlaySpeedUp", Array({2, 1, 0, 7}), 1, Array({0}), Array({1}), 200),
         "Head", 2, 1, 200},
        {"a class of no hero", Entry("Showel", Value(15), 0, Array({3}), Array({20})), "Weapon", 15, 2, 0},
    };
    // Starts at 0 with the factory's counter, so an entry constructed ahead of the table would
    // shift every expected Id.
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(c.entry[v<"TextType">]), c.textType);
        EXPECT_EQ(Value(c.entry[v<"MainClass">]).AsInt32(), c.mainClass);
        EXPECT_EQ(Value(c.entry[v<"Available">]).AsInt32(), c.available);
        EXPECT_EQ(Value(c.entry[v<"Price">]).AsInt32(), c.price);
        EXPECT_EQ(Value(c.entry[v<"Id">]).AsInt32(), id);
        EXPECT_TRUE(factory()[v<"All">].Call(v<"Find">, id) == c.entry);
        EXPECT_TRUE(Value(c.entry[v<"Factory">]) == factory());
        EXPECT_EQ(Text(c.entry[v<"Gear">]), "GearProbe");
        EXPECT_EQ(Value(c.entry[v<"type_array">]).Length(), 3);
        ++id;
    }
    // After the six rows the counter stands at 6, the number the next entry will take.
    EXPECT_EQ(Value(factory()[v<"Id">]).AsInt32(), id);
    // No values: an empty list.
    const Value bare = Entry("Bare", Value(0), 0, Array({1}));
    // Leaving the values out must still give an array, not an undefined value.
    EXPECT_EQ(Value(bare[v<"Values">]).Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(Value(bare[v<"Values">]).Length(), 0);
}

TEST_F(GearEntryTest, NumbersAreColouredByTheRarityTheyBelongTo) {
    // Only the rarities of this entry matter below, since numbers_to_text is handed its list and
    // does not use the entry's own Values.
    const Value entry = Entry("Probe", Value(0), 0, Array({1, 2, 3, 4}), Array({1}));
    struct Case {
        const char* what;
        Value list;
        const char* expected;
    };
    // Number i is paired with rarity i and written as "#r", the rarity, "#", the number and "#0#",
    // with "/" between pairs. The output ends with the list, so three numbers against four
    // rarities give three pairs and a single one gives just "#r1#4#0#". Something that is not an
    // array, such as -4, gives an empty text.
    const Case cases[] = {
        {"one number per rarity", Array({4, 3, 2, 1}), "#r1#4#0#/#r2#3#0#/#r3#2#0#/#r4#1#0#"},
        {"one number for every rarity", Array({4}), "#r1#4#0#"},
        {"fractions with two decimals, whole numbers without", Array({0.5, 1.0, 1.5}), "#r1#0.50#0#/#r2#1#0#/#r3#1.50#0#"},
        {"an empty list", Array({}), ""},
        {"no list at all", Value(-4), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(entry.Call(v<"numbers_to_text">, c.list)), c.expected);
    }
}

TEST_F(GearEntryTest, TheDescriptionTakesEachFormOfValues) {
    struct Case {
        const char* what;
        Value entry;
        const char* expected;  // with no text sheet each piece is its key
    };
    // Keys are the slot word, the name and a piece number counted from 1. The lists stand between
    // the pieces, so three lists need four pieces. A flat array counts as one list, an array of
    // arrays as several, and a value that is no array leaves the bare key without a number.
    const Case cases[] = {
        {"no numbers: the single key", Entry("DrawAnySummonCard", Value(8), 1, Array({3}), Value(-4)),
         "HeadDrawAnySummonCard"},
        {"one list", Entry("AttackSpeed", Value(0), 0, Array({1, 2}), Array({25, 50})),
         "WeaponAttackSpeed1 #r1#25#0#/#r2#50#0# WeaponAttackSpeed2"},
        {"two lists, one of a single number", Entry("Armor", Value(0), 0, Array({1, 2, 3, 4}), Array({Array({4, 3, 2, 1}), Array({4})})),
         "WeaponArmor1 #r1#4#0#/#r2#3#0#/#r3#2#0#/#r4#1#0# WeaponArmor2 #r1#4#0# WeaponArmor3"},
        {"three lists", Entry("Self", Value(1), 0, Array({1}), Array({Array({4}), Array({20}), Array({5})})),
         "WeaponSelf1 #r1#4#0# WeaponSelf2 #r1#20#0# WeaponSelf3 #r1#5#0# WeaponSelf4"},
        {"the same name in another slot has other keys", Entry("Crit", Value(2), 2, Array({0}), Array({1})),
         "BootsCrit1 #r0#1#0# BootsCrit2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(c.entry.Call(v<"Text">)), c.expected);
    }
    // Four nested lists and an empty Values have no description.
    const Value four = Entry("Four", Value(0), 0, Array({1}), Array({Array({1}), Array({2}), Array({3}), Array({4})}));
    // Three nested lists are the most that Text describes; with four it returns undefined rather
    // than a shortened text.
    EXPECT_TRUE(four.Call(v<"Text">).IsUndefined());
    // An empty array is not the same as the -4 above: that one gives the single key, this one
    // gives undefined.
    EXPECT_TRUE(Entry("Empty", Value(0), 0, Array({1})).Call(v<"Text">).IsUndefined());
}

TEST_F(GearEntryTest, AlternativesAreOneWholeLinePerSuffix) {
    struct Case {
        const char* what;
        Value entry;
        const char* expected;
    };
    // Here the values are key suffixes and not amounts to print. The second row shows that they,
    // and not the rarities, choose the lines: rarities {0, 2} with values {0, 3} give the keys
    // ending in 0 and 3.
    const Case cases[] = {
        {"suffixes 1 to 3", Entry("Attack", Value(0), 2, Array({1, 2, 3}), Array({1, 2, 3})),
         "BootsAttack1\nBootsAttack2\nBootsAttack3"},
        {"suffixes 0 and 3", Entry("DrawAmmo", Value(4), 2, Array({0, 2}), Array({0, 3})), "BootsDrawAmmo0\nBootsDrawAmmo3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // TextAlternative is called directly, so this checks the joining of the lines and not how
        // Text comes to choose that form.
        EXPECT_EQ(Text(c.entry.Call(v<"TextAlternative">)), c.expected);
    }
}

}  // namespace gear_entry_test
}  // namespace game_test
