#include "runner/window/os_queries.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "runner/buffer/digests.h"
#include "runner/platform/ascii.h"
#include "runner/platform/child_process.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"
#include "runner/window/window.h"

extern char** environ;

OsQueryServices g_OsQueryServices;

namespace os_queries {

constexpr double kDefaultDpi = 96.0;

const char* Env(const char* name) {
    return g_OsQueryServices.environment ? g_OsQueryServices.environment(name) : std::getenv(name);
}

// The locale text as LC_ALL, LC_MESSAGES or LANG give it ("en_GB.UTF-8").
std::string Locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = Env(name);
        if (value && *value) return value;
    }
    return "";
}

// A desktop opener started for a URL and not yet done with: watched each frame until it has ended
// and its output pipe is closed (a browser it started may hold that on).
struct Opener {
    pid_t pid = -1;
    int output = -1;  // the read end of its output, -1 once every writer closed it
    bool ended = false;
    std::string line;  // the line read so far, at most kLineBytes of it
    size_t lineBytes = 0;
    int64_t shown = 0, held = 0;  // its lines said on the console, and those past kShownLines
};

// An opener's output on the console: its first lines, each cut to a line's worth, then a count.
constexpr int64_t kShownLines = 16;
constexpr size_t kLineBytes = 512;

std::vector<Opener>& Openers() {
    static auto* openers = new std::vector<Opener>();
    return *openers;
}

void EndLine(Opener& o) {
    if (o.shown < kShownLines) {
        ++o.shown;
        if (o.lineBytes > o.line.size())
            DebugConsole.Output("%s... (%zu bytes)\n", o.line.c_str(), o.lineBytes);
        else
            DebugConsole.Output("%s\n", o.line.c_str());
    } else {
        ++o.held;
    }
    o.line.clear();
    o.lineBytes = 0;
}

void Take(Opener& o, const char* bytes, size_t n) {
    while (n > 0) {
        const char* end = static_cast<const char*>(std::memchr(bytes, '\n', n));
        const size_t part = end ? size_t(end - bytes) : n;
        if (o.shown < kShownLines && o.line.size() < kLineBytes)
            o.line.append(bytes, std::min(part, kLineBytes - o.line.size()));
        o.lineBytes += part;
        if (!end) return;
        EndLine(o);
        bytes = end + 1;
        n -= part + 1;
    }
}

// What the pipe holds now; closed once its writers have closed it (a last line without its end
// counts as a line).
void TakeOutput(Opener& o) {
    if (o.output < 0) return;
    if (ChildProcess_TakeOutput(o.output, [&o](const char* bytes, size_t n) { Take(o, bytes, n); })) return;
    close(o.output);
    o.output = -1;
    if (o.lineBytes > 0) EndLine(o);
}

void SayFailure(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        DebugConsole.Output("OpenURL: the browser's opener failed: it exited with status %d\n", WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) {
        const char* name = sigabbrev_np(WTERMSIG(status));
        DebugConsole.Output("OpenURL: the browser's opener failed: it was ended by SIG%s\n", name ? name : "?");
    }
}

void SayHeld(const Opener& o) {
    if (o.held > 0) DebugConsole.Output("OpenURL: the browser's opener wrote %lld more lines, not shown\n", (long long)o.held);
}

}  // namespace os_queries

