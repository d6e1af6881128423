// The card catalogue against its tables: 340 entries in Id order, 299 in All, each class block's
// Ids, pictures and sprite, the pictures no entry takes, the entries taken out of All, the
// class-less cards and the curse pictures, the numbers given as texts, the growing values reset
// by Update, and the asset's top-level code.
#include <set>
#include <string>
#include <vector>

#include "tests/game/meta/meta_world.h"

namespace meta {
// Declared by hand for the last test, which runs this function directly. The namespace and
// parameter types must match the definition, or the test does not link.
RValue& zvs_GlobalScript_MetaCardStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}

namespace game_test {
namespace card_catalogue_test {

using namespace zvs;

// Makes a new catalogue for every test, since some of them take cards out of All or overwrite
// their numbers.
class CardCatalogueTest : public MetaWorld {
protected:
    void SetUp() override {
        MetaWorld::SetUp();
        cards = New(script<"MetaCardStock">);
    }
    Value Card(const char* member) { return Member(cards, member); }
    // Asks the list for its array at each call, so a length read after Unsub is the current one.
    Value All() { return Value(cards[v<"All">]).Call(v<"GetArray">); }
    bool InAll(const Value& entry) { return Value(cards[v<"All">]).Call(v<"FindIndex">, entry) >= 0; }
    Value cards;
};

// Ids start at 0, so the counter ends at 340, the number of entries made. The 41 that All lacks
// were still given Ids.
TEST_F(CardCatalogueTest, ThreeHundredFortyEntriesOfWhichAllHolds299) {
    EXPECT_EQ(Value(cards[v<"Id">]).AsInt32(), 340);
    EXPECT_EQ(All().Length(), 299);
    EXPECT_EQ(Value(cards[v<"BarelyCards">]).Call(v<"Length">).AsInt32(), 0);
    EXPECT_FALSE(Value(cards[v<"Subscribe">]).AsBool());
    // GetCardList must hand out the list All itself, not a copy of it.
    EXPECT_TRUE(cards.Call(v<"GetCardList">) == Value(cards[v<"All">]));
    // All keeps creation order.
    const Value all = All();
    // Strictly rising Ids also rule out duplicates. Gaps are allowed: 121 is in All while 122 is
    // not.
    for (int32_t i = 1; i < all.Length(); ++i) EXPECT_LT(Value(all[i - 1][v<"Id">]).AsInt32(), Value(all[i][v<"Id">]).AsInt32());
}

TEST_F(CardCatalogueTest, ClassBlocksKeepTheirIdsPicturesAndSprites) {
    struct Block {
        const char* first;
        const char* last;
        // -1 means the row doesn't check that value. Where `last` is null, lastIndex is compared
        // with the first entry's own picture, as for SecretStance with 31.
        int firstId, lastId, lastIndex;
        int sprite;
        int inAll;
        int heroClass;  // -4: class-less
    };
    const Block blocks[] = {
        {"BaseAttack", "MegaAttackUp", 0, 24, 24, 139, 25, 0},
        {"BowAttackSpeed", nullptr, -1, -1, -1, 696, -1, 2},
        {"BombAttack", "BombAttackAll", 279, 280, 31, 200, 1, 11},
        {"SecretStance", nullptr, 307, -1, 31, 415, -1, 12},
        {"NeutralAttack", nullptr, 308, -1, -1, 298, 0, -4},
        {"Parasite", nullptr, 339, -1, 6, 1239, 0, -4},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.first);
        const Value first = Card(b.first);
        if (b.firstId >= 0) {
            EXPECT_EQ(Value(first[v<"Id">]).AsInt32(), b.firstId);
        }
        EXPECT_EQ(Value(first[v<"Sprite">]).AsInt32(), b.sprite);
        if (b.heroClass < 0) {
            EXPECT_TRUE(Value(first[v<"Class">]) == noone);
        } else {
            // A card's Class is the hero's entry, and that entry's own Class is the hero number,
            // hence the double lookup.
            EXPECT_EQ(Value(first[v<"Class">][v<"Class">]).AsInt32(), b.heroClass);
        }
        if (b.last) {
            const Value last = Card(b.last);
            EXPECT_EQ(Value(last[v<"Id">]).AsInt32(), b.lastId);
            EXPECT_EQ(Value(last[v<"Index">]).AsInt32(), b.lastIndex);
        } else if (b.lastIndex >= 0) {
            EXPECT_EQ(Value(first[v<"Index">]).AsInt32(), b.lastIndex);
        }
    }
    // Entries per class in All, by the hero number of their class.
    int perClass[15] = {};
    const Value all = All();
    // There is no test for noone here: a class-less card in All would have no number to count by,
    // so such cards have to stay out of it.
    for (int32_t i = 0; i < all.Length(); ++i) ++perClass[Value(all[i][v<"Class">][v<"Class">]).AsInt32()];
    // The counts add up to the 299 of All. Slot 11 has just one because BombAttackAll is out and
    // only BombAttack remains.
    const int expected[15] = {25, 24, 25, 24, 24, 25, 25, 25, 24, 25, 25, 1, 27, 0, 0};
    for (int c = 0; c < 15; ++c) EXPECT_EQ(perClass[c], expected[c]) << "class " << c;
}

// Pictures have to be checked over all 340 entries, and All holds only 299 of them. The test
// therefore gathers the cards from the catalogue's own members and files each under its Id, which
// makes the order of the member names irrelevant.
TEST_F(CardCatalogueTest, PicturesNoEntryTakesAreSkipped) {
    struct Case {
        const char* hero;
        std::vector<int> skipped;
        int last;
    };
    const Case cases[] = {
        {"KnightGuy", {}, 24},
        {"VidezariViv", {3, 10, 18, 23, 27}, 28},
        {"GunGuy", {2, 10, 19, 24, 27, 29}, 36},
        {"MageGuy", {3, 10, 19, 24, 28, 30}, 31},
        {"SummonerGuy", {3, 10, 18, 23, 27}, 28},
        {"StanceGuy", {3, 11, 20, 26, 30}, 31},
    };
    std::vector<Value> entries;
    for (int32_t id = 0; id < 340; ++id) entries.push_back(Value());
    // Every entry by Id, through the members the catalogue holds.
    const Value names = top->Call(fn<"variable_struct_get_names">, cards);
    for (int32_t i = 0; i < names.Length(); ++i) {
        const Value entry = top->Call(fn<"variable_struct_get">, cards, names[i]);
        // The catalogue also has members that are not cards, such as its lists and counters. Only
        // instances of the card constructor are kept.
        if (entry.IsStruct() && entry.IsInstanceof(script<"StructMetaCard">)) entries[size_t(Value(entry[v<"Id">]).AsInt32())] = entry;
    }
    // A slot still undefined would mean an Id that no member leads to. Stopping here also keeps
    // the loops below from reading fields of an undefined value.
    for (const Value& entry : entries) ASSERT_TRUE(entry.IsStruct());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        std::set<int> taken;
        for (const Value& entry : entries) {
            const Value cls = entry[v<"Class">];
            // Class-less cards are sorted out first, as noone has no Name to read.
            if (cls == noone || Text(cls[v<"Name">]) != c.hero) continue;
            EXPECT_TRUE(taken.insert(Value(entry[v<"Index">]).AsInt32()).second);
        }
        for (int skipped : c.skipped) EXPECT_EQ(taken.count(skipped), 0u) << skipped;
        EXPECT_EQ(*taken.rbegin(), c.last);
        // With no picture taken twice and the skipped ones absent, this count proves that every
        // other picture up to the last is in use. For GunGuy that is 37 pictures less 6, so 31
        // cards.
        EXPECT_EQ(int(taken.size()), c.last + 1 - int(c.skipped.size()));
    }
}

