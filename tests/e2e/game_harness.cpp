/*
 * Runs the real runner as a child process inside a temporary folder that serves as its save area,
 * and turns what it prints into results a test can check. Input is prepared first: frames and pad
 * steps are written to files in that folder, whose paths then go on the runner's command line. The
 * batch runs share one loop that collects the output, asks for a quit, enforces the processor time
 * limit and reaps the child, while a live run keeps its child going between calls and reads only
 * when waited on. The harness must outlive its runs, for its destructor deletes the folder they
 * work in.
 */
#include "tests/e2e/game_harness.h"
#include "tests/support/output_pipe.h"
#include "tests/support/time_scale.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <tuple>
#include <utility>

#include "runner/graphics/image_decode.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/input_state.h"
#include "runner/input/state_file.h"

extern char** environ;

namespace game_harness {

// The minimum of 16 x 9 keeps the ratio and the surface usable for a window of size zero, while
// the window fields keep the size as given. A window of 1820 x 1024 has a ratio just under 16:9,
// so its surface is 1820 x 1023 (1023.75 cut down) and its view 455 x 256. One of 2560 x 1080 is
// wide: the surface fills it and the view is about 606.8 across.
ScreenPlacement GameScreen(int32_t windowWidth, int32_t windowHeight) {
    ScreenPlacement p;
    p.windowWidth = p.frameWidth = windowWidth;
    p.windowHeight = p.frameHeight = windowHeight;
    const double w = std::max(16, windowWidth), h = std::max(9, windowHeight);
    const bool wide = w / h >= 16.0 / 9.0;
    p.surfaceWidth = int32_t(w);
    p.surfaceHeight = wide ? int32_t(h) : int32_t(w * 9 / 16);
    p.viewHeight = 256;
    p.viewWidth = wide ? 256 * w / h : 455;
    return p;
}

WindowPixel GameWindowPixel(double roomX, double roomY, int32_t windowWidth, int32_t windowHeight) {
    double wx = 0, wy = 0;
    Screen_RoomToWindow(GameScreen(windowWidth, windowHeight), roomX, roomY, &wx, &wy);
    // Rounds to the nearest pixel, where a plain cast would cut towards zero.
    return {int32_t(std::lround(wx)), int32_t(std::lround(wy))};
}

std::vector<std::string> DrawOnly(const std::vector<int32_t>& pictureFrames) {
    std::string frames;
    // Frames 5 and 9 give "4-5,8-9". Frame 0 has none before it, so the lower end stops at 0 and
    // the range is "0-0".
    for (const int32_t frame : pictureFrames)
        frames += (frames.empty() ? "" : ",") + std::to_string(std::max(0, frame - 1)) + "-" + std::to_string(frame);
    return {"-drawframes", frames};
}

Picture::Picture(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    uint8_t* pixels = bytes.empty() ? nullptr : PNG_Decode(bytes.data(), uint32_t(bytes.size()), &width, &height);
    // The pixels are copied before the decoder's buffer is released below. On failure both sizes
    // are set back to 0, so they always agree with the empty rgba.
    if (pixels) rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    else width = height = 0;
    Image_FreePixels(pixels);
}

// Alpha is left out of the comparison. The rectangle must lie inside the picture, since At checks
// no bounds; an empty rectangle gives 0.
int32_t Picture::Brightest(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    int32_t brightest = 0;
    for (int32_t y = y1; y < y2; ++y)
        for (int32_t x = x1; x < x2; ++x) brightest = std::max({brightest, int32_t(At(x, y)[0]), int32_t(At(x, y)[1]), int32_t(At(x, y)[2])});
    return brightest;
}

std::vector<std::string> MissingTexts(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    // rfind from position 0 tests for a prefix only, so a line holding the phrase further in is
    // not taken. Searching the list already built drops repeats while keeping the order of first
    // appearance.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("text: no \"", 0) == 0 && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    return lines;
}

std::vector<InputFrame> Idle(int32_t frames, int32_t x, int32_t y) {
    InputFrame frame;
    frame.mouseX = x;
    frame.mouseY = y;
    return std::vector<InputFrame>(size_t(frames), frame);
}

std::vector<InputFrame> Click(int32_t x, int32_t y) {
    // The button counts as down only on the press frame; on the release frame it is already up and
    // only the release edge is set.
    InputFrame press{x, y, true, true, false};
    InputFrame release{x, y, false, false, true};
    return {press, release};
}

GameHarness::GameHarness() {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/game_harness_XXXXXX";
    folder_ = mkdtemp(pattern);
    std::filesystem::create_directories(folder_ + "/bin");
    const std::string opener = folder_ + "/bin/xdg-open";
    // The script appends, so the addresses of successive runs in one harness add up in opened.txt,
    // one a line.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << folder_ << "/opened.txt\"\n";
    // Without the execute permission the search along PATH would pass over the script and could
    // reach the machine's real opener.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
}

std::vector<std::string> GameHarness::Opened() const {
    std::vector<std::string> opened;
    // The file does not exist until something has been opened; the stream then fails to open and
    // the list is empty.
    std::ifstream in(folder_ + "/opened.txt");
    for (std::string line; std::getline(in, line);) opened.push_back(line);
    return opened;
}

void GameHarness::WindowSettings(int32_t width, int32_t height) {
    std::filesystem::create_directories(folder_ + "/qazo");
    // Opening the stream truncates the file, so settings kept by an earlier run are replaced as a
    // whole.
    std::ofstream(folder_ + "/qazo/save_settings.ini") << "[settings]\nfull_screen=\"0\"\nresolution_width=\"" << width
                                                       << "\"\nresolution_height=\"" << height << "\"\n";
}

std::vector<std::string> GameHarness::Environment(bool keepDisplay) const {
    // The save area inside the harness's folder; no sound device needed, unless the run is watched.
    const char* path = getenv("PATH");
    std::vector<std::string> env{"XDG_DATA_HOME=" + folder_, "PATH=" + folder_ + "/bin:" + (path ? path : "/usr/bin:/bin")};
    if (!keepDisplay) env.emplace_back("SDL_AUDIODRIVER=dummy");
    for (char** e = environ; *e; ++e) {
        const bool display = std::strncmp(*e, "DISPLAY=", 8) == 0 || std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0 ||
                             std::strncmp(*e, "SDL_AUDIODRIVER=", 16) == 0;
        // The variables set above are skipped here, so each has one entry and the caller's value
        // cannot compete with the harness's. With keepDisplay the display and sound variables pass
        // through unchanged.
        if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0 && (keepDisplay || !display) && std::strncmp(*e, "PATH=", 5) != 0)
            env.emplace_back(*e);
    }
    return env;
}

