// Which dialogs the runner shows. In the desktop window: the text and login questions, the
// questions, the messages and the error dialog as the overlay's forms in the game's own window
// (SDL message boxes while no graphics device can draw a form), the file choosers as the
// desktop's own (GTK, in a program of its own beside the runner), or the overlay's path form where the desktop has none. In the in-memory window, and in any run given "-dialoganswers": the
// scripted answers of the null window (none left: cancelled).
#pragma once

#include <string>

void DialogHost_Install();
// Loads the "-dialoganswers" file of this pass, if any (each pass starts without answers).
void DialogHost_LoadAnswers();
