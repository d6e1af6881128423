// The chad's gear worn by a hero in a fight with a hand and a pool: attack from attacks, card
// types and lost blocks, combo charges, hand cards upgraded, hits shrugged off or answered with
// blocks and attacks, cards played twice, and blocks and combo at fight start.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearChadStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace chad_gear_test {

using namespace zvs;

// The pool's picks by rarity: a card of the entry it keeps as "entry", at the level it names
// (-1 for the base pick); noone when it keeps none.
Value PoolCard(ScriptFrame& f, Obj pool, int32_t level) {
    const Value entry = pool[v<"entry">];
    if (entry == noone) return Value(noone);
    Value card = f.Call(script<"CreateCard">, entry);
    card[v<"Rarity">] = level;
    card[v<"Number">] = 1;
    return card;
}
ZVS_FUNCTION_OF(ChadGearTestPool, Base) { return PoolCard(*this, self, -1); }
ZVS_FUNCTION_OF(ChadGearTestPool, Common) { return PoolCard(*this, self, 1); }
ZVS_FUNCTION_OF(ChadGearTestPool, Rare) { return PoolCard(*this, self, 2); }
ZVS_FUNCTION_OF(ChadGearTestPool, Mythical) { return PoolCard(*this, self, 3); }
ZVS_FUNCTION_OF(ChadGearTestPool, Epic) { return PoolCard(*this, self, 4); }
ZVS_FUNCTION_OF(ChadGearTestPool, Legendary) { return PoolCard(*this, self, 5); }
// The hand's RemoveCard: one copy out; the card leaves with its last copy.
ZVS_FUNCTION_OF(ChadGearTestHand, RemoveCard) {
    Value card = Arg(0);
    card[v<"Number">] -= 1;
    if (Value(card[v<"Number">]) <= Value(0)) Value(self[v<"Cards">]).Call(v<"Remove">, card);
}
// A card-type count of its own, for the chad hero's card-type buff.
ZVS_FUNCTION_OF(ChadGearTestTypes, CountType) { return Value(self[v<"Types">]); }
// A listener that counts the attacks its owner starts.
ZVS_FUNCTION_OF(ChadGearTestTally, PreAttack) { self[v<"Heard">] += 1; }

}  // namespace chad_gear_test

