#include "runner/window/sdl/sdl_dialogs.h"

#include <memory>
#include <string>

#include "runner/net/async_requests.h"
#include "runner/window/dialogs.h"
#include "runner/window/sdl/x11_desktop.h"

namespace sdl_dialogs {

SdlMessageBoxRoutine g_show = SDL_ShowMessageBox;

// Whether a box or the clipboard can be had: SDL's video runs, on a display not lost (a box would
// open on a server the game's window is gone from).
bool VideoAnswers() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && !X11Desktop_DisplayLost(); }

// The pressed button's id; -1 when no box could be shown, -2 when it closed with no button.
int Ask(const char* title, const char* text, Uint32 flags, const SDL_MessageBoxButtonData* buttons, int count) {
    if (!VideoAnswers()) return -1;
    SDL_MessageBoxData box {};
    box.flags = flags;
    box.title = title;
    box.message = text;
    box.numbuttons = count;
    box.buttons = buttons;
    int pressed = -1, shown = -1;
    // The box has a connection of its own, on which it waits for its answer: a loss there ends
    // it, and the game ends as at any loss.
    if (!X11Desktop_UntilLoss([&] { shown = g_show(&box, &pressed); }) || shown != 0) return -1;
    return pressed < 0 ? -2 : pressed;
}

bool AskYesNo(const char* caption, const char* prompt) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    return Ask(caption, prompt, SDL_MESSAGEBOX_INFORMATION, buttons, 2) == 1;
}

struct PendingBox {
    int32_t id;
    int32_t kind;
    std::string text1, text2;
};

// The box closes before the answer goes back, so the request is finished while it is still the
// one on screen; the next waiting request opens once this answer has been delivered.
void ShowBox(void* argument) {
    const std::unique_ptr<PendingBox> box(static_cast<PendingBox*>(argument));
    const int32_t id = box->id;
    const char* text1 = box->text1.c_str();
    const char* text2 = box->text2.c_str();
    switch (box->kind) {
    case DIALOG_QUESTION: {
        const bool yes = AskYesNo(text1, text2);
        InputQuery_Complete(id, yes ? 1 : 0, yes ? "1" : "");
        return;
    }
    case DIALOG_MESSAGE: {
        const SDL_MessageBoxButtonData ok[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"}};
        Ask(text1, text2, SDL_MESSAGEBOX_INFORMATION, ok, 1);
        InputQuery_Complete(id, 1, "OK");
        return;
    }
    case DIALOG_LOGIN:
        InputQuery_CompleteLogin(id, 0, "#");
        return;
    default:
        InputQuery_Complete(id, 0, "");
        return;
    }
}

// A box blocks until the player answers: opened from the async pass (the previous answer just
// delivered), it waits until the pass has let go of the request list.
void ShowAsync(int32_t id, int32_t kind, const char* text1, const char* text2, const char*) {
    AsyncRequests_RunAfterPass(ShowBox, new PendingBox{id, kind, text1 ? text1 : "", text2 ? text2 : ""});
}

// A box closed without a button answers -2, which leaves the error dialog open: only its
// buttons end it.
int32_t ShowError(const char* text, bool mayIgnore) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ERROR_DIALOG_ABORT, "Abort"},
        {0, ERROR_DIALOG_COPY, "Copy"},
        {0, ERROR_DIALOG_CLEAR, "Clear"},
        {0, ERROR_DIALOG_IGNORE, "Ignore"},
    };
    return Ask("Code Error", text, SDL_MESSAGEBOX_ERROR, buttons, mayIgnore ? 4 : 3);
}

void CopyText(const char* text) {
    if (VideoAnswers()) SDL_SetClipboardText(text);
}

}  // namespace sdl_dialogs

void SdlDialogs_SetMessageBoxRoutine(SdlMessageBoxRoutine routine) {
    sdl_dialogs::g_show = routine ? routine : SDL_ShowMessageBox;
}

void SdlDialogs_Install(DialogProvider& provider) {
    provider.question = sdl_dialogs::AskYesNo;
    provider.showAsync = sdl_dialogs::ShowAsync;
    provider.error = sdl_dialogs::ShowError;
    provider.copyText = sdl_dialogs::CopyText;
}
