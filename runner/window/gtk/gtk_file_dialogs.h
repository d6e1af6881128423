// The desktop's own file chooser, through GTK 3's native chooser (which is the desktop portal's
// where the session asks for one): the open and save dialogs of the file-dialog built-ins and the
// chooser of a game file. Each chooser runs in a program of its own beside the runner
// (runner-file-chooser, runner/window/gtk/program/): GTK keeps a display connection of its own and
// ends its process when that connection is lost, which would end the game unsaved. The runner
// waits for its answer on the main thread (the game draws no frame meanwhile, as under any modal
// chooser); a quit request closes it, and its end without an answer is a cancel. Without a
// desktop GTK cannot start, and the caller shows its own form instead.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Whether a chooser can be shown (GTK starts on the session's display): the program is started
// to tell, and kept for the chooser that follows. Once GTK could not start, false from then on.
bool GtkFileDialogs_Available();
// The modal choosers: true with the chosen path. The filter is "description|pattern;pattern|...".
bool GtkFileDialogs_Open(const char* filter, const char* defaultName, const char* directory, const char* title,
                         std::string* path);
// A name chosen without an extension gets the default one; the chooser asks before a file is
// overwritten.
bool GtkFileDialogs_Save(const char* filter, const char* defaultName, const char* directory, const char* title,
                         const char* defaultExtension, std::string* path);

// A filter's patterns as the chooser matches them: "*.*" is every file, and letters match in
// either case, as the patterns are meant.
std::vector<std::string> GtkFileDialogs_Patterns(const std::string& patterns);
// The path with the default extension added when its name has none.
std::string GtkFileDialogs_WithExtension(const std::string& path, const std::string& extension);
