// The console's relay (runner-relay) driven through both its inputs at once, in one order the
// input gives. Per input a child (forked) has descriptors 1 and 2 one reader of the kind the input
// names (a pipe, a UNIX stream socket, a raw terminal), handles SIGPIPE as the runner's startup
// does, takes them over (Output_TakeStandardStreams: the relay started by path), then plays the
// input's steps on one thread (op = a % 14, p = b):
//   0-2  a runner line through Output_Write (to 1 or 2; op 2 up to 20 KB);
//   3-4  the next N bytes of a "library's" byte stream written into 1 or 2 itself (cut anywhere, up
//        to 640 KB in one write: larger than PIPE_BUF, split around the runner's records);
//   5    a pause (0-60 ms, or 1.1-1.4 s: past the relay's wait for an unfinished line);
//   6    a child forked that writes the library's next whole line and ends, or (p >= 0xF0) a child
//        left running that writes a line of its own 0-1.5 s later, after the end;
//   7    the relay killed (SIGKILL), or killed 0-63 ms into a long runner line's records;
//   8    the relay stopped (SIGSTOP, SIGCONT 0-1.3 s later): the pipe fills, the runner's lines
//        wait in its room;
//   9    a library's bytes shaped like the runner's records (a tag's head alone before a runner
//        line, a tag with one byte wrong and a record's header, a tag's head and a line end);
//   10   the console's pipe made as small as the system allows (4-32 KiB, once);
//   11   a child that floods the pipe (PIPE_BUF writes of whole lines, 0-1.9 s, across the end too);
//   12   the relay killed, and the one started after it as soon as it is seen, before its answer
//        (p & 1: a third too);
//   13   the relay killed while its program cannot be started (its path gone for 0-630 ms).
// Then the end: "The game ended: quit" through Output_Write, Output_Finish, _exit(0); by a bit the
// relay is killed meanwhile from another process, 0-1 s after the end begins. Or, by byte 0's bits
// 5 and 6, the runner ends or crashes (a fatal signal's handler as the runner's) right after the
// take-over, before its relay has answered, and plays no step. This process reads the reader's end
// with the input's schedule (reads of 512-8,162 bytes, stalls up to 60 ms or 1.1-1.5 s, 3 s in
// all), then at full speed until every holder has closed it.
//
// Input: byte 0: reader (b % 3), the runner's room and the relay's longest line 64 KiB (bit 2),
// the relay killed during the end (bit 3), the end (bit 5) or a crash (bit 6) right after the
// take-over; byte 1: the end's kill's delay (b * 4 ms); then steps of 2 bytes up to a 0xFF 0xFF
// pair; then the reader's schedule (writer_lines.h's ReadSchedule).
//
// Checked (a failure aborts): no Output_Write but the first holds the game over 1.5 s, nor the end
// over 2.5 s; every runner line appears whole (its bytes contiguous), at most once, in the order
// written (a relay killed may leave one cut, ended before what follows); a line Output_Write
// answered kDropped never appears; the end's line is there and is the last line of the output but
// for the late children's and their counts (unless the relay was killed once Output_Finish had
// returned: nobody is left to say it), and comes once after the last count of a relay's end;
// nothing but today's counts, runner lines, the end's line and the library's bytes; the library's
// bytes appear in order, each piece of them a run of the stream, none twice (after a relay's
// death also a head ended by the next relay, or joined to the tail of a flood's or a late child's
// line where those bytes came between: never a rest of one writer's line joined or alone); where
// anything is missing a count says so, the counts at least the runner lines missing, every line
// not got counted (got plus counted equals written) and no more than what is missing; a relay
// killed with nothing unwritten says nothing: the notes of a relay gone are no more than the
// relays killed, and where nothing went missing there is none but one just before the end's line
// (the relay held it, the runner sent it again); a reader that takes (never stalled, the relay
// never killed, the default room, no stop nor flood across the end, no line the runner's room
// dropped while the relay was stopped) loses nothing and is told no count; a runner that ended or
// crashed before its relay's answer leaves its end's or its crash's line last. The child ends
// within 20 s plus the stalls, and so does every holder of the reader (a relay that never ends
// shows as a failure). RELAY_MIX_STATS=<file>: one line of counts an input; RELAY_MIX_DUMP=1: the
// output's lines; RELAY_MIX_RAW=<file>: the output's bytes; RELAY_MIX_FAILLOG=<file>: each
// failure and its input.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/writer_lines.h"
#include "runner/platform/console/output_write.h"
#include "tests/support/terminal_pair.h"
#include "runner/platform/console/console_state.h"


