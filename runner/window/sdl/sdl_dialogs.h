// The dialogs SDL can show where a display exists but no graphics device draws the runner's own
// forms (dialog_host), as message boxes: the modal question, the asynchronous question and
// message (answered through their requests once the box closes), and the error dialog with its
// Copy (onto SDL's clipboard), Clear, Abort and Ignore buttons. Text input and logins have no SDL
// form: they answer as cancelled, as do the boxes while SDL's video is not running.
#pragma once

#include <SDL.h>

struct DialogProvider;

// Fills the provider's question, asynchronous, error and clipboard entries.
void SdlDialogs_Install(DialogProvider& provider);
// What shows a box (SDL_ShowMessageBox unless a test sets its own; null puts it back).
using SdlMessageBoxRoutine = int (*)(const SDL_MessageBoxData* box, int* pressed);
void SdlDialogs_SetMessageBoxRoutine(SdlMessageBoxRoutine routine);
