#include "runner/window/gtk/program/gtk_file_chooser.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace gtk_file_chooser_cpp {

// Where a log line goes without waiting: a socket takes a send that does not wait; a pipe, a
// FIFO or a terminal a descriptor of its own opened on it without blocking (the shared one stays
// as the runner gave it); a regular file never waits and is written where it stands.
int g_logFd = STDERR_FILENO;
bool g_logSocket = false;

void OpenLog() {
    struct stat s;
    if (fstat(STDERR_FILENO, &s) != 0 || S_ISREG(s.st_mode)) return;
    if (S_ISSOCK(s.st_mode)) {
        g_logSocket = true;
        return;
    }
    const int own = open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (own >= 0) g_logFd = own;
}

// A line whole or not at all: one that finds no room is dropped.
void WriteNoWait(const std::string& line) {
    if (g_logSocket) {
        (void)send(STDERR_FILENO, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        return;
    }
    if (g_logFd == STDERR_FILENO) {
        pollfd room{STDERR_FILENO, POLLOUT, 0};
        if (poll(&room, 1, 0) != 1 || !(room.revents & POLLOUT)) return;
    }
    ssize_t n;
    do n = write(g_logFd, line.data(), line.size());
    while (n < 0 && errno == EINTR);
}

// GLib's own writer waits on a full stderr ("Gtk-Message: GtkDialog mapped without a transient
// parent" as a chooser opens). What the default writer would leave out stays out.
GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    const char* domain = nullptr;
    for (gsize i = 0; i < count; ++i)
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0 && fields[i].length < 0) domain = static_cast<const char*>(fields[i].value);
    if (g_log_writer_default_would_drop(level, domain)) return G_LOG_WRITER_HANDLED;
    gchar* line = g_log_writer_format_fields(level, fields, count, FALSE);
    std::string text = line ? line : "";
    g_free(line);
    text += '\n';
    WriteNoWait(text);
    return G_LOG_WRITER_HANDLED;
}

// Lets GTK take the closed chooser off the screen before the game draws again.
void Settle() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_sync(gdk_display_get_default());
}

// The game's window, for the chooser to stay above as its dialog (the toolkit's own dialog; the
// portal's takes no window of another program's). None where the display does not know it.
GdkWindow* g_parent = nullptr;

// Each window of the chooser's own that stands on no other (the chooser, not its question before
// an overwrite, nor a popup) is made the game window's transient before it shows: its realised
// window exists by the time its map is emitted, and is not mapped yet.
gboolean MarkTransient(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1 || !g_parent) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_WINDOW(object)) return TRUE;
    GtkWindow* window = GTK_WINDOW(object);
    if (gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL || gtk_window_get_transient_for(window)) return TRUE;
    if (GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window))) gdk_window_set_transient_for(own, g_parent);
    return TRUE;
}

void TakeParent(uint64_t parent) {
    GdkDisplay* display = gdk_display_get_default();
    // X's resource ids have 29 bits: anything else names no window.
    if (parent == 0 || parent > 0x1FFFFFFFu || !GDK_IS_X11_DISPLAY(display)) return;
    gdk_x11_display_error_trap_push(display);
    g_parent = gdk_x11_window_foreign_new_for_display(display, ::Window(parent));
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!g_parent) return;
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, MarkTransient, nullptr, nullptr);
}

}  // namespace gtk_file_chooser_cpp

using namespace gtk_file_chooser_cpp;

void GtkFileChooser_RouteToolkitLog() {
    // GLib takes a writer once a process, before its first line.
    static const bool routed = (OpenLog(), g_log_set_writer_func(WriteLog, nullptr, nullptr), true);
    (void)routed;
}

bool GtkFileChooser_Start() {
    GtkFileChooser_RouteToolkitLog();
    return gtk_init_check(nullptr, nullptr);
}

bool GtkFileChooser_Run(const FileChooserSettings& s, std::string* path) {
    TakeParent(s.parent);
    const GtkFileChooserAction action = s.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* native =
        gtk_file_chooser_native_new(s.title.c_str(), nullptr, action, s.save ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    for (const auto& [name, patterns] : s.filters) {
        if (patterns.empty()) continue;
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, name.c_str());
        for (const std::string& pattern : patterns) gtk_file_filter_add_pattern(f, pattern.c_str());
        gtk_file_chooser_add_filter(chooser, f);  // the chooser takes it
    }
    if (!s.folder.empty()) gtk_file_chooser_set_current_folder(chooser, s.folder.c_str());
    if (!s.name.empty()) {
        if (s.save) gtk_file_chooser_set_current_name(chooser, s.name.c_str());
        else gtk_file_chooser_set_filename(chooser, s.name.c_str());
    }
    if (s.save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    const gint response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(native));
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
