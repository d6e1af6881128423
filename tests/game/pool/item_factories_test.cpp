// The item factories: each makes the item its entry names, copies the entry's identity, links the
// item to its entry, sets its holder, runs (or not) its Init, and puts it nowhere. A value that
// names no constructor is refused with a clear error.
#include <map>
#include <string>

#include "tests/game/fighter/fight_world.h"

namespace item_factories_test {

using namespace zvs;

// A card that counts its Init calls.
ZVS_CONSTRUCTOR(PoolTestCard) {
    self[v<"Inits">] = 0;
    self[v<"Rarity">] = -1;
}
ZVS_METHOD(PoolTestCard, Init) { self[v<"Inits">] += 1; }

// A curse: an artifact whose constructor gives it a level of its own.
ZVS_CONSTRUCTOR(PoolTestRelic) {
    Inherit(script<"StructArtifact">);
    self[v<"Lvl">] = 7;
}

}  // namespace item_factories_test

namespace game_test {
namespace item_factories_test {

using namespace zvs;

class ItemFactories : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        hero = Fighter("hero", 30, 1, 1);
        FightObject()[v<"Hero">] = hero.Get();
        Value(32)[v<"Cards">] = top->Struct({{v<"NeutralAttack">, CardEntry("NeutralAttack")}});
    }
    static Value Type(const ScriptName& constructor) { return Value(constructor.Id()); }
    Value CardEntry(const char* name) {
        return top->Struct({{v<"Card">, Type(script<"PoolTestCard">)},
                            {v<"Rarity">, 2},
                            {v<"Sprite">, 11},
                            {v<"Index">, 4},
                            {v<"Name">, name},
                            {v<"Type">, 3},
                            {v<"Id">, 21}});
    }
    Value GearEntry() {
        Value rarities = top->Call(fn<"array_create">, 0);
        rarities.Push(1);
        rarities.Push(4);
        return top->Struct({{v<"Gear">, Type(script<"StructGear">)},
                            {v<"Rarity">, rarities},
                            {v<"Type">, 1},
                            {v<"Name">, "Helm"},
                            {v<"TextType">, "Head"},
                            {v<"Sprite">, 12},
                            {v<"Id">, 5},
                            {v<"Available">, 2}});
    }
    Value ArtifactEntry(bool curse) {
        return top->Struct({{v<"Artifact">, Type(script<"PoolTestRelic">)},
                            {v<"Sprite">, 13},
                            {v<"Name">, "Relic"},
                            {v<"Index">, 2},
                            {v<"Id">, 8},
                            {v<"Available">, 3},
                            {v<"Curse">, curse},
                            {v<"Lvl">, 3}});
    }
    Rooted hero;
};

// A card copies its entry's identity and links to it; Init runs unless the flag says otherwise
// (a number above 0.5 counts as true); no entry makes the neutral attack, and none at all gives
// undefined.
TEST_F(ItemFactories, CreateCardCopiesTheEntryAndRunsInitByItsFlag) {
    const Value entry = CardEntry("Slash");
    struct Case {
        Value flag;
        int32_t inits;
    };
    for (const Case& c : {Case{Value(), 1}, Case{Value(true), 1}, Case{Value(false), 0}, Case{Value(0.7), 1},
                          Case{Value(0.3), 0}}) {
        const Value card = Call(script<"CreateCard">, entry, c.flag);
        EXPECT_EQ(Value(card[v<"Inits">]).AsInt32(), c.inits);
        EXPECT_TRUE(Value(card[v<"MetaCard">]) == entry);
        EXPECT_EQ(Value(card[v<"Rarity">]).AsInt32(), 2);
        EXPECT_EQ(Value(card[v<"Sprite">]).AsInt32(), 11);
        EXPECT_EQ(Value(card[v<"Index">]).AsInt32(), 4);
        EXPECT_EQ(Text(card[v<"Name">]), "Slash");
        EXPECT_EQ(Value(card[v<"Type">]).AsInt32(), 3);
        EXPECT_EQ(Value(card[v<"Id">]).AsInt32(), 21);
    }
    const Value fallback = Call(script<"CreateCard">, Value());
    EXPECT_EQ(Text(fallback[v<"Name">]), "NeutralAttack");
    EXPECT_EQ(Value(fallback[v<"Inits">]).AsInt32(), 1);
    Value(32)[v<"Cards">] = top->Struct({{v<"NeutralAttack">, Value()}});
    EXPECT_TRUE(Call(script<"CreateCard">, Value()).IsUndefined());
}

// A pet card: the one pet-card back, its pet, at the screen's bottom edge, never initialised, no
// rarity from its entry; no entry gives noone.
TEST_F(ItemFactories, CreatePetCardGivesThePetCardBackAndNoInit) {
    EXPECT_EQ(Call(script<"CreatePetCard">, hero.Get(), Value()).AsInt32(), noone);
    const Value entry = CardEntry("Fetch");
    const Value card = Call(script<"CreatePetCard">, hero.Get(), entry);
    EXPECT_TRUE(Value(card[v<"Pet">]) == hero.Get());
    EXPECT_TRUE(Value(card[v<"MetaCard">]) == entry);
    EXPECT_EQ(Value(card[v<"Sprite">]).AsInt32(), 447);
    EXPECT_EQ(Value(card[v<"Index">]).AsInt32(), 4);
    EXPECT_EQ(Text(card[v<"Name">]), "Fetch");
    EXPECT_EQ(Value(card[v<"Y">]).AsReal(), 256);
    EXPECT_EQ(Value(card[v<"Inits">]).AsInt32(), 0);
    EXPECT_EQ(Value(card[v<"Rarity">]).AsInt32(), -1);
}

