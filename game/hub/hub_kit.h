// What the screens between runs share (the shop and the bestiary too, shop_kit.h): their states,
// colours and sounds, the sprites they look up by name or number, and reading element i of an array a member holds in one expression
// (`At(self[v<"array_point">], i)`), where a[i] on a value made in place would name an element to
// write.
#pragma once

#include "runner/script/game_api/game_api.h"

namespace hub {

inline zvs::Value At(const zvs::Value& array, int32_t index) { return array[index]; }

// The menu room's screens (MenuState) and the hub's panels (oHub.State).
constexpr int32_t kMainMenu = 1;
constexpr int32_t kHubScreen = 4;
constexpr int32_t kMapScreen = 5;
constexpr int32_t kRunStarting = 6;
constexpr int32_t kOnHub = 0;
constexpr int32_t kShopPanel = 1;
constexpr int32_t kBestiaryPanel = 2;
constexpr int32_t kQuestPanel = 3;
constexpr int32_t kLeaderboardPanel = 4;
constexpr int32_t kLoadoutPanel = 5;

constexpr int32_t kUnlocked = 3;
constexpr int32_t kLoadoutHero = 13;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlack = 0;
constexpr int32_t kCross = 32769;   // the bottom face button
constexpr int32_t kCircle = 32770;  // the right face button
constexpr int32_t kScrollBarWidth = 17;
constexpr int32_t kHeroIcons = 912;  // one frame per hero class

// The sounds: a hero or a level picked, a mode switched or a run started, the map's pointer
// reaching a title, and the interface click.
constexpr int32_t kHeroPickSound = 320;
constexpr int32_t kModeSound = 321;
constexpr int32_t kMapPointSound = 322;
constexpr int32_t kClickSound = 148;

// A sprite of the screens' art, by its name in the game's data.
template <class F>
zvs::Value Sprite(F& f, const char* name) {
    return f.Call(zvs::fn<"asset_get_index">, name);
}

}  // namespace hub
