#include "runner/host/dialog_host.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "runner/host/host_state.h"
#include "runner/host/option_files.h"
#include "runner/host/platform_services.h"
#include "runner/host/scheduler.h"
#include "runner/input/input_state.h"
#include "runner/overlay/dialog_forms.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"
#include "runner/window/dialogs.h"
#include "runner/window/display.h"
#include "runner/window/gtk/gtk_file_dialogs.h"
#include "runner/window/null/null_dialogs.h"
#include "runner/window/sdl/sdl_dialogs.h"
#include "runner/window/sdl/sdl_window.h"
#include "runner/window/window.h"

namespace dialog_host_cpp {

DialogProvider g_scripted;
DialogProvider g_boxes;

// The in-memory window has nobody to ask, nor has a window of SDL's dummy or offscreen driver
// (SDL's own choice where there is no display): a form there would wait for ever. They answer as
// the in-memory window does (the error as headless: printed, a fatal one ends the game). A run
// with scripted answers takes them everywhere.
bool Scripted() {
    return NullDialogs_Scripted() || std::strcmp(Display_WindowKind(), "sdl") != 0 || SDLWindow_NobodySees();
}

// SDL's drivers that show nothing: a desktop chooser would open where nobody sees it.
bool DisplaylessDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool InputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* answer) {
    if (Scripted()) return g_scripted.inputQuery(caption, prompt, defaultText, answer);
    return DialogForm_Input(caption, prompt, defaultText, answer);
}

// The questions, messages and the error dialog are forms in the game's window too: an SDL message
// box would hold the main thread in its own loop, where no frame is drawn and no quit is seen. The
// boxes stay for a window that has no graphics device to draw a form with.
bool Question(const char* caption, const char* prompt) {
    if (Scripted()) return g_scripted.question(caption, prompt);
    const int32_t answer = DialogForm_Question(caption, prompt);
    return answer >= 0 ? answer == 1 : g_boxes.question(caption, prompt);
}

void ShowAsync(int32_t id, int32_t kind, const char* text1, const char* text2, const char* text3) {
    if (Scripted()) return g_scripted.showAsync(id, kind, text1, text2, text3);
    if (kind == DIALOG_INPUT || kind == DIALOG_LOGIN || DialogForm_CanShow())
        return DialogForm_ShowAsync(id, kind, text1, text2, text3);
    g_boxes.showAsync(id, kind, text1, text2, text3);
}

bool OpenFile(const char* filter, const char* defaultName, const char* directory, const char* title, std::string* path) {
    if (Scripted()) return g_scripted.openFile(filter, defaultName, directory, title, path);
    if (GtkFileDialogs_Available()) return GtkFileDialogs_Open(filter, defaultName, directory, title, path);
    return DialogForm_Path(title && *title ? title : "Open", directory, defaultName, path);
}

bool SaveFile(const char* filter, const char* defaultName, const char* directory, const char* title,
              const char* defaultExtension, std::string* path) {
    if (Scripted()) return g_scripted.saveFile(filter, defaultName, directory, title, defaultExtension, path);
    if (GtkFileDialogs_Available())
        return GtkFileDialogs_Save(filter, defaultName, directory, title, defaultExtension, path);
    std::string typed;
    if (!DialogForm_Path(title && *title ? title : "Save As", directory, defaultName, &typed)) return false;
    *path = GtkFileDialogs_WithExtension(typed, defaultExtension ? defaultExtension : "");
    return true;
}

int32_t Error(const char* text, bool mayIgnore) {
    if (Scripted()) return g_scripted.error(text, mayIgnore);
    const int32_t pressed = DialogForm_Error(text, mayIgnore);
    return pressed >= 0 ? pressed : g_boxes.error(text, mayIgnore);
}

void CopyText(const char* text) { (Scripted() ? g_scripted : g_boxes).copyText(text); }

}  // namespace dialog_host_cpp

using namespace dialog_host_cpp;

void DialogHost_Install() {
    NullDialogs_Install(g_scripted);
    SdlDialogs_Install(g_boxes);
    g_DialogProvider = DialogProvider{InputQuery, Question, ShowAsync, OpenFile, SaveFile, Error, CopyText};
    // A modal form runs frames of its own: the window's messages and the input each turn, a
    // closed window or a quit request answering Cancel.
    g_DialogFormServices.pump = [] {
        Window_ProcessMessages();
        IO_Update();
    };
    g_DialogFormServices.quitting = [] { return g_QuitReceived != 0; };
    g_DialogFormServices.wait = [] { Timing_Sleep(16000, false); };
    g_DialogFormServices.windowSize = [](int32_t* width, int32_t* height) {
        *width = Window_State().clientWidth;
        *height = Window_State().clientHeight;
    };
}

void DialogHost_LoadAnswers() {
    NullDialogs_Reset();
    const std::string& file = g_RunnerOptions.dialogAnswersFile;
    if (file.empty()) return;
    std::string error;
    if (!NullDialogs_LoadText(OptionFiles_TakeDialogAnswers(), file, &error))
        DebugConsole.Output("Ignoring the dialog answers: %s\n", error.c_str());
}

std::optional<std::string> Dialog_ChooseGameFile() {
    std::string path;
    if (NullDialogs_Scripted()) path = NullDialogs_ChooseGameFile();
    else if (!DisplaylessDriver() && GtkFileDialogs_Available())
        GtkFileDialogs_Open("All Files (*.*)|*.*", "", nullptr, "Choose a game file", &path);
    if (path.empty()) return std::nullopt;
    return path;
}
