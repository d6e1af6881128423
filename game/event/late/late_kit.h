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
}  // namespace event