// A card outside All still uses up an Id and stays reachable as a member: FastAmmo keeps 122,
// right after SummonDoppelganger's 121. Removing such an entry outright would shift every later
// Id.
TEST_F(CardCatalogueTest, EntriesOutOfAllKeepTheirIdsAndMembers) {
    struct Case {
        const char* member;
        int id;
        bool inAll;
    };
    const Case cases[] = {
        {"SummonDoppelganger", 121, true}, {"FastAmmo", 122, false}, {"StunBuffUniq", 128, false},
        {"BunchNothing", 179, false},      {"BombAttackAll", 280, false}, {"BombAttack", 279, true},
        {"NeutralAttack", 308, false},     {"HpUpDiscardAll", 332, false}, {"CursedCardPlayHurt", 333, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(Value(Card(c.member)[v<"Id">]).AsInt32(), c.id);
        EXPECT_EQ(InAll(Card(c.member)), c.inAll);
    }
    // Unsub on an entry not in All changes nothing; on one in All it leaves.
    const int before = All().Length();
    Card("FastAmmo").Call(v<"Unsub">);
    EXPECT_EQ(All().Length(), before);
    // Only the list loses the card. The member and its Id 0 are still there afterwards.
    Card("BaseAttack").Call(v<"Unsub">);
    EXPECT_EQ(All().Length(), before - 1);
    EXPECT_EQ(Value(Card("BaseAttack")[v<"Id">]).AsInt32(), 0);
}

// The cases cover texts with none to three numbers, and cards whose Name differs from the member,
// such as BaseAttack with "Attack". The text map is empty, yet Text must still return something
// other than undefined.
TEST_F(CardCatalogueTest, TypesNumbersAndTexts) {
    Obj global(GlobalStruct_Get());
    global[v<"GameText">] = top->Call(fn<"ds_map_create">);
    global[v<"TargetLanguage">] = "EN";
    struct Case {
        const char* member;
        std::vector<double> type;  // one element: a number
        std::vector<std::string> numbers;
        const char* name;
    };
    const Case cases[] = {
        {"BaseAttack", {2}, {}, "Attack"},
        {"AttackArmor", {2, 4}, {}, "AttackArmor"},
        {"AttackUpDie", {0}, {"15", "5"}, "AttackUpDie"},
        {"AttackSpeedForMaim", {3}, {"40", "20", "5"}, "AttackSpeedForMaim"},
        {"MegaAttackSpeedReduceAttack", {3}, {"800", "1", "4"}, "MegaAttackSpeedReduceAttack"},
        {"AddPetCard", {0}, {}, "AddPetCard"},
        {"NeutralSilverBullet", {0}, {}, "BaseSilverBullet"},
        {"AttackSpeedSummon", {3}, {"2"}, "AttackSpeedSummon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const Value entry = Card(c.member);
        const Value type = entry[v<"Type">];
        // A single type is stored as a plain number and not as an array of one, so code that reads
        // Type has to handle both forms.
        if (c.type.size() == 1) {
            EXPECT_EQ(type.AsReal(), c.type[0]);
        } else {
            ASSERT_EQ(type.Length(), int32_t(c.type.size()));
            for (size_t k = 0; k < c.type.size(); ++k) EXPECT_EQ(type[int32_t(k)].AsReal(), c.type[k]);
        }
        const Value numbers = entry[v<"TextNumber">];
        ASSERT_EQ(numbers.Length(), int32_t(c.numbers.size()));
        for (size_t k = 0; k < c.numbers.size(); ++k) EXPECT_EQ(Text(numbers[int32_t(k)]), c.numbers[k]);
        EXPECT_EQ(Text(entry[v<"Name">]), c.name);
        EXPECT_EQ(Value(entry[v<"Available">]).AsInt32(), 2);
        EXPECT_FALSE(entry.Call(v<"Text">).IsUndefined());
    }
    // Two entries of one name share their text; four numbers give none.
    EXPECT_EQ(Text(Card("BaseArmor").Call(v<"Text">)), Text(Card("Armor").Call(v<"Text">)));
    // Armor borrows an array of three numbers, the most that gives a text in the cases above, and
    // one more is then pushed onto it. Writing the array back makes sure that Armor holds all
    // four.
    Card("Armor")[v<"TextNumber">] = Card("AttackSpeedForMaim")[v<"TextNumber">];
    Value four = Card("Armor")[v<"TextNumber">];
    four.Push(1);
    Card("Armor")[v<"TextNumber">] = four;
    EXPECT_TRUE(Card("Armor").Call(v<"Text">).IsUndefined());
}

TEST_F(CardCatalogueTest, UpdatePutsTheGrowingValuesBack) {
    struct Case {
        const char* member;
        const char* live;
        double reset;
    };
    const Case cases[] = {{"MetaArmor", "Armor", 4}, {"MetaAttack", "AttackCount", 1}, {"AttackSelfIncreaseMaxHp", "Damage", 10},
                          {"MetaMaimAll", "Maim", 1},  {"MetaPoison", "Poison", 2}};
    // Update runs twice in each of two rounds: a second call must leave the reset values alone,
    // and values that have grown again must be reset again.
    for (int round = 0; round < 2; ++round) {
        // 99 differs from every reset value, so a field that Update misses can't pass by chance.
        // The field's name is only known at run time, hence the access by name.
        for (const Case& c : cases) top->Call(fn<"variable_struct_set">, Card(c.member), c.live, 99);
        cards.Call(v<"Update">);
        cards.Call(v<"Update">);
        for (const Case& c : cases) EXPECT_EQ(top->Call(fn<"variable_struct_get">, Card(c.member), c.live).AsReal(), c.reset) << c.member;
    }
    EXPECT_EQ(Value(Card("SquirrelsBunch")[v<"Squirrel">]).AsInt32(), 2);
    EXPECT_EQ(Value(Card("PoisonChanceToBack")[v<"Chance">]).AsInt32(), 1);
}

// The caller plays the catalogue here, with just the members the card constructor reads. One card
// leaves out the last two arguments and the other passes them as undefined; both must end up with
// type 0 and an empty array of numbers.
TEST_F(CardCatalogueTest, EntriesMadeOutsideTakeTheDefaultsAndTheCounters) {
    Obj factory = caller;
    factory[v<"All">] = New(script<"List">);
    // The sprites are borrowed from the real catalogue, so the constructor can look up the one for
    // the card's class: 298 without a class, as for NeutralAttack, and 142 for GunGuy.
    factory[v<"CardSprites">] = cards[v<"CardSprites">];
    factory[v<"Id">] = 7;
    factory[v<"CardIndex">] = 3;
    // With this flag down a new card takes its Id but does not join All, which is why the list is
    // still empty at the end while the second card has Id 8.
    factory[v<"Subscribe">] = false;
    const Value quiet = New(script<"StructMetaCard">, Value(), "Probe", noone, 1);
    const Value undefinedArgs = New(script<"StructMetaCard">, Value(), "Probe", Member(meta[v<"Heroes">], "GunGuy"), 1, Value(), Value());
    for (const Value& entry : {quiet, undefinedArgs}) {
        EXPECT_EQ(Value(entry[v<"Type">]).AsInt32(), 0);
        EXPECT_EQ(Value(entry[v<"TextNumber">]).Kind(), uint32_t(VALUE_ARRAY));
        EXPECT_EQ(Value(entry[v<"TextNumber">]).Length(), 0);
    }
    EXPECT_EQ(Value(quiet[v<"Id">]).AsInt32(), 7);
    EXPECT_EQ(Value(quiet[v<"Index">]).AsInt32(), 3);
    EXPECT_EQ(Value(quiet[v<"Sprite">]).AsInt32(), 298);
    EXPECT_EQ(Value(undefinedArgs[v<"Id">]).AsInt32(), 8);
    EXPECT_EQ(Value(undefinedArgs[v<"Sprite">]).AsInt32(), 142);
    EXPECT_EQ(Value(factory[v<"All">]).Call(v<"Length">).AsInt32(), 0);
}

// Runs the asset's top-level code with the global struct as both self and other, then builds a
// catalogue from the constructor stored there. Reaching all 340 entries shows that the stored
// constructor works and is not merely present.
TEST_F(CardCatalogueTest, TheAssetsTopLevelCodeMakesTheConstructorsReachable) {
    Obj global(GlobalStruct_Get());
    RValue result;
    // The function gets its result slot by reference, so the slot is given a valid value before
    // the call.
    result.InitUndefined();
    meta::zvs_GlobalScript_MetaCardStock(global.ptr, global.ptr, result, 0, nullptr);
    const Value made = top->NewFrom(Value(global[v<"MetaCardStock">]));
    EXPECT_EQ(Value(made[v<"Id">]).AsInt32(), 340);
    EXPECT_TRUE(Value(global[v<"StructMetaCard">]).IsMethod());
}

}  // namespace card_catalogue_test
}  // namespace game_test
