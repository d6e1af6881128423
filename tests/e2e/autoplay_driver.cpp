#include "tests/e2e/autoplay_driver.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

#include "tests/e2e/game_harness.h"
#include "tests/support/output_pipe.h"
#include "tests/support/time_scale.h"

namespace autoplay {

namespace {

using Clock = std::chrono::steady_clock;

// The runner started in the harness's folder, its output on a pipe; the child's id, or -1.
pid_t Spawn(const game_harness::GameHarness& harness, std::vector<std::string> args, bool watch, int* output) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = harness.Environment(watch);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int fds[2];
    if (test_support::OutputPipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, harness.Folder().c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (pid < 0) close(fds[0]);
    else *output = fds[0];
    return pid;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The value after "key=" in a line of "key=value" words.
std::string Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

// A line the runner opens with "ERROR": a script error's report (once: its "ERROR in" line
// follows the first) or another error it shows.
bool IsScriptError(const std::string& line) { return line.rfind("ERROR", 0) == 0 && line.rfind("ERROR in", 0) != 0; }

// Reads the child's output line by line until it closes, each line handed over; a handler that
// returns false, or silence for that long, ends the child. The child's exit and CPU time.
template <class OnLine>
void Follow(pid_t pid, int output, double silence, Report* report, OnLine onLine) {
    // A sanitized build on a loaded machine is silent that much longer while it builds a level.
    silence *= test_support::TimeScale();
    std::string pending;
    char buffer[8192];
    Clock::time_point heard = Clock::now();
    bool ended = false;
    for (;;) {
        pollfd p{output, POLLIN, 0};
        const int ready = poll(&p, 1, 200);
        if (ready > 0) {
            const ssize_t got = read(output, buffer, sizeof buffer);
            if (got <= 0) break;
            heard = Clock::now();
            pending.append(buffer, size_t(got));
            size_t start = 0;
            for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
                const std::string line = pending.substr(start, end - start);
                if (!ended && !onLine(line)) {
                    kill(pid, SIGKILL);
                    ended = true;
                }
            }
            pending.erase(0, start);
        }
        if (!ended && std::chrono::duration<double>(Clock::now() - heard).count() > silence) {
            report->output += "autoplay: the runner said nothing for " + std::to_string(int(silence)) + " seconds on the " +
                              (report->lastScreen.empty() ? std::string("first") : report->lastScreen) + " screen; ended\n";
            kill(pid, SIGKILL);
            ended = true;
        }
    }
    close(output);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    report->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    report->signalled = WIFSIGNALED(status) && !ended;
    report->cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

namespace {
// The game's list, asked for once a process (runs side by side share it).
const Catalogue& Listed(const std::string& runner, const std::string& dataFile) {
    static std::mutex lock;
    static std::map<std::string, Catalogue> lists;
    const std::lock_guard<std::mutex> held(lock);
    const std::string key = runner + "\n" + dataFile;
    auto found = lists.find(key);
    if (found == lists.end()) found = lists.emplace(key, List(runner, dataFile)).first;
    return found->second;
}
}  // namespace

std::string Report::Line() const {
    char text[512];
    const double simulated = SimulatedSeconds();
    std::snprintf(text, sizeof text,
                  "autoplay: level %s, hero %s, seed %u: floors reached %d, fights won %d, cards played %d, end screen %s, "
                  "%.1f simulated s, %.1f CPU s (%.1f simulated s per CPU s), script errors %d",
                  level.c_str(), hero.c_str(), seed, floors, fights, cards, end.empty() ? ("none (last screen " + lastScreen + ")").c_str() : end.c_str(),
                  simulated, cpuSeconds, cpuSeconds > 0 ? simulated / cpuSeconds : 0.0, scriptErrors);
    return text;
}

Report Play(const Options& given) {
    signal(SIGPIPE, SIG_IGN);
    Report report;
    report.level = given.level;
    report.hero = given.hero;
    report.seed = given.seed;
    Options o = given;
    std::string refusal;
    if (!Resolve(o.catalogue ? *o.catalogue : Listed(o.runner, o.dataFile), &o.level, &o.hero, &refusal)) {
        report.end = "unknown";
        report.output = refusal + "\n";
        return report;
    }
    report.level = o.level;
    report.hero = o.hero;
    game_harness::GameHarness harness;
    // A save that has finished the tutorial with the hero unlocked and the level open (or the one
    // given), in a window of its own size: the player's run starts from the hub and leaves no trace
    // in anyone's save.
    harness.WindowSettings(910, 512);
    // The dark tutorial stands on the map, in the tutorial's place, once eight levels are completed.
    std::string progress = "\"" + o.level + "Available\":3.0";
    for (const std::string& level : o.open) progress += ",\"" + level + "Available\":3.0";
    if (o.level == "DarkTutorial")
        for (const char* done : {"Tutorial", "Jungle", "Graveyard", "Sewers", "Town", "Church", "Dungeon", "Nursery"})
            progress += ",\"" + std::string(done) + "Completed\":true";
    const std::string savePath = harness.Folder() + "/qazo/save_data_release.sav";
    if (o.save.empty())
        std::ofstream(savePath, std::ios::binary)
                << "{\"ROOT\":[{\"Trained\":1.0,\"" << o.hero << "Available\":3.0," << progress << "}]}" << '\0';
    else
        std::ofstream(savePath, std::ios::binary) << o.save;
    const std::string input = harness.Folder() + "/input";
    if (mkfifo(input.c_str(), 0600) != 0) {
        report.output = "autoplay: no input pipe: " + std::string(std::strerror(errno)) + "\n";
        return report;
    }
    std::vector<std::string> args{o.runner, "-game", o.dataFile, "-playback", input};
    // Unwatched, frames go to the recording device, which draws nothing a person would see and
    // costs a small share of drawing them; the player reads the game's fields, never a frame, so
    // the device records only the first.
    if (!o.watch) args.push_back("-steppedclock");
    if (!o.watch && !o.gl) args.insert(args.end(), {"-framehashes", "-drawframes", "0"});
    args.insert(args.end(), {"-autoplay", o.level, o.hero, std::to_string(o.seed)});
    args.insert(args.end(), o.extra.begin(), o.extra.end());
    int output = -1;
    const pid_t pid = Spawn(harness, args, o.watch, &output);
    if (pid < 0) {
        report.output = "autoplay: the runner did not start\n";
        return report;
    }
    // The runner opens its input at start-up; until then a writer finds no reader.
    int pipeIn = -1;
    for (const Clock::time_point start = Clock::now(); pipeIn < 0;) {
        pipeIn = open(input.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (pipeIn >= 0) break;
        if (waitpid(pid, nullptr, WNOHANG) != 0 || std::chrono::duration<double>(Clock::now() - start).count() > o.silence * test_support::TimeScale()) break;
        usleep(10000);
    }
    if (pipeIn >= 0) {
        fcntl(pipeIn, F_SETFL, fcntl(pipeIn, F_GETFL) & ~O_NONBLOCK);
        // The first frame comes before the player's first word: the pointer rests.
        WriteAll(pipeIn, game_harness::EncodeFrame({}));
    }
    Follow(pid, output, o.silence, &report, [&](const std::string& line) {
        int32_t frame = 0, x = 0, y = 0, buttons = 0;
        unsigned long long hash = 0;
        if (std::sscanf(line.c_str(), "frame %d hash %llx", &frame, &hash) == 2) return true;
        if (std::sscanf(line.c_str(), "autoplay: in %d %d %d %d", &frame, &x, &y, &buttons) == 4) {
            game_harness::InputFrame next;
            next.mouseX = x;
            next.mouseY = y;
            next.leftDown = buttons & 1;
            next.leftPressed = buttons & 2;
            next.leftReleased = buttons & 4;
            if (pipeIn >= 0) WriteAll(pipeIn, game_harness::EncodeFrame(next));
            return true;
        }
        report.output += line + "\n";
        if (o.echo) o.echo(line);
        if (IsScriptError(line)) ++report.scriptErrors;
        if (line.rfind("autoplay: screen ", 0) == 0) report.lastScreen = line.substr(17);
        if (line.rfind("autoplay: done ", 0) == 0) {
            report.floors = std::atoi(Field(line, "floors").c_str());
            report.fights = std::atoi(Field(line, "fights").c_str());
            report.cards = std::atoi(Field(line, "cards").c_str());
            report.frames = std::atoi(Field(line, "frames").c_str());
            report.fps = std::atof(Field(line, "fps").c_str());
            report.end = Field(line, "end");
        }
        return true;
    });
    if (pipeIn >= 0) close(pipeIn);
    std::ifstream saved(savePath, std::ios::binary);
    report.save.assign(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>());
    return report;
}

Catalogue List(const std::string& runner, const std::string& dataFile) {
    game_harness::GameHarness harness;
    Catalogue catalogue;
    Report report;
    int output = -1;
    const pid_t pid = Spawn(harness, {runner, "-game", dataFile, "-steppedclock", "-autoplay-list"}, false, &output);
    if (pid < 0) return catalogue;
    Follow(pid, output, 60, &report, [&](const std::string& line) {
        // "autoplay: level <name>, shown as <name>"
        const auto add = [&](const std::string& prefix, std::vector<std::string>& names, std::vector<std::string>& shown) {
            if (line.rfind(prefix, 0) != 0) return;
            const size_t as = line.find(", shown as ", prefix.size());
            names.push_back(line.substr(prefix.size(), as == std::string::npos ? std::string::npos : as - prefix.size()));
            shown.push_back(as == std::string::npos ? names.back() : line.substr(as + 11));
        };
        add("autoplay: level ", catalogue.levels, catalogue.shownLevels);
        add("autoplay: hero ", catalogue.heroes, catalogue.shownHeroes);
        return true;
    });
    return catalogue;
}

bool Resolve(const Catalogue& catalogue, std::string* level, std::string* hero, std::string* refusal) {
    const auto find = [&](const char* kind, const char* plural, const std::vector<std::string>& names, const std::vector<std::string>& shown,
                          std::string* name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (*name == names[i] || (i < shown.size() && *name == shown[i])) {
                *name = names[i];
                return true;
            }
        *refusal = std::string("autoplay: no ") + kind + " " + *name + ": the " + plural + " are";
        for (size_t i = 0; i < names.size(); ++i)
            *refusal += (i ? ", " : " ") + names[i] + (i < shown.size() && shown[i] != names[i] ? " (" + shown[i] + ")" : "");
        return false;
    };
    return find("level", "levels", catalogue.levels, catalogue.shownLevels, level) && find("hero", "heroes", catalogue.heroes, catalogue.shownHeroes, hero);
}

}  // namespace autoplay
