// What the shop and the bestiary share: the hub's screen numbers they answer to, the sprites and
// sounds they name by number, and reading element i of an array a member holds in one expression
// (`At(self[v<"rarityText">], i)`), where a[i] on a value made in place would name an element to
// write.
#pragma once

#include "runner/script/game_api/game_api.h"

namespace shop {

inline zvs::Value At(const zvs::Value& array, int32_t index) { return array[index]; }

// The hub's screens (oHub.State) and the menu room's hub state (MenuState).
constexpr int32_t kHubScreen = 4;
constexpr int32_t kOnHub = 0;
constexpr int32_t kShopPanel = 1;
constexpr int32_t kBestiaryPanel = 2;

constexpr int32_t kOwned = 3;
constexpr int32_t kNoHero = 15;  // the main class of gear that belongs to no hero
constexpr int32_t kWhite = 16777215;
constexpr int32_t kDarkGrey = 4210752;
constexpr int32_t kScrollBarWidth = 17;
constexpr int32_t kRarities = 6;

// Sprites both screens draw.
constexpr int32_t kBackButton = 99;
constexpr int32_t kItemAreaBack = 399;
constexpr int32_t kHeroIcons = 912;  // one frame per hero class

// The pointer landing on a row, and a purchase.
constexpr int32_t kHoverSound = 148;
constexpr int32_t kPurchaseSound = 252;

}  // namespace shop