bool OS_SystemOpenUrl(const char* url) {
    using namespace os_queries;
    // The URL is one argument of its own: no shell sees it, so no character in it can start a
    // second command; and it must be a web address or a file, so it cannot start with "-" and be
    // read as an option, nor name a scheme that starts some other program.
    std::string argument = url ? url : "";
    if (!Ascii_StartsWithNoCase(argument, "http://") && !Ascii_StartsWithNoCase(argument, "https://") &&
        !Ascii_StartsWithNoCase(argument, "file:/"))
        return false;
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    // Its output and errors come through a pipe of the runner's own, onto the console as the frames
    // watch it: an opener (or the browser it starts) left running never holds the runner's own
    // output open past the runner, where a reader waits for its end.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    pid_t pid = 0;
    const ChildSignalDefaults signals;
    const int spawned = posix_spawnp(&pid, program, &actions, signals.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    // The answer is whether it started: the opener may run as long as the browser it runs (with
    // no opener of the desktop's own, it runs the browser itself), and no frame waits for it.
    // Its failure, when it ends so, is said as a frame sees it (OS_WatchOpeners).
    fcntl(pipeFds[0], F_SETFL, fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    Opener opener;
    opener.pid = pid;
    opener.output = pipeFds[0];
    Openers().push_back(std::move(opener));
    return true;
}

void OS_WatchOpeners() {
    using namespace os_queries;
    std::vector<Opener>& openers = Openers();
    for (size_t i = 0; i < openers.size();) {
        Opener& o = openers[i];
        int status = 0;
        // Reaped first: what it wrote before it ended is then in the pipe, said before its failure.
        const bool endedNow = !o.ended && ChildProcess_Ended(o.pid, &status);
        TakeOutput(o);
        if (endedNow) {
            o.ended = true;
            SayFailure(status);
        }
        if (o.ended && o.output < 0) {
            SayHeld(o);
            openers.erase(openers.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void OS_LeaveOpeners() {
    using namespace os_queries;
    OS_WatchOpeners();
    for (Opener& o : Openers()) {
        if (!o.ended)
            DebugConsole.Output("OpenURL: the browser's opener was started; the game is quitting and does not wait for it\n");
        if (o.output >= 0) close(o.output);
        if (o.lineBytes > 0) EndLine(o);
        SayHeld(o);
    }
    Openers().clear();
}

double OS_SystemDpiX() {
    float x = 0, y = 0;
    return Window_DisplayDpi(&x, &y) ? double(x) : os_queries::kDefaultDpi;
}

double OS_SystemDpiY() {
    float x = 0, y = 0;
    return Window_DisplayDpi(&x, &y) ? double(y) : os_queries::kDefaultDpi;
}

double Display_GetDpiX() { return g_OsQueryServices.dpiX ? g_OsQueryServices.dpiX() : OS_SystemDpiX(); }
double Display_GetDpiY() { return g_OsQueryServices.dpiY ? g_OsQueryServices.dpiY() : OS_SystemDpiY(); }

int32_t OS_GetDevice() { return -1; }

double OS_GetVersion() {
    utsname name {};
    if (uname(&name) != 0) return -1;
    int major = 0, minor = 0;
    if (std::sscanf(name.release, "%d.%d", &major, &minor) < 1) return -1;
    return double(major) * 65536.0 + minor;
}

bool OS_IsNetworkConnected() {
    return g_OsQueryServices.networkConnected ? g_OsQueryServices.networkConnected() : OS_SystemNetworkConnected();
}

bool OS_SystemNetworkConnected() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (ifaddrs* a = list; a && !connected; a = a->ifa_next)
        connected = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return connected;
}

const char* OS_GetLanguage() {
    static char text[16];
    const std::string locale = os_queries::Locale();
    const size_t end = locale.find_first_of("_.@");
    std::snprintf(text, sizeof text, "%s", locale.substr(0, end).c_str());
    if (std::strcmp(text, "C") == 0 || std::strcmp(text, "POSIX") == 0) text[0] = 0;
    return text;
}

const char* OS_GetRegion() {
    static char text[16];
    const std::string locale = os_queries::Locale();
    const size_t underscore = locale.find('_');
    std::string region = underscore == std::string::npos ? "" : locale.substr(underscore + 1);
    region = region.substr(0, region.find_first_of(".@"));
    std::snprintf(text, sizeof text, "%s", region.c_str());
    return text;
}

std::string OS_GetMachineGuid() {
    const char* path = g_OsQueryServices.machineIdFile ? g_OsQueryServices.machineIdFile : "/etc/machine-id";
    std::ifstream in(path);
    std::string id;
    if (!in || !std::getline(in, id) || id.empty()) return "NOT SUPPORTED";
    // Salted so that the value a game sees cannot be matched with the machine's id elsewhere.
    const std::string salted = "zvs-runner-udid:" + id;
    Sha1Context context;
    Sha1_Init(&context);
    Sha1_Update(&context, salted.data(), salted.size());
    Sha1_Final(&context);
    char text[41] = {};
    Sha1_ToText(context, text);
    return text;
}

std::string OpenURL_Normalise(const char* url) {
    std::string out;
    for (const char* p = url; p && *p; ++p) {
        const char c = *p == '\\' ? '/' : *p;
        // A "/" after a "/" is dropped unless that "/" directly follows a scheme's ":".
        if (c == '/' && !out.empty() && out.back() == '/' && !(out.size() >= 2 && out[out.size() - 2] == ':')) continue;
        out += c;
    }
    return out;
}

int32_t OpenURL(const char* url) {
    const std::string normalised = OpenURL_Normalise(url);
    const bool opened = g_OsQueryServices.openUrl ? g_OsQueryServices.openUrl(normalised.c_str())
                                                  : OS_SystemOpenUrl(normalised.c_str());
    if (!opened) {
        DebugConsole.Output("OpenURL: the browser could not be started.\n");
        return 1;
    }
    return 0;
}

int32_t OS_GetOrientation() { return 0; }
int32_t Shop_LeaveRating() { return 0; }
void OS_SetPowerSaveHook(bool) {}
void OS_PlatformStubs() {}
void Platform_SetAllowedOrientations(bool, bool, bool, bool) {}
void Platform_OptionsLoadedHook(const void*) {}
void PauseEvent_Hook() {}
void Analytics_Event(const char*) {}
void Analytics_EventExt(const char*, const char* const*, const double*, int32_t) {}
int32_t OS_GetTypeCode() { return 0; }

bool Runner_IsLiveWallpaper() { return g_RunnerOptions.wallpaper; }
