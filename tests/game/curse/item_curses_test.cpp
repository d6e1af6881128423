// The curses on the hero's items: the oldest artifacts destroyed at each take, up to the first
// curse, and the gear made anew at its first rarity at floor and level changes (and, at level 2,
// after every fight).
#include <string>

#include "tests/game/curse/curse_world.h"

namespace game_test {
namespace item_curses_test {

using namespace zvs;

class ItemCurses : public CurseWorld {
protected:
    void Hold(const char* member) {
        Call(script<"CreateArtifact">, top->Call(fn<"variable_struct_get">, artifacts.Get(), member)).Call(v<"Equip">);
    }
    // Empty slots, then a weapon of the test entry (rarities 2 and 4) at rarity 4.
    Value Armed() {
        for (int32_t slot = 0; slot < 3; ++slot) {
            Value placeholder = New(script<"StructGearTemplate">, slot);
            placeholder[v<"Hero">] = hero.Get();
            placeholder.Call(v<"Equip">);
        }
        Value rarities = top->Call(fn<"array_create">, 0);
        rarities.Push(2);
        rarities.Push(4);
        weapon = top->Struct({{v<"Gear">, top->Method(script<"StructGear">, Obj())},
                              {v<"Rarity">, rarities},
                              {v<"Type">, 0},
                              {v<"Name">, "TestBlade"},
                              {v<"TextType">, "Weapon"},
                              {v<"Sprite">, 40},
                              {v<"Id">, 7},
                              {v<"Available">, 3}});
        const Value gear = Call(script<"CreateGear">, weapon.Get(), 4);
        gear.Call(v<"Equip">);
        ClearPass();
        return gear;
    }
    Value Slot(int32_t slot) { return Value(hero.Get()[v<"ListGear">]).Call(v<"Find">, slot); }
    Rooted weapon;
};

// Each take takes off up to its number of the oldest artifacts; a curse at the front stops it,
// and the held lower copy is replaced only after.
TEST_F(ItemCurses, TheDeleteCurseDestroysTheOldestArtifactsUpToACurse) {
    Hold("NeutralDrawMore");
    Hold("NeutralAllMarks");
    Hold("NeutralHpRegenMore");
    ASSERT_EQ(Held(), "DrawMore,AllMarks,HpRegenMore");
    Take("DeleteArtifact", 1);
    EXPECT_EQ(Held(), "AllMarks,HpRegenMore,DeleteArtifact1");
    Take("DeleteArtifact", 2);
    EXPECT_EQ(Held(), "DeleteArtifact2") << "two of five, then the curse at the front";
    Hold("NeutralDrawMore");
    Take("DeleteArtifact", 3);
    EXPECT_EQ(Held(), "DrawMore,DeleteArtifact3") << "the front is a curse: nothing goes";
}

// Level 1: a fresh item of the same entry at its first rarity when the run leaves the next-floor
// or the level-change state, and nothing after a fight or another state; level 2: after every
// fight too; level 0 never. Empty slots stay as they are.
TEST_F(ItemCurses, TheDegradeCurseResetsTheGearToItsFirstRarity) {
    struct Case {
        int32_t lvl;
        const VarName* state;  // null: a fight's end
        bool degraded;
    };
    const Case cases[] = {
        {1, &v<"NextFloor">, true}, {1, &v<"ChangeLevel">, true}, {1, nullptr, false}, {1, &v<"Fighting">, false},
        {1, &v<"Started">, false},  {2, nullptr, true},           {2, &v<"NextFloor">, true}, {0, &v<"NextFloor">, false},
        {0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lvl) + " " + (c.state ? c.state->link.name : "fight end"));
        const Value before = Armed();
        const Value head = Slot(1);
        Value curse;
        if (c.lvl == 0) {
            curse = Bare("CurseDegradeEquip");
            curse.Call(v<"Equip">);
        } else {
            curse = Take("DegradeEquip", c.lvl);
        }
        if (c.state) StateEnded(*c.state);
        else EndFight();
        const Value now = Slot(0);
        EXPECT_EQ(now == before, !c.degraded);
        EXPECT_EQ(Number(now[v<"Rarity">]), c.degraded ? 2 : 4);
        EXPECT_TRUE(Value(now[v<"MetaGear">]) == weapon.Get());
        EXPECT_TRUE(Slot(1) == head) << "an empty slot is left alone";
        curse.Call(v<"TakeOff">);
        ClearPass();
    }
}

}  // namespace item_curses_test
}  // namespace game_test
