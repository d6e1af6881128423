// runner-file-chooser: the desktop's file chooser in a process of its own, started by the runner
// for each chooser a game opens (runner/window/gtk/gtk_file_dialogs.h) and talked to over its
// descriptor 3 (runner/window/gtk/file_chooser_protocol.h). GTK holds a display connection of its
// own and ends its process when that connection is lost; here that end is only the chooser's, and
// the runner meets the loss on its own connection and ends the game saved.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "runner/window/gtk/file_chooser_protocol.h"
#include "runner/window/gtk/program/gtk_file_chooser.h"

namespace {

bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(kFileChooserChannel, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

// Everything the runner sends, up to its close for writing; false past the bound or at a failure.
bool ReceiveAll(std::string* bytes) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = recv(kFileChooserChannel, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (bytes->size() + size_t(n) > kFileChooserSettingsMost) return false;
        bytes->append(chunk, size_t(n));
    }
}

}  // namespace

int main() {
    // The runner's end is this chooser's end, however it comes: no chooser outlives its game.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    struct stat channel;
    if (fstat(kFileChooserChannel, &channel) != 0 || !S_ISSOCK(channel.st_mode)) {
        std::fputs("runner-file-chooser: this program is started by the runner, which it answers\n", stderr);
        return 2;
    }
    // Nothing the toolkit starts holds the channel: its end is this process's.
    fcntl(kFileChooserChannel, F_SETFD, FD_CLOEXEC);
    const bool up = GtkFileChooser_Start();
    if (!Send(std::string(1, up ? kFileChooserReady : kFileChooserAbsent)) || !up) return 0;
    std::string bytes;
    FileChooserSettings settings;
    // A runner that ended, or sent what it never sends, has nothing to be answered.
    if (!ReceiveAll(&bytes) || !FileChooser_DecodeSettings(bytes, &settings)) return 2;
    std::string path, answer;
    if (!GtkFileChooser_Run(settings, &path)) path.clear();
    // A path the answer cannot carry is none chosen.
    if (!FileChooser_EncodeAnswer(path, &answer)) FileChooser_EncodeAnswer("", &answer);
    Send(answer);
    return 0;
}
