// The events' world: StockWorld's fight (the hero with his real spells and buffs, the card
// catalogue on the meta object, the hand and pool stand-ins) with the run's event table built
// by its own constructor, and stand-ins for what the events reach beyond the fight:
// - the level builder (LevelControl: the table as EventFactory, and a level of one floor laid
//   out by Layout, whose SetEnemies deals one "Drawn" enemy and SetNeutral the page "Drawn0",
//   each noted "SetEnemies(<floor>);" / "SetNeutral(<floor>);"), the same level as ThisLevel;
// - the page runner (oNeutral: Activate notes "show <page's key>;"), the card reward's offer
//   (oCardGiver.Cards; AddGear noted "gear;"), the sound queue and the meta object's save (noted "sound 205;",
//   "save 1;"), the hero-change screen (oChangeHero.PrevStructHero, noone) and the dialogue box
//   (ShowDialogue noted "dialogue <each text> <each portrait>;");
// - the pool: the whole pool's draw deals "Plain", then cards of tags 5, 6, 8, 10, 11, 13, 15,
//   17, 20, 21 and 23 named "Tag<n>"; the lists CardsArmor, CardsDodge, CardsAttack, CardsBase
//   and CardsDefend deal "Armor", "Dodge", "Attack", "Base" and "Defend"; GetRareCard to
//   GetLegendaryCard deal "Rare", "Mythical", "Epic" and "Legendary"; the hand's RemoveCard takes
//   one copy (Number) away, or the whole card when its second argument is true;
// - the artifact and gear catalogues: the entries the events name, each making a test item that
//   only holds its name (WeaponShowel at rarity 3, WeaponNinjaTurtle locked); the hero's three
//   gear slots hold the empty placeholders;
// - the enemies the events put in (EnemyBigMonkey, EnemyRat, EnemyTrashSlime, EnemyTurtle1): test
//   types that keep their name and parameter struct.
#pragma once

#include <initializer_list>
#include <string>

#include "tests/game/card/stock_world.h"

namespace game_test {

class EventWorld : public StockWorld {
protected:
    void SetUp() override;

    // Page i of the event of that name.
    zvs::Value Page(const char* event, int32_t i);
    // The page entered as the page runner enters it: its start function.
    void Enter(const zvs::Value& page) { page.Call(zvs::v<"StartFunc">); }
    // Answer i of the page taken as the page runner takes it (its click function, then where it
    // leads: a page is entered); the key of the page it leads to, or "End" or "Stay Here".
    std::string Take(const zvs::Value& page, int32_t i);
    // The same, giving where it leads: the page, or the word.
    zvs::Value Follow(const zvs::Value& page, int32_t i);
    // The event opened at its first page and the answers taken in turn: the keys of the pages
    // met after the first, " > " between ("Puddle2 > Puddle4 > End").
    std::string Walk(const char* event, std::initializer_list<int32_t> answers);
    // The keys of the page's answers offered now, "," between.
    std::string Offered(const zvs::Value& page);

    // The current floor: the stage types and a record for each (a fight's enemies "Old<i>"), the
    // current stage at stage.
    void Layout(std::initializer_list<int32_t> types, int32_t stage);
    // The floor as it stands: each stage "<type>:<what>" (a neutral page's key, an enemy's name
    // and parameters "Rat(30,4,2)", else the record's label), " " between; the row and the records
    // must agree in length and type, else "row and records differ".
    std::string Floor();

    // The hero's radiation stack (-1 with no "Radiation" buff).
    double Radiation();
    // A fresh fight (StockWorld's), the hero's gear slots holding their empty placeholders.
    void Fresh();
    // The hero's buffs by name (StockWorld's form), those of his gear and artifacts left out.
    std::string HeroBuffs();
    // The names of the hero's artifacts and of the items in his gear slots.
    std::string Artifacts() { return Names(Fight()[zvs::v<"Hero">][zvs::v<"ListArtifacts">]); }
    std::string Gear() { return Names(Fight()[zvs::v<"Hero">][zvs::v<"ListGear">]); }
    // A test card entry of the rarity put into the hand, as a card of its own.
    zvs::Value HandCard(const char* name, int32_t rarity = 1);
    static void SetGold(double gold) {
        zvs::Obj global(GlobalStruct_Get());
        global[zvs::v<"Gold">] = gold;
    }
    static double Gold() { return zvs::Value(zvs::Obj(GlobalStruct_Get())[zvs::v<"Gold">]).AsReal(); }

    zvs::Rooted table;
};

}  // namespace game_test