GameHarness::~GameHarness() {
    // The overload with an error code reports a failed removal instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string GameHarness::Record(const std::string& name, const std::vector<InputFrame>& frames) {
    const std::string path = folder_ + "/" + name;
    std::ofstream out(path, std::ios::binary);
    for (const InputFrame& f : frames) {
        const std::vector<uint8_t> record = EncodeFrame(f);
        out.write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
    }
    return path;
}

std::vector<uint8_t> EncodeFrame(const InputFrame& f) {
    InputFrameState state{};
    state.mouseX = f.mouseX;
    state.mouseY = f.mouseY;
    state.buttonDown[0][0] = f.leftDown;
    state.buttonPressed[0][0] = f.leftPressed;
    state.buttonReleased[0][0] = f.leftReleased;
    state.wheelUp[0] = f.wheelUp;
    state.wheelDown[0] = f.wheelDown;
    // Key 0 means none, and a code outside the table is left out rather than written past its end.
    if (f.keyReleased > 0 && f.keyReleased < kInputKeys) state.keyReleased[f.keyReleased] = 1;
    if (f.keyPressed > 0 && f.keyPressed < kInputKeys) {
        // A pressed key is held for this frame only: a later frame has it up unless it names the
        // key again.
        state.keyPressed[f.keyPressed] = state.keyDown[f.keyPressed] = 1;
        state.anyPressed = state.anyHeld = 1;
    }
    return EncodeState(state);
}

std::vector<uint8_t> EncodeState(const InputFrameState& state) {
    // The runner's encoder reads its one frame state: runs driven from several threads take turns.
    static std::mutex encoding;
    // The lock covers filling the global state, encoding it and clearing it, so one thread's frame
    // cannot mix with another's.
    const std::lock_guard<std::mutex> turn(encoding);
    g_IOState = state;
    std::vector<uint8_t> record(kStateFileRecordSize);
    StateFile_Encode(record.data());
    // Cleared so that nothing of this frame stays behind in the process-wide state.
    std::memset(&g_IOState, 0, sizeof g_IOState);
    return record;
}

