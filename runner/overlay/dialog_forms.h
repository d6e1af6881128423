// The dialogs as forms in the runner's own window, drawn with Dear ImGui over the game, so that they
// work in full screen and without a desktop, and the window goes on being drawn and answering a
// close while one is up: the text and login questions, the yes/no question, the message and the
// error dialog ("Code Error"), their texts wrapped within the window; and a form that asks for a
// file's path where no desktop chooser can be shown. The forms have an ImGui context of their own (the
// overlay's may be in the middle of its frame when a modal form opens).
//
// A modal form runs frames of its own until it is answered: the window's messages pumped, the
// form drawn over the game's last picture and presented. An asynchronous form is drawn with the
// game's frames (at the overlay's frame end) and answers its request when closed. A typed
// password lives in the form's buffer only, and it and ImGui's copy of it are wiped when the form
// closes; nothing here logs a text.
#pragma once

#include <cstdint>
#include <string>

struct DialogFormServices {
    // One turn of the window's messages and of the input state the form reads.
    void (*pump)() = nullptr;
    // The window was closed or the game is ending: a modal form answers Cancel.
    bool (*quitting)() = nullptr;
    // Waits between the frames of a modal form (about a frame's time).
    void (*wait)() = nullptr;
    // The window's client size in pixels.
    void (*windowSize)(int32_t* width, int32_t* height) = nullptr;
};
extern DialogFormServices g_DialogFormServices;

// Modal: true on OK with the typed text. False at once without a graphics device to draw on.
bool DialogForm_Input(const char* caption, const char* prompt, const char* defaultText, std::string* answer);
// Modal: true on OK with the path typed (a relative one is taken in directory when given).
bool DialogForm_Path(const char* title, const char* directory, const char* defaultName, std::string* path);
// Modal yes/no: 1 for Yes, 0 for No (Escape, a closed window, a quit); -1 at once when no form can
// be shown (no graphics device).
int32_t DialogForm_Question(const char* caption, const char* prompt);
// Modal error dialog: the button pressed (ErrorDialogButton: Copy, Clear, Abort, Ignore when
// mayIgnore). A closed window or a quit answers Abort, so that the game ends; -1 at once when no
// form can be shown.
int32_t DialogForm_Error(const char* text, bool mayIgnore);
// Whether forms can be drawn (a graphics device exists).
bool DialogForm_CanShow();

// Opens the form of an asynchronous request (input, login, question or message); its answer goes
// back through InputQuery_Complete or InputQuery_CompleteLogin. For a login text1 and text2 are the
// default user name and password; for the others text1 is the caption and text2 the prompt.
void DialogForm_ShowAsync(int32_t id, int32_t kind, const char* text1, const char* text2, const char* text3);
// Draws the asynchronous form on the current frame, when one is open (the overlay's frame end).
void DialogForm_DrawAsync();
// Right after the frame's input update: while an asynchronous form is open it takes the frame's
// keys and mouse buttons, and the game sees none of them, as a window of its own would have them.
void DialogForm_TakeInput();
// The request whose form is open (-1: none).
int32_t DialogForm_AsyncRequest();
// A typed character for the form on screen; false when none is open.
bool DialogForm_AddCharacter(uint32_t character);
// Closes any form without an answer (tests, relaunch).
void DialogForm_Reset();
