#include "runner/host/sdl/sdl_dialogs.h"

#include <SDL.h>

#include "runner/host/dialogs.h"

namespace sdl_dialogs {

// The pressed button's id, or -1 when no box could be shown.
int Ask(const char* title, const char* text, Uint32 flags, const SDL_MessageBoxButtonData* buttons, int count) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return -1;
    SDL_MessageBoxData box {};
    box.flags = flags;
    box.title = title;
    box.message = text;
    box.numbuttons = count;
    box.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed;
}

}  // namespace sdl_dialogs

void SdlDialogs_Install(DialogProvider& provider) {
    provider.question = [](const char* caption, const char* prompt) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        };
        return sdl_dialogs::Ask(caption, prompt, SDL_MESSAGEBOX_INFORMATION, buttons, 2) == 1;
    };
    provider.error = [](const char* text, bool mayIgnore) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Abort"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Ignore"},
        };
        // No box to show (no display): the error path goes on as it does without a dialog.
        return sdl_dialogs::Ask("Code Error", text, SDL_MESSAGEBOX_ERROR, buttons, mayIgnore ? 2 : 1) == 1;
    };
}
