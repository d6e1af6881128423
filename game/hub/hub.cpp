// oHub: the screen between the main menu and the level map. Its Create builds the fields the
// carousel (hub_carousel.cpp) and the drawing (hub_drawing.cpp) read: the panorama and its drag,
// one figure per unlocked hero (SetHubHeroes, rebuilt by Init), the column of panel buttons
// (shop, quests, bestiary, leaderboard), the back and unselect buttons, the selected hero's
// panel with the play and loadout buttons, and the New Game Plus toggle.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace hub_cpp {
constexpr int32_t kHeroCount = 15;
// The order the figures are built, updated and drawn in (later ones stand in front).
constexpr int32_t kHeroesSort[kHeroCount] = {4, 3, 5, 9, 13, 7, 8, 2, 0, 1, 6, 11, 14, 12, 10};
constexpr int32_t kBoldColour = 4079684;
}  // namespace hub_cpp

// The column buttons open their panels; the back button returns to the main menu; unselect
// drops the chosen figure.
ZVS_FUNCTION_OF(oHub, OpenShop) { self[v<"State">] = kShopPanel; }
ZVS_FUNCTION_OF(oHub, OpenQuests) { self[v<"State">] = kQuestPanel; }
ZVS_FUNCTION_OF(oHub, OpenBestiary) { self[v<"State">] = kBestiaryPanel; }
ZVS_FUNCTION_OF(oHub, OpenLeaderboard) { self[v<"State">] = kLeaderboardPanel; }
ZVS_FUNCTION_OF(oHub, Back) { Global()[v<"MenuState">] = Call(fn<"int64">, kMainMenu); }
ZVS_FUNCTION_OF(oHub, Unselect) { self[v<"Select">] = noone; }

// A figure's click (self is the figure): it becomes the chosen hero. Its press shows nothing.
ZVS_FUNCTION_OF(oHub, PickHero) {
    self[v<"Owner">][v<"Select">] = Value(self);
    Meta.Call(v<"SetHero">, self[v<"HeroNumb">]);
    oSound.Call(v<"Play">, kHeroPickSound);
}
ZVS_FUNCTION_OF(oHub, HeroPressed) {}

// SetHubHeroes(): one figure for each unlocked hero, in the build order, copying the catalogue's
// place, size and sprite as they are now.
ZVS_FUNCTION_OF(oHub, SetHubHeroes) {
    const Value list = self[v<"ListHeroBtn">];
    list.Call(v<"Clear">);
    const Value save = Meta[v<"Heroes">][v<"Save">];
    const Value sort = self[v<"heroes_sort">];
    for (int32_t i = 0; i < save.Call(v<"Length">).AsInt32(); ++i) {
        const Value hero = save.Call(v<"Find">, At(sort, i));
        if (Value(hero[v<"Available">]) != kUnlocked) continue;
        const Value figure = New(script<"StructBlock">);
        figure[v<"Content">] = hero;
        figure[v<"Sprite">] = Value(hero[v<"hub_sprite">]);
        figure.Call(v<"SetSize">, hero[v<"hub_width">], hero[v<"hub_height">]);
        figure[v<"HeroNumb">] = Value(hero[v<"Index">]);
        figure[v<"Name">] = Value(hero[v<"Name">]);
        figure[v<"Vec">] = New(script<"Vector">, hero[v<"hub_x">], hero[v<"hub_y">]);
        figure[v<"ClickFunc">] = Method(m::oHub::PickHero, figure.Object());
        figure[v<"Pressed">] = Method(m::oHub::HeroPressed, figure.Object());
        list.Call(v<"Add">, figure);
    }
}

// The text buttons' looks (self is the button).
ZVS_FUNCTION_OF(oHub, TextButtonHover) {
    self[v<"Index">] = 1;
    self[v<"Scale">] = 1.05;
}
ZVS_FUNCTION_OF(oHub, TextButtonPressed) {
    self[v<"Index">] = 2;
    self[v<"Scale">] = 0.95;
}