// Gear: a rarity given is kept even outside the entry's; none draws one of the entry's, each as
// often; the item is the fight hero's and initialised (its entry met).
TEST_F(ItemFactories, CreateGearTakesTheRarityGivenOrDrawsOneOfTheEntrys) {
    const Value entry = GearEntry();
    const Value given = Call(script<"CreateGear">, entry, 3);
    EXPECT_EQ(Value(given[v<"Rarity">]).AsInt32(), 3);
    EXPECT_TRUE(Value(given[v<"MetaGear">]) == entry);
    EXPECT_TRUE(Value(given[v<"Hero">]) == hero.Get());
    EXPECT_EQ(Value(given[v<"Type">]).AsInt32(), 1);
    EXPECT_EQ(Text(given[v<"Name">]), "Helm");
    EXPECT_EQ(Text(given[v<"TextType">]), "Head");
    EXPECT_EQ(Value(given[v<"Sprite">]).AsInt32(), 12);
    EXPECT_EQ(Value(given[v<"Id">]).AsInt32(), 5);
    EXPECT_EQ(Value(entry[v<"Available">]).AsInt32(), 3) << "Init ran";
    EXPECT_EQ(Value(hero.Get()[v<"ListGear">]).Call(v<"Find">, 1).AsInt32(), noone) << "not equipped";
    std::map<int32_t, int32_t> drawn;
    for (int32_t i = 0; i < 400; ++i) ++drawn[Value(Call(script<"CreateGear">, entry)[v<"Rarity">]).AsInt32()];
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[1], 200, 40);
    EXPECT_NEAR(drawn[4], 200, 40);
}

// Artifacts and curses: a curse takes its entry's level, an artifact keeps its own; both are the
// fight hero's, linked to their entry and not held by anyone yet.
TEST_F(ItemFactories, CreateArtifactCopiesTheLevelOfACurseOnly) {
    for (const bool curse : {true, false}) {
        const Value entry = ArtifactEntry(curse);
        const Value artifact = Call(script<"CreateArtifact">, entry);
        EXPECT_EQ(Value(artifact[v<"Lvl">]).AsInt32(), curse ? 3 : 7);
        EXPECT_TRUE(Value(artifact[v<"MetaArtifact">]) == entry);
        EXPECT_TRUE(Value(artifact[v<"Hero">]) == hero.Get());
        EXPECT_EQ(Value(artifact[v<"Sprite">]).AsInt32(), 13);
        EXPECT_EQ(Text(artifact[v<"Name">]), "Relic");
        EXPECT_EQ(Value(artifact[v<"Index">]).AsInt32(), 2);
        EXPECT_EQ(Value(artifact[v<"Id">]).AsInt32(), 8);
        EXPECT_EQ(Value(hero.Get()[v<"ListArtifacts">]).Call(v<"Length">).AsInt32(), 0);
    }
}

// A potion: named after its description and chosen level, its frame the level counted from 0.
TEST_F(ItemFactories, CreatePotionNamesThePotionAfterItsChosenLevel) {
    for (const int32_t level : {1, 3}) {
        const Value entry = top->Struct({{v<"Artifact">, Type(script<"StructArtifact">)},
                                         {v<"Sprite">, 1049},
                                         {v<"Description">, "DescriptionCardPotion"},
                                         {v<"SelectedLvl">, level},
                                         {v<"Available">, 3}});
        const Value potion = Call(script<"CreatePotion">, entry);
        EXPECT_EQ(Text(potion[v<"Name">]), "DescriptionCardPotion" + std::to_string(level));
        EXPECT_EQ(Value(potion[v<"Index">]).AsInt32(), level - 1);
        EXPECT_EQ(Value(potion[v<"Lvl">]).AsInt32(), level);
        EXPECT_EQ(Value(potion[v<"Sprite">]).AsInt32(), 1049);
        EXPECT_TRUE(Value(potion[v<"Hero">]) == hero.Get());
    }
}

// An entry keeps its item type as a script reference or a script's index; one whose item type is
// not a constructor (a name not built yet, a number that is no script) stops with an error that
// says so.
TEST_F(ItemFactories, AnEntryNamingNoConstructorIsRefusedClearly) {
    Value reference;
    reference.Raw().InitRef(REFTYPE_SCRIPT, uint32_t(script<"PoolTestRelic">.Id()));
    Value byReference = ArtifactEntry(false);
    byReference[v<"Artifact">] = reference;
    EXPECT_EQ(Value(Call(script<"CreateArtifact">, byReference)[v<"Lvl">]).AsInt32(), 7);

    for (const Value& type : {Value("ArtifactNotBuiltYet"), Value(3), Value()}) {
        Value entry = ArtifactEntry(false);
        entry[v<"Artifact">] = type;
        const std::string error = ErrorOf([&] { Call(script<"CreateArtifact">, entry); });
        EXPECT_NE(error.find("is not a constructor"), std::string::npos) << error;
    }
    Value entry = ArtifactEntry(false);
    entry[v<"Artifact">] = "ArtifactNotBuiltYet";
    EXPECT_NE(ErrorOf([&] { Call(script<"CreateArtifact">, entry); }).find("new: ArtifactNotBuiltYet"), std::string::npos);
}

}  // namespace item_factories_test
}  // namespace game_test
