// What the late events share beyond the second group's kit.
#pragma once

#include "game/event/second/second_kit.h"

namespace event {
// A potion the player has made available, never the lag potion, put on (gift_events.cpp).
ZVS_DECLARE_METHOD(EventStock, SellerPotion);
// One of the eleven pets, made and added to the fight's pets (machine_events.cpp).
ZVS_DECLARE_METHOD(EventStock, RandomPet);
// Two more cards to take until the next fight starts (deal_events.cpp).
ZVS_DECLARE_METHOD(EventStock, CardTakeRise);
// Four draws (second/risk_events.cpp).
ZVS_DECLARE_METHOD(EventStock, FourDraws);
// An answer's click that leaves an artifact entry on a page for its start (zevivu_events.cpp).
ZVS_DECLARE_METHOD(ArtifactPick, Click);
}  // namespace event

namespace event::kit {
// The artifact entry a page starts with when the table is built: undefined for a table built
// before the artifact catalogue is (a level builder made on its own); the clicks that lead to the
// page set it in any case.
inline zvs::Value DefaultEntry(zvs::ScriptFrame& f, const char* member) {
    if (!f.Call(zvs::fn<"instance_exists">, objects::Meta).AsBool()) return zvs::Value();
    if (!f.Call(zvs::fn<"variable_instance_exists">, objects::Meta, "Artifacts").AsBool()) return zvs::Value();
    return EntryOf(f, zvs::v<"Artifacts">, member);
}
// The click of an answer that picks the artifact page `page` of the event hands out: the entry of
// the artifact catalogue (by its member name) becomes that page's Artifact, the page reached
// through the run's table when the answer is chosen.
inline zvs::Value PickArtifact(zvs::ScriptFrame& f, const char* event, int32_t page, const char* entry) {
    const zvs::Value pick = f.Struct({{zvs::v<"Event">, event}, {zvs::v<"Page">, page}, {zvs::v<"Entry">, entry}});
    return f.Method(m::ArtifactPick::Click, pick.Object());
}
}  // namespace event::kit
