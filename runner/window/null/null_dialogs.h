// The dialogs of the in-memory window: answers scripted in advance (a file named with
// "-dialoganswers", or a test's lines), taken in the order the dialogs open. With no answer left,
// or one written for another kind of dialog, a dialog answers as a player who cancels would.
//
// One answer a line; blank lines and lines starting with "#" are skipped:
//   input ok <text>          input cancel          (get_string, get_integer and their async forms)
//   question yes             question no
//   message ok
//   login ok <user> <password>   login cancel     (the password is the rest of the line)
//   open ok <path>           open cancel           (get_open_filename*, the game-file chooser)
//   save ok <path>           save cancel
//   error abort | ignore | copy | clear
#pragma once

#include <cstdint>
#include <string>

struct DialogProvider;

// Reads an answer file; false (with nothing queued) when it cannot be read or a line is not an
// answer, with the line's number in error.
bool NullDialogs_Load(const std::string& path, std::string* error);
// The same from the file's text, which is wiped after it; `name` names it in the error.
bool NullDialogs_LoadText(std::string text, const std::string& name, std::string* error);
// Queues one answer line; false when it is not one.
bool NullDialogs_Queue(const std::string& line);
// Whether answers were scripted for this run (a file loaded or lines queued).
bool NullDialogs_Scripted();
void NullDialogs_Reset();
// Fills every entry of the provider with the scripted answers.
void NullDialogs_Install(DialogProvider& provider);
// The game-file chooser's answer: the path, or empty when cancelled or unscripted.
std::string NullDialogs_ChooseGameFile();
