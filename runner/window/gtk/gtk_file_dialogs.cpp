#include "runner/window/gtk/gtk_file_dialogs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "runner/file/platform_paths.h"
#include "runner/platform/ascii.h"
#include "runner/platform/child_process.h"
#include "runner/platform/quit_wake.h"
#include "runner/script/error/console.h"
#include "runner/window/dialogs.h"
#include "runner/window/gtk/file_chooser_protocol.h"
#include "runner/window/os_queries.h"
#include "runner/window/sdl/sdl_window.h"

extern char** environ;

namespace gtk_file_dialogs_cpp {

enum class ToolkitState { kUnknown, kRunning, kAbsent };
ToolkitState g_state = ToolkitState::kUnknown;

// A chooser program the runner started: its pid and the runner's end of its channel.
struct Chooser {
    pid_t pid = -1;
    int channel = -1;
};
// The one started to tell whether GTK runs here, waiting for the settings of the chooser that follows.
Chooser g_ready;

// Until the channel (or any descriptor) is ready for `events`; false at a quit request, and once
// the display has closed the game's own connection (the game's window killed, the server gone
// with the chooser on another connection): the chooser is then given up, and the next frame meets
// the loss. Every wait for the program is one of these.
bool WaitFor(int channel, short events) {
    const int fds[] = {channel, SDLWindow_X11Connection()};
    const short wanted[] = {events, POLLRDHUP};
    return QuitWake_WaitAny(fds, wanted, 2) == 0;
}

// How long a program that has said its last word has to end by itself before it is killed: its
// toolkit's teardown takes a moment; one held there (by a desktop service it waits on) is not
// waited for.
constexpr int kEndGraceMilliseconds = 1000;

// The runner is done with the program. One that has said all it had to (`said`: a whole answer,
// or that the toolkit is absent) is let go: the game goes on at once, and a frame reaps it (killed
// after its grace). Any other (a quit request came, it said what is no answer, it ended without
// its whole answer) is killed with what it started and reaped now, so that none outlives the wait
// for it.
void End(Chooser& c, bool said) {
    if (c.channel >= 0) close(c.channel);
    if (c.pid > 0) {
        if (said) {
            OS_LetGo(c.pid, kEndGraceMilliseconds);
        } else {
            ::kill(-c.pid, SIGKILL);
            int status = 0;
            while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    c = Chooser{};
}

// What the program says: its answer (`answer`), up to the answer's end, or its first word, a byte;
// up to the channel's end where that comes first. False where the wait gave up. An answer is read
// to one byte past its bound at most: more is no path.
bool Hear(int channel, bool answer, std::string* said) {
    // Room for the longest at once, a block of its own that goes back to the system with it (the
    // heap would keep what a growing answer left behind).
    if (answer) said->reserve(kFileChooserAnswerMost + 1);
    std::string path;
    char bytes[4096];
    for (;;) {
        if (!WaitFor(channel, POLLIN)) return false;
        const size_t room = answer ? std::min(sizeof bytes, kFileChooserAnswerMost + 1 - said->size()) : 1;
        const ssize_t n = recv(channel, bytes, room, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return true;  // its end (or a channel broken as it ended)
        said->append(bytes, size_t(n));
        if (!answer || said->size() > kFileChooserAnswerMost) return true;
        if (FileChooser_DecodeAnswer(*said, &path) != FileChooserAnswer::kPartial) return true;
    }
}

// The settings whole, then the runner's side closed for writing; false where the wait gave up or
// once the program has gone.
bool Tell(int channel, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(channel, POLLOUT)) return false;
        const ssize_t n = send(channel, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return false;
        sent += size_t(n);
    }
    return shutdown(channel, SHUT_WR) == 0;
}

const char* ErrorWords(int error) {
    const char* text = strerrordesc_np(error);
    return text ? text : "unknown error";
}

// The chooser program: beside the runner's own executable (empty when that is not known).
std::string ProgramPath() {
    const std::string& runner = Runner_GetProgramPath();
    const size_t slash = runner.find_last_of('/');
    if (slash == std::string::npos) return "";
    return runner.substr(0, slash + 1) + "runner-file-chooser";
}

// Started with its input /dev/null, the output and errors the runner was given (its toolkit's
// lines reach the console as any child's), the channel as its descriptor 3 and nothing else.
bool Spawn(Chooser* c) {
    const std::string program = ProgramPath();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        DebugConsole.Output("The desktop's file chooser cannot be started: %s\n", ErrorWords(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kFileChooserChannel);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ChildProcess_CloseAllBut(&actions, {kFileChooserChannel});
    char name[] = "runner-file-chooser";
    char* argv[] = {name, nullptr};
    // A session of its own, and so a process group: what it starts is killed with it.
    const ChildSignalDefaults signals(ChildSession::kOwn);
    pid_t pid = -1;
    const int failed = program.empty() ? ENOENT : posix_spawn(&pid, program.c_str(), &actions, signals.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (failed != 0) {
        close(ends[0]);
        DebugConsole.Output("The desktop's file chooser cannot be started (%s: %s); a path form in the window takes its place\n",
                            program.c_str(), ErrorWords(failed));
        return false;
    }
    *c = Chooser{pid, ends[0]};
    return true;
}

// Runs a chooser with its settings; true with the chosen file's path.
bool Run(FileChooserSettings settings, std::string* path) {
    if (!GtkFileDialogs_Available()) return false;
    Chooser c = std::exchange(g_ready, Chooser{});
    settings.parent = SDLWindow_X11Id();
    std::string bytes, said;
    if (!FileChooser_EncodeSettings(settings, &bytes) || !Tell(c.channel, bytes) || !Hear(c.channel, true, &said)) {
        End(c, false);
        return false;
    }
    const FileChooserAnswer answer = said.size() > kFileChooserAnswerMost ? FileChooserAnswer::kJunk
                                                                          : FileChooser_DecodeAnswer(said, path);
    if (said.size() > kFileChooserAnswerMost)
        DebugConsole.Output("The desktop's file chooser answered with more than %zu bytes, more than a path has: taken as a "
                            "cancel\n",
                            kFileChooserAnswerMost);
    End(c, answer == FileChooserAnswer::kChosen || answer == FileChooserAnswer::kNone);
    return answer == FileChooserAnswer::kChosen;
}

FileChooserSettings Settings(bool save, const char* filter, const char* defaultName, const char* directory,
                             const char* title) {
    FileChooserSettings s;
    s.save = save;
    s.title = title && *title ? title : save ? "Save As" : "Open";
    s.folder = directory ? directory : "";
    if (defaultName && *defaultName) {
        // An open's default name is selected where it exists in the folder shown.
        s.name = save || defaultName[0] == '/' || s.folder.empty() ? std::string(defaultName) : s.folder + "/" + defaultName;
    }
    for (const auto& [description, patterns] : Dialog_ParseFilter(filter)) {
        std::vector<std::string> list = GtkFileDialogs_Patterns(patterns);
        if (!list.empty()) s.filters.emplace_back(description.empty() ? patterns : description, std::move(list));
    }
    return s;
}

}  // namespace gtk_file_dialogs_cpp

using namespace gtk_file_dialogs_cpp;

bool GtkFileDialogs_Available() {
    if (g_state == ToolkitState::kAbsent) return false;
    if (g_ready.pid > 0) return true;
    // A chooser would open on a server the game's window is gone from.
    if (QuitWake_Raised() || SDLWindow_NobodySees()) return false;
    Chooser c;
    if (!Spawn(&c)) {
        g_state = ToolkitState::kAbsent;
        return false;
    }
    std::string said;
    const bool heard = Hear(c.channel, false, &said);
    if (heard && said == std::string(1, kFileChooserReady)) {
        g_state = ToolkitState::kRunning;
        g_ready = c;
        return true;
    }
    // GTK could not start here: the caller's own form from now on. A program that ended without
    // a word (the display went as it started) tells nothing of the next time.
    const bool absent = heard && said == std::string(1, kFileChooserAbsent);
    if (absent) g_state = ToolkitState::kAbsent;
    End(c, absent);
    return false;
}

bool GtkFileDialogs_Open(const char* filter, const char* defaultName, const char* directory, const char* title,
                         std::string* path) {
    return Run(Settings(false, filter, defaultName, directory, title), path);
}

bool GtkFileDialogs_Save(const char* filter, const char* defaultName, const char* directory, const char* title,
                         const char* defaultExtension, std::string* path) {
    std::string chosen;
    if (!Run(Settings(true, filter, defaultName, directory, title), &chosen)) return false;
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