std::string GameHarness::RecordPad(const std::string& name, const std::vector<PadStep>& steps) {
    const std::string path = folder_ + "/" + name;
    std::ofstream out(path);
    for (const PadStep& step : steps) {
        out << step.frame << ' ';
        if (step.kind == PadStep::kConnect) {
            out << "connect 0\n";
        } else if (step.kind == PadStep::kButton) {
            out << "button 0 " << Gamepad_MapButtonConstant(0, step.code) << ' ' << step.value << '\n';
        } else {
            // A standard pad's axis constant names the device's axis, the high bit one read negated.
            const int32_t mapped = Gamepad_MapAxisConstant(0, step.code);
            // The low 15 bits are the axis number. A mapped value of 0x8001 with a step value of
            // 0.5 is written as "axis 0 1 -0.5", so that the runner's own negation brings back
            // 0.5.
            out << "axis 0 " << (mapped & 0x7FFF) << ' ' << ((mapped & 0x8000) ? -step.value : step.value) << '\n';
        }
    }
    return path;
}

GameRun GameHarness::Run(const std::string& dataFile, const std::string& recording, const std::vector<std::string>& extra,
                         double limitSeconds, const std::string& quitWhenSays) {
    std::vector<std::string> all{RUNNER_EXECUTABLE, "-game", dataFile, "-framehashes", "-steppedclock", "-playback", recording};
    all.insert(all.end(), extra.begin(), extra.end());
    return Start(all, limitSeconds, quitWhenSays);
}

GameRun GameHarness::RunUnrecorded(const std::string& dataFile, const std::vector<std::string>& extra, double limitSeconds,
                                   const std::string& quitWhenSays) {
    std::vector<std::string> all{RUNNER_EXECUTABLE, "-game", dataFile, "-framehashes", "-steppedclock"};
    all.insert(all.end(), extra.begin(), extra.end());
    // The last argument leaves SDL_VIDEODRIVER out of the environment altogether, rather than
    // setting it to the dummy driver.
    return Start(all, limitSeconds, quitWhenSays, "", false);
}

GameRun GameHarness::RunDrawn(const std::string& dataFile, const std::string& recording, const std::vector<std::string>& extra,
                              double limitSeconds, const std::string& quitWhenSays, const std::string& display) {
    std::vector<std::string> all{RUNNER_EXECUTABLE, "-game", dataFile, "-steppedclock", "-playback", recording};
    all.insert(all.end(), extra.begin(), extra.end());
    GameRun run = Start(all, limitSeconds, quitWhenSays, display);
    // A non-fatal expectation: the test is marked failed, yet the run is still returned for
    // further checks.
    EXPECT_FALSE(run.Says("was read back but not drawn")) << "a picture was saved from a frame the run did not draw\n" << run.output;
    return run;
}

namespace {

// The runner's environment: the harness's, on the X display given, or else with no display (SDL's
// dummy driver): the in-memory window on its 2560 x 1440 desktop, drawn through EGL.
std::vector<std::string> RunnerEnvironment(const GameHarness& harness, const std::string& display, bool dummyVideo = true) {
    std::vector<std::string> env;
    // An inherited SDL_VIDEODRIVER is dropped, since it could override the choice made below.
    // Environment() has already removed the caller's DISPLAY, so the one added here is the only
    // one.
    for (std::string& e : harness.Environment())
        if (e.compare(0, 16, "SDL_VIDEODRIVER=") != 0) env.push_back(std::move(e));
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    else if (dummyVideo) env.push_back("SDL_VIDEODRIVER=dummy");
    return env;
}

// Starts the runner in the folder, its standard output and error into one pipe; the pid and the
// pipe's reading end, or pid -1.
std::pair<pid_t, int> SpawnRunner(std::vector<std::string> all, std::vector<std::string> env, const std::string& folder) {
    // These pointers reach into the strings of all and env, which therefore must not change or go
    // before posix_spawn returns. Both arrays end in a null pointer, as exec requires.
    std::vector<char*> argv, envp;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipeFds[2];
    if (test_support::OutputPipe(pipeFds) != 0) return {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the writing end must go, or the reading end would never report end of
    // file after the runner exits.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return {-1, -1};
    }
    return {pid, pipeFds[0]};
}

// Reads what the pipe has within the wait (milliseconds) onto the output; false once it is closed.
bool ReadSome(int fd, std::string* output, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    // A timeout counts as still open, so true does not mean that anything was read. When the
    // writers are gone poll returns at once and the read of 0 bytes gives false.
    if (poll(&p, 1, waitMs) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    output->append(buffer, size_t(got));
    return true;
}

// The processor time a running process has used so far, all its threads together (0 once it has
// ended). The time limit counts this, not the wall clock: a stepped-clock run does the same work
// however loaded the machine is, while its wall time stretches with the load.
double ProcessorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The fields after the program's name, which may itself hold spaces and parentheses: the
    // state first, the user and system times (in clock ticks) the 12th and 13th.
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) return 0;
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) user = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 13) system = std::strtoull(field.c_str(), nullptr, 10);
    }
    // With 100 ticks a second, 250 user and 50 system ticks make 3 seconds.
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

