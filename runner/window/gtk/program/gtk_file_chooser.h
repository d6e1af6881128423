// The file-chooser program's toolkit side: GTK 3's native chooser (the desktop portal's where the
// session asks for one), started and run in this program alone, so that GTK's end at a lost
// display connection (it ends its process) is this program's end and never the game's.
#pragma once

#include <string>

#include "runner/window/gtk/file_chooser_protocol.h"

// The toolkit's log lines (GLib's) go to stderr without waiting: a reader that stopped reading
// never holds the chooser (nor the game, which waits for its answer). Done before GTK starts.
void GtkFileChooser_RouteToolkitLog();
// Whether GTK starts on the session's display.
bool GtkFileChooser_Start();
// The modal chooser made with the settings, until it is answered: true with the chosen path.
bool GtkFileChooser_Run(const FileChooserSettings& settings, std::string* path);
