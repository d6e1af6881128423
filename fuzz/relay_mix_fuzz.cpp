// The console's relay (runner-relay) driven through both its inputs at once, in one order the
// input gives. Per input a child (forked) has descriptors 1 and 2 one reader of the kind the input
// names (a pipe, a UNIX stream socket, a raw terminal), handles SIGPIPE as the runner's startup
// does, takes them over (Output_TakeStandardStreams: the relay started by path), then plays the
// input's steps on one thread: a runner line through Output_Write (to 1 or 2), the next N bytes
// of a "library's" byte stream written into descriptor 1 or 2 itself with write() (cut anywhere:
// a line's head without its end, several lines, a line's tail), a child forked that writes the
// library's next whole line and ends, a pause (0-60 ms, or 1.1-1.4 s: past the relay's wait for
// an unfinished line), the relay killed (SIGKILL, its pid read from this process's own children),
// a child left running that writes a line of its own 0-1.5 s later, after the end (op 6 with
// p >= 0xF0). Then the end: "The game ended: quit" through Output_Write, Output_Finish, _exit(0);
// by a bit the relay is killed meanwhile from another process, 0-1 s after the end begins. This
// process reads the reader's end with the input's schedule (reads of 512-8,162 bytes, stalls up
// to 60 ms or 1.1-1.5 s, 3 s in all), then at full speed until every holder has closed it.
//
// Input: byte 0: reader (b % 3), the relay's hold 64 KiB (bit 2), the relay killed during the end
// (bit 3), its delay (byte 1 * 4 ms); then steps of 2 bytes (op = a % 8, p = b) up to a 0xFF 0xFF
// pair; then the reader's schedule (writer_lines.h's ReadSchedule).
//
// Checked (a failure aborts): every runner line appears whole (its bytes contiguous), at most once,
// in the order written (a relay killed may leave one cut, ended before what follows); a line
// Output_Write answered kDropped never appears; the end's line is there and is the last line of
// the output but for the late children's and their counts (unless the relay was killed once Output_Finish had
// returned: nobody is left to say it), and comes once after the last count of a relay's end (a
// relay killed may have written it before: the one after it says it again); nothing but known
// counts, runner lines, the end's line and the library's bytes; the library's bytes (what its
// write() calls took) appear in order, each piece of them a run of the stream, none twice, a head
// left without its end at the end ended before the end's line; where anything is missing a count
// says so: the counts are at least the runner lines missing and no more than what is missing
// (runner lines, library line ends and pieces); where the reader never paused, no relay was
// killed and the hold is the default: nothing missing and no count at all. The child ends within
// 20 s plus the stalls, and so does every holder of the reader (a relay that never ends shows as
// a failure). RELAY_MIX_STATS=<file>: one line of counts an input; RELAY_MIX_DUMP=1: the output's
// lines; RELAY_MIX_RAW=<file>: the output's bytes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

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


namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    dprintf(2, "RELAY_MIX FAILURE: %s: %s\n", what, detail.substr(0, 600).c_str());
    std::abort();
}

constexpr int kMaxRunner = 400;
constexpr size_t kMaxLib = 1 << 20;
const char kEnd[] = "The game ended: quit\n";
const std::string kGone = "(lines dropped here: the console's relay ended before it wrote them)\n";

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
    size_t libMade;  // bytes of the stream made
    char lib[kMaxLib];
};

std::string RunnerLine(int seq, int length) {
    std::string s = "#R" + std::to_string(seq) + " ";
    for (int k = 0; k < length; ++k) s += char('A' + (seq * 7 + k) % 26);
    return s + "\n";
}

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

