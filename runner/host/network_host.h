// The host's wiring of runner/network.
#pragma once

// The built-in families and the wallpaper variables.
void NetworkHost_Install();
// The last step of the update pass in wallpaper mode: the host link reads and pings.
void NetworkHost_WallpaperPass();
// At the game's start in wallpaper mode.
void NetworkHost_StartWallpaper();
// Before a relaunch: every socket, and the wallpaper configuration.
void NetworkHost_Release();