LiveRun::LiveRun(const GameHarness& harness, const std::string& dataFile, const std::string& display,
                 const std::vector<std::string>& extra) {
    // No stepped clock and no playback here, unlike the harness's batch runs.
    std::vector<std::string> all{RUNNER_EXECUTABLE, "-game", dataFile};
    all.insert(all.end(), extra.begin(), extra.end());
    std::tie(pid_, fd_) = SpawnRunner(all, RunnerEnvironment(harness, display), harness.Folder());
}

LiveRun::~LiveRun() {
    if (fd_ >= 0) close(fd_);
    // A failed start leaves -1, and kill with -1 would signal every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Reaps the killed child, which would otherwise stay a zombie until the test program ends.
    waitpid(pid_, nullptr, 0);
}

bool LiveRun::WaitFor(const std::string& text, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    // The search starts again at from_ after each read, so a text split across two reads is still
    // found.
    while (output_.find(text, from_) == std::string::npos) {
        if (fd_ < 0 || std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds * test_support::TimeScale()) return false;
        // Closing only ends the reading: the loop condition looks once more at what was collected
        // before the next pass returns false.
        if (!ReadSome(fd_, &output_, 100)) close(fd_), fd_ = -1;
    }
    // Moves past the match, so waiting twice for the same text needs it to be said twice.
    from_ = output_.find(text, from_) + text.size();
    return true;
}


GameRun GameHarness::Start(std::vector<std::string> all, double limitSeconds, const std::string& quitWhenSays, const std::string& display,
                           bool dummyVideo) {
    GameRun run;
    const auto [pid, fd] = SpawnRunner(std::move(all), RunnerEnvironment(*this, display, dummyVideo), folder_);
    // A start that failed returns the defaults: exit code -1, not signalled and no output.
    if (pid < 0) return run;
    bool quitAsked = false;
    for (;;) {
        // Looks through all the output so far, so the text may arrive in pieces; quitAsked keeps
        // the signal to one.
        if (!quitWhenSays.empty() && !quitAsked && run.output.find(quitWhenSays) != std::string::npos) {
            kill(pid, SIGTERM);
            quitAsked = true;
        }
        // The wait of at most 200 ms lets the time limit below be checked even while the runner
        // prints nothing.
        if (!ReadSome(fd, &run.output, 200)) break;
        // The bound guards against a hang; a sanitized runner is that much slower.
        if (ProcessorSeconds(pid) > limitSeconds * test_support::TimeScale()) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(fd);
    int status = 0;
    // Waits for the child on both ways out of the loop. After a kill at the limit the status is a
    // signal, so exitCode stays -1 and signalled is true.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.signalled = WIFSIGNALED(status);
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        int frame = 0;
        unsigned long long hash = 0;
        // Both numbers must parse for a line to count. "frame 12 hash 1f" adds 31; the frame
        // number itself is not kept, so the hashes stand in the order they were printed.
        if (std::sscanf(line.c_str(), "frame %d hash %llx", &frame, &hash) == 2) run.frameHashes.push_back(hash);
    }
    return run;
}

}  // namespace game_harness