namespace game_test {
namespace chad_gear_test {

using namespace zvs;
namespace t = ::chad_gear_test;

class ChadGear : public GearWorld {
protected:
    void SetUp() override {
        GearWorld::SetUp();
        if (HasFatalFailure()) return;
        Value pool = Pool();
        pool[v<"entry">] = twin.Get();
        pool[v<"GetBaseCard">] = top->Method(t::m::ChadGearTestPool::Base, pool.Object());
        pool[v<"GetCommonCard">] = top->Method(t::m::ChadGearTestPool::Common, pool.Object());
        pool[v<"GetRareCard">] = top->Method(t::m::ChadGearTestPool::Rare, pool.Object());
        pool[v<"GetMythicalCard">] = top->Method(t::m::ChadGearTestPool::Mythical, pool.Object());
        pool[v<"GetEpicCard">] = top->Method(t::m::ChadGearTestPool::Epic, pool.Object());
        pool[v<"GetLegendaryCard">] = top->Method(t::m::ChadGearTestPool::Legendary, pool.Object());
        Hand()[v<"RemoveCard">] = top->Method(t::m::ChadGearTestHand::RemoveCard, Obj());
    }
    // A hand card of the strike entry at a level, standing for `copies` copies.
    Value Held(int32_t rarity, int32_t copies = 1) {
        Value card = InHand(strike.Get());
        card[v<"Rarity">] = rarity;
        card[v<"Number">] = copies;
        return card;
    }
    // The hand as "name:rarity:copies" of each card.
    std::string HandNow() {
        std::string out;
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements())
            out += Text(card[v<"Name">]) + ":" + Text(card[v<"Rarity">]) + ":" + Text(card[v<"Number">]) + " ";
        return out;
    }
    void PlayCard(const Value& card) {
        for (Value buff : Value(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">)).Elements())
            buff.Call(v<"CardPlay">, card);
    }
    void FightStarts() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerFightStart">); }
    double Extra() { return Number(StatOf(hero.Get(), v<"Attack">)[v<"Extra">]); }
    Value Tally() {
        Value tally = New(script<"Buff">);
        tally[v<"Heard">] = 0;
        tally[v<"PreAttack">] = top->Method(t::m::ChadGearTestTally::PreAttack, tally.Object());
        tally.Call(v<"Init">, hero.Get());
        tally.Call(v<"SubPreAttack">);
        return tally;
    }
    Value FromEntry(const char* member, int32_t rarity) {
        return Call(script<"CreateGear">, top->Call(fn<"variable_struct_get">, gears.Get(), member), rarity);
    }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(ChadGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponAttacksAttackUp", "AttackNeed", {5, 4, 3, 2, 1, 0}},
        {"GearWeaponCombo", "AttackNeed", {6, 5, 4, 3, 2, 1}},
        {"GearWeaponRarityUp", "AttackNeed", {6, 5, 4, 3, 2, 1}},
        {"GearWeaponAtackUpForType", "AtckUp", {0, 0.5, 1, 1.5, 2, 2.5}},
        {"GearWeaponReduceBlockAttackUp", "ReduceBlock", {1, 1, 2, 2, 2, 2}},
        {"GearWeaponReduceBlockAttackUp", "AtckUp", {2, 3, 4, 6, 10, 14}},
        {"GearHeadChanceToBlockDamage", "ChanceToBlock", {0.2, 0.25, 0.3, 0.35, 0.4, 0.45}},
        {"GearHeadDoublePlay", "Time", {25, 20, 15, 10, 5, 0}},
        {"GearHeadGetDamageGiveBlock", "Chance", {0.2, 0.25, 0.3, 0.35, 0.4, 0.5}},
        {"GearHeadChangeLeftCard", "Count", {-1, 0, 1, 2, 3, 4}},
        {"GearHeadIncreaseCombo", "SpdUp", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
        {"GearBootsCombo", "Combo", {1, 2, 3, 4, 5, 6}},
        {"GearBootsBlockChanceAttack", "Chance", {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {"GearBootsBlockByNegative", "Block", {0, 1, 2, 3, 4, 5}},
        {"GearBootsBlock", "Block", {1, 2, 3, 4, 5, 6}},
    };
    ExpectByLevel(cases);
    const ShownRow shown[] = {
        {"GearWeaponAttacksAttackUp", 1, "WeaponAttacksAttackUp1 4 WeaponAttacksAttackUp2", "0/4"},
        {"GearWeaponCombo", 1, "WeaponCombo1 5 WeaponCombo2", "0/5"},
        {"GearWeaponRarityUp", 1, "WeaponRarityUp1 5 WeaponRarityUp2", "0/5"},
        {"GearWeaponAtackUpForType", 3, "WeaponAtackUpForType1 1.50 WeaponAtackUpForType2", "1.50"},
        {"GearWeaponReduceBlockAttackUp", 0, "WeaponReduceBlockAttackUp1 1 WeaponReduceBlockAttackUp2 2 WeaponReduceBlockAttackUp3",
         "2"},
        {"GearHeadChanceToBlockDamage", 0, "HeadChanceToBlockDamage1 20 HeadChanceToBlockDamage2", "-4"},
        {"GearHeadGetDamageGiveBlock", 5, "HeadGetDamageGiveBlock1 50 HeadGetDamageGiveBlock2", "50%"},
        {"GearHeadChangeLeftCard", 3, "HeadChangeLeftCard1 2 HeadChangeLeftCard2", "-4"},
        {"GearHeadIncreaseCombo", 2, "HeadIncreaseCombo1 0.30 HeadIncreaseCombo2", "0.3s"},
        {"GearBootsCombo", 1, "BootsCombo1 2 BootsCombo2", "2"},
        {"GearBootsBlockChanceAttack", 4, "BootsBlockChanceAttack1 80 BootsBlockChanceAttack2", "80%"},
        {"GearBootsBlockByNegative", 2, "BootsBlockByNegative1 2 BootsBlockByNegative2", "2"},
        {"GearBootsBlock", 0, "BootsBlock1 1 BootsBlock2", "1"},
    };
    ExpectShown(shown);
    // The double play is catalogued as boots.
    const Value doublePlay = FromEntry("BootsDoublePlay", 1);
    EXPECT_TRUE(doublePlay.IsInstanceof(script<"GearHeadDoublePlay">));
    EXPECT_EQ(Value(doublePlay[v<"Type">]).AsInt32(), 2);
    EXPECT_EQ(Said(doublePlay), "BootsDoublePlay1 20 BootsDoublePlay2");
    EXPECT_EQ(Badge(doublePlay), "20");
    for (const char* item : {"GearWeaponCombo", "GearBootsCombo"})
        EXPECT_EQ(Text(Make(item, 1).Call(v<"TextStats">)), Text(Spell(hero.Get(), v<"Combo">).Call(v<"Text">)));
    for (const char* item : {"GearHeadGetDamageGiveBlock", "GearBootsBlock"})
        EXPECT_EQ(Text(Make(item, 1).Call(v<"TextStats">)), Text(Spell(hero.Get(), v<"Block">).Call(v<"Text">)));
    RunTopLevel(gear::zvs_GlobalScript_GearChadStock);
    ExpectNamed({"GearWeaponAttacksAttackUp", "GearWeaponCombo", "GearWeaponRarityUp", "GearWeaponAtackUpForType",
                 "GearWeaponReduceBlockAttackUp", "GearHeadChanceToBlockDamage", "GearHeadDoublePlay",
                 "GearHeadGetDamageGiveBlock", "GearHeadChangeLeftCard", "GearHeadIncreaseCombo", "GearBootsCombo",
                 "GearBootsBlockChanceAttack", "GearBootsBlockByNegative", "GearBootsBlock"});
}

// One attack for the fight every few attacks; the bonus goes at the fight's end, the count runs on.
TEST_F(ChadGear, AttacksBuildAnAttackBonusForTheFight) {
    const Value item = Wear("GearWeaponAttacksAttackUp", 0);
    Foe();
    for (int32_t i = 0; i < 12; ++i) hero.Get().Call(v<"Attack">);
    Frames(1);
    EXPECT_EQ(Extra(), 2);
    EndFight();
    Frames(1);
    EXPECT_EQ(Extra(), 0);
    EXPECT_EQ(Badge(item), "2/5");
    for (int32_t i = 0; i < 3; ++i) hero.Get().Call(v<"Attack">);
    Frames(1);
    EXPECT_EQ(Extra(), 1);
    for (int32_t rarity : {4, 5}) {
        SCOPED_TRACE(rarity);
        Fresh();
        Wear("GearWeaponAttacksAttackUp", rarity);
        Foe();
        for (int32_t i = 0; i < 3; ++i) hero.Get().Call(v<"Attack">);
        Frames(1);
        EXPECT_EQ(Extra(), 3);
    }
}

// A combo charge a tenth of a second after every few attacks; attacks within that tenth give
// one charge.
TEST_F(ChadGear, EveryFewAttacksGiveAComboChargeAMomentLater) {
    const Value item = Wear("GearWeaponCombo", 1);
    Foe();
    for (int32_t i = 0; i < 5; ++i) hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Badge(item), "0/5");
    EXPECT_EQ(Stacks(hero.Get(), "Combo"), 0);
    Frames(7);
    EXPECT_EQ(Stacks(hero.Get(), "Combo"), 1);
    Frames(60);
    EXPECT_EQ(Stacks(hero.Get(), "Combo"), 1) << "one charge per goal";

    Fresh();
    Wear("GearWeaponCombo", 5);
    Foe();
    hero.Get().Call(v<"Attack">);
    Frames(3);
    hero.Get().Call(v<"Attack">);
    Frames(7);
    EXPECT_EQ(Stacks(hero.Get(), "Combo"), 1);
}

// The hand-card upgrade, by the weapon every few attacks: one copy of the first card makes way
// for a pool card of the next level (Legendary stays; an unknown level gets a base card).
TEST_F(ChadGear, TheFirstHandCardIsUpgradedEveryFewAttacks) {
    struct Case {
        int32_t rarity, copies;
        bool poolGives;
        const char* hand;
    };
    const Case cases[] = {
        {0, 1, true, "TestTwin:1:1 TestStrike:3:1 "},
        {4, 1, true, "TestTwin:5:1 TestStrike:3:1 "},
        {5, 1, true, "TestTwin:5:1 TestStrike:3:1 "},
        {7, 1, true, "TestTwin:-1:1 TestStrike:3:1 "},
        {2, 3, true, "TestTwin:3:1 TestStrike:2:2 TestStrike:3:1 "},
        {2, 1, false, "TestStrike:3:1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rarity) + " x" + std::to_string(c.copies));
        Fresh();
        HandCards().Call(v<"Clear">);
        Pool()[v<"entry">] = c.poolGives ? twin.Get() : Value(noone);
        Held(c.rarity, c.copies);
        Held(3);
        const Value item = Wear("GearWeaponRarityUp", 4);
        Foe();
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(HandNow(), "TestStrike:" + std::to_string(c.rarity) + ":" + std::to_string(c.copies) + " TestStrike:3:1 ");
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(HandNow(), c.hand);
        EXPECT_EQ(Badge(item), "0/2");
    }
    Fresh();
    HandCards().Call(v<"Clear">);
    const Value item = Wear("GearWeaponRarityUp", 5);
    Foe();
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(HandNow(), "");
    EXPECT_EQ(Badge(item), "0/1");
}

// Attack per card type the chad hero has played this fight; a hero without the count gets none.
// The block weapon: attack while worn, and every block gain smaller.
TEST_F(ChadGear, AttackFromCardTypesAndFromLostBlocks) {
    Wear("GearWeaponAtackUpForType", 3);
    Foe();
    Frames(1);
    EXPECT_EQ(Extra(), 0);
    Value types = New(script<"Buff">);
    types[v<"Name">] = "DifferentTypeCard";
    types[v<"Types">] = 2;
    types[v<"CountType">] = top->Method(t::m::ChadGearTestTypes::CountType, types.Object());
    types.Call(v<"Init">, hero.Get());
    Frames(1);
    EXPECT_EQ(Extra(), 3);

    struct Case {
        double asked, blocks;
    };
    for (const Case& c : {Case{1, 0}, Case{3, 2}}) {
        SCOPED_TRACE(c.asked);
        Fresh();
        Wear("GearWeaponReduceBlockAttackUp", 0);
        Foe();
        Frames(1);
        EXPECT_EQ(Extra(), 2);
        Spell(hero.Get(), v<"Block">).Call(v<"Play">, c.asked);
        EXPECT_EQ(Stat(hero.Get(), v<"Block">), c.blocks);
    }
}

// A hit may do no damage; it still spends a block the wearer holds. A landed hit may give a
// block; dodged and blocked hits never do.
TEST_F(ChadGear, HitsMayBeShruggedOffOrAnsweredWithABlock) {
    struct Case {
        const char* item;
        int32_t rarity;  // 20: a chance above 1; -4: none
        double block, dodge;
        double hpLost, blocksAfter;
    };
    const Case cases[] = {
        {"GearHeadChanceToBlockDamage", 20, 0, 0, 0, 0},
        {"GearHeadChanceToBlockDamage", 20, 1, 0, 0, 0},
        {"GearHeadChanceToBlockDamage", -4, 0, 0, 10, 0},
        {"GearHeadGetDamageGiveBlock", 20, 0, 0, 10, 1},
        {"GearHeadGetDamageGiveBlock", 20, 1, 0, 0, 0},
        {"GearHeadGetDamageGiveBlock", 20, 0, 1, 0, 0},
        {"GearHeadGetDamageGiveBlock", -4, 0, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.rarity));
        Fresh();
        Wear(c.item, c.rarity);
        const Value rat = Foe();
        StatOf(hero.Get(), v<"Block">).Call(v<"Set">, c.block);
        StatOf(hero.Get(), v<"Dodge">).Call(v<"Set">, c.dodge);
        hero.Get().Call(v<"GetDamage">, 10, rat);
        EXPECT_EQ(Hp(hero.Get()), 1000 - c.hpLost);
        EXPECT_EQ(Stat(hero.Get(), v<"Block">), c.blocksAfter);
    }
}

// Once the timer has run, the next card played is played again through its own steps and the
// timer starts over; a repeat due carries over a fight's end; at no time every timer step arms it.
TEST_F(ChadGear, TheNextCardIsPlayedTwiceOnceTheTimerHasRun) {
    const Value item = FromEntry("BootsDoublePlay", 1);
    item.Call(v<"Equip">);
    Foe();
    Rooted card = Card(strike.Get());  // kept through many frames
    Frames(60 * 19);
    Log();
    PlayCard(card.Get());
    EXPECT_EQ(Log(), "") << "too early";
    Frames(60 * 6);
    EXPECT_EQ(Badge(item), "0");
    PlayCard(card.Get());
    EXPECT_EQ(Log(), "Play(TestStrike);");
    EXPECT_EQ(Badge(item), "20");
    PlayCard(card.Get());
    EXPECT_EQ(Log(), "");
    Frames(60 * 21);
    EndFight();
    PlayCard(card.Get());
    EXPECT_EQ(Log(), "Play(TestStrike);") << "due from the fight before";

    Fresh();
    FromEntry("BootsDoublePlay", 5).Call(v<"Equip">);
    Foe();
    Frames(1);
    Log();
    PlayCard(card.Get());
    PlayCard(card.Get());
    EXPECT_EQ(Log(), "Play(TestStrike);");
    Frames(1);
    PlayCard(card.Get());
    EXPECT_EQ(Log(), "Play(TestStrike);");
}

// Before every fight the first hand cards are upgraded, the bound read again at each pass.
TEST_F(ChadGear, TheFirstHandCardsAreUpgradedBeforeEveryFight) {
    struct Case {
        int32_t rarity;
        int32_t copies;
        bool poolGives;
        const char* hand;
    };
    const Case cases[] = {
        {3, 3, true, "TestTwin:1:1 TestTwin:1:1 TestStrike:0:1 TestStrike:4:1 "},
        {1, 3, true, "TestStrike:0:3 TestStrike:4:1 "},
        {0, 3, true, "TestStrike:0:3 TestStrike:4:1 "},
        {3, 1, false, "TestStrike:4:1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rarity) + (c.poolGives ? "" : " with an empty pool"));
        Fresh();
        HandCards().Call(v<"Clear">);
        Pool()[v<"entry">] = c.poolGives ? twin.Get() : Value(noone);
        Held(0, c.copies);
        Held(4);
        Wear("GearHeadChangeLeftCard", c.rarity);
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
        EXPECT_EQ(HandNow(), c.hand);
    }
    Fresh();
    HandCards().Call(v<"Clear">);
    Pool()[v<"entry">] = twin.Get();
    Held(2);
    Wear("GearHeadChangeLeftCard", 3);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(HandNow(), "TestTwin:3:1 ") << "a hand of one card";
}

// Combo charges shorten the attack time more while the helmet is worn.
TEST_F(ChadGear, TheComboHelmetStrengthensComboCharges) {
    Wear("GearHeadIncreaseCombo", 2);
    Foe();
    Frames(1);
    EXPECT_NEAR(StatOf(hero.Get(), v<"ComboBoy">).Call(v<"Get">).AsReal(), 1.3, 1e-12);
}

// Combo charges and blocks at every fight start (a weapon that cuts block gains cuts these too).
TEST_F(ChadGear, FightStartBootsGiveComboAndBlocks) {
    Wear("GearBootsCombo", 1);
    FightStarts();
    EXPECT_EQ(Stacks(hero.Get(), "Combo"), 2);
    struct Case {
        bool cut;
        double blocks;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.cut);
        Fresh();
        Wear("GearBootsBlock", 0);
        if (c.cut) Wear("GearWeaponReduceBlockAttackUp", 0);
        Foe();
        Frames(1);
        FightStarts();
        EXPECT_EQ(Stat(hero.Get(), v<"Block">), c.blocks);
    }
}

// Each block (a hit stopped by a block, or one of damage on armour) may bring an extra attack at
// once; a dodged hit or one on neither does not.
TEST_F(ChadGear, BlocksMayBringAnExtraAttack) {
    struct Case {
        const char* name;
        int32_t rarity;
        double block, armour, dodge;
        double attacks;
    };
    const Case cases[] = {
        {"blocked", 5, 1, 0, 0, 1}, {"on armour", 5, 0, 5, 0, 1}, {"dodged", 5, 1, 5, 1, 0},
        {"on neither", 5, 0, 0, 0, 0}, {"no chance", 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Wear("GearBootsBlockChanceAttack", c.rarity);
        const Value rat = Foe();
        const Value tally = Tally();
        StatOf(hero.Get(), v<"Block">).Call(v<"Set">, c.block);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, c.armour);
        StatOf(hero.Get(), v<"Dodge">).Call(v<"Set">, c.dodge);
        hero.Get().Call(v<"GetDamage">, 3, rat);
        EXPECT_EQ(Number(tally[v<"Heard">]), c.attacks);
    }
}

// Blocks for every negative status received, new or added to; other buffs give none.
TEST_F(ChadGear, NegativeStatusesGiveBlocks) {
    Wear("GearBootsBlockByNegative", 2);
    const Value rat = Foe();
    Spell(rat, v<"Poison">).Call(v<"Play">, hero.Get(), 1);
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 2);
    Spell(rat, v<"Poison">).Call(v<"Play">, hero.Get(), 1);
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 4);
    Spell(hero.Get(), v<"AttackAdd">).Call(v<"Play">, 1, 3, false);
    Spell(hero.Get(), v<"Block">).Call(v<"Play">, 1);
    EXPECT_EQ(Stat(hero.Get(), v<"Block">), 5);
}

}  // namespace chad_gear_test
}  // namespace game_test
