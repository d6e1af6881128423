// What the curse events share beyond the late events' kit.
#pragma once

#include "game/event/late/late_kit.h"

namespace event::kit {

// The card catalogue's entries of every class but the chosen hero's, in catalogue order: locked
// entries and any rarity included.
inline zvs::Value OtherHeroesCards(zvs::ScriptFrame& f) {
    const zvs::Value list = f.New(zvs::script<"List">);
    const zvs::Value all = objects::Meta[zvs::v<"Cards">][zvs::v<"All">];
    const zvs::Value chosen = objects::Meta[zvs::v<"HeroChosen">];
    for (int32_t i = 0; i < all.Call(zvs::v<"Length">).AsInt32(); ++i) {
        const zvs::Value entry = all.Call(zvs::v<"Find">, i);
        if (!f.Call(zvs::script<"check_val">, zvs::Value(entry[zvs::v<"Class">][zvs::v<"Class">]), chosen).AsBool())
            list.Call(zvs::v<"Add">, entry);
    }
    return list;
}

}  // namespace event::kit