// Play (self is the button): the loadout hero needs a complete loadout; New Game Plus skips the
// map for its chain's first level; otherwise the map opens.
ZVS_FUNCTION_OF(oHub, Play) {
    if (Meta[v<"HeroChosen">] == kLoadoutHero && oHub[v<"btn_barely_deck">].Call(v<"check_barely">) < 3) return;
    if (Meta[v<"PlusMode">].AsBool()) {
        Meta[v<"PlusLevelCompleted">] = 1;
        Meta.Call(v<"SetLevel">, Meta[v<"Levels">][v<"All">].Call(v<"Find">, Meta[v<"PlusLevelCompleted">]));
        oSound.Call(v<"Play">, kModeSound);
        Global()[v<"MenuState">] = Call(fn<"int64">, kRunStarting);
        return;
    }
    Global()[v<"MenuState">] = Call(fn<"int64">, kMapScreen);
    oMap.Call(v<"Activate">);
    Screen.Call(v<"Zoom">, 1);
}

// check_barely(): how many of the loadout's three lists (cards, artifacts, gear) are full.
ZVS_FUNCTION_OF(oHub, CheckBarely) {
    int32_t complete = 0;
    if (Meta[v<"Cards">][v<"BarelyCards">].Call(v<"Length">) == Value(oBarelyDeck[v<"maxCards">])) ++complete;
    if (Meta[v<"Artifacts">][v<"BarelyArtifacts">].Call(v<"Length">) == Value(oBarelyDeck[v<"maxArtifacts">])) ++complete;
    if (Meta[v<"Gears">][v<"BarelyGear">].Call(v<"Length">) == Value(oBarelyDeck[v<"maxGear">])) ++complete;
    return Value(complete);
}
ZVS_FUNCTION_OF(oHub, OpenLoadout) { oHub[v<"State">] = kLoadoutPanel; }

// The New Game Plus toggle: the mode flips with a glitch burst.
ZVS_FUNCTION_OF(oHub, ToggleMode) {
    Meta[v<"PlusMode">] = !Meta[v<"PlusMode">].AsBool();
    oLightSystem.Call(v<"SetGlitch">, 0.5);
    oSound.Call(v<"Play">, kModeSound);
}

// Init(): the quests awarded first, so that a hero a quest unlocks stands on the hub at once.
ZVS_FUNCTION_OF(oHub, Init) {
    oQuestControl.Call(v<"UpdateQuests">);
    self.Call(v<"SetHubHeroes">);
}

