// Dialogs: modal text input and yes/no questions, asynchronous input, question, message and
// login requests answered through the async event (subtype 63), the open and save file
// dialogs, and the error dialog.
//
// What shows them is a DialogProvider: tests put scripted answers there; without one (no
// display) every dialog answers as a player who cancels would, and asynchronous requests are
// answered at once as cancelled so later ones are not held up. Modal and asynchronous dialogs
// keep apart state: a modal dialog opened while an asynchronous one is on screen leaves that
// request as it was. A typed password lives only in its request record, which wipes it when the
// record goes; it is never copied into shared state nor written to any log.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum DialogKind : int32_t { DIALOG_INPUT = 0, DIALOG_QUESTION = 1, DIALOG_MESSAGE = 2, DIALOG_LOGIN = 3 };

constexpr int32_t kDialogAsyncSubtype = 63;
// The longest answer kept, in bytes (a longer one is cut at a character boundary).
constexpr size_t kDialogTextMax = 8193;

struct DialogProvider {
    // Modal input: true on OK with the typed text in answer.
    bool (*inputQuery)(const char* caption, const char* prompt, const char* defaultText, std::string* answer) = nullptr;
    // Modal question: true for Yes.
    bool (*question)(const char* caption, const char* prompt) = nullptr;
    // Opens the window of asynchronous request id (one at a time); its answer comes back
    // through InputQuery_Complete or InputQuery_CompleteLogin. For a login text1 and text2 are
    // the default user name and password.
    void (*showAsync)(int32_t id, int32_t kind, const char* text1, const char* text2, const char* text3) = nullptr;
    // File dialogs: true with the chosen path.
    bool (*openFile)(const char* filter, const char* defaultName, const char* directory, const char* title,
                     std::string* path) = nullptr;
    bool (*saveFile)(const char* filter, const char* defaultName, const char* directory, const char* title,
                     const char* defaultExtension, std::string* path) = nullptr;
    // The error dialog: shows the text with the buttons Copy, Clear, Abort and (only when
    // mayIgnore) Ignore, and answers the pressed one (ErrorDialogButton), or -1 when no dialog
    // could be shown.
    int32_t (*error)(const char* text, bool mayIgnore) = nullptr;
    // Puts a text on the system clipboard (the error dialog's Copy).
    void (*copyText)(const char* text) = nullptr;
};
extern DialogProvider g_DialogProvider;

enum ErrorDialogButton : int32_t {
    ERROR_DIALOG_ABORT = 3,
    ERROR_DIALOG_IGNORE = 4,
    ERROR_DIALOG_COPY = 1063,
    ERROR_DIALOG_CLEAR = 1064,
};

// Modal.
bool InputQuery_GetString(const char* caption, const char* prompt, const char* defaultText, std::string& answer);
int32_t Dialog_ShowQuestion(const char* caption, const char* prompt);

// Asynchronous: each answers the request id; windows open one after another in request order.
int32_t InputQuery_GetStringAsync(const char* caption, const char* prompt, const char* defaultText);
int32_t InputQuery_ShowQuestionAsync(const char* caption, const char* prompt);
int32_t InputQuery_ShowMessageAsync(const char* caption, const char* message);
int32_t InputQuery_GetLoginAsync(const char* defaultUser, const char* defaultPassword);
// Opens the oldest waiting request's window when none is on screen.
void InputQuery_ShowNext();
// status: 1 OK (Yes), 0 Cancel (No). An id no longer waiting changes nothing.
void InputQuery_Complete(int32_t id, int32_t status, const char* text);
// text is the user name, "#", the password; userLength the name's byte length (0: cancelled
// or empty).
void InputQuery_CompleteLogin(int32_t id, int32_t userLength, const char* text);
// The request on screen (-1 when none) and the waiting ones, oldest first.
int32_t InputQuery_OnScreen();
std::vector<int32_t> InputQuery_Waiting();
// Forgets the chain (relaunch, tests; the records themselves belong to the async list).
void InputQuery_Reset();

// File dialogs: the chosen path, or empty when cancelled. The filter is "description|pattern|..."
std::string Dialog_GetOpenFileName(const char* filter, const char* defaultName, const char* directory, const char* title);
std::string Dialog_GetSaveFileName(const char* filter, const char* defaultName, const char* directory, const char* title);
// The (description, pattern) pairs of a filter; a lone text gives one pair with no pattern.
std::vector<std::pair<std::string, std::string>> Dialog_ParseFilter(const char* filter);
// The save dialog's default extension: after the first "." that follows the first "|", up to
// the end of that pattern; empty when there is none.
std::string Dialog_DefaultExtension(const char* filter);

// The error dialog: 1 when the game is to end (Abort, or nobody to ask), 0 for Ignore. Copy puts
// the error text on the clipboard and Clear drops it (the dialog then shows one space and Copy
// does nothing); both keep the dialog open. A dialog that cannot be shown answers 0, so the
// error path goes on as with no dialog. With "BreakOnError" on it first stops in an attached
// debugger; with none attached it does not stop.
int32_t ErrorDialog_Show(const char* text, bool mayIgnore);
bool Debugger_IsAttached();
