// The live-wallpaper built-ins: the game declares its configuration and the desktop data it
// wants, reads both back as structs, and hears of changes through other events 79 and 81. The
// host link calls the apply and send operations when the host sends a message; outside wallpaper
// mode everything works but nothing is sent.
#pragma once

#include "runner/script/value/rvalue.h"

// The window's part, above this layer: the desktop's mouse handed to the game (the host fills it).
struct WallpaperServices {
    void (*hookMouse)() = nullptr;
};
extern WallpaperServices g_WallpaperServices;

void Wallpaper_RegisterBuiltins();
void Wallpaper_InstallBuiltins();  // fills the live-wallpaper slot of the built-in families

void Wallpaper_ApplyConfigUpdate(const RValue& value);
void Wallpaper_ApplySubscriptionData(const RValue& value);
void Wallpaper_ApplyConfigText(const char* text);
void Wallpaper_ResetConfig();
void Wallpaper_SendConfigDefinition();
void Wallpaper_SendConfig();
void Wallpaper_SendSubscriptions();

// The getters of wallpaper_config and wallpaper_subscription_data: false (result unset) while
// there is none.
bool Wallpaper_GetConfig(RValue* result);
bool Wallpaper_GetSubscriptionData(RValue* result);
// Forgets everything (relaunch, tests).
void Wallpaper_Reset();
