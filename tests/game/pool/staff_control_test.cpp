// The run's item pool: an entry filed in Cards, its rarity list and every tag list its types
// match, once a list and once an occurrence; the fills for the chosen hero, level and New Game
// Plus; removal mirroring addition.
#include <string>

#include "tests/game/pool/pool_world.h"

namespace game_test {
namespace staff_control_test {

using namespace zvs;

// Every card list of the pool, in the order the pool files them.
const VarName* const kCardLists[] = {
    &v<"Cards">,         &v<"CardsBase">,     &v<"CardsCommon">, &v<"CardsRare">,    &v<"CardsMythical">, &v<"CardsEpic">,
    &v<"CardsLegendary">, &v<"CardsAttack">,  &v<"CardsArmor">,  &v<"CardsHeal">,    &v<"CardsMark">,     &v<"CardsTriggerMark">,
    &v<"CardsPoison">,   &v<"CardsDodge">,    &v<"CardsRot">,    &v<"CardsExhaust">, &v<"CardsEthereal">, &v<"CardsSummon">,
    &v<"CardsAgro">,     &v<"CardsDefend">,   &v<"CardsSpecific">};
const char* const kCardListNames[] = {"Cards",       "CardsBase",   "CardsCommon", "CardsRare",        "CardsMythical",
                                      "CardsEpic",   "CardsLegendary", "CardsAttack", "CardsArmor",    "CardsHeal",
                                      "CardsMark",   "CardsTriggerMark", "CardsPoison", "CardsDodge",  "CardsRot",
                                      "CardsExhaust", "CardsEthereal", "CardsSummon", "CardsAgro",     "CardsDefend",
                                      "CardsSpecific"};

class StaffControl : public PoolWorld {
protected:
    // The lists that hold the entry, each with its count when above one ("Cards CardsArmor x2").
    std::string ListsHolding(const Value& pool, const Value& entry) {
        std::string out;
        for (size_t k = 0; k < std::size(kCardLists); ++k) {
            const Value list = pool[*kCardLists[k]];
            int32_t count = 0;
            for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i)
                if (Value(list.Call(v<"Find">, i)) == entry) ++count;
            if (count == 0) continue;
            if (!out.empty()) out += " ";
            out += kCardListNames[k];
            if (count > 1) out += " x" + std::to_string(count);
        }
        return out;
    }
};

// An entry is filed by its rarity and by every tag list one of its codes matches, once a list;
// codes no list takes and rarities outside 0 to 5 file it in Cards alone. RemoveCard takes it
// out of exactly those lists.
TEST_F(StaffControl, AnEntryIsFiledOnceInEachListItsTypesAndRarityMatch) {
    const Value pool = NewPool();
    struct Case {
        Value type;
        int32_t rarity;
        const char* lists;
    } cases[] = {
        {Codes({4, 12}), 2, "Cards CardsRare CardsArmor CardsDodge CardsDefend"},
        {Value(2), 0, "Cards CardsBase CardsAttack CardsAgro"},
        {Codes({6, 10, 16}), 5, "Cards CardsLegendary CardsMark CardsPoison CardsRot CardsSpecific"},
        {Value(15), 1, "Cards CardsCommon CardsSpecific"},
        {Codes({5, 7, 14, 18, 21}), 3, "Cards CardsMythical CardsHeal CardsTriggerMark CardsExhaust CardsEthereal CardsSummon CardsDefend"},
        {Value(0), 4, "Cards CardsEpic"},
        {Codes({1, 3, 8, 9, 11, 13, 17, 19, 20, 22}), 7, "Cards"},
        {Codes({}), 1, "Cards CardsCommon"},
    };
    for (const Case& c : cases) {
        const Value entry = Card("x", Value(noone), c.rarity, c.type);
        pool.Call(v<"AddCard">, entry);
        EXPECT_EQ(ListsHolding(pool, entry), c.lists) << c.lists;
        pool.Call(v<"RemoveCard">, entry);
        EXPECT_EQ(ListsHolding(pool, entry), "") << c.lists;
    }
}

// A second AddCard is a second occurrence everywhere; one RemoveCard takes one of each; removing
// an entry the pool lacks changes nothing.
TEST_F(StaffControl, OccurrencesCountSeparately) {
    const Value pool = NewPool();
    const Value entry = Card("twice", Value(noone), 2, Value(2));
    const Value other = Card("other", Value(noone), 2, Value(2));
    pool.Call(v<"AddCard">, entry);
    pool.Call(v<"AddCard">, other);
    pool.Call(v<"AddCard">, entry);
    EXPECT_EQ(ListsHolding(pool, entry), "Cards x2 CardsRare x2 CardsAttack x2 CardsAgro x2");
    pool.Call(v<"RemoveCard">, entry);
    EXPECT_EQ(ListsHolding(pool, entry), "Cards CardsRare CardsAttack CardsAgro");
    EXPECT_EQ(Names(v<"CardsRare">), "other twice");
    pool.Call(v<"RemoveCard">, Card("stranger", Value(noone), 2, Value(2)));
    EXPECT_EQ(Names(v<"Cards">), "other twice");
}

// The chosen hero's cards fill the deck (a class-less card and another hero's stay out); the
// barely alive hero adds its loadout's deck, repeats included; a hero change refills every list
// with the new hero's cards only.
TEST_F(StaffControl, InitCardsTakesTheChosenHerosCardsAndTheLoadoutDeck) {
    const Value mage = Hero(7), knight = Hero(0), barely = Hero(13);
    const Value twoHeroes = top->Struct({{v<"Class">, Codes({0, 7})}});
    const Value all = Catalogue(v<"Cards">, v<"All">);
    all.Call(v<"Add">, Card("bolt", mage, 0, Value(2)));
    all.Call(v<"Add">, Card("slash", knight, 1, Value(2)));
    all.Call(v<"Add">, Card("neutral", Value(noone), 1, Value(2)));
    all.Call(v<"Add">, Card("shared", twoHeroes, 2, Value(4)));
    const Value own = Card("own", barely, 3, Value(12));
    all.Call(v<"Add">, own);
    Catalogue(v<"Cards">, v<"BarelyCards">).Call(v<"Add">, own);
    Catalogue(v<"Cards">, v<"BarelyCards">).Call(v<"Add">, Card("picked", knight, 0, Value(2)));

    const Value pool = NewPool();
    EXPECT_EQ(Names(v<"Cards">), "bolt shared");
    EXPECT_EQ(Names(v<"CardsAttack">), "bolt");

    Meta()[v<"HeroChosen">] = 0;
    pool.Call(v<"InitCards">);
    EXPECT_EQ(Names(v<"Cards">), "slash shared");
    EXPECT_EQ(Names(v<"CardsBase">), "");
    EXPECT_EQ(Names(v<"CardsCommon">), "slash");
    EXPECT_EQ(Names(v<"CardsArmor">), "shared");

    Meta()[v<"HeroChosen">] = 13;
    pool.Call(v<"InitCards">);
    EXPECT_EQ(Names(v<"Cards">), "own own picked");
    EXPECT_EQ(Names(v<"CardsDodge">), "own own");
    EXPECT_EQ(Names(v<"CardsAttack">), "picked");
    EXPECT_EQ(Names(v<"CardsRare">), "");
}

// Gear: the hero's available gear in every rarity tier it exists in; the barely alive hero's
// loadout gear whatever its unlock state.
TEST_F(StaffControl, InitGearFilesGearInEachOfItsRarities) {
    const Value all = Catalogue(v<"Gears">, v<"All">);
    all.Call(v<"Add">, Gear("staff", Value(7), {1, 2, 3}));
    all.Call(v<"Add">, Gear("locked", Value(7), {1}, 0, 1));
    all.Call(v<"Add">, Gear("shared", Codes({7, 13}), {0}));
    all.Call(v<"Add">, Gear("sword", Value(0), {5}));
    Catalogue(v<"Gears">, v<"BarelyGear">).Call(v<"Add">, Gear("rag", Value(13), {4}, 0, 0));

    const Value pool = NewPool();
    EXPECT_EQ(Names(v<"Gears">), "staff shared");
    EXPECT_EQ(Names(v<"GearsBase">), "shared");
    EXPECT_EQ(Names(v<"GearsCommon">), "staff");
    EXPECT_EQ(Names(v<"GearsRare">), "staff");
    EXPECT_EQ(Names(v<"GearsMythical">), "staff");
    EXPECT_EQ(Names(v<"GearsEpic">), "");
    const Value tiers = pool[v<"array_gear_rarity">];
    ASSERT_EQ(tiers.Length(), 6);
    EXPECT_TRUE(tiers[2] == Value(pool[v<"GearsRare">]));

    pool.Call(v<"RemoveGear">, Value(all.Call(v<"Find">, 0)));
    EXPECT_EQ(Names(v<"Gears">), "shared");
    EXPECT_EQ(Names(v<"GearsRare">), "");

    Meta()[v<"HeroChosen">] = 13;
    pool.Call(v<"InitGear">);
    EXPECT_EQ(Names(v<"Gears">), "shared rag");
    EXPECT_EQ(Names(v<"GearsEpic">), "rag");
}

// Artifacts: those of the hero's class and, again, those of the chosen level; locked or
// undroppable ones never; the barely alive hero's loadout but its first, which it carries.
TEST_F(StaffControl, InitArtifactTakesClassAndLevelArtifacts) {
    const Value mage = Hero(7), knight = Hero(0);
    const Value swamp = Meta()[v<"LevelStructChosen">];
    const Value jungle = top->Struct({{v<"Name">, "Jungle"}});
    const Value all = Catalogue(v<"Artifacts">, v<"All">);
    all.Call(v<"Add">, Artifact("wand", mage, Value(noone)));
    all.Call(v<"Add">, Artifact("both", mage, swamp));
    all.Call(v<"Add">, Artifact("boots", knight, Value(noone)));
    all.Call(v<"Add">, Artifact("map", Value(noone), Value(noone)));
    all.Call(v<"Add">, Artifact("moss", Value(noone), Codes({})));
    Value levels = Codes({});
    levels.Push(jungle);
    levels.Push(swamp);
    all.Call(v<"Add">, Artifact("reed", knight, levels));
    all.Call(v<"Add">, Artifact("locked", mage, swamp, 1));
    all.Call(v<"Add">, Artifact("bound", mage, swamp, 3, false));
    const Value barely = Catalogue(v<"Artifacts">, v<"BarelyArtifacts">);
    barely.Call(v<"Add">, Artifact("first", Value(noone), Value(noone)));
    barely.Call(v<"Add">, Artifact("second", Value(noone), Value(noone), 0, false));

    NewPool();
    EXPECT_EQ(Names(v<"Artifacts">), "wand both both reed");
    Meta()[v<"HeroChosen">] = 13;
    Obj{GlobalStruct_Get()}[v<"StaffControl">].Call(v<"InitArtifact">);
    EXPECT_EQ(Names(v<"Artifacts">), "both reed second");
}

// Curses come only with a New Game Plus run being set up, split by whom they strike.
TEST_F(StaffControl, CursesFillOnlyForANewGamePlusRunBeingSetUp) {
    const Value curses = Catalogue(v<"Artifacts">, v<"CurseAll">);
    for (const char* name : {"weak", "blind", "rot"}) {
        Value curse = Artifact(name, Value(noone), Value(noone));
        curse[v<"CurseEnemy">] = std::string(name) == "blind";
        curses.Call(v<"Add">, curse);
    }
    struct Case {
        bool plus, started;
        const char *player, *enemy;
    } cases[] = {{false, false, "", ""}, {true, true, "", ""}, {true, false, "weak rot", "blind"}};
    for (const Case& c : cases) {
        Meta()[v<"PlusMode">] = c.plus;
        Meta()[v<"PlusRunStarted">] = c.started;
        NewPool();
        EXPECT_EQ(Names(v<"Curses">), c.player);
        EXPECT_EQ(Names(v<"CursesEnemy">), c.enemy);
    }
}

}  // namespace staff_control_test
}  // namespace game_test
