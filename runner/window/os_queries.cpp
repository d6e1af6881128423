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
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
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

// A desktop opener started for a URL and not yet done with: reaped as a frame sees it end, its
// output watched until then and taken to what it had written by its end.
struct Opener {
    pid_t pid = -1;
    ChildOutput output;  // closed once no longer watched
    bool ended = false;
    uint64_t until = UINT64_MAX;  // what it had written when it ended
    std::string line;  // the line read so far, at most kLineBytes of it
    size_t lineBytes = 0;
    int64_t shown = 0, held = 0;  // its lines said on the console, and those past kShownLines
};

// An opener's output on the console: its first lines, each cut to a line's worth, then a count.
constexpr int64_t kShownLines = 16;
constexpr size_t kLineBytes = 512;
// The most openers whose output is watched at once: an opener that never ends, or a browser that
// keeps its output, costs the runner two descriptors and its pipe at most, however many are
// started.
constexpr size_t kWatchedMost = 8;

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

// What its output holds now, up to what it had written by its end; true once all that is taken.
bool TakeOutput(Opener& o) {
    return o.output.Take(o.until, [&o](const char* bytes, size_t n) { Take(o, bytes, n); });
}

// Its output no longer watched: a last line without its end counts as a line. What it (or what
// it started) writes from here goes to the output's drain.
void Unwatch(Opener& o) {
    if (!o.output.Made()) return;
    if (o.lineBytes > 0) EndLine(o);
    o.output.Close();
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

// Room for one more watched output: the oldest opener still watched is watched no more.
void MakeRoomToWatch() {
    size_t watched = 0;
    for (const Opener& o : Openers()) watched += o.output.Made();
    if (watched < kWatchedMost) return;
    for (Opener& o : Openers()) {
        if (!o.output.Made()) continue;
        TakeOutput(o);
        Unwatch(o);
        DebugConsole.Output("OpenURL: %zu openers of the browser still run; what the oldest writes is no longer shown\n", kWatchedMost);
        return;
    }
}

// An errno in words, the same in every locale.
std::string Words(int error) {
    const char* text = strerrordesc_np(error);
    return text ? text : "error " + std::to_string(error);
}

}  // namespace os_queries

bool OS_SystemOpenUrl(const char* url, std::string* refusal) {
    using namespace os_queries;
    // The URL is one argument of its own: no shell sees it, so no character in it can start a
    // second command; and it must be a web address or a file, so it cannot start with "-" and be
    // read as an option, nor name a scheme that starts some other program.
    std::string argument = url ? url : "";
    if (!Ascii_StartsWithNoCase(argument, "http://") && !Ascii_StartsWithNoCase(argument, "https://") &&
        !Ascii_StartsWithNoCase(argument, "file:/")) {
        *refusal = "only web and file addresses are opened";
        return false;
    }
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    // It is handed nothing of the runner's: its input is /dev/null, its output and errors a pipe
    // of its own that the frames show on the console while it runs and its drain takes from
    // there (so that a browser it left running writes on once the game has gone), no other
    // descriptor, and a session of its own, out of reach of the signals a terminal sends the game.
    MakeRoomToWatch();
    Opener opener;
    if (!opener.output.Make()) {
        *refusal = "no output can be made for it: " + Words(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, opener.output.Descriptor(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, opener.output.Descriptor(), STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const ChildSignalDefaults signals(ChildSession::kOwn);
    const int spawned = posix_spawnp(&opener.pid, program, &actions, signals.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    opener.output.Started();
    if (spawned != 0) {
        opener.output.Close();
        *refusal = spawned == ENOENT ? "no xdg-open on the PATH" : "xdg-open cannot be run: " + Words(spawned);
        return false;
    }
    // The answer is whether it started: the opener may run as long as the browser it runs (with
    // no opener of the desktop's own, it runs the browser itself), and no frame waits for it.
    // Its failure, when it ends so, is said as a frame sees it (OS_WatchOpeners).
    Openers().push_back(std::move(opener));
    return true;
}

void OS_WatchOpeners() {
    using namespace os_queries;
    std::vector<Opener>& openers = Openers();
    for (size_t i = 0; i < openers.size();) {
        Opener& o = openers[i];
        int status = 0;
        // Reaped first: what it wrote before it ended is then in its output, said before its failure.
        const bool endedNow = !o.ended && ChildProcess_Ended(o.pid, &status);
        if (endedNow) {
            o.ended = true;
            o.until = o.output.Readable();
        }
        if (o.output.Made() && TakeOutput(o) && o.ended) Unwatch(o);
        if (endedNow) SayFailure(status);
        if (o.ended && !o.output.Made()) {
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
        Unwatch(o);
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
    std::string refusal;
    const bool opened = g_OsQueryServices.openUrl ? g_OsQueryServices.openUrl(normalised.c_str(), &refusal)
                                                  : OS_SystemOpenUrl(normalised.c_str(), &refusal);
    if (!opened) {
        DebugConsole.Output("OpenURL: the browser could not be started: %s\n", refusal.empty() ? "no reason was given" : refusal.c_str());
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