ZVS_EVENT(oHub, Create, 0) {
    using namespace hub_cpp;
    self[v<"State">] = Call(fn<"int64">, kOnHub);
    Call(script<"panel_screen_margins">);
    self[v<"hub_x">] = Value(Screen[v<"X">]);
    const Value chosen = Meta[v<"HeroStructChosen">];
    if (chosen != noone) self[v<"hub_x">] = Screen[v<"X">] + chosen[v<"hub_x">] - Screen[v<"Width">] / Value(2);
    self[v<"hub_spr">] = Sprite(*this, "sHubPanorama");
    self[v<"hub_width">] = Call(fn<"sprite_get_width">, self[v<"hub_spr">]);
    self[v<"index_fire">] = 0;
    self[v<"Point">] = noone;
    self[v<"Select">] = noone;
    self[v<"zooming">] = 1;
    self[v<"zooming_x">] = 0;
    self[v<"zooming_y">] = 0;
    self[v<"ListHeroBtn">] = New(script<"List">);
    Value buttons = Call(fn<"array_create">, 0);
    const auto column = [&](const char* sprite, const char* name, const ScriptName& click) {
        const Value button = New(script<"StructIconBtn">, Sprite(*this, sprite), 0);
        button[v<"Indexed">] = true;
        button[v<"Name">] = name;
        button[v<"ClickFunc">] = Method(click);
        buttons.Push(button);
        return button;
    };
    self[v<"shop_btn">] = column("sHubShopIcon", "Shop", m::oHub::OpenShop);
    self[v<"quest_btn">] = column("sHubQuestIcon", "Quest", m::oHub::OpenQuests);
    self[v<"bestiary_btn">] = column("sHubBestiaryIcon", "Bestiary", m::oHub::OpenBestiary);
    self[v<"leaderboard_btn">] = column("sHubLeaderboardIcon", "Leaderboard", m::oHub::OpenLeaderboard);
    self[v<"ListHubBtn">] = New(script<"List">);
    self[v<"ListHubBtn">].Call(v<"AddArray">, buttons);
    Value sort = Call(fn<"array_create">, 0);
    for (int32_t hero : kHeroesSort) sort.Push(Call(fn<"int64">, hero));
    self[v<"heroes_sort">] = sort;
    self[v<"SetHubHeroes">] = Method(m::oHub::SetHubHeroes);
    self[v<"Grabbed">] = false;
    self[v<"BarGrabbed">] = false;
    self[v<"hub_x_grabbed">] = 0;
    self[v<"hub_x_move">] = 0;
    self[v<"mouse_x_grabbed">] = 0;
    self[v<"grabbed_spd">] = 0;
    Value samples = Call(fn<"array_create">, 0);
    samples.Push(0);
    self[v<"array_mouse_x">] = samples;
    self[v<"titleScale">] = 0.5;
    self[v<"descScale">] = 0.2;
    self[v<"HeroBlock">] = New(script<"StructBlock">);
    self[v<"HeroBlock">][v<"Sprite">] = Sprite(*this, "sHubHeroPanel");
    const Value frame = Sprite(*this, "sTextButtonFrame");
    const auto textButton = [&](const char* label) {
        const Value button = New(script<"StructBlock">);
        button[v<"FontScale">] = 0.25;
        button[v<"Text">] = label;
        button[v<"Sprite">] = frame;
        button[v<"ColorBold">] = kBoldColour;
        button[v<"X">] = Screen[v<"Width">] * 1.5;
        button[v<"Hover">] = Method(m::oHub::TextButtonHover, button.Object());
        button[v<"Pressed">] = Method(m::oHub::TextButtonPressed, button.Object());
        return button;
    };
    const Value play = textButton("Next");
    play[v<"ClickFunc">] = Method(m::oHub::Play, play.Object());
    self[v<"btn_play">] = play;
    const Value deck = textButton("BarelyDeck");
    deck[v<"check_barely">] = Method(m::oHub::CheckBarely, deck.Object());
    deck[v<"ClickFunc">] = Method(m::oHub::OpenLoadout, deck.Object());
    self[v<"btn_barely_deck">] = deck;
    const Value back = New(script<"StructIconBtn">, Call(fn<"asset_get_index">, "sBtnBack"), 0);
    back[v<"Indexed">] = true;
    back[v<"ClickFunc">] = Method(m::oHub::Back);
    back[v<"SetX">] = Screen[v<"X">] + self[v<"littleMargin">] + back[v<"Width">] / Value(2);
    back[v<"Y">] = Screen[v<"Y">] + self[v<"littleMargin">] + back[v<"Height">] / Value(2);
    back[v<"GamepadKey">] = kCircle;
    self[v<"btn_back">] = back;
    const Value unselect = New(script<"StructIconBtn">, Sprite(*this, "sHubUnselect"), 0);
    unselect[v<"Indexed">] = true;
    unselect[v<"ClickFunc">] = Method(m::oHub::Unselect);
    unselect[v<"SetX">] = Screen[v<"X">] - self[v<"bigMargin">];
    unselect[v<"GamepadKey">] = kCircle;
    self[v<"btn_unselect">] = unselect;
    self[v<"btn_new_game_plus">] = New(script<"StructButton">, "PlusMode", 0.4, Method(m::oHub::ToggleMode));
    self[v<"btn_new_game_plus">][v<"X">] = Value(Screen[v<"CenterX">]);
    self[v<"btn_new_game_plus">][v<"Y">] = Screen[v<"Height">] * 0.9;
    self[v<"hero_glitch_surface">] = noone;
    self[v<"Init">] = Method(m::oHub::Init);
    if (Global()[v<"MenuState">] == kHubScreen) oHub.Call(v<"Init">);
}

}  // namespace hub