namespace {

const uint8_t* g_input = nullptr;
size_t g_inputSize = 0;
[[noreturn]] void Fail(const char* what, const std::string& detail) {
    dprintf(2, "RELAY_MIX FAILURE: %s: %s\n", what, detail.substr(0, 600).c_str());
    // RELAY_MIX_FAILLOG=<file>: each failure's words and its input (hex), kept past libFuzzer's job logs.
    if (const char* path = getenv("RELAY_MIX_FAILLOG"))
        if (FILE* f = fopen(path, "a")) {
            fprintf(f, "%d FAILURE: %s: %s\ninput:", int(getpid()), what, detail.substr(0, 300).c_str());
            for (size_t i = 0; i < g_inputSize; ++i) fprintf(f, "%02x", g_input[i]);
            fprintf(f, "\n");
            fclose(f);
        }
    std::abort();
}

constexpr int kMaxRunner = 400;
constexpr size_t kMaxLib = size_t(4) << 20;
const char kEnd[] = "The game ended: quit\n";
const std::string kGone = "(lines dropped here: the console's relay ended before it wrote them)\n";
const char kRefusal[] = "The console's relay cannot be started (";

struct Shared {
    int runnerCount;
    int answer[kMaxRunner];  // 0 kWhole, 1 kDropped, 2 kFailed, -1 not written
    int length[kMaxRunner];
    int killed;      // the relay killed during the steps
    int endKilled;   // the relay killed during the end
    int libFailed;   // library write() calls that failed or were short
    int finishedBeforeKill;
    int lateStarted, lateWritten;  // children left running that write after the end  // the end's kill came once Output_Finish had returned
    size_t libLen;   // bytes of the library stream its write() calls took
    int stops, pipeSmall, fakes, floods, floodWritten;  // relay stops, the pipe made small, record-shaped writes, flood children and their lines
    int64_t longestWriteNs, finishNs;  // the longest Output_Write but the first, Output_Finish
    int64_t stopUntilNs, endStartNs, floodUntilNs;  // the last stop's end, the end's start, the last flood's end
    int longestAt;
    size_t libMade;  // bytes of the stream made
    char lib[kMaxLib];
};

std::string RunnerLine(int seq, int length) {
    std::string s = "#R" + std::to_string(seq) + " ";
    for (int k = 0; k < length; ++k) s += char('A' + (seq * 7 + k) % 26);
    return s + "\n";
}

// The line a child left running writes after the end.
std::string LateLine(int k) { return "late" + std::to_string(k) + ":abcdefghijklmnopqrstuvwxyz\n"; }

// The library's stream: lines "lib<n>:" and lowercase letters, each ended.
struct LibStream {
    std::string text;
    size_t made = 0;  // taken so far
    int next = 0;
    void Ensure(size_t upto, uint8_t seed) {
        while (text.size() < upto) {
            const int length = (next * 131 + seed * 17) % 700;
            std::string line = "lib" + std::to_string(next) + ":";
            for (int k = 0; k < length; ++k) line += char('a' + (next * 3 + k) % 26);
            text += line + "\n";
            ++next;
        }
    }
};

// The relays (runner-relay, alive) the process `pid` has started, from its threads' children (a
// relay started again is the watcher thread's), the newest last.
std::vector<pid_t> RelaysOf(pid_t pid) {
    std::vector<pid_t> found;
    char path[320];
    std::snprintf(path, sizeof path, "/proc/%d/task", int(pid));
    DIR* tasks = opendir(path);
    for (dirent* task; tasks && (task = readdir(tasks));) {
        if (task->d_name[0] == '.') continue;
        std::snprintf(path, sizeof path, "/proc/%d/task/%s/children", int(pid), task->d_name);
        FILE* f = std::fopen(path, "r");
        for (int child; f && std::fscanf(f, "%d", &child) == 1;) {
            char name[32] = {}, comm[64];
            std::snprintf(comm, sizeof comm, "/proc/%d/comm", child);
            FILE* c = std::fopen(comm, "r");
            if (c && std::fgets(name, sizeof name, c) && std::strcmp(name, "runner-relay\n") == 0) found.push_back(child);
            if (c) std::fclose(c);
        }
        if (f) std::fclose(f);
    }
    if (tasks) closedir(tasks);
    std::sort(found.begin(), found.end());
    return found;
}

pid_t RelayPid() {
    const std::vector<pid_t> relays = RelaysOf(getpid());
    return relays.empty() ? -1 : relays.back();
}

// A fatal signal's handler as the runner's crash line has it.
const char kCrashLine[] = "The runner crashed: SIGSEGV (segmentation fault)\n";
void WriteInSignal(int fd, const char* text, size_t length) { [[maybe_unused]] const ssize_t n = write(fd, text, length); }
void CrashLine(int) {
    Output_FinishInSignal(WriteInSignal);
    if (!Output_WriteInSignal(STDERR_FILENO, kCrashLine, sizeof kCrashLine - 1)) WriteInSignal(STDERR_FILENO, kCrashLine, sizeof kCrashLine - 1);
    Output_EndInSignal();
    _exit(0);
}

bool Output(int kind, int* writeEnd, int* readEnd) {
    if (kind == 0) {
        int p[2];
        if (pipe2(p, O_CLOEXEC) != 0) return false;
        *readEnd = p[0];
        *writeEnd = p[1];
        return true;
    }
    if (kind == 1) {
        int s[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s) != 0) return false;
        *readEnd = s[0];
        *writeEnd = s[1];
        return true;
    }
    return test_support::TerminalPair(readEnd, writeEnd, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    RssThreadOff(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    g_input = data;
    g_inputSize = size;
    const int kind = data[0] % 3;
    const bool smallHold = data[0] & 4, killAtEnd = data[0] & 8;
    const int killDelayMs = data[1] * 4;
    size_t at = 2;
    struct Step {
        int op, p;
    };
    std::vector<Step> steps;
    while (at + 1 < size) {
        const uint8_t a = data[at], b = data[at + 1];
        at += 2;
        if (a == 0xFF && b == 0xFF) break;
        steps.push_back({a % 14, b});
    }
    const std::vector<ReadStep> schedule = ReadSchedule(data, size, at, 3000);
    int stallsMs = 0;
    bool stalled = false;
    for (const ReadStep& s : schedule) {
        stallsMs += s.stallMs;
        stalled = stalled || s.stallMs >= 100;
    }
    int pausesMs = 0;
    for (const Step& s : steps)
        if (s.op == 5) pausesMs += s.p >= 0xF8 ? 1100 + (s.p - 0xF8) * 50 : s.p % 61;
    int stopsMs = 0, floodMs = 0, kills = 0;
    for (const Step& s : steps) {
        if (s.op == 8) stopsMs += (s.p % 64) * 20;
        if (s.op == 11) floodMs += (s.p % 64) * 30;
        if (s.op == 12 || s.op == 13) ++kills;
    }
    // Bounded: a few seconds of pauses at most, and few kills (each started again at its pace).
    if (pausesMs > 6000 || stopsMs > 4000 || floodMs > 4000 || kills > 3) return 0;
    const bool endAtOnce = data[0] & 32, crashAtOnce = data[0] & 64;
    // Where a start of the relay is made to fail, its program by a path of this input's own.
    char program[64] = {};
    if (kills > 0) {
        std::snprintf(program, sizeof program, "/tmp/relay-mix-%d", int(getpid()));
        unlink(program);
        if (symlink(RELAY_PROGRAM, program) != 0) Fail("symlink", program);
    }

    auto* shared = static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) Fail("mmap", "");
    std::memset(shared, 0, offsetof(Shared, lib));
    int writeEnd = -1, readEnd = -1;
    if (!Output(kind, &writeEnd, &readEnd)) Fail("output", std::to_string(kind));
    const int64_t start = NowNs();
    const pid_t child = fork();
    if (child < 0) Fail("fork", "");
    if (child == 0) {
        OutputAsStandardStreams(writeEnd, readEnd);
        struct sigaction taken {};  // as the runner's startup does
        taken.sa_handler = [](int) {};
        sigaction(SIGPIPE, &taken, nullptr);
        Output_SetRelayProgram(program[0] ? program : RELAY_PROGRAM);
        if (smallHold) Output_SetHoldForTest(size_t(64) << 10);
        if (crashAtOnce) {
            struct sigaction crash {};
            crash.sa_handler = CrashLine;
            sigaction(SIGSEGV, &crash, nullptr);
        }
        Output_TakeStandardStreams();
        // Before its relay has answered: the end's line, or the crash's, and nothing else.
        if (crashAtOnce) raise(SIGSEGV);
        if (endAtOnce) {
            Output_Write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
            Output_Finish();
            _exit(0);
        }
        unsigned char tag[kRelayTagBytes];
        std::memcpy(tag, console::g_tag, sizeof tag);
        LibStream lib;
        int seq = 0;
        bool firstWrite = true;
        // The runner's next line, `length` letters to `fd`, its answer kept and its time.
        auto runnerLine = [&](int fd, int length) {
            const std::string line = RunnerLine(seq, length);
            shared->length[seq] = length;
            shared->answer[seq] = -1;
            shared->runnerCount = seq + 1;
            const int64_t t0 = NowNs();
            const OutputWritten w = Output_Write(fd, line.data(), line.size());
            const int64_t took = NowNs() - t0;
            if (!firstWrite && took > shared->longestWriteNs) shared->longestWriteNs = took, shared->longestAt = seq;
            firstWrite = false;
            shared->answer[seq++] = w == OutputWritten::kWhole ? 0 : w == OutputWritten::kDropped ? 1 : 2;
        };
        auto libWrite = [&](const std::string& bytes, int fd) {
            lib.text.insert(lib.made, bytes);
            const ssize_t w = write(fd, lib.text.data() + lib.made, bytes.size());
            if (w > 0) {
                std::memcpy(shared->lib + shared->libLen, lib.text.data() + lib.made, size_t(w));
                shared->libLen += size_t(w);
            }
            if (w != ssize_t(bytes.size())) ++shared->libFailed;
            lib.made += bytes.size();
        };
        for (const Step& s : steps) {
            switch (s.op) {
                case 0:
                case 1:
                case 2: {
                    if (seq < kMaxRunner) runnerLine(s.p & 1 ? STDERR_FILENO : STDOUT_FILENO, s.op == 2 ? (s.p * 97) % 20000 : (s.p * 13) % 400);
                    break;
                }
                case 3:
                case 4: {
                    const size_t n = s.op == 3 ? size_t(s.p % 64) + 1 : s.p >= 0xF0 ? size_t(s.p - 0xEF) * 40000 : size_t(s.p) * 23 + 1;
                    if (lib.made + n > kMaxLib - 1) break;
                    lib.Ensure(lib.made + n, data[0]);
                    const ssize_t w = write(s.p & 1 ? STDERR_FILENO : STDOUT_FILENO, lib.text.data() + lib.made, n);
                    if (w > 0) {
                        std::memcpy(shared->lib + shared->libLen, lib.text.data() + lib.made, size_t(w));
                        shared->libLen += size_t(w);
                    }
                    if (w != ssize_t(n)) ++shared->libFailed;
                    lib.made += n;
                    break;
                }
                case 5: {
                    const int ms = s.p >= 0xF8 ? 1100 + (s.p - 0xF8) * 50 : s.p % 61;
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    break;
                }
                case 6: {
                    if (s.p >= 0xF0) {
                        // A child left running (a browser): it writes a line of its own (0-1.5 s
                        // later) after the runner's end, as the relay's rules allow.
                        const int late = shared->lateStarted++;
                        if (fork() == 0) {
                            const int ms = (s.p - 0xF0) * 100;
                            const timespec pause{ms / 1000, long(ms % 1000) * 1000000};
                            nanosleep(&pause, nullptr);
                            const std::string line = LateLine(late);
                            if (write(STDOUT_FILENO, line.data(), line.size()) == ssize_t(line.size())) __atomic_add_fetch(&shared->lateWritten, 1, __ATOMIC_SEQ_CST);
                            _exit(0);
                        }
                        break;
                    }
                    // A child started with fork() alone writes the library's next whole line (or, mid-line, the rest of it).
                    lib.Ensure(lib.made + 1, data[0]);
                    const size_t end = lib.text.find('\n', lib.made);
                    const size_t n = end - lib.made + 1;
                    if (lib.made + n > kMaxLib - 1) break;
                    const pid_t c = fork();
                    if (c == 0) {
                        const ssize_t w = write(STDOUT_FILENO, lib.text.data() + lib.made, n);
                        _exit(w == ssize_t(n) ? 0 : 1);
                    }
                    int status = 0;
                    if (c > 0) waitpid(c, &status, 0);
                    if (c > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                        std::memcpy(shared->lib + shared->libLen, lib.text.data() + lib.made, n);
                        shared->libLen += n;
                    } else {
                        ++shared->libFailed;
                    }
                    lib.made += n;
                    break;
                }
                case 8: {
                    // The relay stopped, let go 0-1.3 s later by a process of this one's own.
                    const pid_t relay = RelayPid();
                    if (relay <= 0 || kill(relay, SIGSTOP) != 0) break;
                    ++shared->stops;
                    shared->stopUntilNs = std::max(shared->stopUntilNs, NowNs() + int64_t((s.p % 64) * 20) * 1000000);
                    if (fork() == 0) {
                        const int ms = (s.p % 64) * 20;
                        const timespec pause{ms / 1000, long(ms % 1000) * 1000000};
                        nanosleep(&pause, nullptr);
                        kill(relay, SIGCONT);
                        _exit(0);
                    }
                    break;
                }
                case 9: {
                    // A library's bytes shaped like a record: 0 a tag's head alone, then a runner line
                    // at once; 1 a tag with one byte wrong, a record's header, letters; 2 a tag's head
                    // and a line end; 3 the tag's last 15 bytes and a header.
                    if (lib.made + 200 > kMaxLib - 1 || seq >= kMaxRunner) break;
                    lib.Ensure(lib.made + 1, data[0]);
                    const size_t k = 1 + (s.p / 4) % 15;
                    std::string fake;
                    const int form = s.p % 4;
                    if (form == 0 || form == 2) fake.assign((const char*)tag, k);
                    if (form == 1) {
                        fake.assign((const char*)tag, kRelayTagBytes);
                        fake[k] = 'w';
                        fake += "Tabcdefghijklmnop";
                    }
                    if (form == 2) fake += "\n";
                    if (form == 3) fake.assign((const char*)tag + 1, kRelayTagBytes - 1), fake += "Tabcdefghij";
                    ++shared->fakes;
                    libWrite(fake, s.p & 128 ? STDERR_FILENO : STDOUT_FILENO);
                    if (form == 0) runnerLine(STDOUT_FILENO, (s.p * 13) % 400);
                    break;
                }
                case 10: {
                    if (shared->pipeSmall) break;
                    if (fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 4096 << (s.p % 4)) > 0) shared->pipeSmall = 4096 << (s.p % 4);
                    break;
                }
                case 11: {
                    // A child that floods the pipe: PIPE_BUF writes of whole lines for 0-1.9 s.
                    const int ms = (s.p % 64) * 30;
                    const int id = shared->floods++;
                    if (fork() == 0) {
                        char block[PIPE_BUF];
                        const int64_t until = NowNs() + int64_t(ms) * 1000000;
                        for (int64_t last = __atomic_load_n(&shared->floodUntilNs, __ATOMIC_SEQ_CST); last < until;)
                            if (__atomic_compare_exchange_n(&shared->floodUntilNs, &last, until, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) break;
                        for (int n = 0; NowNs() < until && n < 2048; ++n) {
                            size_t at2 = 0;
                            int lines = 0;
                            while (at2 + 64 <= sizeof block) {
                                char line[65];
                                std::snprintf(line, sizeof line, "FLOOD%d.%d:", id, n * 64 + lines);
                                std::memset(line + std::strlen(line), '=', 64 - std::strlen(line));
                                line[63] = '\n';
                                std::memcpy(block + at2, line, 64);
                                at2 += 64;
                                ++lines;
                            }
                            if (write(STDOUT_FILENO, block, at2) != ssize_t(at2)) break;
                            __atomic_add_fetch(&shared->floodWritten, lines, __ATOMIC_SEQ_CST);
                        }
                        _exit(0);
                    }
                    break;
                }
                case 12:
                case 13: {
                    // The relay killed; then (12) the one started after it, and (p & 1) the next,
                    // each as soon as it is seen, by a process of this one's own; or (13) its
                    // program's path gone for 0-630 ms, so that its starts fail meanwhile.
                    const pid_t relay = RelayPid(), runner = getpid();
                    if (relay <= 0) break;
                    if (s.op == 13 && unlink(program) != 0) break;
                    if (kill(relay, SIGKILL) != 0) break;
                    ++shared->killed;
                    if (fork() == 0) {
                        if (s.op == 13) {
                            const int ms = (s.p % 64) * 10;
                            const timespec pause{ms / 1000, long(ms % 1000) * 1000000};
                            nanosleep(&pause, nullptr);
                            _exit(symlink(RELAY_PROGRAM, program) == 0 ? 0 : 1);
                        }
                        std::vector<pid_t> killed{relay};
                        for (const int64_t until = NowNs() + 2000000000LL; killed.size() < (s.p & 1 ? 3u : 2u) && NowNs() < until;)
                            for (const pid_t next : RelaysOf(runner))
                                if (std::find(killed.begin(), killed.end(), next) == killed.end() && kill(next, SIGKILL) == 0) {
                                    killed.push_back(next);
                                    __atomic_add_fetch(&shared->killed, 1, __ATOMIC_SEQ_CST);
                                }
                        _exit(0);
                    }
                    break;
                }
                case 7: {
                    if (!shared->killed && s.p % 4 == 1 && seq < kMaxRunner) {
                        // The relay killed 0-63 ms into a long line's records.
                        const pid_t relay = RelayPid();
                        if (relay > 0 && fork() == 0) {
                            const int ms = (s.p / 4) % 64;
                            const timespec pause{0, long(ms) * 1000000};
                            nanosleep(&pause, nullptr);
                            kill(relay, SIGKILL);
                            _exit(0);
                        }
                        shared->killed += relay > 0 ? 1 : 0;
                        runnerLine(STDOUT_FILENO, 20000 + s.p * 300);
                        break;
                    }
                    if (shared->killed || s.p % 4 != 0) break;  // at most once, and not at every 7
                    const pid_t relay = RelayPid();  // this process's own child, the relay it started
                    if (relay > 0 && kill(relay, SIGKILL) == 0) shared->killed = 1;
                    break;
                }
            }
        }
        shared->libMade = lib.made;
        // The end's kill from a process of this one's own (a thread started in a child forked from
        // libFuzzer's threaded process can wait for ever on the checker's allocator lock).
        pid_t killer = -1;
        if (killAtEnd && !shared->killed) {
            const pid_t relay = RelayPid();
            killer = fork();
            if (killer == 0) {
                const timespec pause{killDelayMs / 1000, long(killDelayMs % 1000) * 1000000};
                nanosleep(&pause, nullptr);
                const int finished = __atomic_load_n(&shared->finishedBeforeKill, __ATOMIC_SEQ_CST);
                if (relay > 0 && kill(relay, SIGKILL) == 0) shared->endKilled = finished ? 2 : 1;
                _exit(0);
            }
        }
        shared->endStartNs = NowNs();
        Output_Write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
        const int64_t f0 = NowNs();
        Output_Finish();
        shared->finishNs = NowNs() - f0;
        __atomic_store_n(&shared->finishedBeforeKill, 1, __ATOMIC_SEQ_CST);
        if (killer > 0) waitpid(killer, nullptr, 0);
        _exit(0);
    }
    close(writeEnd);
    std::string got;
    std::vector<char> bytes(1 << 16);
    const int64_t bound = (20000 + int64_t(stallsMs) + pausesMs + stopsMs + floodMs) * 1000000;
    bool childEnded = false, timedOut = false;
    int status = 0;
    for (size_t step = 0;;) {
        const ReadStep s = step < schedule.size() ? schedule[step++] : ReadStep{65536, 0};
        pollfd p{readEnd, POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        if (!childEnded && waitpid(child, &status, WNOHANG) == child) childEnded = true;
        if (NowNs() - start > bound) {
            timedOut = true;
            break;
        }
        if (ready <= 0) continue;
        const ssize_t n = read(readEnd, bytes.data(), size_t(s.read));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;  // libFuzzer's timer
        if (n <= 0) break;  // every holder closed it (a terminal's master: EIO)
        got.append(bytes.data(), size_t(n));
        if (s.stallMs) std::this_thread::sleep_for(std::chrono::milliseconds(s.stallMs));
    }
    if (!childEnded) {
        const int64_t until = NowNs() + 3000000000LL;
        while (NowNs() < until && waitpid(child, &status, WNOHANG) != child) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (waitpid(child, &status, WNOHANG) == 0) {
            if (getenv("RELAY_MIX_GDB")) {  // where our own child waits
                char command[160];
                std::snprintf(command, sizeof command, "gdb -q -batch -p %d -ex 'thread apply all bt 12' >&2 2>/dev/null", int(child));
                [[maybe_unused]] const int r = system(command);
            }
            kill(child, SIGKILL);  // our own child, by the pid fork gave
            waitpid(child, &status, 0);
            Fail("the runner did not end", std::to_string(got.size()) + " bytes read");
        }
    }
    close(readEnd);
    if (timedOut) Fail("the reader was still held past the bound (a relay that never ended?)", std::to_string(got.size()) + " bytes read");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the runner's end", std::to_string(status));
    if (const char* raw = getenv("RELAY_MIX_RAW"))
        if (FILE* f = fopen(raw, "wb")) {
            fwrite(got.data(), 1, got.size(), f);
            fclose(f);
        }
    if (program[0]) unlink(program);
    if (endAtOnce || crashAtOnce) {
        if (got != (crashAtOnce ? kCrashLine : kEnd)) Fail("the end before the relay's answer: not its line alone", got.substr(0, 200));
        munmap(shared, sizeof(Shared));
        return 0;
    }
    if (getenv("RELAY_MIX_DUMP")) {
        for (const std::string& o : OutputLines(got)) dprintf(2, "| %s%s\n", o.substr(0, 100).c_str(), o.size() > 100 ? ("... (" + std::to_string(o.size()) + ")").c_str() : "");
    }

    // Where a flood's line was taken out after a library line's head: a byte no library write
    // carries (record-shaped ones carry the tag's bytes, any of them).
    const std::string_view written(shared->lib, shared->libLen);
    char kPieceEnd = '\x01';
    while (kPieceEnd < '\x1f' && (kPieceEnd == '\n' || written.find(kPieceEnd) != std::string_view::npos || got.find(kPieceEnd) != std::string::npos)) ++kPieceEnd;
    // --- a flood's lines (whole PIPE_BUF writes of whole lines): taken out wherever they stand ---
    int floodSeen = 0, floodTorn = 0;
    {
        std::string kept;
        kept.reserve(got.size());
        for (size_t i = 0; i < got.size();) {
            if (got.compare(i, 5, "FLOOD") == 0) {
                // A library line's head the flood's line followed in the pipe was the head of that
                // stream's line: what comes next is the stream's next line, no rest of it.
                if (!kept.empty() && kept.back() != '\n' && kept.back() != kPieceEnd) kept += kPieceEnd;
                const size_t e = got.find('\n', i);
                int a = -1, b = -1;
                const bool whole = e != std::string::npos && e - i == 63 && std::sscanf(got.c_str() + i, "FLOOD%d.%d:", &a, &b) == 2 &&
                                   got.find_first_not_of('=', got.find(':', i) + 1) == e;
                if (!whole) {
                    ++floodTorn;
                    if (!(shared->killed || shared->endKilled)) Fail("a flood's line torn", got.substr(i, 80));
                }
                ++floodSeen;
                i = e == std::string::npos ? got.size() : e + 1;
                continue;
            }
            kept += got[i++];
        }
        got.swap(kept);
    }
    const int floodMissing = std::max(0, __atomic_load_n(&shared->floodWritten, __ATOMIC_SEQ_CST) - floodSeen);
    // --- the game never held ---
    if (shared->longestWriteNs > 1500000000LL) Fail("an Output_Write held the game", std::to_string(shared->longestWriteNs / 1000000) + " ms, line " + std::to_string(shared->longestAt));
    // The end waits while its reader takes (the reader's schedule, 3 s at most, then all at once).
    if (shared->finishNs > (2500 + 3000 + int64_t(stopsMs)) * 1000000LL) Fail("Output_Finish held the game", std::to_string(shared->finishNs / 1000000) + " ms");
    const bool stoppedAtEnd = shared->stopUntilNs > shared->endStartNs;

    // --- the runner's lines: whole, in order, once; the end's last ---
    const int runners = shared->runnerCount;
    std::string rest;  // what is left once runner lines and the end's line are taken out
    rest.reserve(got.size());
    int lateSeen = 0;
    int lastSeq = -1, present = 0, cutLines = 0, unmatched = 0;
    std::vector<char> seen(size_t(runners) + 1, 0);
    size_t endAt = std::string::npos;
    int ends = 0, refusals = 0;
    for (size_t i = 0; i < got.size();) {
        if (got.compare(i, 2, "#R") == 0) {
            int seq = -1;
            if (std::sscanf(got.c_str() + i, "#R%d ", &seq) != 1 || seq < 0 || seq >= runners) Fail("a runner line of no number", got.substr(i, 80));
            std::string want = RunnerLine(seq, shared->length[seq]);
            bool cutHere = false;
            if (got.compare(i, want.size(), want) != 0) {
                // A relay killed in the middle of a line's writes leaves its head, ended by the next
                // relay before it says anything.
                size_t k = 0;
                while (i + k < got.size() && k < want.size() && got[i + k] == want[k]) ++k;
                const bool killedAny = shared->killed || shared->endKilled;
                if (!killedAny) Fail("a runner line torn or cut", got.substr(i, 80) + " (want " + std::to_string(want.size()) + " bytes)");
                if (i + k < got.size() && got[i + k] == '\n') {
                    want = got.substr(i, k + 1);
                } else if (i + k == got.size() && stalled) {
                    want = got.substr(i, k);
                } else {
                    Fail("a count, the end's line or another's bytes glued to a cut runner line", got.substr(i, 80) + " (want " +
                                                                                                     std::to_string(want.size()) + " bytes, " + std::to_string(k) + " alike)");
                }
                ++cutLines;
                cutHere = true;
            }
            if (seen[size_t(seq)]) Fail("a runner line twice", std::to_string(seq));
            if (seq <= lastSeq) Fail("runner lines out of order", std::to_string(seq) + " after " + std::to_string(lastSeq));
            if (shared->answer[seq] == 1 && !cutHere) Fail("a line answered kDropped appeared whole", std::to_string(seq));
            seen[size_t(seq)] = 1;
            lastSeq = seq;
            ++present;
            i += want.size();
            continue;
        }
        if (got.compare(i, 4, "late") == 0) {
            const size_t e = got.find('\n', i);
            int k = -1;
            char letters[64] = {};
            if (e == std::string::npos || std::sscanf(got.c_str() + i, "late%d:%63[a-z]", &k, letters) != 2 || std::string(letters) != "abcdefghijklmnopqrstuvwxyz")
                Fail("a late child's line torn", got.substr(i, 80));
            ++lateSeen;
            i = e + 1;
            continue;
        }
        // A refusal's line (the relay's program gone past its starts): said once, on a line of its own.
        if (got.compare(i, sizeof kRefusal - 1, kRefusal) == 0 && (i == 0 || got[i - 1] == '\n')) {
            const size_t e = got.find("); the console is written plainly\n", i);
            if (e == std::string::npos || got.find('\n', i) < e || refusals++ > 0 || kills == 0) Fail("a refusal's line", got.substr(i, 200));
            i = e + sizeof "); the console is written plainly\n" - 1;
            continue;
        }
        if (got.compare(i, sizeof kEnd - 1, kEnd) == 0) {
            ++ends;
            if (ends == 2 && (got.find(kGone, endAt) == std::string::npos || got.find(kGone, endAt) > i)) Fail("the end's line twice", got.substr(endAt, 200));
            endAt = i;
            i += sizeof kEnd - 1;
            continue;
        }
        rest += got[i++];
    }
    // A relay killed once the runner's end was over (its answer given, or its second gone) takes
    // what it still held with it: nobody is left to say it.
    const bool lateKill = shared->endKilled == 2;
    if (ends > 2 || (ends == 2 && !shared->killed && !shared->endKilled) || (ends == 0 && !lateKill))
        Fail("the end's line not there once", std::to_string(ends) + (stoppedAtEnd ? " (relay stopped at the end)" : "") + (shared->floods ? " (a flood)" : ""));
    // What follows the end's line: the late children's lines alone, and the count of those a
    // stalled reader did not take.
    if (ends > 0) {
        std::string tail;
        for (size_t i = endAt + sizeof kEnd - 1; i < got.size();) {
            const size_t e = got.find('\n', i);
            if (e != std::string::npos && (got.compare(i, 4, "late") == 0 || got.compare(i, 1, "(") == 0)) {
                i = e + 1;
                continue;
            }
            tail += got[i++];
        }
        if (!tail.empty()) Fail("the end's line is not the last", tail.substr(0, 200));
    }

    // --- counts ---
    long long counted = 0, goneNotes = 0;
    std::string lib;  // the library's bytes as they came
    // A count begins a line and says "(N line(s) dropped here: " or is a relay gone's; a '(' of a
    // library's bytes (a tag's byte a record-shaped write carries) is none.
    const auto countAt = [&rest](size_t i) {
        if (rest[i] != '(' || (i > 0 && rest[i - 1] != '\n')) return false;
        if (rest.compare(i, kGone.size(), kGone) == 0) return true;
        size_t digits = i + 1;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        return digits > i + 1 && (rest.compare(digits, 21, " lines dropped here: ") == 0 || rest.compare(digits, 20, " line dropped here: ") == 0);
    };
    for (size_t i = 0; i < rest.size();) {
        if (countAt(i)) {
            const size_t close = rest.find(")\n", i);
            if (close == std::string::npos) Fail("a count with no end", rest.substr(i, 100));
            const std::string note = rest.substr(i, close + 2 - i);
            unsigned long long n = 0;
            char why[200] = {};
            if (note == kGone) {
                ++goneNotes;
                i = close + 2;
                continue;
            }
            if (std::sscanf(note.c_str(), "(%llu line%*[s] dropped here: %199[^)])", &n, why) != 2 &&
                std::sscanf(note.c_str(), "(%llu line dropped here: %199[^)])", &n, why) != 2)
                Fail("a line in parentheses that is no count", note);
            const std::string w = why;
            static const char* const known[] = {"the reader took no line for a second", "the runner ended before the reader took them",
                                                "the console's relay had no room for them"};
            bool ok = false;
            for (const char* k : known) ok = ok || w == k;
            if (!ok) Fail("a count of an unknown reason", note);
            if ((n == 1) != (note.find(" line dropped") != std::string::npos)) Fail("a count's number and its word", note);
            counted += (long long)n;
            i = close + 2;
            continue;
        }
        lib += rest[i++];
    }
    // --- the library's bytes: pieces of its stream, in order, none twice ---
    const std::string stream(shared->lib, shared->libLen);
    // The tail of a line of a writer beside the library's: a flood's or a late child's.
    const auto otherTail = [&](std::string_view tail) {
        if (tail.size() < 2 || tail.back() != '\n') return false;
        for (int k = 0; k < shared->lateStarted; ++k)
            if (std::string_view(LateLine(k)).ends_with(tail)) return true;
        if (shared->floods == 0) return false;
        const size_t head = tail.find_last_not_of("=\n");  // "FLOOD<n>.<m>:", then '=' to 64 bytes
        return head == std::string_view::npos || (tail[head] == ':' && tail.substr(0, head).find_first_not_of("FLOD0123456789.") == std::string_view::npos);
    };
    size_t pos = 0, missingBytes = 0, missingRuns = 0, missingEnds = 0;
    // The stream's bytes from `pos` to `to` did not come: one run missing, its line ends with it.
    const auto missingTo = [&](size_t to) {
        if (to <= pos) return;
        ++missingRuns;
        missingBytes += to - pos;
        missingEnds += size_t(std::count(stream.begin() + ptrdiff_t(pos), stream.begin() + ptrdiff_t(to), '\n'));
    };
    bool endedHead = false;
    const bool killedAny = shared->killed || shared->endKilled;
    for (size_t i = 0; i < lib.size();) {
        if (lib[i] == kPieceEnd) {
            ++i;
            continue;
        }
        size_t e = lib.find('\n', i);
        e = e == std::string::npos ? lib.size() : e + 1;
        // A line's head without its end may be followed by another line's start, or end where a
        // flood's line was taken out: pieces end there too.
        e = std::min({e, lib.find("lib", i + 1), lib.find(kPieceEnd, i)});
        const std::string piece = lib.substr(i, e - i);
        if (killedAny && piece == "\n") {  // the line end a relay gone says before its count
            i = e;
            continue;
        }
        size_t q = stream.find(piece, pos);
        // A head left without its end at the runner's end, ended there.
        if (q == std::string::npos && piece.back() == '\n' && !endedHead) {
            const size_t head = stream.find(piece.substr(0, piece.size() - 1), pos);
            if (head != std::string::npos && (head + piece.size() - 1 == stream.size() || stream[head + piece.size() - 2] != '\n')) {
                endedHead = true;
                missingTo(head);
                pos = head + piece.size() - 1;
                i = e;
                continue;
            }
        }
        size_t head = 0;
        if (q == std::string::npos && killedAny && (q = HeadJoinedAcrossADeath(piece, stream, pos, otherTail, &head)) != std::string::npos) {
            ++unmatched;
            missingTo(q);
            pos = q + head;
            i = e;
            continue;
        }
        if (q == std::string::npos && killedAny) Fail("library bytes joined across a relay's death", piece.substr(0, 100) + " (" + std::to_string(piece.size()) + " bytes)");
        if (q == std::string::npos) Fail("library bytes that are no piece of its stream in order", piece.substr(0, 100) + " (" + std::to_string(piece.size()) + " bytes)");
        missingTo(q);
        pos = q + piece.size();
        i = e;
    }
    missingTo(stream.size());
    int missingRunner = 0, droppedByRunner = 0;
    for (int s = 0; s < runners; ++s) {
        if (shared->answer[s] == 1) ++droppedByRunner;
        if (!seen[size_t(s)]) ++missingRunner;
    }
    const bool killed = shared->killed || shared->endKilled;
    // A late child's line a stalled reader did not take is counted too.
    const int lateMissing = std::max(0, __atomic_load_n(&shared->lateWritten, __ATOMIC_SEQ_CST) - lateSeen);
    const long long allowed = missingRunner + cutLines + (long long)missingEnds + (long long)missingRuns + unmatched + lateMissing + floodMissing;
    if (!killed && counted < missingRunner) Fail("runner lines missing and not counted", std::to_string(missingRunner) + " missing, counted " + std::to_string(counted));
    if (counted > allowed) Fail("more counted than went missing", "counted " + std::to_string(counted) + ", missing runner " + std::to_string(missingRunner) +
                                " library ends " + std::to_string(missingEnds) + " runs " + std::to_string(missingRuns));
    if (!killed && missingBytes > 0 && counted == 0) Fail("library bytes missing with no count", std::to_string(missingBytes) + " bytes in " + std::to_string(missingRuns) + " runs");
    bool anyStall = false;
    for (const ReadStep& s : schedule) anyStall = anyStall || s.stallMs > 0;
    // Got plus counted equals written: every line not got whole is counted (a cut line may be either).
    const long long lost = missingRunner + (long long)missingEnds + lateMissing + floodMissing;
    if (!killed && counted + cutLines + (endedHead ? 1 : 0) < lost)
        Fail("fewer counted than went missing", "counted " + std::to_string(counted) + ", missing runner " + std::to_string(missingRunner) + " library ends " +
                                                    std::to_string(missingEnds) + " late " + std::to_string(lateMissing) + " flood " + std::to_string(floodMissing));
    // A relay gone is said only where it had read lines it had not written: never more than were
    // killed, and where nothing went missing only for the end's line it held, which the runner
    // sends again with the end (the note, then that line, once).
    if (goneNotes > shared->killed + (shared->endKilled ? 1 : 0)) Fail("a relay gone said more often than relays were killed", std::to_string(goneNotes));
    int goneBeforeEnd = 0;
    for (size_t at = got.find(kGone); at != std::string::npos; at = got.find(kGone, at + 1))
        goneBeforeEnd += ends == 1 && got.compare(at + kGone.size(), sizeof kEnd - 1, kEnd) == 0;
    if (goneNotes > goneBeforeEnd && lost == 0 && missingBytes == 0 && cutLines == 0)
        Fail("a relay gone said where nothing was lost", std::to_string(goneNotes) + " notes, " + std::to_string(goneBeforeEnd) + " before the end's line, " +
                                                             std::to_string(shared->killed + shared->endKilled) + " kills");
    // A reader that takes loses nothing: a flood or a stop across the end may lose what the end's
    // bound leaves, and a stop what the runner's room cannot keep (its lines answered kDropped).
    const bool floodAtEnd = shared->floodUntilNs > shared->endStartNs;
    if (!killed && !anyStall && !smallHold && !floodAtEnd && !stoppedAtEnd && (shared->stops == 0 || droppedByRunner == 0) &&
        (counted > 0 || missingRunner > 0 || missingBytes > 0))
        Fail("a reader that never stalled lost lines", "counted " + std::to_string(counted) + ", missing runner " + std::to_string(missingRunner) + ", library bytes " + std::to_string(missingBytes));
    if (const char* path = getenv("RELAY_MIX_STATS"))
        if (FILE* f = fopen(path, "a")) {
            fprintf(f, "stops=%d small=%d fakes=%d floods=%d flood=%d/%d torn=%d longest_ms=%lld finish_ms=%lld ", shared->stops, shared->pipeSmall, shared->fakes, shared->floods,
                    shared->floodWritten, floodSeen, floodTorn, (long long)(shared->longestWriteNs / 1000000), (long long)(shared->finishNs / 1000000));
            fprintf(f, "kind=%d hold=%d stalled=%d killed=%d endkilled=%d runner=%d present=%d dropped_by_runner=%d counted=%lld gone_notes=%lld lib=%zu lib_missing=%zu runs=%zu lib_failed=%d cut=%d unmatched=%d late=%d/%d/%d steps=%zu bytes=%zu\n",
                    kind, int(smallHold), int(stalled), shared->killed, shared->endKilled, runners, present, droppedByRunner, counted, goneNotes,
                    stream.size(), missingBytes, missingRuns, shared->libFailed, cutLines, unmatched, shared->lateStarted, shared->lateWritten, lateSeen, steps.size(), got.size());
            fclose(f);
        }
    munmap(shared, sizeof(Shared));
    return 0;
}
