// The additions of potion_world.h to CurseWorld.
#include "tests/game/potion/potion_world.h"

#include <initializer_list>

namespace potion_world {

using namespace zvs;

// The stand-in Draw spell: it counts the cards it was asked for.
ZVS_FUNCTION_OF(PotionTestDraw, Play) { self[v<"asked">] += 1; }

}  // namespace potion_world

namespace game_test {

using namespace zvs;

namespace {
// Builds a new array at each call, 1 to 6 in order, so the card and gear chances don't share one.
Value LevelWeights(zvs::Frame& top) {
    Value weights = top.Call(fn<"array_create">, 0);
    for (int32_t w = 1; w <= 6; ++w) weights.Push(w);
    return weights;
}
}  // namespace

void PotionWorld::SetUp() {
    CurseWorld::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be checked
    // before its objects are used.
    if (HasFatalFailure()) return;
    potions = New(script<"MetaPotionStock">);
    Meta()[v<"Potions">] = potions.Get();
    level.Get()[v<"CardChances">] = LevelWeights(*top);
    level.Get()[v<"GearChances">] = LevelWeights(*top);
    Value draw = top->Struct({{v<"asked">, 0}});
    // Bound to the struct itself, so that self in Play is the struct holding the count.
    draw[v<"Play">] = top->Method(potion_world::m::PotionTestDraw::Play, draw.Object());
    Value spells = hero.Get()[v<"Spell">];
    spells[v<"Draw">] = draw;
}

Value PotionWorld::PotionEntry(const char* key) { return top->Call(fn<"variable_struct_get">, potions.Get(), key); }

// The level is written on the stock's own entry and stays there until the next call sets another.
Value PotionWorld::Brew(const char* key, int32_t lvl) {
    Value entry = PotionEntry(key);
    entry[v<"SelectedLvl">] = lvl;
    return Call(script<"CreatePotion">, entry);
}

// The potions come off while the old hero is still current; only then does the heir take its place
// and equip them in the order given.
void PotionWorld::ChangeHero(std::initializer_list<Value> held) {
    const Value old = hero.Get();
    for (const Value& potion : held) potion.Call(v<"TakeOff">);
    ClearPass();
    hero = Join("heir", 40, 5, 100);
    Fight()[v<"Hero">] = hero.Get();
    // The heir takes over the same counter, so cards asked for before the change and not yet read
    // still count.
    Value(hero.Get()[v<"Spell">])[v<"Draw">] = Value(Value(old[v<"Spell">])[v<"Draw">]);
    for (const Value& potion : held) {
        Value moved = potion;
        moved[v<"Hero">] = hero.Get();
        moved.Call(v<"Equip">);
    }
}

// Reading resets the count: two cards asked for give 2, then 0 on a second call.
int32_t PotionWorld::Drawn() {
    Value draw = Value(hero.Get()[v<"Spell">])[v<"Draw">];
    const int32_t asked = Value(draw[v<"asked">]).AsInt32();
    draw[v<"asked">] = 0;
    return asked;
}

}  // namespace game_test
