// The console beside a reader that takes at a chosen pace, and a plain program beside the same
// child and reader (compare_console_pace.sh runs the cases). Three parts in one program:
//   console_pace read [--pty|--pipe] [--rate BYTES] [--pause-at S --pause-for S] [--stop-at S]
//                     [--term-at S]... [--out FILE] -- COMMAND...
//       runs COMMAND with its 1 and 2 one reader's: a terminal (raw; the command its session's
//       leader, the terminal its controlling one) or a pipe, read at BYTES a second (0: as fast as
//       it can), paused for a while or stopped at a time, SIGTERM sent at each --term-at; reads
//       to the end (every holder gone), a terminal's prompt written into it as a shell writes one
//       once COMMAND has ended, and says on 2: when COMMAND ended, when the reader had all, what
//       it got ("key=value" words);
//   console_pace game [--plain] [--seconds S] [--frame-line] [--child-lines N --child-at S]
//                     [--library-hz H] [--lines N] [--relay PATH] [--report FILE]
//       a windowless game at 60 frames a second: the console taken over as the runner takes it
//       (--plain: nothing taken, as a plain program), a line a frame (Output_Write; plain:
//       write()), a library's child that writes N lines of 40 letters at S seconds (in the
//       background, as a library's child runs), a library's line on the game's thread H times a
//       second (write() of 2, its wait measured while the child writes), or N equal script lines
//       as fast as they go;
//       it ends after S seconds or at a quit (SIGTERM, SIGINT) with "The game ended: quit" as
//       the runner ends. Its report (frames a second while the child ran, the library line's
//       waits, the longest a frame line took and when, the end's time) goes to FILE;
//   console_pace child N: the child, N numbered lines of 40 letters into 1 (4 KiB writes, whole).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "runner/platform/console/output_write.h"
#include "runner/platform/quit_wake.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void SleepFor(double seconds) {
    if (seconds <= 0) return;
    timespec pause{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

double Arg(int argc, char** argv, const char* name, double otherwise) {
    for (int i = 0; i + 1 < argc; ++i)
        if (strcmp(argv[i], name) == 0) return atof(argv[i + 1]);
    return otherwise;
}

const char* Text(int argc, char** argv, const char* name, const char* otherwise) {
    for (int i = 0; i + 1 < argc; ++i)
        if (strcmp(argv[i], name) == 0) return argv[i + 1];
    return otherwise;
}

bool Flag(int argc, char** argv, const char* name) {
    for (int i = 0; i < argc; ++i)
        if (strcmp(argv[i], name) == 0) return true;
    return false;
}

int Child(long lines) {
    static char block[4096];
    size_t at = 0;
    for (long i = 0; i < lines; ++i) {
        char line[64];
        const int n = snprintf(line, sizeof line, "child %06ld yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n", i);
        // Whole blocks, lines cut across them, as stdio's buffer writes them: a page's write leaves
        // the pipe's page no room that another writer's short line could take without its turn.
        for (size_t from = 0; from < size_t(n);) {
            const size_t part = std::min(size_t(n) - from, sizeof block - at);
            memcpy(block + at, line + from, part);
            at += part;
            from += part;
            if (at == sizeof block && write(1, block, at) != ssize_t(at)) return 1;
            if (at == sizeof block) at = 0;
        }
    }
    return at > 0 && write(1, block, at) != ssize_t(at) ? 1 : 0;
}

std::atomic<bool> g_quit{false};

void OnQuit(int) {
    g_quit.store(true);
    QuitWake_Raise();
}

int Game(int argc, char** argv) {
    const bool plain = Flag(argc, argv, "--plain");
    const double seconds = Arg(argc, argv, "--seconds", 1e9), childAt = Arg(argc, argv, "--child-at", -1);
    const long childLines = long(Arg(argc, argv, "--child-lines", 0)), lines = long(Arg(argc, argv, "--lines", 0));
    const double libraryHz = Arg(argc, argv, "--library-hz", 0);
    const bool frameLine = Flag(argc, argv, "--frame-line");
    const char* report = Text(argc, argv, "--report", nullptr);
    QuitWake_Lower();
    struct sigaction quit {};
    quit.sa_handler = OnQuit;
    sigaction(SIGTERM, &quit, nullptr);
    sigaction(SIGINT, &quit, nullptr);
    signal(SIGPIPE, SIG_IGN);
    Output_SetRelayProgram(Text(argc, argv, "--relay", RELAY_PROGRAM));
    if (!plain) Output_TakeStandardStreams();
    const auto say = [plain](const char* text, size_t length) {
        if (plain) {
            for (size_t at = 0; at < length;) {
                const ssize_t n = write(2, text + at, length - at);
                if (n <= 0 && errno != EINTR) return;
                at += n > 0 ? size_t(n) : 0;
            }
        } else {
            Output_Write(2, text, length);
        }
    };
    const Clock::time_point start = Clock::now();
    long written = 0;
    static const char kScriptLine[] = "the script's line, the same each time\n";
    for (; written < lines && !g_quit.load(); ++written) say(kScriptLine, sizeof kScriptLine - 1);
    pid_t child = -1;
    double childStart = -1, childEnd = -1;
    long frames = 0, childFrames = 0, libraryLines = 0;
    std::vector<double> waits;
    double nextLibrary = libraryHz > 0 ? 0.05 : 1e18, worstFrame = 0, lastFrame = 0, longestLine = 0, longestLineAt = 0;
    for (long frame = 0; lines == 0 && !g_quit.load() && Since(start) < seconds; ++frame) {
        const double now = Since(start);
        worstFrame = std::max(worstFrame, now - lastFrame);
        lastFrame = now;
        if (childAt >= 0 && child < 0 && childStart < 0 && now >= childAt) {
            const std::string count = std::to_string(childLines);
            char* args[] = {argv[0], const_cast<char*>("child"), const_cast<char*>(count.c_str()), nullptr};
            if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args, environ) != 0) child = -1;
            childStart = now;
        }
        if (child > 0 && waitpid(child, nullptr, WNOHANG) == child) {
            child = -1;
            childEnd = Since(start);
        }
        if (frameLine) {
            char line[64];
            const int n = snprintf(line, sizeof line, "frame %06ld the game's line, one a frame\n", frame);
            const Clock::time_point before = Clock::now();
            say(line, size_t(n));
            if (Since(before) > longestLine) longestLine = Since(before), longestLineAt = now;
        }
        if (now >= nextLibrary) {
            char line[64];
            const int n = snprintf(line, sizeof line, "library %06ld a library's line\n", libraryLines++);
            const Clock::time_point before = Clock::now();
            for (int at = 0; at < n;) {
                const ssize_t w = write(2, line + at, size_t(n - at));
                if (w <= 0 && errno != EINTR) break;
                at += w > 0 ? int(w) : 0;
            }
            // While the child writes (the waits the case is about).
            if (childStart >= 0 && childEnd < 0) waits.push_back(Since(before));
            nextLibrary += 1 / libraryHz;
        }
        ++frames;
        if (childStart >= 0 && childEnd < 0) ++childFrames;
        SleepFor(double(frame + 1) / 60 - Since(start));
    }
    const double ended = Since(start);
    std::sort(waits.begin(), waits.end());
    char text[512];
    const double during = (childEnd > 0 ? childEnd : ended) - childStart;
    snprintf(text, sizeof text,
                           "frames=%ld seconds=%.2f child_start=%.2f child_end=%.2f child_fps=%.1f worst_frame_ms=%.0f library_lines=%zu "
                           "library_wait_median_ms=%.1f library_wait_max_ms=%.1f frame_line_max_ms=%.1f frame_line_max_at=%.2f lines=%ld",
                           frames, ended, childStart, childEnd, childStart >= 0 ? double(childFrames) / during : 0.0, worstFrame * 1000,
                           waits.size(), waits.empty() ? 0.0 : waits[waits.size() / 2] * 1000, waits.empty() ? 0.0 : waits.back() * 1000, longestLine * 1000, longestLineAt, written);
    say("The game ended: quit\n", 21);
    const Clock::time_point finish = Clock::now();
    if (!plain) Output_Finish();
    if (report)
        if (FILE* f = fopen(report, "w")) {
            fprintf(f, "%s end_wait_ms=%.0f\n", text, Since(finish) * 1000);
            fclose(f);
        }
    // A child still running (a library's) goes on writing after the game, as beside a plain program.
    return 0;
}

