#include "runner/window/gtk/gtk_file_dialogs.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "runner/platform/ascii.h"
#include "runner/platform/output_write.h"
#include "runner/platform/quit_wake.h"
#include "runner/window/dialogs.h"
#include "runner/window/sdl/x11_desktop.h"

namespace gtk_file_dialogs_cpp {

enum class ToolkitState { kUnknown, kRunning, kAbsent };
ToolkitState g_state = ToolkitState::kUnknown;

// GLib's own writer waits on a full stderr ("Gtk-Message: GtkDialog mapped without a transient
// parent" as a chooser opens): its lines go through the runner's writer, which never holds the game
// for a reader that stopped reading. What the default writer would leave out stays out.
GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    const char* domain = nullptr;
    for (gsize i = 0; i < count; ++i)
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0 && fields[i].length < 0) domain = static_cast<const char*>(fields[i].value);
    if (g_log_writer_default_would_drop(level, domain)) return G_LOG_WRITER_HANDLED;
    gchar* line = g_log_writer_format_fields(level, fields, count, FALSE);
    std::string text = line ? line : "";
    g_free(line);
    text += '\n';
    Output_Write(STDERR_FILENO, text.data(), text.size());
    return G_LOG_WRITER_HANDLED;
}

bool Start() {
    if (g_state == ToolkitState::kUnknown) {
        GtkFileDialogs_RouteToolkitLog();
        g_state = gtk_init_check(nullptr, nullptr) ? ToolkitState::kRunning : ToolkitState::kAbsent;
        // GTK's handler of a lost connection ends the process: the window's loss ends the game.
        if (g_state == ToolkitState::kRunning) X11Desktop_RetakeConnectionLoss();
    }
    return g_state == ToolkitState::kRunning;
}

// Lets GTK take the closed chooser off the screen before the game draws again.
void Settle() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void AddFilters(GtkFileChooser* chooser, const char* filter) {
    for (const auto& [description, patterns] : Dialog_ParseFilter(filter)) {
        const std::vector<std::string> list = GtkFileDialogs_Patterns(patterns);
        if (list.empty()) continue;
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, description.empty() ? patterns.c_str() : description.c_str());
        for (const std::string& pattern : list) gtk_file_filter_add_pattern(f, pattern.c_str());
        gtk_file_chooser_add_filter(chooser, f);  // the chooser takes it
    }
}

// A quit request closes the chooser as its Cancel would, so that the game can end.
struct QuitWatch {
    GtkNativeDialog* dialog;
    guint source = 0;
};

gboolean CloseAtQuit(gint, GIOCondition, gpointer data) {
    auto* watch = static_cast<QuitWatch*>(data);
    watch->source = 0;
    gtk_native_dialog_hide(watch->dialog);
    return G_SOURCE_REMOVE;
}

// Runs a chooser made with its settings; true with the chosen file's path.
bool Run(GtkFileChooserAction action, const char* filter, const char* defaultName, const char* directory,
         const char* title, std::string* path) {
    if (!Start() || QuitWake_Raised()) return false;
    const bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    const char* heading = title && *title ? title : save ? "Save As" : "Open";
    GtkFileChooserNative* native =
        gtk_file_chooser_native_new(heading, nullptr, action, save ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    AddFilters(chooser, filter);
    if (directory && *directory) gtk_file_chooser_set_current_folder(chooser, directory);
    if (defaultName && *defaultName) {
        if (save) {
            gtk_file_chooser_set_current_name(chooser, defaultName);
        } else {
            // The default name is selected where it exists in the folder shown.
            const std::string full = defaultName[0] == '/' || !directory || !*directory
                                         ? std::string(defaultName)
                                         : std::string(directory) + "/" + defaultName;
            gtk_file_chooser_set_filename(chooser, full.c_str());
        }
    }
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    QuitWatch watch{GTK_NATIVE_DIALOG(native)};
    if (QuitWake_Descriptor() >= 0) watch.source = g_unix_fd_add(QuitWake_Descriptor(), G_IO_IN, CloseAtQuit, &watch);
    const gint response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(native));
    if (watch.source != 0) g_source_remove(watch.source);
    bool chosen = false;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            *path = name;
            g_free(name);
            chosen = true;
        }
    }
    g_object_unref(native);
    Settle();
    return chosen;
}

}  // namespace gtk_file_dialogs_cpp

void GtkFileDialogs_RouteToolkitLog() {
    // GLib takes a writer once a process, before its first line.
    static const bool routed = (g_log_set_writer_func(gtk_file_dialogs_cpp::WriteLog, nullptr, nullptr), true);
    (void)routed;
}

using namespace gtk_file_dialogs_cpp;

bool GtkFileDialogs_Available() { return Start(); }

bool GtkFileDialogs_Open(const char* filter, const char* defaultName, const char* directory, const char* title,
                         std::string* path) {
    return Run(GTK_FILE_CHOOSER_ACTION_OPEN, filter, defaultName, directory, title, path);
}

bool GtkFileDialogs_Save(const char* filter, const char* defaultName, const char* directory, const char* title,
                         const char* defaultExtension, std::string* path) {
    std::string chosen;
    if (!Run(GTK_FILE_CHOOSER_ACTION_SAVE, filter, defaultName, directory, title, &chosen)) return false;
    *path = GtkFileDialogs_WithExtension(chosen, defaultExtension ? defaultExtension : "");
    return true;
}

std::vector<std::string> GtkFileDialogs_Patterns(const std::string& patterns) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') one.erase(one.begin());
        while (!one.empty() && one.back() == ' ') one.pop_back();
        if (one == "*.*") one = "*";
        if (!one.empty()) {
            std::string folded;
            for (char c : one) {
                if (Ascii_IsAlpha(c)) {
                    folded += '[';
                    folded += Ascii_ToLower(c);
                    folded += Ascii_ToUpper(c);
                    folded += ']';
                } else {
                    folded += c;
                }
            }
            out.push_back(folded);
        }
        start = end + 1;
    }
    return out;
}

std::string GtkFileDialogs_WithExtension(const std::string& path, const std::string& extension) {
    if (extension.empty() || path.empty()) return path;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + "." + extension;
}
