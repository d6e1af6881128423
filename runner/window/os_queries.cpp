#include "runner/window/os_queries.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

// The desktop openers started for a URL and not yet seen to end: reaped as a frame sees each end,
// without waiting. Each writes where the runner's own output goes, as any program started in its
// place would: its lines, and the browser's it starts, reach the console as they come.
std::vector<pid_t>& Openers() {
    static auto* openers = new std::vector<pid_t>();
    return *openers;
}

// The programs let go (OS_LetGo), each with the moment its grace ends.
struct LetGo {
    pid_t pid;
    std::chrono::steady_clock::time_point killAt;
};
std::vector<LetGo>& LetGoes() {
    static auto* programs = new std::vector<LetGo>();
    return *programs;
}

// Whether the program let go has ended, or is killed now (`kill`): seen without reaping it, so
// that its pid, its session's and its group's, names nobody else's while what it started is
// killed with it; then reaped.
bool EndedOrKilled(const LetGo& program, bool kill) {
    siginfo_t seen{};
    for (;;) {
        if (waitid(P_PID, idtype_t(program.pid), &seen, WEXITED | WNOHANG | WNOWAIT) == 0) break;
        if (errno == EINTR) continue;
        return true;  // no child of this process: nothing to reap
    }
    const bool ended = seen.si_pid == program.pid;
    if (!ended && !kill) return false;
    ::kill(-program.pid, SIGKILL);
    int status = 0;
    while (waitpid(program.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

void SayFailure(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        DebugConsole.Output("OpenURL: the browser's opener failed: it exited with status %d\n", WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) {
        const char* name = sigabbrev_np(WTERMSIG(status));
        DebugConsole.Output("OpenURL: the browser's opener failed: it was ended by SIG%s\n", name ? name : "?");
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
    // It is handed nothing of the runner's but its output and errors: its input is /dev/null, no
    // other descriptor, and a session of its own, out of reach of the signals a terminal sends the
    // game.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const ChildSignalDefaults signals(ChildSession::kOwn);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program, &actions, signals.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        *refusal = spawned == ENOENT ? "no xdg-open on the PATH" : "xdg-open cannot be run: " + Words(spawned);
        return false;
    }
    // The answer is whether it started: the opener may run as long as the browser it runs (with
    // no opener of the desktop's own, it runs the browser itself), and no frame waits for it.
    // Its failure, when it ends so, is said as a frame sees it (OS_WatchOpeners).
    Openers().push_back(pid);
    return true;
}

void OS_WatchOpeners() {
    std::vector<pid_t>& openers = os_queries::Openers();
    for (size_t i = 0; i < openers.size();) {
        int status = 0;
        if (ChildProcess_Ended(openers[i], &status)) {
            os_queries::SayFailure(status);
            openers.erase(openers.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    std::vector<os_queries::LetGo>& programs = os_queries::LetGoes();
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < programs.size();) {
        if (os_queries::EndedOrKilled(programs[i], now >= programs[i].killAt))
            programs.erase(programs.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

void OS_LetGo(pid_t pid, int graceMilliseconds) {
    if (pid <= 0) return;
    os_queries::LetGoes().push_back({pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMilliseconds)});
}

void OS_LeaveOpeners() {
    OS_WatchOpeners();
    for (const os_queries::LetGo& program : os_queries::LetGoes()) os_queries::EndedOrKilled(program, true);
    os_queries::LetGoes().clear();
    for (size_t left = os_queries::Openers().size(); left > 0; --left)
        DebugConsole.Output("OpenURL: the browser's opener was started; the game is quitting and does not wait for it\n");
    os_queries::Openers().clear();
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
