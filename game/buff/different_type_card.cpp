// The card-type tracking buff "DifferentTypeCard" of the VidezariViv hero: a plain Buff whose
// handlers below record which kinds of card were played in the current fight (attack, defend,
// support, and every universal card), tell the hero's block artifact of each new kind through
// Proc, and answer CountType for the class's cards and gear. Hero creation makes it.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace buff {

using namespace zvs;

namespace different_type_card_cpp {

// The kinds in the order a card records them, each with the card tags that make a card of it.
struct Kind {
    const char* name;
    int32_t tags[4];
    int32_t count;
};
constexpr Kind kKinds[] = {
    {"Attack", {2, 3}, 2},
    {"Defend", {13, 4, 12, 5}, 4},
    {"Support", {8, 15, 1, 11}, 4},
};
constexpr int32_t kUniversalTag = 19;

// Whether the card's Type (a tag, or an array of tags) holds the tag.
bool HasTag(const Value& type, int32_t tag) {
    if (type.Kind() != VALUE_ARRAY) return type == Value(tag);
    for (int32_t i = 0; i < type.Length(); ++i)
        if (type[i] == Value(tag)) return true;
    return false;
}
bool IsOfKind(const Value& type, const Kind& kind) {
    for (int32_t t = 0; t < kind.count; ++t)
        if (HasTag(type, kind.tags[t])) return true;
    return false;
}

}  // namespace different_type_card_cpp

ZVS_FUNCTION_OF(DifferentTypeCard, Activate) {
    self.Call(v<"SubCardPlay">);
    self[v<"ListType">] = New(script<"List">);
    self.Call(v<"SubFightEnd">);
}

// A universal card (tag 19, or every CardGoal-th card while the owner has "CardsUniversal")
// records "Universal" alone, every time; otherwise each kind of the card new to this fight.
ZVS_FUNCTION_OF(DifferentTypeCard, CardPlay) {
    using namespace different_type_card_cpp;
    const Value type = Value(Arg(0))[v<"Type">];
    const Value owner = self[v<"Owner">];
    const Value counter = owner[v<"Buffs">].Call(v<"FindByName">, "CardsUniversal");
    bool universal = HasTag(type, kUniversalTag);
    if (counter != noone) {
        counter[v<"CardNum">] += 1;
        if (counter[v<"CardNum">] >= counter[v<"CardGoal">]) {
            counter[v<"CardNum">] = 0;
            universal = true;
        }
    }
    const Value kinds = self[v<"ListType">];
    if (universal) {
        kinds.Call(v<"Add">, "Universal");
        self.Call(v<"Proc">);
        return;
    }
    for (const Kind& kind : kKinds) {
        if (kinds.Call(v<"Find">, kind.name) == -1 && IsOfKind(type, kind)) {
            kinds.Call(v<"Add">, kind.name);
            self.Call(v<"Proc">);
        }
    }
}

// The owner's block artifact gives block for each newly recorded kind.
ZVS_FUNCTION_OF(DifferentTypeCard, Proc) {
    const Value block = self[v<"Owner">][v<"Buffs">].Call(v<"FindByName">, "BlockForDifferentTypeCard");
    if (block != noone) block.Call(v<"Proc">);
}

// Kinds start again each fight; the buff itself stays for the run.
ZVS_FUNCTION_OF(DifferentTypeCard, FightEnd) { self[v<"ListType">].Call(v<"Clear">); }

ZVS_FUNCTION_OF(DifferentTypeCard, CountType) { return self[v<"ListType">].Call(v<"Length">); }

}  // namespace buff