pid_t RelayPid() {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/children", int(getpid()));
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    int pid = -1;
    if (std::fscanf(f, "%d", &pid) != 1) pid = -1;
    std::fclose(f);
    return pid;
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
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
        steps.push_back({a % 8, b});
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
    if (pausesMs > 6000) return 0;  // bounded: a few seconds of pauses at most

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
        Output_SetRelayProgram(RELAY_PROGRAM);
        if (smallHold) Output_SetHoldForTest(size_t(64) << 10);
        Output_TakeStandardStreams();
        LibStream lib;
        int seq = 0;
        for (const Step& s : steps) {
            switch (s.op) {
                case 0:
                case 1:
                case 2: {
                    if (seq >= kMaxRunner) break;
                    const int length = s.op == 2 ? (s.p * 97) % 20000 : (s.p * 13) % 400;
                    const std::string line = RunnerLine(seq, length);
                    shared->length[seq] = length;
                    shared->answer[seq] = -1;
                    shared->runnerCount = seq + 1;
                    const OutputWritten w = Output_Write(s.p & 1 ? STDERR_FILENO : STDOUT_FILENO, line.data(), line.size());
                    shared->answer[seq] = w == OutputWritten::kWhole ? 0 : w == OutputWritten::kDropped ? 1 : 2;
                    ++seq;
                    break;
                }
                case 3:
                case 4: {
                    const size_t n = s.op == 3 ? size_t(s.p % 64) + 1 : size_t(s.p) * 23 + 1;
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
                            char line[128];
                            const int n = std::snprintf(line, sizeof line, "late%d:%s\n", late, "abcdefghijklmnopqrstuvwxyz");
                            if (write(STDOUT_FILENO, line, size_t(n)) == n) __atomic_add_fetch(&shared->lateWritten, 1, __ATOMIC_SEQ_CST);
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
                case 7: {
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
        Output_Write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
        Output_Finish();
        __atomic_store_n(&shared->finishedBeforeKill, 1, __ATOMIC_SEQ_CST);
        if (killer > 0) waitpid(killer, nullptr, 0);
        _exit(0);
    }
    close(writeEnd);
    std::string got;
    std::vector<char> bytes(1 << 16);
    const int64_t bound = (20000 + int64_t(stallsMs) + pausesMs) * 1000000;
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
    if (getenv("RELAY_MIX_DUMP")) {
        for (const std::string& o : OutputLines(got)) dprintf(2, "| %s%s\n", o.substr(0, 100).c_str(), o.size() > 100 ? ("... (" + std::to_string(o.size()) + ")").c_str() : "");
    }

    // --- the runner's lines: whole, in order, once; the end's last ---
    const int runners = shared->runnerCount;
    std::string rest;  // what is left once runner lines and the end's line are taken out
    rest.reserve(got.size());
    int lateSeen = 0;
    int lastSeq = -1, present = 0, cutLines = 0, unmatched = 0;
    std::vector<char> seen(size_t(runners) + 1, 0);
    size_t endAt = std::string::npos;
    int ends = 0;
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
        Fail("the end's line not there once", std::to_string(ends));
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
    for (size_t i = 0; i < rest.size();) {
        if (rest[i] == '(') {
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
            static const char* const known[] = {"the reader took no line for a second", "the reader was 64 KiB behind", "the reader was 4 MiB behind",
                                                "the runner ended before the reader took them", "the reader had no room for them as the game quit",
                                                "the console's relay had no room for them", "the console's relay ended before it wrote them"};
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
    size_t pos = 0, missingBytes = 0, missingRuns = 0, missingEnds = 0;
    bool endedHead = false;
    const bool killedAny = shared->killed || shared->endKilled;
    for (size_t i = 0; i < lib.size();) {
        size_t e = lib.find('\n', i);
        e = e == std::string::npos ? lib.size() : e + 1;
        // A line's head without its end may be followed by another line's start: pieces end there too.
        const size_t next = lib.find("lib", i + 1);
        if (next != std::string::npos && next < e) e = next;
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
                if (head > pos) {
                    ++missingRuns;
                    missingBytes += head - pos;
                    for (size_t k = pos; k < head; ++k) missingEnds += stream[k] == '\n';
                }
                pos = head + piece.size() - 1;
                i = e;
                continue;
            }
        }
        if (q == std::string::npos && killedAny) {  // a head the relay left and a tail written directly, joined
            ++unmatched;
            i = e;
            continue;
        }
        if (q == std::string::npos) Fail("library bytes that are no piece of its stream in order", piece.substr(0, 100) + " (" + std::to_string(piece.size()) + " bytes)");
        if (q > pos) {
            ++missingRuns;
            missingBytes += q - pos;
            for (size_t k = pos; k < q; ++k) missingEnds += stream[k] == '\n';
        }
        pos = q + piece.size();
        i = e;
    }
    if (pos < stream.size()) {
        ++missingRuns;
        missingBytes += stream.size() - pos;
        for (size_t k = pos; k < stream.size(); ++k) missingEnds += stream[k] == '\n';
    }
    int missingRunner = 0, droppedByRunner = 0;
    for (int s = 0; s < runners; ++s) {
        if (shared->answer[s] == 1) ++droppedByRunner;
        if (!seen[size_t(s)]) ++missingRunner;
    }
    const bool killed = shared->killed || shared->endKilled;
    // A late child's line a stalled reader did not take is counted too.
    const int lateMissing = std::max(0, __atomic_load_n(&shared->lateWritten, __ATOMIC_SEQ_CST) - lateSeen);
    const long long allowed = missingRunner + cutLines + (long long)missingEnds + (long long)missingRuns + unmatched + lateMissing;
    if (!killed && counted < missingRunner) Fail("runner lines missing and not counted", std::to_string(missingRunner) + " missing, counted " + std::to_string(counted));
    if (counted > allowed) Fail("more counted than went missing", "counted " + std::to_string(counted) + ", missing runner " + std::to_string(missingRunner) +
                                " library ends " + std::to_string(missingEnds) + " runs " + std::to_string(missingRuns));
    if (!killed && missingBytes > 0 && counted == 0) Fail("library bytes missing with no count", std::to_string(missingBytes) + " bytes in " + std::to_string(missingRuns) + " runs");
    bool anyStall = false;
    for (const ReadStep& s : schedule) anyStall = anyStall || s.stallMs > 0;
    if (!killed && !anyStall && !smallHold && (counted > 0 || missingRunner > 0 || missingBytes > 0))
        Fail("a reader that never stalled lost lines", "counted " + std::to_string(counted) + ", missing runner " + std::to_string(missingRunner) + ", library bytes " + std::to_string(missingBytes));
    if (const char* path = getenv("RELAY_MIX_STATS"))
        if (FILE* f = fopen(path, "a")) {
            fprintf(f, "kind=%d hold=%d stalled=%d killed=%d endkilled=%d runner=%d present=%d dropped_by_runner=%d counted=%lld gone_notes=%lld lib=%zu lib_missing=%zu runs=%zu lib_failed=%d cut=%d unmatched=%d late=%d/%d/%d steps=%zu bytes=%zu\n",
                    kind, int(smallHold), int(stalled), shared->killed, shared->endKilled, runners, present, droppedByRunner, counted, goneNotes,
                    stream.size(), missingBytes, missingRuns, shared->libFailed, cutLines, unmatched, shared->lateStarted, shared->lateWritten, lateSeen, steps.size(), got.size());
            fclose(f);
        }
    munmap(shared, sizeof(Shared));
    return 0;
}
