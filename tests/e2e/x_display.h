// An X server of a test's own for the runner's real window: Xvfb on a display it picks itself
// (with openbox when asked), and the X tools (xdotool, xprop, xwininfo) run on it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace x_display {

// Starts a program with the display set, its standard output into `out` (-1: nowhere), its errors
// nowhere (the X tools' chatter is not the test's); its pid (-1 when it could not start).
inline pid_t Spawn(const std::string& display, std::vector<std::string> args, int out) {
    std::vector<std::string> env{"DISPLAY=" + display};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts a program with the display set; its pid (-1 when it could not start).
inline pid_t Start(const std::string& display, std::vector<std::string> args) { return Spawn(display, std::move(args), -1); }

// Runs an X tool to its end; its standard output.
inline std::string Run(const std::string& display, std::vector<std::string> args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    const pid_t pid = Spawn(display, std::move(args), fds[1]);
    const bool started = pid > 0;
    close(fds[1]);
    std::string out;
    char buffer[1024];
    for (ssize_t got; started && (got = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(got));
    close(fds[0]);
    if (started) waitpid(pid, nullptr, 0);
    return out;
}

inline void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// What every X server a test starts is given after the way it names its display: a screen of
// width x height, no TCP, and no reset. A server that may reset does so as its last client leaves,
// and refuses a client that connects meanwhile: a tool's answer, then the next program's start
// (an xprop asking for the window manager, then openbox) was now and then refused.
inline std::vector<std::string> ServerArguments(int32_t width, int32_t height) {
    return {"-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"};
}

// An X server of its own (Xvfb picks a free display and names it), with openbox when asked.
class XDisplay {
public:
    explicit XDisplay(bool windowManager, int32_t width = 1280, int32_t height = 720) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(fds[1])};
        for (std::string& a : ServerArguments(width, height)) args.push_back(std::move(a));
        server_ = Start(":0", std::move(args));
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (server_ > 0 && poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        if (!windowManager) return;
        // The server's keyboard made the test's (XTEST's) before the manager takes its keys: the
        // first key a test sends otherwise changes the keyboard (X tells every client of a new
        // one), the manager then lets its key bindings go and takes them again, and a key that
        // comes between, as an Alt+F4 on two busy processors now and then did, reaches the
        // focused window as a key instead of the manager's binding (a close that never comes).
        Run(name_, {"xdotool", "key", "shift"});
        manager_ = Start(name_, {"openbox"});
        // The manager is up once it names its check window on the root.
        for (int32_t i = 0; i < 100 && Run(name_, {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~XDisplay() {
        Stop(manager_);
        Stop(server_);
        if (held_ >= 0) close(held_);
    }
    const std::string& Name() const { return name_; }
    // The server's pid (-1 once it has ended), to watch it from outside: its connections are its
    // sockets.
    pid_t Server() const { return server_; }
    // Ends the server with the signal given, as a desktop's end or a kill ends it.
    // Its number stays held until this display goes, so that no other test's server, started
    // meanwhile, takes it and a runner that has still to connect opens its window there.
    void End(int signal) {
        if (server_ <= 0) return;
        kill(server_, signal);
        waitpid(server_, nullptr, 0);
        server_ = -1;
        Hold();
    }

private:
    // A server takes the first number whose socket it can bind, in the abstract namespace first:
    // that name bound here keeps the number taken, and a client that connects to it is refused
    // (it is never listened on), as at a dead server's.
    void Hold() {
        if (name_.empty()) return;
        held_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + name_.substr(1);
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        if (held_ >= 0)
            (void)!bind(held_, reinterpret_cast<const sockaddr*>(&address), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size()));
    }
    int held_ = -1;
    pid_t server_ = -1, manager_ = -1;
    std::string name_;
};

}  // namespace x_display
