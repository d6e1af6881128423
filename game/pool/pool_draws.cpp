// The item pool's draws: one entry chosen, by the current level's rarity weights or uniformly
// from one list, and a new item made of it. A draw never changes the pool: the entry stays and
// can come again at once. Gear drawn at or below the rarity the hero already wears it at comes
// out at the next rarity the item exists in.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace pool {

using namespace zvs;
using namespace objects;

namespace pool_draws_cpp {

constexpr int32_t kRarities = 6;

// A weight of the level's table; one below 0 weighs nothing.
double Weight(const Value& chances, const Value& rarity) {
    const double w = chances[rarity.AsInt32()].AsReal();
    return w > 0 ? w : 0;
}

// irandom(total - 1), the argument cut toward zero first: -1 or 0 when nothing weighs.
double Roll(ScriptFrame& f, double total) {
    const double argument = total - 1;
    return f.Call(fn<"irandom">, double(int64_t(argument))).AsReal();
}

// A uniform draw from a list: an empty one gives the neutral attack through CreateCard.
Value Uniform(ScriptFrame& f, const Value& list) {
    const Value index = f.Call(fn<"irandom">, list.Call(v<"Length">) - 1);
    return f.Call(script<"CreateCard">, list.Call(v<"Find">, index));
}

}  // namespace pool_draws_cpp

// GetCard(list = Cards): one entry by rarity weight, each occurrence counted; undefined when
// nothing weighs.
ZVS_FUNCTION_OF(StructStaffControl, GetCard) {
    using namespace pool_draws_cpp;
    Value list = Arg(0);
    if (list.IsUndefined()) list = self[v<"Cards">];
    const Value chances = LevelControl[v<"Level">][v<"CardChances">];
    const int32_t n = list.Call(v<"Length">).AsInt32();
    double total = 0;
    for (int32_t i = 0; i < n; ++i) total += Weight(chances, Value(list.Call(v<"Find">, i)[v<"Rarity">]));
    const double roll = Roll(*this, total);
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Value entry = list.Call(v<"Find">, i);
        const double weight = Weight(chances, Value(entry[v<"Rarity">]));
        if (sum <= roll && roll < sum + weight) return Call(script<"CreateCard">, entry);
        sum += weight;
    }
    return Value();
}

// GetTagCard(code): GetCard over the deck's entries of that type.
ZVS_FUNCTION_OF(StructStaffControl, GetTagCard) {
    const Value code = Arg(0);
    const Value tagged = New(script<"List">);
    const Value cards = self[v<"Cards">];
    for (int32_t i = 0; i < cards.Call(v<"Length">).AsInt32(); ++i) {
        const Value entry = cards.Call(v<"Find">, i);
        if (Call(script<"check_val">, Value(entry[v<"Type">]), code).AsBool()) tagged.Call(v<"Add">, entry);
    }
    const Value card = self.Call(v<"GetCard">, tagged);
    tagged.Call(v<"Delete">);
    return card;
}

ZVS_FUNCTION_OF(StructStaffControl, GetAttackCard) { return self.Call(v<"GetCard">, Value(self[v<"CardsAttack">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetArmorCard) { return self.Call(v<"GetCard">, Value(self[v<"CardsArmor">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetMarkTriggerCard) { return self.Call(v<"GetCard">, Value(self[v<"CardsTriggerMark">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetPoisonCard) { return self.Call(v<"GetCard">, Value(self[v<"CardsPoison">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetDodgeCard) { return self.Call(v<"GetCard">, Value(self[v<"CardsDodge">])); }

ZVS_FUNCTION_OF(StructStaffControl, GetRandomCard) { return pool_draws_cpp::Uniform(*this, Value(self[v<"Cards">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetBaseCard) { return pool_draws_cpp::Uniform(*this, Value(self[v<"CardsBase">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetCommonCard) { return pool_draws_cpp::Uniform(*this, Value(self[v<"CardsCommon">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetRareCard) { return pool_draws_cpp::Uniform(*this, Value(self[v<"CardsRare">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetMythicalCard) { return pool_draws_cpp::Uniform(*this, Value(self[v<"CardsMythical">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetEpicCard) { return pool_draws_cpp::Uniform(*this, Value(self[v<"CardsEpic">])); }
ZVS_FUNCTION_OF(StructStaffControl, GetLegendaryCard) { return pool_draws_cpp::Uniform(*this, Value(self[v<"CardsLegendary">])); }

// GetPetCard(pet): one of the pet's own card entries; noone when it has none.
ZVS_FUNCTION_OF(StructStaffControl, GetPetCard) {
    const Value pet = Arg(0);
    const Value cards = pet[v<"Cards">];
    const Value index = Call(fn<"irandom">, cards.Call(v<"Length">) - 1);
    return Call(script<"CreatePetCard">, pet, cards.Call(v<"Find">, index));
}

// GetGear(): an entry and a rarity tier by the level's gear weights (an item of several
// rarities sits in several tiers), raised over the copy the hero wears; undefined when nothing
// weighs.
ZVS_FUNCTION_OF(StructStaffControl, GetGear) {
    using namespace pool_draws_cpp;
    const Value chances = LevelControl[v<"Level">][v<"GearChances">];
    const Value tiers = self[v<"array_gear_rarity">];
    double total = 0;
    for (int32_t r = 0; r < kRarities; ++r) total += tiers[r].Call(v<"Length">).AsReal() * Weight(chances, Value(r));
    const double roll = Roll(*this, total);
    double sum = 0;
    for (int32_t r = 0; r < kRarities; ++r) {
        const Value tier = tiers[r];
        const double weight = Weight(chances, Value(r));
        const int32_t n = tier.Call(v<"Length">).AsInt32();
        for (int32_t i = 0; i < n; ++i) {
            if (!(sum <= roll && roll < sum + weight)) {
                sum += weight;
                continue;
            }
            const Value entry = tier.Call(v<"Find">, i);
            Value rarity = r;
            const Value worn = Fight[v<"Hero">][v<"ListGear">].Call(v<"Find">, Value(entry[v<"Type">]));
            if (worn.IsStruct() && Value(worn[v<"MetaGear">]) == entry && Value(rarity) <= Value(worn[v<"Rarity">])) {
                const Value listedRarities = entry[v<"Rarity">];
                for (Value listed : listedRarities.Elements())
                    if (listed > Value(worn[v<"Rarity">])) {
                        rarity = listed;
                        break;
                    }
            }
            return Call(script<"CreateGear">, entry, rarity);
        }
    }
    return Value();
}

}  // namespace pool
