// The gear base through two small test items: a weapon that sharpens its wearer's attack every
// update (its number fixed by its rarity), and boots that count the hits their wearer takes and
// give a block charge at their goal (a badge with the count). Equipping and taking off with the
// slot's placeholder, the catalogue entry met, the icon and badge, the glow, and the text.
#include <string>

#include "tests/game/fighter/fight_world.h"

namespace gear {
RValue& zvs_GlobalScript_StructGear(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace gear_test {

using namespace zvs;

// function GearTestWhetstone() : StructGear() constructor: Sharp = rarity + 1 added to the
// wearer's attack on every update.
ZVS_FUNCTION_OF(GearTestWhetstoneBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearTestWhetstoneBuff, Update) {
    Value attack = self[v<"Owner">][v<"Stat">][v<"Attack">];
    attack[v<"Extra">] += self[v<"Creator">][v<"Sharp">];
}
ZVS_CONSTRUCTOR(GearTestWhetstone) {
    Inherit(script<"StructGear">);
    self[v<"Sharp">] = 0;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearTestWhetstoneBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearTestWhetstoneBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearTestWhetstone, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Sharp">] = Arg(0) + 1;
}

// function GearTestTally() : StructGear() constructor: every Goal-th hit taken (3, or 2 from
// rarity 3) gives a block charge; the badge shows "count/goal".
ZVS_FUNCTION_OF(GearTestTallyBuff, Activate) { self.Call(v<"SubGetDamage">); }
ZVS_FUNCTION_OF(GearTestTallyBuff, GetDamage) {
    self[v<"Count">] += 1;
    if (self[v<"Count">] >= self[v<"Creator">][v<"Goal">]) {
        self[v<"Count">] = 0;
        self[v<"Owner">][v<"Stat">][v<"Block">].Call(v<"Add">, 1);
    }
}
ZVS_CONSTRUCTOR(GearTestTally) {
    Inherit(script<"StructGear">);
    self[v<"Goal">] = 3;
    Value buff = New(script<"Buff">);
    buff[v<"Count">] = 0;
    buff[v<"Activate">] = Method(m::GearTestTallyBuff::Activate, buff.Object());
    buff[v<"GetDamage">] = Method(m::GearTestTallyBuff::GetDamage, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearTestTally, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Goal">] = Arg(0) >= 3 ? 2 : 3;
}
ZVS_METHOD(GearTestTally, Stat) {
    return Value(self[v<"GearBuff">][v<"Count">]).String() + Value("/") + Value(self[v<"Goal">]).String();
}
ZVS_METHOD(GearTestTally, GetNum) { return Value(self[v<"Goal">]); }

// A get-buff listener: counts the buffs its owner is given.
ZVS_FUNCTION_OF(GearTestListener, GetBuff) { self[v<"Heard">] += 1; }
// A text function that shows its arguments: "<a>|<b>|...".
ZVS_FUNCTION_OF(GearTestText, Join) {
    Value joined = "";
    for (int32_t i = 0; i < ArgCount(); ++i) joined = joined + Value(Arg(i)).String() + Value("|");
    return joined;
}

}  // namespace gear_test

namespace game_test {
namespace gear_test {

using namespace zvs;
namespace t = ::gear_test;

class Gear : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        hero = Fighter("hero", 60, 5, 1);
        FightObject()[v<"Hero">] = hero.Get();
        for (int32_t slot = 0; slot < 3; ++slot) {
            Value placeholder = New(script<"StructGearTemplate">, slot);
            placeholder[v<"Hero">] = hero.Get();
            placeholder.Call(v<"Equip">);
        }
        ClearBuffs();
    }
    // An item as the gear factory makes it: its entry's fields, then Init.
    Value Item(const ScriptName& type, int32_t slot, int32_t rarity, int32_t available = 3) {
        const char* words[] = {"Weapon", "Head", "Boots"};
        Value entry = top->Struct({{v<"Available">, available}});
        Value item = New(type);
        item[v<"Rarity">] = rarity;
        item[v<"MetaGear">] = entry;
        item[v<"Hero">] = hero.Get();
        item[v<"Type">] = slot;
        item[v<"Name">] = "Test";
        item[v<"TextType">] = words[slot];
        item[v<"Sprite">] = 40 + slot;
        item.Call(v<"Init">);
        return item;
    }
    Value Slot(int32_t slot) { return Value(hero.Get()[v<"ListGear">]).Call(v<"Find">, slot); }
    // The fight controller's clear pass.
    void ClearBuffs() {
        const Value queue = FightObject()[v<"ListBuffClear">];
        const Value queued = queue.Call(v<"GetArray">);
        for (int32_t i = 0; i < queued.Length(); ++i) {
            queued[i].Call(v<"Clear">);
            queue.Call(v<"Remove">, queued[i]);
        }
    }
    Value Listener() {
        Value listener = New(script<"Buff">);
        listener[v<"Heard">] = 0;
        listener[v<"GetBuff">] = top->Method(t::m::GearTestListener::GetBuff, listener.Object());
        listener.Call(v<"Init">, hero.Get());
        listener.Call(v<"SubGetBuff">);
        return listener;
    }
    Rooted hero;
};

// Equipping into a slot that holds noone takes nothing off; into a placeholder's slot it ends the
// placeholder's buff and passes through a second placeholder (the wearer hears two new buffs);
// taking off leaves a fresh placeholder of the slot.
TEST_F(Gear, EquipReplacesTheSlotsHolderAndTakeOffLeavesAPlaceholder) {
    const Value bare = Fighter("bare", 10, 1, 1);
    Value item = Item(script<"GearTestWhetstone">, 0, 1);
    item[v<"Hero">] = bare;
    item.Call(v<"Equip">);
    EXPECT_TRUE(Value(bare[v<"ListGear">]).Call(v<"Find">, 0) == item);
    EXPECT_EQ(Value(FightObject()[v<"ListBuffClear">]).Call(v<"Length">).AsInt32(), 0) << "nothing was taken off";

    const Value listener = Listener();
    const Value old = Slot(2);
    const Value boots = Item(script<"GearTestTally">, 2, 1);
    boots.Call(v<"Equip">);
    EXPECT_TRUE(Slot(2) == boots);
    EXPECT_EQ(Value(listener[v<"Heard">]).AsInt32(), 2) << "the passing placeholder's buff, then the boots'";
    const Value queued = FightObject()[v<"ListBuffClear">];
    ASSERT_EQ(queued.Call(v<"Length">).AsInt32(), 1) << "the passing placeholder is overwritten, not taken off";
    EXPECT_TRUE(queued.Call(v<"Find">, 0) == Value(old[v<"GearBuff">]));

    boots.Call(v<"TakeOff">);
    const Value placeholder = Slot(2);
    EXPECT_TRUE(placeholder.IsInstanceof(script<"StructGearTemplate">));
    EXPECT_FALSE(boots.IsInstanceof(script<"StructGearTemplate">));
    EXPECT_EQ(Text(placeholder.Call(v<"toString">)), "StructGearTemplate");
    EXPECT_EQ(Text(boots.Call(v<"toString">)), "StructGear");
    EXPECT_EQ(Value(placeholder[v<"Type">]).AsInt32(), 2);
    EXPECT_EQ(Value(placeholder[v<"Rarity">]).AsInt32(), 0);
    EXPECT_EQ(Text(placeholder[v<"Name">]), "Template");
    EXPECT_EQ(Value(placeholder[v<"MetaGear">]).AsInt32(), noone);
    EXPECT_EQ(Value(placeholder[v<"Sprite">]).AsInt32(), 953);
    EXPECT_TRUE(queued.Call(v<"Last">) == Value(boots[v<"GearBuff">]));
}

// The entry is met (and saved at once) only from state 2; the item's numbers follow its rarity.
TEST_F(Gear, InitMarksANewEntryAndFixesTheNumbersByRarity) {
    struct Case {
        int32_t available, after;
        const char* calls;
    };
    for (const Case& c : {Case{2, 3, "save 1;"}, Case{1, 1, ""}, Case{3, 3, ""}}) {
        ClearCalls();
        const Value item = Item(script<"GearTestWhetstone">, 0, 4, c.available);
        EXPECT_EQ(Value(item[v<"MetaGear">][v<"Available">]).AsInt32(), c.after);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(Value(item[v<"Sharp">]).AsInt32(), 5);
    }
}

// In a fight: the weapon's bonus counts in every blow while worn and stops once taken off and
// cleared; the boots count each hit taken once (not a dodged one) and turn every third into a
// block charge, which stops the next hit.
TEST_F(Gear, WornItemsAnswerTheFightsEventsOncePerOccasion) {
    const Value whetstone = Item(script<"GearTestWhetstone">, 0, 2);
    const Value tally = Item(script<"GearTestTally">, 2, 1);
    whetstone.Call(v<"Equip">);
    tally.Call(v<"Equip">);
    ClearBuffs();
    const Value enemy = Fighter("enemy", 1000, 4, 1, "Evil");
    top->Call(script<"AddFighter">, hero.Get());
    top->Call(script<"AddFighter">, enemy);
    const Value hp = enemy[v<"Stat">][v<"Hp">];
    const Value tallyBuff = tally[v<"GearBuff">];
    // Blows once a second each; the hero's deal 5 + 3 (the spread of a new fighter is none).
    RunFrames(61);
    EXPECT_EQ(hp.Call(v<"Get">).AsReal(), 1000 - 8);
    EXPECT_EQ(Value(tallyBuff[v<"Count">]).AsInt32(), 1);
    RunFrames(120);
    EXPECT_EQ(hp.Call(v<"Get">).AsReal(), 1000 - 24);
    EXPECT_EQ(Value(tallyBuff[v<"Count">]).AsInt32(), 0) << "the third hit gave a charge";
    EXPECT_EQ(Value(hero.Get()[v<"Stat">][v<"Block">]).Call(v<"Get">).AsInt32(), 1);
    const double heroHp = Value(hero.Get()[v<"Stat">][v<"Hp">]).Call(v<"Get">).AsReal();
    RunFrames(60);
    EXPECT_EQ(Value(hero.Get()[v<"Stat">][v<"Hp">]).Call(v<"Get">).AsReal(), heroHp) << "the charge stopped the hit";
    EXPECT_EQ(Value(tallyBuff[v<"Count">]).AsInt32(), 0) << "a blocked hit is not counted";

    whetstone.Call(v<"TakeOff">);
    ClearBuffs();
    const double before = hp.Call(v<"Get">).AsReal();
    RunFrames(60);
    EXPECT_EQ(hp.Call(v<"Get">).AsReal(), before - 5) << "the bonus went with the item";
    EXPECT_EQ(Value(tallyBuff[v<"Count">]).AsInt32(), 1);

    Value(hero.Get()[v<"Stat">][v<"Dodge">]).Call(v<"Set">, 1);
    RunFrames(60);
    EXPECT_EQ(Value(tallyBuff[v<"Count">]).AsInt32(), 1) << "a dodged hit is not counted";
}

// The icon: the shirt of the level and slot (its badge variant while a number shows), squashed to
// 90 %, only at scale 1 or more; the item's frame of its level 4 pixels up; the badge placed and
// sized by the scale.
TEST_F(Gear, TheIconDrawsTheShirtOfItsLevelAndSlotAndTheBadgeByScale) {
    struct Case {
        double scale;
        const char* drawn;
        const char* badge;  // the badge's top copy: "text '<count/goal>' x y size"
    };
    const Case cases[] = {
        {1, "ext 950 17 100 50 1 0.9 0 1;ext 42 2 100 46 1 1 0 1;", "text '0/3' 100 68 0.2;"},
        {0.5, "ext 42 2 100 46 0.5 0.5 0 1;", "text '0/3' 104 54 0.1;"},
        {2, "ext 950 17 100 50 2 1.8 0 1;ext 42 2 100 46 2 2 0 1;", "text '0/3' 100 86 0.4;"},
    };
    Value tally = Item(script<"GearTestTally">, 2, 2);
    tally[v<"X">] = 100;
    tally[v<"Y">] = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        tally[v<"Scale">] = c.scale;
        Drawn();
        tally.Call(v<"DrawGui">);
        const std::string drawn = Drawn();
        EXPECT_EQ(drawn.substr(0, drawn.find("text")), c.drawn);
        // Eight outline copies, then the number on top in white.
        const std::string top = drawn.substr(drawn.rfind("text"));
        EXPECT_EQ(top.substr(0, top.rfind(' ')) + ";", c.badge);
        EXPECT_EQ(top.substr(top.rfind(' ')), " 1.67772e+07;");
    }
    // The weapon shows no number: the plain shirt of its block, no badge.
    Value whetstone = Item(script<"GearTestWhetstone">, 0, 5);
    whetstone[v<"X">] = 10;
    Drawn();
    whetstone.Call(v<"DrawGui">);
    EXPECT_EQ(Drawn(), "ext 950 30 10 0 1 0.9 0 1;ext 40 5 10 -4 1 1 0 1;");
    // The empty head slot: frame 2 of block 0, its sprite at frame 0.
    const Value head = Slot(1);
    Drawn();
    head.Call(v<"DrawGui">);
    EXPECT_EQ(Drawn(), "ext 950 2 0 0 1 0.9 0 1;ext 952 0 0 -4 1 1 0 1;");
    // The glow: both sprites four times one pixel off, white, with the frames of the last DrawGui.
    tally[v<"Scale">] = 1;
    tally.Call(v<"DrawGui">);
    Drawn();
    tally.Call(v<"DrawBloom">);
    EXPECT_EQ(Drawn(),
              "shader 2;ext 950 17 99 50 1 0.9 0 1;ext 950 17 101 50 1 0.9 0 1;ext 950 17 100 49 1 0.9 0 1;"
              "ext 950 17 100 51 1 0.9 0 1;ext 42 2 99 46 1 1 0 1;ext 42 2 101 46 1 1 0 1;ext 42 2 100 45 1 1 0 1;"
              "ext 42 2 100 47 1 1 0 1;reset;");
}

// Items and placeholders are drawable items: the glide, the pop-up and the number and key-word
// texts are the drawable base's; a placeholder shows no pop-up, and both keep their own names.
TEST_F(Gear, ItemsAndPlaceholdersAreDrawableItems) {
    Value tally = Item(script<"GearTestTally">, 2, 1);
    const Value placeholder = Slot(0);
    for (const Value& item : {tally, placeholder}) EXPECT_TRUE(item.IsInstanceof(script<"StructDraw">));
    tally.Call(v<"Update">, 100, 50, 0, 2);
    EXPECT_DOUBLE_EQ(Value(tally[v<"X">]).AsReal(), 10) << "a tenth of the way";
    EXPECT_DOUBLE_EQ(Value(tally[v<"Scale">]).AsReal(), 1.2) << "a fifth of the way";
    EXPECT_EQ(Text(tally.Call(v<"TextStats">)), "");
    EXPECT_EQ(Text(tally.Call(v<"toString">)), "StructGear");
    EXPECT_EQ(Text(placeholder.Call(v<"toString">)), "StructGearTemplate");
    Drawn();
    placeholder.Call(v<"DrawGuiPointed">);
    EXPECT_EQ(Drawn(), "") << "an empty slot shows no pop-up";
}

// The asset's top-level code names both constructors: by name, the base makes a real item and the
// placeholder an empty slot of the type it is given.
TEST_F(Gear, TheAssetNamesTheBaseAndThePlaceholder) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    gear::zvs_GlobalScript_StructGear(global.ptr, global.ptr, result, 0, nullptr);
    const Value base = top->Call(fn<"variable_struct_get">, Value(global), "StructGear");
    const Value empty = top->Call(fn<"variable_struct_get">, Value(global), "StructGearTemplate");
    ASSERT_TRUE(base.IsMethod());
    ASSERT_TRUE(empty.IsMethod());
    const Value item = top->NewFrom(base);
    EXPECT_EQ(Text(item.Call(v<"toString">)), "StructGear");
    EXPECT_FALSE(item.IsInstanceof(script<"StructGearTemplate">));
    const Value slot = top->NewFrom(empty, 2);
    EXPECT_TRUE(slot.IsInstanceof(script<"StructGear">));
    EXPECT_EQ(Text(slot.Call(v<"toString">)), "StructGearTemplate");
    EXPECT_EQ(Value(slot[v<"Type">]).AsInt32(), 2);
}

// The text: the slot word and the name, then up to three numbers; a lone number counts as one,
// more than three give no text.
TEST_F(Gear, TheTextTakesUpToThreeNumbers) {
    struct Case {
        Value numbers;
        const char* text;
    };
    Value four = top->Call(fn<"array_create">, 4, 1);
    Value three = top->Call(fn<"array_create">, 3, 2);
    const Case cases[] = {{Value(7), "Boots|Test|7|"}, {three, "Boots|Test|2|2|2|"}, {four, ""},
                          {top->Call(fn<"array_create">, 0), "Boots|Test|"}};
    Value tally = Item(script<"GearTestTally">, 2, 1);
    tally[v<"TextFunc">] = top->Method(t::m::GearTestText::Join, Obj());
    for (const Case& c : cases) {
        tally[v<"Goal">] = c.numbers;
        EXPECT_EQ(Text(tally.Call(v<"Text">)), c.text);
    }
}

}  // namespace gear_test
}  // namespace game_test
