// The wiring of the network module: its built-in families, the wallpaper variables, and the
// frame's and start-up's network steps (main_loop.cpp and startup.cpp call these).
#include "runner/host/network_host.h"

#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/network/network_builtins.h"
#include "runner/network/network_pass.h"
#include "runner/network/socket_table.h"
#include "runner/network/wallpaper/wallpaper_builtins.h"
#include "runner/network/wallpaper/wallpaper_link.h"
#include "runner/host/main_loop.h"
#include "runner/window/wallpaper_window.h"

void NetworkHost_Install() {
    Network_InstallBuiltins();
    Wallpaper_InstallBuiltins();
    g_VariableServices.wallpaperConfig = Wallpaper_GetConfig;
    g_VariableServices.wallpaperSubscriptionData = Wallpaper_GetSubscriptionData;
    // The desktop's mouse for the game: the window follows the pointer and a timer paces its
    // frames in place of the frame pacer.
    g_WallpaperServices.hookMouse = [] {
        Wallpaper_HookMouse(g_GameClock.GetFPS());
        g_FramePacing.pacingOn = false;
    };
}

void NetworkHost_WallpaperPass() {
    if (NetworkManager* link = Wallpaper_GetNetworkManager()) link->Process();
}

void NetworkHost_StartWallpaper() { Wallpaper_StartNetwork(); }

void NetworkHost_Release() {
    Network_FreeAllSockets();
    // The game's configuration goes with the game; the link to the host stays.
    Wallpaper_Reset();
}