int Read(int argc, char** argv) {
    int split = 0;
    while (split < argc && strcmp(argv[split], "--") != 0) ++split;
    if (split + 1 >= argc) {
        fprintf(stderr, "console_pace read: no command\n");
        return 2;
    }
    const bool pty = !Flag(split, argv, "--pipe");
    const double rate = Arg(split, argv, "--rate", 0), pauseAt = Arg(split, argv, "--pause-at", -1), pauseFor = Arg(split, argv, "--pause-for", 0);
    const double stopAt = Arg(split, argv, "--stop-at", -1);
    std::vector<double> terms;
    for (int i = 0; i + 1 < split; ++i)
        if (strcmp(argv[i], "--term-at") == 0) terms.push_back(atof(argv[i + 1]));
    const char* out = Text(split, argv, "--out", nullptr);
    int reader = -1, writer = -1;
    std::string terminal;
    if (pty) {
        reader = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) return 2;
        terminal = ptsname(reader);
    } else {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return 2;
        reader = ends[0];
        writer = ends[1];
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        int fd = writer;
        if (pty) {
            setsid();
            fd = open(terminal.c_str(), O_RDWR);
            termios mode{};
            tcgetattr(fd, &mode);
            cfmakeraw(&mode);
            mode.c_iflag |= IXON;  // Ctrl+S and Ctrl+Q as a terminal has them
            tcsetattr(fd, TCSANOW, &mode);
            ioctl(fd, TIOCSCTTY, 0);
        }
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(fd, 1);
        dup2(fd, 2);
        execvp(argv[split + 1], argv + split + 1);
        _exit(127);
    }
    if (writer >= 0) close(writer);
    // The terminal held open as a shell holds it (its prompt goes there once the command ends).
    const int shell = pty ? open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    // What it got in blocks of their own: one string grown past a GiB would copy it all at once,
    // and a reader that stops for that long is not the reader at full speed the cases ask for.
    std::vector<std::string> got(1);
    size_t gotBytes = 0;
    double childEnd = -1, promptAt = -1;
    size_t next = 0, gotAtEnd = 0;
    int status = 0;
    double budget = 0, last = 0;
    char bytes[65536];
    for (;;) {
        const double now = Since(start);
        if (childEnd < 0 && waitpid(child, &status, WNOHANG) == child) {
            childEnd = now;
            gotAtEnd = gotBytes;
            if (shell >= 0) {
                promptAt = now;
                [[maybe_unused]] const ssize_t n = write(shell, "PROMPT$ \n", 9);
                close(shell);
            }
        }
        while (next < terms.size() && now >= terms[next]) {
            if (childEnd < 0) kill(child, SIGTERM);  // the command this process started, by its pid
            ++next;
        }
        const bool paused = (pauseAt >= 0 && now >= pauseAt && now < pauseAt + pauseFor) || (stopAt >= 0 && now >= stopAt);
        if (stopAt >= 0 && now >= stopAt && childEnd >= 0) break;
        if (paused) {
            SleepFor(0.01);
            last = Since(start);
            continue;
        }
        budget = rate > 0 ? std::min(budget + (now - last) * rate, std::max(rate / 20, 64.0)) : 1e9;
        last = now;
        if (budget < 1) {
            SleepFor(std::min(0.02, (1 - budget) / rate));
            continue;
        }
        pollfd p{reader, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = read(reader, bytes, std::min(sizeof bytes, size_t(budget)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // every holder gone (a terminal's: EIO)
        if (got.back().size() + size_t(n) > got.back().capacity()) got.emplace_back().reserve(size_t(16) << 20);
        got.back().append(bytes, size_t(n));
        gotBytes += size_t(n);
        budget -= double(n);
    }
    const double all = Since(start);
    if (childEnd < 0) {
        waitpid(child, &status, 0);
        childEnd = Since(start);
    }
    if (out)
        if (FILE* f = fopen(out, "wb")) {
            for (const std::string& block : got) fwrite(block.data(), 1, block.size(), f);
            fclose(f);
        }
    // The prompt's place, looked for across the blocks' edges.
    static const char kPrompt[] = "PROMPT$ \n";
    const size_t promptBytes = sizeof kPrompt - 1;
    ssize_t afterPrompt = -1;
    std::string edge;
    for (size_t block = 0, at = 0; block < got.size() && afterPrompt < 0; at += got[block++].size()) {
        const std::string seen = edge + got[block];
        if (const size_t found = seen.find(kPrompt); found != std::string::npos)
            afterPrompt = ssize_t(gotBytes - (at - edge.size() + found) - promptBytes);
        edge = seen.substr(seen.size() - std::min(seen.size(), promptBytes - 1));
    }
    fprintf(stderr, "command_ended=%.2f reader_had_all=%.2f bytes=%zu bytes_at_command_end=%zu prompt_at=%.2f after_prompt=%zd status=%d\n", childEnd, all,
            gotBytes, gotAtEnd, promptAt, afterPrompt, WEXITSTATUS(status));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "child") == 0) return Child(atol(argv[2]));
    if (argc >= 2 && strcmp(argv[1], "game") == 0) return Game(argc - 1, argv + 1);
    if (argc >= 2 && strcmp(argv[1], "read") == 0) return Read(argc - 1, argv + 1);
    fprintf(stderr, "console_pace read|game|child ... (see its head)\n");
    return 2;
}
