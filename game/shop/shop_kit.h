// What the shop and the bestiary share: the sprites and sounds they name by number, and, from the
// hub's kit, the hub's screen numbers they answer to and reading element i of an array a member
// holds in one expression (`At(self[v<"rarityText">], i)`).
#pragma once

#include "game/hub/hub_kit.h"
#include "runner/script/game_api/game_api.h"

namespace shop {

using hub::At;
using hub::kBestiaryPanel;
using hub::kHeroIcons;
using hub::kHubScreen;
using hub::kOnHub;
using hub::kScrollBarWidth;
using hub::kShopPanel;
using hub::kWhite;

constexpr int32_t kOwned = hub::kUnlocked;
constexpr int32_t kNoHero = 15;  // the main class of gear that belongs to no hero
constexpr int32_t kRarities = 6;

// Sprites both screens draw.
constexpr int32_t kBackButton = 99;
constexpr int32_t kItemAreaBack = 399;

// The pointer landing on a row, and a purchase.
constexpr int32_t kHoverSound = 148;
constexpr int32_t kPurchaseSound = 252;

}  // namespace shop
