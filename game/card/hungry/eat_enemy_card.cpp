// The eat-enemy card: an ordinary target dies at once and its health heals the hero; a boss takes
// half its whole health as a hit, and the hero heals that half whatever the hit did. It belongs to
// the hungry hero's stock (whose catalogue entry names it) and is the parent of the neutral
// strawberry, which changes nothing.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// No face figures and no numbers in its text. A target of any other kind, or none at all (the
// hero has no target), is left alone and the heal is cast with 0.
ZVS_CONSTRUCTOR(CardEatEnemy) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardEatEnemy, Play) {
    const Value target = self.Call(v<"GetTarget">);
    Value hp = 0;
    if (target.IsStruct()) {
        const Value type = target[v<"Type">];
        if (type == Value(text<"Fighter">)) {
            hp = target[v<"Stat">][v<"Hp">].Call(v<"Get">);
            target.Call(v<"Died">);
        } else if (type == Value(text<"Boss">)) {
            // Whole health, halved dropping the remainder: 57.6 gives 28.
            hp = Value(static_cast<double>(static_cast<int64_t>(Value(target[v<"Stat">][v<"Hp">].Call(v<"Get">)).AsReal()) / 2));
            target.Call(v<"GetDamage">, hp);
        }
    }
    self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"Play">, hp);
}

}  // namespace card
