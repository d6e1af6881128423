#include <SDL.h>
#include <SDL_syswm.h>

#include "runner/window/sdl/sdl_window.h"

uint64_t SDLWindow_X11Handle(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    return uint64_t(info.info.x11.window);
}
