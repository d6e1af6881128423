// The console as the runner writes it (output_write.h): its standard streams and the FIFOs and
// terminals named as outputs, taken over and given to a relay (runner-relay) that writes at the
// reader's pace, so that a reader that takes loses nothing and a stalled one is counted what it
// missed; the runner's lines in order from every thread, never waiting, whole or counted once; the
// end's line last; the relay a program of its own, started again as a supervisor starts it and
// refused with its cause where it cannot run; a crash's line the runner's last; a file written
// as it always was.
#include "runner/platform/console/output_write.h"
#include "runner/platform/console/relay_protocol.h"
#include "runner/platform/console/console_state.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runner/platform/quit_wake.h"
#include "runner/platform/sanitizers.h"
#include "tests/support/same_sequence.h"
#include "tests/support/terminal_pair.h"

namespace {

class OutputWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuitWake_Lower();
        Output_SetRelayProgram(RELAY_PROGRAM);
        Output_Forget();
        pipeSignal_ = std::signal(SIGPIPE, SIG_IGN);  // as the runner has it
    }
    void TearDown() override {
        std::signal(SIGPIPE, pipeSignal_);
        Output_Forget();
        QuitWake_Lower();
    }
    void (*pipeSignal_)(int) = SIG_DFL;
};

enum class Kind { kPipe, kSocket, kTerminal };

// The two ends of a pipe, a stream socket pair or a terminal (raw: no line end translated), as
// blocking as a shell gives them; the writing end first.
bool Ends(Kind kind, int ends[2]) {
    if (kind == Kind::kPipe) {
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        std::swap(ends[0], ends[1]);
        return true;
    }
    if (kind == Kind::kSocket) return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0;
    return test_support::TerminalPair(&ends[1], &ends[0], true);
}

// Fills the output at `fd` until it takes no more, through a description of the test's own.
void Fill(int fd, bool socket) {
    const std::string page(4096, '.');
    if (socket) {
        while (send(fd, page.data(), page.size(), MSG_DONTWAIT) > 0) {
        }
        while (send(fd, ".", 1, MSG_DONTWAIT) > 0) {
        }
        return;
    }
    const int own = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(own, 0);
    while (write(own, page.data(), page.size()) > 0) {
    }
    while (write(own, ".", 1) > 0) {
    }
    close(own);
}

// What the reading end holds now (read without waiting).
std::string Drain(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string all;
    char bytes[65536];
    for (ssize_t n; (n = read(fd, bytes, sizeof bytes)) > 0;) all.append(bytes, size_t(n));
    return all;
}

// What the reading end gives until its text ends with `last` (or nothing comes for a minute).
std::string ReadUntil(int fd, const std::string& last) {
    std::string all;
    char bytes[65536];
    while (all.size() < last.size() || all.compare(all.size() - last.size(), last.size(), last) != 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0) break;
        const ssize_t n = read(fd, bytes, sizeof bytes);
        if (n <= 0) break;
        all.append(bytes, size_t(n));
    }
    return all;
}

// What a terminal's reading end gives until no process holds the terminal (or nothing comes for
// a minute); the end closed then.
std::string ReadUntilNoneHolds(int fd) {
    std::string got;
    char bytes[65536];
    for (pollfd p{fd, POLLIN, 0}; poll(&p, 1, 60000) > 0;) {
        const ssize_t n = read(fd, bytes, sizeof bytes);
        if (n <= 0) break;
        got.append(bytes, size_t(n));
    }
    close(fd);
    return got;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

// The lines a note line counts (0 for a line that is no note), and its reason.
uint64_t Counted(const std::string& line, std::string* why = nullptr) {
    unsigned long long n = 0;
    char reason[128] = {};
    if (std::sscanf(line.c_str(), "(%llu line%*[s] dropped here: %127[^)])", &n, reason) != 2 &&
        std::sscanf(line.c_str(), "(%llu line dropped here: %127[^)])", &n, reason) != 2)
        return 0;
    if (why) *why = reason;
    return n;
}

std::string Numbered(const char* name, int i, size_t pad = 0) { return std::string(name) + " " + std::to_string(i) + std::string(pad, '.') + "\n"; }

// Of `text`'s lines, those that are `name`'s numbered lines whole, and the lines its counts say.
std::pair<uint64_t, uint64_t> WholeAndCounted(const std::string& text, const char* name, size_t pad) {
    uint64_t whole = 0, counted = 0;
    const std::string form = std::string(name) + " %d";
    for (const std::string& line : Lines(text)) {
        if (const uint64_t n = Counted(line)) {
            counted += n;
        } else if (int i = -1; std::sscanf(line.c_str(), form.c_str(), &i) == 1 && line + "\n" == Numbered(name, i, pad)) {
            ++whole;
        }
    }
    return {whole, counted};
}

// A FIFO and a terminal named as an output (a log), opened for each line as the console's log
// file is, get a relay as 1 and 2 do: no line waits for the reader, and once it has taken nothing
// for the stall time the relay holds what it cannot take, so that the reader gets every line
// whole once it takes again, then the next line.
TEST_F(OutputWriteTest, AFifoOrATerminalNamedAsAnOutputGetsARelayAs1And2Do) {
    const std::string fifo = ::testing::TempDir() + "output_write_fifo_" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int terminal[2];
    ASSERT_TRUE(Ends(Kind::kTerminal, terminal));
    const struct {
        const char* what;
        std::string path;
    } cases[] = {{"a FIFO", fifo}, {"a terminal", ptsname(terminal[1])}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Output_Forget();
        const int reader = c.path == fifo ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : terminal[1];
        ASSERT_GE(reader, 0);
        const auto line = [&c](const std::string& text) {
            const int fd = open(c.path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            const OutputWritten written = Output_Write(fd, text.data(), text.size());
            close(fd);
            return written;
        };
        // Far more than the output holds while its reader takes nothing.
        for (int i = 0; i < 5000; ++i) ASSERT_EQ(line(Numbered("log", i, 100)), OutputWritten::kWhole) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(kOutputStallMilliseconds * 3 / 2));  // the reader's stall
        ASSERT_EQ(line("last\n"), OutputWritten::kWhole);
        const std::string got = ReadUntil(reader, "last\n");
        const auto [whole, counted] = WholeAndCounted(got, "log", 100);
        // The relay held what the stalled reader had not taken: every line, none counted.
        EXPECT_EQ(whole, 5000u) << whole << " whole, " << counted << " counted";
        EXPECT_EQ(counted, 0u);
        if (c.path == fifo) close(reader);
    }
    Output_Forget();
    close(terminal[0]);
    close(terminal[1]);
    unlink(fifo.c_str());
}

TEST_F(OutputWriteTest, AFileIsWrittenWholeAndAReaderThatIsGoneFailsTheWrite) {
    std::string path = ::testing::TempDir() + "output_write_XXXXXX";
    const int file = mkstemp(path.data());
    ASSERT_GE(file, 0);
    const std::string big(200000, 'y');  // more than a pipe holds: a file takes it all
    EXPECT_EQ(Output_Write(file, big.data(), big.size()), OutputWritten::kWhole);
    EXPECT_EQ(lseek(file, 0, SEEK_END), off_t(big.size()));
    close(file);
    unlink(path.c_str());

    for (const Kind kind : {Kind::kPipe, Kind::kSocket}) {
        SCOPED_TRACE(kind == Kind::kSocket ? "a socket" : "a pipe");
        int ends[2];
        ASSERT_TRUE(Ends(kind, ends));
        close(ends[1]);
        EXPECT_EQ(Output_Write(ends[0], "z\n", 2), OutputWritten::kFailed);
        close(ends[0]);
    }
}

// Takes 1 and 2 over as main does (their relay may answer later: the runner's lines wait for it).
void TakeOver() { Output_TakeStandardStreams(); }

// Descriptor 2 (and 1, with `both`) is the writing end of `kind` while it lives, taken over as
// main takes it (a relay of `hold` bytes, 0: the default), this test's own messages to standard
// output, or to a copy of it kept.
class ErrorsInto {
public:
    explicit ErrorsInto(Kind kind, bool both = false, size_t hold = 0, bool answered = true) : both_(both) {
        savedOut_ = dup(STDOUT_FILENO);
        saved_ = dup(STDERR_FILENO);
        if (!Ends(kind, ends_)) return;
        dup2(ends_[0], STDERR_FILENO);
        if (both_) dup2(ends_[0], STDOUT_FILENO);
        Output_Forget();
        Output_SetHoldForTest(hold);
        TakeOver();
        // Once the relay has answered (its first line through; its runner may not have heard it yet:
        // AwaitTheRunnerWritingIntoThePipe), a library's bytes come after the runner's lines written
        // before them.
        if (answered && Output_Write(STDERR_FILENO, "ready\n", 6) == OutputWritten::kWhole) ReadUntil(ends_[1], "ready\n");
    }
    ~ErrorsInto() {
        Output_Forget();
        dup2(saved_, STDERR_FILENO);
        dup2(savedOut_, STDOUT_FILENO);
        close(saved_);
        close(savedOut_);
        close(ends_[0]);
        close(ends_[1]);
    }
    int Reader() const { return ends_[1]; }
    int Writer() const { return ends_[0]; }

private:
    bool both_;
    int saved_ = -1;
    int savedOut_ = -1;
    int ends_[2] = {-1, -1};
};

// Descriptor 2 is the sending end of a socket that keeps each send's bounds, of `room` bytes,
// while it lives, taken over as main takes it.
class SendsInto {
public:
    explicit SendsInto(int room) {
        saved_ = dup(STDERR_FILENO);
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends_) != 0) return;
        if (setsockopt(ends_[0], SOL_SOCKET, SO_SNDBUF, &room, sizeof room) != 0) {
            close(std::exchange(ends_[0], -1));
            close(std::exchange(ends_[1], -1));
            return;
        }
        dup2(ends_[0], STDERR_FILENO);
        Output_Forget();
        TakeOver();
    }
    ~SendsInto() {
        Output_Forget();
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(ends_[0]);
        close(ends_[1]);
    }
    int Reader() const { return ends_[1]; }

private:
    int saved_ = -1;
    int ends_[2] = {-1, -1};
};

const std::string kEndLine = "The game ended: quit\n";


// A reader that pauses past the stall time with room left in its pipe or socket (a harness that
// reads between its own steps) is no stalled reader: it gets every line once it reads again.
TEST_F(OutputWriteTest, AReaderThatPausesWithRoomLeftGetsEveryLine) {
    for (const Kind kind : {Kind::kPipe, Kind::kSocket}) {
        SCOPED_TRACE(kind == Kind::kPipe ? "a pipe" : "a socket");
        const ErrorsInto errors(kind);
        ASSERT_GE(errors.Reader(), 0);
        Output_Write(STDERR_FILENO, "first\n", 6);
        Output_Write(STDERR_FILENO, "second\n", 7);
        std::this_thread::sleep_for(std::chrono::milliseconds(kOutputStallMilliseconds * 3 / 2));  // the reader's pause
        Output_Write(STDERR_FILENO, "third\n", 6);
        EXPECT_EQ(ReadUntil(errors.Reader(), "third\n"), "first\nsecond\nthird\n");
    }
}

TEST_F(OutputWriteTest, TheRunnersErrorsGoInOrderFromEveryThreadAndAllAtTheEnd) {
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    std::vector<std::thread> writers;
    for (const char* name : {"a", "b", "c"})
        writers.emplace_back([name] {
            for (int i = 0; i < 300; ++i) {
                const std::string line = Numbered(name, i);
                EXPECT_EQ(Output_Write(STDERR_FILENO, line.data(), line.size()), OutputWritten::kWhole);
            }
        });
    for (std::thread& writer : writers) writer.join();
    Output_Finish();  // the process's end: what waits goes now
    const std::string all = Drain(errors.Reader());
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        size_t at = 0;
        for (int i = 0; i < 300; ++i) {
            const size_t next = ("\n" + all).find("\n" + Numbered(name, i), at);
            ASSERT_NE(next, std::string::npos) << "line " << i;
            at = next + 1;
        }
    }
}

// A burst far past what the output holds, written while the reader takes nothing yet: a reader
// that then takes it, within the stall time, gets every line, whatever the output.
TEST_F(OutputWriteTest, ABurstWaitsWholeForAReaderThatTakesItWithinTheStallTime) {
    for (const Kind kind : {Kind::kPipe, Kind::kSocket, Kind::kTerminal}) {
        SCOPED_TRACE(kind == Kind::kPipe ? "a pipe" : kind == Kind::kSocket ? "a socket" : "a terminal");
        const ErrorsInto errors(kind);
        ASSERT_GE(errors.Reader(), 0);
        std::string expected;
        for (int i = 0; i < 20000; ++i) {
            const std::string line = Numbered("burst", i, 40);
            expected += line;
            ASSERT_EQ(Output_Write(STDERR_FILENO, line.data(), line.size()), OutputWritten::kWhole) << i;
        }
        EXPECT_EQ(Output_Write(STDERR_FILENO, "last\n", 5), OutputWritten::kWhole);
        EXPECT_EQ(ReadUntil(errors.Reader(), "last\n"), expected + "last\n");
    }
}

// What the reading end holds, once it holds `bytes` (or a minute has passed first).
int HeldOnce(int fd, int bytes) {
    int held = 0;
    for (int i = 0; i < 60000 && (ioctl(fd, FIONREAD, &held) != 0 || held < bytes); ++i) usleep(1000);
    return held;
}

// A line longer than the pipe, after a short one the reader has not taken: it goes, whole, to a
// reader that takes it (a pipe of one page, its room kept for the end's lines: the line waits for
// nothing but an empty pipe).
TEST_F(OutputWriteTest, ALineLongerThanThePipeGoesWholeToAReaderThatTakesIt) {
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    ASSERT_EQ(fcntl(errors.Writer(), F_SETPIPE_SZ, 4096), 4096);
    ASSERT_EQ(Output_Write(STDERR_FILENO, "first\n", 6), OutputWritten::kWhole);
    ASSERT_EQ(HeldOnce(errors.Reader(), 6), 6);
    const std::string line = std::string(9000, 'l') + "\n";
    ASSERT_EQ(Output_Write(STDERR_FILENO, line.data(), line.size()), OutputWritten::kWhole);
    EXPECT_EQ(ReadUntil(errors.Reader(), line), "first\n" + line);
}

// A line goes into a pipe whole or not at all: one that does not fit the last page's room waits
// for a page of its own rather than fill that room with its first part (where another writer's
// line would come before its rest), and at the end that room is the count's and the end line's.
TEST_F(OutputWriteTest, ALineGoesIntoAPipeWholeOrNotAtAll) {
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    ASSERT_EQ(fcntl(errors.Writer(), F_SETPIPE_SZ, 4096), 4096);
    ASSERT_EQ(Output_Write(STDERR_FILENO, "first\n", 6), OutputWritten::kWhole);
    ASSERT_EQ(HeldOnce(errors.Reader(), 6), 6);
    const std::string line = std::string(4094, 'l') + "\n";
    ASSERT_EQ(Output_Write(STDERR_FILENO, line.data(), line.size()), OutputWritten::kWhole);
    const std::string end = "The game ended: quit\n";
    ASSERT_EQ(Output_Write(STDERR_FILENO, end.data(), end.size()), OutputWritten::kWhole);
    Output_Finish();
    EXPECT_EQ(Drain(errors.Reader()), "first\n(1 line dropped here: the runner ended before the reader took them)\n" + end);
}

// Lines "line 0" to "line <written - 1>" (padded) to descriptor 2, then `end`, then the end.
void WriteLinesThenEnd(int written, size_t pad, const std::string& end) {
    for (int i = 0; i < written; ++i) {
        const std::string line = Numbered("line", i, pad);
        ASSERT_EQ(Output_Write(STDERR_FILENO, line.data(), line.size()), OutputWritten::kWhole);
    }
    ASSERT_EQ(Output_Write(STDERR_FILENO, end.data(), end.size()), OutputWritten::kWhole);
    Output_Finish();
}

// The child this thread started last (a terminal's relay, once the streams are taken over).
pid_t NewestChild() {
    std::ifstream children("/proc/self/task/" + std::to_string(gettid()) + "/children");
    pid_t newest = 0;
    for (pid_t child; children >> child;) newest = child;
    return newest;
}

// In a forked child whose SIGPIPE is at its default: the output `ends` gives (its writing end)
// made 1 and 2 and taken over as main takes them; its relay (the child ends where none started).
pid_t TakenOverInChild(const int ends[2]) {
    std::signal(SIGPIPE, SIG_DFL);
    close(ends[1]);
    std::fflush(stdout);
    dup2(ends[0], STDOUT_FILENO);
    dup2(ends[0], STDERR_FILENO);
    Output_Forget();
    TakeOver();
    const pid_t relay = NewestChild();
    if (relay <= 0) _exit(2);
    return relay;
}

// Whether the process `pid` has ended (gone, or a zombie). A look that fails for another reason
// (a loaded machine) says it runs: it is looked at again.
bool Ended(pid_t pid) {
    char path[32], text[512];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ESRCH;
    const ssize_t n = read(fd, text, sizeof text - 1);
    const int error = errno;
    close(fd);
    if (n <= 0) return n < 0 && error == ESRCH;
    text[n] = '\0';
    const char* name = std::strrchr(text, ')');
    return name && name[1] == ' ' && name[2] == 'Z';
}

// `pid` seen to have ended (once: its number may be another's by the next look).
void AwaitEnd(pid_t pid) {
    bool ended = false;
    for (int i = 0; i < 60000 && !(ended = Ended(pid)); ++i) usleep(1000);
    ASSERT_TRUE(ended);
}

// `pid` killed and seen to have ended.
void Kill(pid_t pid) {
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    AwaitEnd(pid);
}

// At the end, with more waiting than the reader takes, the count of what it could not take and
// the last line take their place, whole and ended, even while it takes nothing: what it got is
// the lines in order (one cut short ends first), the count, exact, and the last line.
TEST_F(OutputWriteTest, TheEndsLinesTakeThePlaceOfOlderOnesTheReaderCannotTake) {
    for (const Kind kind : {Kind::kPipe, Kind::kSocket}) {
        SCOPED_TRACE(kind == Kind::kPipe ? "a pipe" : "a socket");
        const ErrorsInto errors(kind);
        ASSERT_GE(errors.Reader(), 0);
        const int written = 5000;
        const std::string end = "The game ended: its window was closed\n";
        WriteLinesThenEnd(written, 90, end);
        std::vector<std::string> got = Lines(Drain(errors.Reader()));
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got.back(), end.substr(0, end.size() - 1));
        got.pop_back();
        // The counts in the place of what they count (at the end: what a plain program would not
        // have had in flight is counted where it was; a stall's too, where this test took long
        // enough for one), the lines between them whole and in order.
        uint64_t counted = 0;
        int whole = 0, next = 0;
        for (const std::string& each : got) {
            std::string why;
            if (const uint64_t n = Counted(each, &why)) {
                EXPECT_TRUE(why == "the runner ended before the reader took them" || why == "the reader took no line for a second") << each;
                counted += n;
                continue;
            }
            int i = -1;
            ASSERT_EQ(std::sscanf(each.c_str(), "line %d", &i), 1) << each;
            EXPECT_GE(i, next) << each;
            EXPECT_EQ(each + "\n", Numbered("line", i, 90));
            next = i + 1;
            ++whole;
        }
        EXPECT_GT(whole, 0);
        EXPECT_EQ(counted, uint64_t(written - whole));
    }
}

// A pipe whose reader takes nothing until the end, its room left smaller than the next line
// (though its pages have room for it): that line waits whole for room, none goes in part, so that
// what the reader gets at the end is whole lines, the count, then the last line.
TEST_F(OutputWriteTest, ALineLongerThanThePipesRoomLeftWaitsWhole) {
    for (const size_t size : {size_t(100), size_t(300), size_t(4000)}) {
        SCOPED_TRACE(size);
        const ErrorsInto errors(Kind::kPipe);
        ASSERT_GE(errors.Reader(), 0);
        const int written = int((size_t(128) << 10) / size);
        WriteLinesThenEnd(written, size - 10, "The game ended: quit\n");
        std::vector<std::string> got = Lines(Drain(errors.Reader()));
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got.back(), "The game ended: quit");
        got.pop_back();
        while (!got.empty() && Counted(got.back()) > 0) got.pop_back();
        ASSERT_FALSE(got.empty());
        for (size_t i = 0; i < got.size(); ++i) {
            const std::string line = Numbered("line", int(i), size - 10);
            ASSERT_EQ(got[i] + "\n", line) << "line " << i << " of " << got.size();
        }
    }
}

// The relay, as `ps`, `pidof` and a debugger see it: a program of its own (its executable, its
// name, its command line), holding its input, the reader and its control alone; 1 and 2 are its
// input, which a child the runner starts inherits (its lines reach the reader), where the
// runner's own descriptions of the pipe are close-on-exec. It keeps ignored what the runner was
// started with ignored (a launcher's SIGTTOU), and ignores the quit signals (a hang-up among
// them) and SIGPIPE besides, but not Ctrl+Z's.
TEST_F(OutputWriteTest, TheRelayIsAProgramOfItsOwnThatAChildsLinesGoThrough) {
    const auto ignoredBy = [](pid_t pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        unsigned long long mask = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigIgn:", 0) == 0) mask = std::stoull(line.substr(7), nullptr, 16);
        return mask;
    };
    const auto bit = [](int signal) { return 1ULL << (signal - 1); };
    for (const bool launcherIgnoresHangUp : {false, true}) {
        SCOPED_TRACE(launcherIgnoresHangUp ? "SIGHUP and SIGTTOU ignored by the launcher" : "SIGHUP and SIGTTOU as they come");
        void (*hangUp)(int) = std::signal(SIGHUP, launcherIgnoresHangUp ? SIG_IGN : SIG_DFL);
        void (*background)(int) = std::signal(SIGTTOU, launcherIgnoresHangUp ? SIG_IGN : SIG_DFL);
        // Descriptor 2 alone: this test's failures go to 1.
        const ErrorsInto streams(Kind::kTerminal);
        std::signal(SIGHUP, hangUp);
        std::signal(SIGTTOU, background);
        ASSERT_GE(streams.Reader(), 0);
        const pid_t relay = NewestChild();
        ASSERT_GT(relay, 0);
        // It has begun its work once a line has come through.
        Output_Write(STDERR_FILENO, "ready\n", 6);
        ASSERT_EQ(ReadUntil(streams.Reader(), "ready\n"), "ready\n");
        std::ifstream comm("/proc/" + std::to_string(relay) + "/comm");
        std::string name;
        std::getline(comm, name);
        EXPECT_EQ(name, "runner-relay");
        std::ifstream cmdline("/proc/" + std::to_string(relay) + "/cmdline");
        std::string command;
        std::getline(cmdline, command, '\0');
        EXPECT_EQ(command, "runner-relay");
        EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(relay) + "/exe"), std::filesystem::path(RELAY_PROGRAM));
        std::vector<std::string> held;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(relay) + "/fd"))
            held.push_back(entry.path().filename().string());
        std::sort(held.begin(), held.end());
        // Its own description of the reader too (the writes that wait as a plain program's do), and
        // what its writer tells its reader by.
        EXPECT_EQ(held, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
        const unsigned long long ignored = ignoredBy(relay);
        for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) EXPECT_NE(ignored & bit(signal), 0u) << strsignal(signal);
        // A Ctrl+Z stops it with its job.
        EXPECT_EQ(ignored & bit(SIGTSTP), 0u);
        EXPECT_EQ((ignored & bit(SIGTTOU)) != 0, launcherIgnoresHangUp);
        // 2 a pipe, the relay's input.
        struct stat input;
        ASSERT_EQ(fstat(STDERR_FILENO, &input), 0);
        ASSERT_TRUE(S_ISFIFO(input.st_mode));
        // A child's lines: the inodes of what it holds (the pipe as its 2 alone), through the
        // relay to the reader.
        const pid_t child = fork();
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", "exec 1>&2; for f in /proc/$$/fd/*; do stat -L -c 'held %i' $f; done; echo child done", nullptr);
            _exit(127);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string got = ReadUntil(streams.Reader(), "child done\n");
        const std::string pipe = "held " + std::to_string(input.st_ino) + "\n";
        size_t pipes = 0;
        for (size_t at = 0; (at = got.find(pipe, at)) != std::string::npos; ++at) ++pipes;
        EXPECT_EQ(pipes, 2u) << "its 1 and 2, and none of the runner's own: " << got;
        Output_Write(STDERR_FILENO, "last\n", 5);
        Output_Finish();
        EXPECT_EQ(ReadUntil(streams.Reader(), "last\n"), "last\n");
    }
}

// The relay's program missing (a runner copied without it): 1 and 2 one pipe are written by the
// runner itself, its lines whole and in order, the reason said once, the end's line last.
TEST_F(OutputWriteTest, WithoutTheRelaysProgramTheConsoleIsWrittenDirectlyAndSaysSoOnce) {
    Output_SetRelayProgram("/nonexistent/runner-relay");
    const ErrorsInto streams(Kind::kPipe, true, 0, false);
    ASSERT_GE(streams.Reader(), 0);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) Output_Write(fd, "a line\n", 7);
    Output_Write(STDOUT_FILENO, "The game ended: quit\n", 21);
    Output_Finish();
    EXPECT_EQ(ReadUntil(streams.Reader(), "The game ended: quit\n"),
              "The console's relay cannot be started (/nonexistent/runner-relay: No such file or directory); the console is "
              "written plainly\na line\na line\nThe game ended: quit\n");
    Output_SetRelayProgram(RELAY_PROGRAM);
}

// A terminal held with Ctrl+S at the end: the end waits its bound and no more, a line written
// after it waits for no terminal either, and once let go the terminal gets them in order (or the
// count of those the stall dropped).
TEST_F(OutputWriteTest, ALineAfterTheEndWaitsForNoHeldTerminalAndComesAfterWhatItsRelayHeld) {
    const ErrorsInto errors(Kind::kTerminal);
    ASSERT_GE(errors.Reader(), 0);
    ASSERT_EQ(tcflow(errors.Writer(), TCOOFF), 0);
    ASSERT_EQ(Output_Write(STDERR_FILENO, "before\n", 7), OutputWritten::kWhole);
    const auto start = std::chrono::steady_clock::now();
    Output_Finish();
    EXPECT_EQ(Output_Write(STDERR_FILENO, "late\n", 5), OutputWritten::kWhole);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kOutputStallMilliseconds * 3));
    ASSERT_EQ(tcflow(errors.Writer(), TCOON), 0);
    EXPECT_EQ(Output_Write(STDERR_FILENO, "after\n", 6), OutputWritten::kWhole);
    // "late" came while the terminal had taken nothing for a second: it goes, or it is counted
    // where it was (once "after" came before the terminal took again).
    const std::string got = ReadUntil(errors.Reader(), "after\n");
    EXPECT_TRUE(got == "before\nlate\nafter\n" || got == "before\n(1 line dropped here: the reader took no line for a second)\nafter\n")
        << got;
}

// The relay gone mid-game (SIGKILLed) in a process that has not set SIGPIPE aside: the process
// lives on, another relay takes the pipe, what the dead one held unwritten (if anything) is said
// to be lost, once, and every line written after the kill reaches the reader or is counted, the
// end's line last.
TEST_F(OutputWriteTest, ARelayKilledMidGameLosesNoLaterLineUncountedAndTheEndsLineIsLast) {
    int ends[2];
    ASSERT_TRUE(Ends(Kind::kTerminal, ends));
    const int lines = 3000;
    const pid_t child = fork();
    if (child == 0) {
        const pid_t relay = TakenOverInChild(ends);
        for (int i = 0; i < lines; ++i) {
            if (i == lines / 3) Kill(relay);
            const std::string line = Numbered("line", i, 40);
            Output_Write(i % 2 ? STDOUT_FILENO : STDERR_FILENO, line.data(), line.size());
            if (i % 100 == 0) usleep(20000);
        }
        Output_Write(STDOUT_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();
        _exit(0);
    }
    close(ends[0]);
    const std::string got = ReadUntilNoneHolds(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "");
    std::vector<std::string> all = Lines(got);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back() + "\n", kEndLine);
    uint64_t whole = 0, later = 0, counted = 0, gone = 0;
    for (const std::string& line : all) {
        if (line == "(lines dropped here: the console's relay ended before it wrote them)") ++gone;
        else if (const uint64_t n = Counted(line)) counted += n;
        else if (int i = -1; std::sscanf(line.c_str(), "line %d", &i) == 1 && line + "\n" == Numbered("line", i, 40)) ++whole, later += i >= lines / 3;
    }
    // Said once where the relay had lines it had not written; where it had none, nothing is lost.
    EXPECT_LE(gone, 1u);
    EXPECT_TRUE(gone > 0 || whole + counted == uint64_t(lines)) << whole << " whole, " << counted << " counted";
    EXPECT_GE(later + counted, uint64_t(lines - lines / 3)) << later << " whole, " << counted << " counted";
}

// The relay killed once it has read the end's line but before it could write it (its terminal
// held): the runner's end still says what went with the relay, and its last line comes last.
TEST_F(OutputWriteTest, ARelayKilledHoldingTheEndsLineUnwrittenLeavesItLastAllTheSame) {
    int ends[2], killed[2];
    ASSERT_TRUE(Ends(Kind::kTerminal, ends));
    ASSERT_EQ(pipe2(killed, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(killed[0]);
        const pid_t relay = TakenOverInChild(ends);
        // More than the terminal holds: the relay waits in its write for a reader that is not there.
        for (int i = 0; i < 2000; ++i) {
            const std::string line = Numbered("line", i, 100);
            Output_Write(STDOUT_FILENO, line.data(), line.size());
        }
        Output_Write(STDOUT_FILENO, "The game ended: quit\n", 21);
        // Once the relay has answered and read all of the pipe, the end's line with it: its writer
        // waits for the terminal (in a write, or for room) and the pipe is empty.
        const auto writing = [relay] {
            std::error_code gone;
            for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(relay) + "/task", gone)) {
                std::ifstream syscall(task.path() / "syscall");
                long number = -1;
                if (task.path().filename() != std::to_string(relay) && syscall >> number && (number == SYS_write || number == SYS_poll)) return true;
            }
            return false;
        };
        for (int unread = 1; !writing() || (ioctl(STDOUT_FILENO, FIONREAD, &unread) == 0 && unread > 0);) usleep(1000);
        Kill(relay);
        if (write(killed[1], "k", 1) != 1) _exit(4);
        Output_Finish();
        _exit(0);
    }
    close(ends[0]);
    close(killed[1]);
    char k = 0;
    pollfd ready{killed[0], POLLIN, 0};
    ASSERT_GT(poll(&ready, 1, 60000), 0);
    ASSERT_EQ(read(killed[0], &k, 1), 1);
    close(killed[0]);
    const std::string got = ReadUntilNoneHolds(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "");
    const std::vector<std::string> all = Lines(got);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "The game ended: quit");
    EXPECT_NE(got.find("dropped here: the console's relay ended before it wrote them)\n"), std::string::npos) << got.substr(got.size() > 400 ? got.size() - 400 : 0);
}

// Descriptors 1 and 2 one pipe (its reader this test), taken over: they are the relay's input
// from then on, and a library's writes into them (2 and 1, written directly, one line in two
// writes) reach the reader whole among the runner's own lines, each in its place, none joined to
// another's (the runner's newest line after a library's line begun before it); after the end
// what a library writes still comes after the end's line, and the originals come back once the
// relay is let go.
TEST_F(OutputWriteTest, ALibrarysWritesIntoTakenStreamsReachTheReaderWholeAndInOrder) {
    const ErrorsInto streams(Kind::kPipe, true);
    ASSERT_GE(streams.Reader(), 0);
    struct stat pipe;
    ASSERT_EQ(fstat(streams.Writer(), &pipe), 0);
    const auto same = [&pipe](int fd) {
        struct stat info;
        return fstat(fd, &info) == 0 && info.st_dev == pipe.st_dev && info.st_ino == pipe.st_ino;
    };
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        SCOPED_TRACE(fd);
        EXPECT_FALSE(same(fd));
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "a library's writes would fail where they wait";
    }
    const auto library = [](int fd, const char* text) { ASSERT_EQ(write(fd, text, strlen(text)), ssize_t(strlen(text))); };
    library(STDERR_FILENO, "library one\n");
    Output_Write(STDERR_FILENO, "own one\n", 8);
    library(STDOUT_FILENO, "library two\n");
    Output_Write(STDOUT_FILENO, "own two\n", 8);
    library(STDERR_FILENO, "library cut ");
    Output_Write(STDERR_FILENO, "own three\n", 10);
    library(STDERR_FILENO, "short\n");
    Output_Write(STDERR_FILENO, "last\n", 5);
    Output_Finish();
    library(STDERR_FILENO, "after the end\n");
    EXPECT_EQ(ReadUntil(streams.Reader(), "after the end\n"),
              "library one\nown one\nlibrary two\nown two\nlibrary cut short\nown three\nlast\nafter the end\n");
    Output_Forget();
    EXPECT_TRUE(same(STDOUT_FILENO));
    EXPECT_TRUE(same(STDERR_FILENO));
}

// With a reader that takes nothing yet, a library's write into the taken streams goes at once
// (where it would have waited for the reader), and its line reaches the reader once it takes.
TEST_F(OutputWriteTest, ALibrarysWriteIntoTakenStreamsWaitsForNoReader) {
    const ErrorsInto errors(Kind::kSocket);
    ASSERT_GE(errors.Reader(), 0);
    Fill(errors.Writer(), true);
    Output_TakeStandardStreams();
    const std::string line = "error: XDG_RUNTIME_DIR is invalid or not set in the environment.\n";
    EXPECT_EQ(write(STDERR_FILENO, line.data(), line.size()), ssize_t(line.size()));
    const std::string got = ReadUntil(errors.Reader(), line);
    ASSERT_GE(got.size(), line.size());
    EXPECT_EQ(got.substr(0, got.size() - line.size()).find_first_not_of('.'), std::string::npos) << got.substr(got.find_first_not_of('.'));
}

}  // namespace

namespace {

// Runner k's frame line i (without its end): a hash and what a frame draws, some 200 bytes.
std::string FrameLine(int k, int i) {
    char line[64];
    std::snprintf(line, sizeof line, "runner %d frame %d hash %016llx draw ", k, i, 0x1b90b576f18bf640ULL * unsigned(i + 1) + unsigned(k));
    std::string text = line;
    for (int c = 0; c < 40 + (i * 37 + k * 11) % 300; ++c) text += char('a' + (k * 7 + i + c) % 26);
    return text;
}

// Runners at the game's pace, each a child process whose 1 and 2 are one shared output taken over
// as main takes them: a frame line every 16 ms, then the end's line (a byte into `played`, where
// given, once it is written) and the end.
std::vector<pid_t> StartRunners(int runners, int output, int frames, int frameMicroseconds = 16000, int played = -1) {
    std::vector<pid_t> children;
    for (int k = 0; k < runners; ++k) {
        const pid_t child = fork();
        if (child != 0) {
            children.push_back(child);
            continue;
        }
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        Output_Forget();
        TakeOver();
        for (int i = 0; i < frames; ++i) {
            const std::string line = FrameLine(k, i) + "\n";
            Output_Write(i % 2 ? STDOUT_FILENO : STDERR_FILENO, line.data(), line.size());
            if (frameMicroseconds > 0) usleep(unsigned(frameMicroseconds));
        }
        char end[64];
        const int n = std::snprintf(end, sizeof end, "The game ended: quit (runner %d)\n", k);
        Output_Write(STDOUT_FILENO, end, size_t(n));
        if (played >= 0 && write(played, "e", 1) != 1) _exit(1);
        Output_Finish();
        _exit(0);
    }
    return children;
}

}  // namespace

// Two runners at the game's pace for `frames` frames into one `kind` of output, read at 1,000
// bytes a second while they play and then to its end: each line the reader gets is one runner's
// whole (or a count of what did not go), none torn by or joined to the other's, each runner's in
// its order, and both end lines come, after what their runner dropped.
void ExpectTwoRunnersReadSlowlyGetNoLineTornOrJoined(Kind kind, int frames) {
    int ends[2], played[2];
    ASSERT_TRUE(Ends(kind, ends));
    ASSERT_EQ(pipe2(played, O_CLOEXEC | O_NONBLOCK), 0);
    const std::vector<pid_t> children = StartRunners(2, ends[0], frames, 16000, played[1]);
    close(ends[0]);
    close(played[1]);
    std::string got;
    char bytes[65536];
    int playing = int(children.size());
    for (;;) {
        const bool slow = playing > 0;
        // Slowly: 250 bytes each quarter second while a runner plays. Then all, to the output's end
        // (a terminal's is an error once no process holds it, a relay neither).
        pollfd p{ends[1], POLLIN, 0};
        const int ready = poll(&p, 1, slow ? 100 : 60000);
        if (ready < 0 || (ready == 0 && !slow)) break;
        if (ready > 0) {
            const ssize_t n = read(ends[1], bytes, slow ? 250 : sizeof bytes);
            if (n <= 0) break;
            got.append(bytes, size_t(n));
        }
        if (slow) {
            usleep(250000);
            for (char end; read(played[0], &end, 1) == 1;) --playing;
        }
    }
    close(ends[1]);
    close(played[0]);
    for (const pid_t child : children) waitpid(child, nullptr, 0);
    std::vector<int> next(children.size(), 0);
    std::vector<bool> ended(children.size(), false);
    for (const std::string& line : Lines(got)) {
        int k = -1, i = -1;
        char tail = 0;
        if (Counted(line) > 0) continue;
        if (std::sscanf(line.c_str(), "The game ended: quit (runner %d%c", &k, &tail) == 2 && tail == ')' && k >= 0 && k < 2) {
            EXPECT_FALSE(ended[size_t(k)]) << line;
            ended[size_t(k)] = true;
            continue;
        }
        ASSERT_EQ(std::sscanf(line.c_str(), "runner %d frame %d ", &k, &i), 2) << line;
        ASSERT_TRUE(k >= 0 && k < 2) << line;
        ASSERT_EQ(line, FrameLine(k, i));
        EXPECT_GE(i, next[size_t(k)]) << line;
        next[size_t(k)] = i + 1;
        EXPECT_FALSE(ended[size_t(k)]) << "after its end: " << line;
    }
    EXPECT_TRUE(ended[0] && ended[1]) << got.substr(got.size() > 600 ? got.size() - 600 : 0);
}

TEST_F(OutputWriteTest, TwoRunnersIntoOnePipeReadSlowlyGetNoLineTornOrJoined) {
    ExpectTwoRunnersReadSlowlyGetNoLineTornOrJoined(Kind::kPipe, 300);
}

// The same into one pipe and into one terminal for 25 seconds, each a program of its own for its
// time: a cut line is rare (it takes a reader that frees room in the middle of a line).
class OutputIntoOnePipeTest : public OutputWriteTest {};
class OutputIntoOneTerminalTest : public OutputWriteTest {};

TEST_F(OutputIntoOnePipeTest, TwoRunnersAtTheGamesPaceReadSlowlyGetNoLineTornOrJoined) {
    ExpectTwoRunnersReadSlowlyGetNoLineTornOrJoined(Kind::kPipe, 1500);
}

TEST_F(OutputIntoOneTerminalTest, TwoRunnersAtTheGamesPaceReadSlowlyGetNoLineTornOrJoined) {
    ExpectTwoRunnersReadSlowlyGetNoLineTornOrJoined(Kind::kTerminal, 1500);
}

// A socket's reader that stalls once, then reads as fast as it can: its sends hold many lines
// again (a send per line for the rest of the run cost four system calls a line). A socket that
// keeps each send's bounds shows them to the reader.
TEST_F(OutputWriteTest, ASocketsSendsHoldManyLinesAgainOnceAStalledReaderCatchesUp) {
    // A room the lines fill within the stall time, whatever the system's default.
    const SendsInto errors(16384);
    ASSERT_GE(errors.Reader(), 0);
    // The reader takes nothing for longer than the stall time while lines come.
    const auto stallUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOutputStallMilliseconds * 3 / 2);
    for (int i = 0; std::chrono::steady_clock::now() < stallUntil; ++i) {
        const std::string line = Numbered("before", i, 40);
        Output_Write(STDERR_FILENO, line.data(), line.size());
        usleep(1000);
    }
    std::vector<std::string> sends;
    std::mutex taking;  // the sends, grown by the reader while this thread looks for the end
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        char bytes[1 << 17];
        while (!stop.load()) {
            pollfd p{errors.Reader(), POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = read(errors.Reader(), bytes, sizeof bytes);
            if (n <= 0) break;
            const std::lock_guard<std::mutex> hold(taking);
            sends.emplace_back(bytes, size_t(n));
        }
    });
    for (int i = 0; i < 100000; ++i) {
        const std::string line = Numbered("after", i, 40);
        Output_Write(STDERR_FILENO, line.data(), line.size());
    }
    const std::string end = "The game ended: quit\n";
    Output_Write(STDERR_FILENO, end.data(), end.size());
    Output_Finish();
    const auto endTaken = [&] {
        const std::lock_guard<std::mutex> hold(taking);
        return !sends.empty() && sends.back().find(end) != std::string::npos;
    };
    for (int i = 0; i < 60000 && !endTaken(); ++i) usleep(1000);
    stop.store(true);
    reader.join();
    // After the sends of what the relay held for the stalled reader, those of the lines after it.
    size_t stalled = sends.size(), most = 0;
    for (size_t i = 0; i < sends.size(); ++i) {
        if (stalled == sends.size() && sends[i].find("after ") != std::string::npos) stalled = i;
        if (i > stalled) most = std::max<size_t>(most, size_t(std::count(sends[i].begin(), sends[i].end(), '\n')));
    }
    ASSERT_LT(stalled, sends.size()) << "no line after the stall";
    EXPECT_GE(most, 16u) << sends.size() - stalled << " sends after the stall";
    ASSERT_FALSE(sends.empty());
    EXPECT_EQ(sends.back().substr(sends.back().size() - std::min(sends.back().size(), end.size())), end);
}

// A library's line too long to wait for its end goes as it is, its rest after it: a reader that
// takes gets the line whole; so does one stalled as its head waits, once it takes again (the
// relay holds what a stalled reader has not taken), the head and its rest one line.
TEST_F(OutputWriteTest, TheRestOfALibrarysLineGoesWithItsHead) {
    for (const bool stalled : {false, true}) {
        SCOPED_TRACE(stalled ? "the reader stalled as the head waits" : "the reader takes");
        const ErrorsInto errors(Kind::kPipe);
        ASSERT_GE(errors.Reader(), 0);
        // The reader's pipe past the half the relay fills, so that the head waits in the relay.
        for (int i = 0; stalled && i < 200; ++i) {
            const std::string line = Numbered("before", i, 300);
            Output_Write(STDERR_FILENO, line.data(), line.size());
        }
        Output_Write(STDERR_FILENO, "newest\n", 7);
        const std::string head(kOutputLibraryLineBytes + 1000, 'h');
        ASSERT_EQ(write(STDERR_FILENO, head.data(), head.size()), ssize_t(head.size()));
        if (stalled) std::this_thread::sleep_for(std::chrono::milliseconds(kOutputStallMilliseconds * 3 / 2));
        ASSERT_EQ(write(STDERR_FILENO, "rest\n", 5), 5);
        ASSERT_EQ(write(STDERR_FILENO, "other\n", 6), 6);
        Output_Write(STDERR_FILENO, "after\n", 6);
        std::string all;
        for (int i = 0; stalled && i < 200; ++i) all += Numbered("before", i, 300);
        EXPECT_EQ(ReadUntil(errors.Reader(), "after\n"), all + "newest\n" + head + "rest\nother\nafter\n");
    }
}

// Two runners' bursts into one terminal read as fast as a reader can: the terminal's room runs
// out again and again, and no line is cut there with the other runner's between its parts.
TEST_F(OutputWriteTest, TwoRunnersBurstsIntoOneTerminalGetNoLineTornOrJoined) {
    int ends[2];
    ASSERT_TRUE(Ends(Kind::kTerminal, ends));
    const std::vector<pid_t> children = StartRunners(2, ends[0], 20000, 0);
    close(ends[0]);
    std::string got;
    char bytes[65536];
    for (;;) {
        pollfd p{ends[1], POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) {
            bool running = false;
            for (const pid_t child : children) running = running || waitpid(child, nullptr, WNOHANG) == 0;
            if (!running) break;
            continue;
        }
        const ssize_t n = read(ends[1], bytes, sizeof bytes);
        if (n <= 0) break;
        got.append(bytes, size_t(n));
    }
    for (const pid_t child : children) waitpid(child, nullptr, 0);
    close(ends[1]);
    int ended = 0, whole = 0;
    for (const std::string& line : Lines(got)) {
        int k = -1, i = -1;
        if (Counted(line) > 0) continue;
        if (line.rfind("The game ended: quit (runner ", 0) == 0) {
            ++ended;
            continue;
        }
        ASSERT_EQ(std::sscanf(line.c_str(), "runner %d frame %d ", &k, &i), 2) << line;
        ASSERT_EQ(line, FrameLine(k, i));
        ++whole;
    }
    EXPECT_EQ(ended, 2);
    EXPECT_GT(whole, 0);
}

// A reader that takes all it can on a thread of its own.
class FullSpeedReader {
public:
    // `bytes` at most a read, each followed by `pause` (as a terminal's drawing or a slow link
    // takes), until told to take all.
    explicit FullSpeedReader(int fd, size_t bytes = 65536, std::chrono::microseconds pause = {})
        : fd_(fd), bytes_(bytes), pause_(pause), thread_([this] { Read(); }) {}
    ~FullSpeedReader() { Stop(); }
    // Reads no more: its descriptor is then the test's to close.
    void Stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    // What it got, once that ends with `last` (or a minute has passed first).
    std::string Until(const std::string& last) {
        return When([&last](const std::string& got) { return got.size() >= last.size() && got.compare(got.size() - last.size(), last.size(), last) == 0; });
    }
    // What it got, once that holds `text` anywhere (or a minute has passed first).
    std::string Holding(const std::string& text) {
        return When([&text](const std::string& got) { return got.find(text) != std::string::npos; });
    }
    std::string Got() {
        const std::lock_guard<std::mutex> hold(taking_);
        return got_;
    }
    void TakeAll() { all_.store(true); }

private:
    std::string When(const std::function<bool(const std::string&)>& done) {
        for (int i = 0; i < 60000; ++i) {
            {
                const std::lock_guard<std::mutex> hold(taking_);
                if (done(got_)) return got_;
            }
            usleep(1000);
        }
        return Got();
    }
    void Read() {
        std::vector<char> bytes(65536);
        while (!stop_.load()) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = read(fd_, bytes.data(), all_.load() ? bytes.size() : bytes_);
            if (n <= 0) break;
            {
                const std::lock_guard<std::mutex> hold(taking_);
                got_.append(bytes.data(), size_t(n));
            }
            for (auto until = std::chrono::steady_clock::now() + pause_; !all_.load() && !stop_.load() && std::chrono::steady_clock::now() < until;)
                usleep(1000);
        }
    }
    int fd_;
    size_t bytes_;
    std::chrono::microseconds pause_;
    std::mutex taking_;  // what was got, grown by the reader while the test looks for the end
    std::string got_;
    std::atomic<bool> stop_{false}, all_{false};
    std::thread thread_;
};

// `lines` of the runner's into 2 (`between` done after them), then the end: every line reached
// `reader` whole or is counted, the end's line last.
void ExpectBurstGotOrCounted(FullSpeedReader& reader, int lines, const std::function<void()>& between = [] {}) {
    for (int i = 0; i < lines; ++i) {
        const std::string line = Numbered("line", i, 40);
        Output_Write(STDERR_FILENO, line.data(), line.size());
    }
    between();
    Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
    Output_Finish();
    const std::string got = reader.Until(kEndLine);
    const auto [whole, counted] = WholeAndCounted(got, "line", 40);
    EXPECT_EQ(got.substr(got.size() - std::min(got.size(), kEndLine.size())), kEndLine);
    EXPECT_EQ(whole + counted, uint64_t(lines)) << whole << " whole, " << counted << " counted";
}


// A library's burst, a line a write (fputs then fflush, as stdio writes a line it is told to
// flush) into the taken streams of a pipe, a socket and a terminal read as fast as a reader can:
// no write fails (the relay's input waits as a pipe does, and the relay always reads it), and
// every line reaches the reader whole or is counted by the relay, exactly, the end's line last.
TEST_F(OutputWriteTest, ALibrarysBurstOfFlushedLinesIsEveryLineGotOrCounted) {
    for (const Kind kind : {Kind::kPipe, Kind::kSocket, Kind::kTerminal}) {
        SCOPED_TRACE(kind == Kind::kPipe ? "a pipe" : kind == Kind::kSocket ? "a socket" : "a terminal");
        const ErrorsInto errors(kind);
        ASSERT_GE(errors.Reader(), 0);
        FullSpeedReader reader(errors.Reader());
        const int lines = 100000;
        std::FILE* library = fdopen(dup(STDERR_FILENO), "w");
        ASSERT_NE(library, nullptr);
        int failed = 0;
        for (int i = 0; i < lines; ++i) {
            const std::string line = Numbered("library", i, 40);
            failed += std::fputs(line.c_str(), library) < 0 || std::fflush(library) != 0 ? 1 : 0;
        }
        std::fclose(library);
        const std::string end = "The game ended: quit\n";
        Output_Write(STDERR_FILENO, end.data(), end.size());
        Output_Finish();
        const std::string got = reader.Until(end);
        EXPECT_EQ(failed, 0);
        const auto [whole, counted] = WholeAndCounted(got, "library", 40);
        EXPECT_EQ(got.substr(got.size() - std::min(got.size(), end.size())), end);
        EXPECT_EQ(whole + counted, uint64_t(lines)) << whole << " whole, " << counted << " counted";
    }
}

// A burst far past the queue into a terminal read as fast as a reader can: every line the writer
// was given reaches the reader whole or is counted, the end's line last.
TEST_F(OutputWriteTest, ABurstIntoATerminalReadAtFullSpeedHasEveryLineGotOrCounted) {
    for (const int lines : {100000, 1000000}) {
        SCOPED_TRACE(lines);
        const ErrorsInto errors(Kind::kTerminal);
        ASSERT_GE(errors.Reader(), 0);
        Output_TakeStandardStreams();
        FullSpeedReader reader(errors.Reader());
        ExpectBurstGotOrCounted(reader, lines);
    }
}

namespace {

// Whether `line` is a count of dropped lines, with its number or without (the relay's end: what
// it held is not known).
bool IsNote(const std::string& line) {
    return Counted(line) > 0 || (line.rfind("(lines dropped here: ", 0) == 0 && line.back() == ')');
}

// Runs `runner` in a forked child whose SIGPIPE is at its default, its 1 and 2 the writing end of
// `kind` taken over as main takes them (or, without `takenOver`, as `runner` takes them); the reader takes what comes until no process holds the
// output, from the start or (`farBehind`) once the runner has ended. What it got; *status the
// child's end.
std::string RunAsRunner(Kind kind, const std::function<void()>& runner, int* status, bool farBehind = false, bool takenOver = true) {
    int ends[2], go[2];
    if (!Ends(kind, ends) || pipe2(go, O_CLOEXEC) != 0) return "(no output)";
    const pid_t child = fork();
    if (child == 0) {
        close(go[1]);
        char byte = 0;
        if (takenOver) {
            // Its relay has answered once its first line is through: a library's bytes come after
            // the runner's lines written before them from then on.
            TakenOverInChild(ends);
            if (Output_Write(STDERR_FILENO, "ready\n", 6) != OutputWritten::kWhole || read(go[0], &byte, 1) != 1) _exit(2);
        } else {
            std::signal(SIGPIPE, SIG_DFL);
            close(ends[1]);
            for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) dup2(ends[0], fd);
        }
        close(go[0]);
        runner();
        _exit(0);
    }
    close(ends[0]);
    close(go[0]);
    if (takenOver) ReadUntil(ends[1], "ready\n");
    [[maybe_unused]] const ssize_t told = write(go[1], "g", 1);
    close(go[1]);
    if (farBehind) waitpid(child, status, 0);
    const std::string got = ReadUntilNoneHolds(ends[1]);
    if (!farBehind) waitpid(child, status, 0);
    return got;
}

std::string Kinds(Kind kind) { return kind == Kind::kPipe ? "a pipe" : kind == Kind::kSocket ? "a socket" : "a terminal"; }

void Library(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) _exit(5);
        done += size_t(n);
    }
}


}  // namespace

// The runner's last line is the last the reader gets of what came before the end, whatever came
// before it: a library writing on past it into a reader far behind (the relay holding less than
// it wrote), a library's line left without its end, a library's printf lines (in their place
// among the runner's, as a plain program's stdio keeps them).
TEST_F(OutputWriteTest, TheEndsLineIsLastWhateverALibraryWroteBeforeTheEnd) {
    const struct {
        const char* what;
        std::function<void()> runner;
        bool farBehind;  // the reader takes nothing until the runner has ended
        const char* exact;  // what the reader gets, where it is known whole
    } cases[] = {
        {"a library writing on past the runner's last line", [] {
             Output_Forget();
             Output_SetHoldForTest(size_t(64) << 10);
             TakeOver();
             for (int i = 0; i < 3000; ++i) Library(STDERR_FILENO, Numbered("library", i, 60));
             Output_Write(STDOUT_FILENO, kEndLine.data(), kEndLine.size());
             for (int i = 3000; i < 4000; ++i) Library(STDERR_FILENO, Numbered("library", i, 60));
             Output_Finish();
         }, true, nullptr},
        {"a library's line left without its end", [] {
             Library(STDERR_FILENO, "library one\nlibrary head");
             Output_Write(STDOUT_FILENO, kEndLine.data(), kEndLine.size());
             Output_Finish();
         }, false, "library one\nlibrary head\nThe game ended: quit\n"},
        {"a library's printf lines", [] {
             std::printf("library one\n");
             Output_Write(STDERR_FILENO, "own one\n", 8);
             std::printf("library two\n");
             Output_Write(STDOUT_FILENO, kEndLine.data(), kEndLine.size());
             Output_Finish();  // as exit() calls it, stdio's buffers not yet flushed
         }, false, "library one\nown one\nlibrary two\nThe game ended: quit\n"},
    };
    for (const auto& c : cases)
        for (const Kind kind : {Kind::kPipe, Kind::kSocket, Kind::kTerminal}) {
            SCOPED_TRACE(std::string(c.what) + ", " + Kinds(kind));
            int status = 0;
            const std::string got = RunAsRunner(kind, c.runner, &status, c.farBehind);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            if (c.exact) {
                EXPECT_EQ(got, c.exact);
                continue;
            }
            const std::vector<std::string> lines = Lines(got);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back() + "\n", kEndLine) << got.substr(got.size() > 600 ? got.size() - 600 : 0);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), kEndLine.substr(0, kEndLine.size() - 1)), 1);
        }
}

// A library's prompt (a line its writer left open) reaches a reader that takes as it is, once
// the stall time has passed.
TEST_F(OutputWriteTest, APromptReachesTheReaderAsItIs) {
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    Library(STDERR_FILENO, "name: ");
    EXPECT_EQ(ReadUntil(errors.Reader(), "name: "), "name: ");
}

// Where 1's reader is a terminal, a library's printf line reaches it as it is printed, with no
// runner line or end after it, as a plain program's stdio line-buffers a terminal (the relay's
// pipe as 1 would have it fully buffered).
TEST_F(OutputWriteTest, ALibrarysPrintfLineReachesATerminalAsItIsPrinted) {
    int ends[2], go[2];
    ASSERT_TRUE(Ends(Kind::kTerminal, ends));
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    const pid_t runner = fork();
    if (runner == 0) {
        close(go[1]);
        // As stdio chooses for a stream that is no terminal.
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        TakenOverInChild(ends);
        std::printf("a library's line\n");
        char done;
        [[maybe_unused]] const ssize_t n = read(go[0], &done, 1);  // held until the reader has looked
        _exit(0);
    }
    close(go[0]);
    close(ends[0]);
    const std::string got = ReadUntil(ends[1], "a library's line\n");
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(runner, &status, 0), runner);
    EXPECT_EQ(got, "a library's line\n");
    close(ends[1]);
}

// A terminal held (Ctrl+S) through the end and past the stall time, and a child (a browser the
// game opened) writing a line after the end: once let go, the terminal gets the runner's last
// line, and the child's after it.
TEST_F(OutputWriteTest, AChildsLineAfterTheEndComesAfterTheEndsLineToATerminalHeldAtTheEnd) {
    int ends[2];
    ASSERT_TRUE(Ends(Kind::kTerminal, ends));
    ASSERT_EQ(tcflow(ends[0], TCOOFF), 0);
    const pid_t runner = fork();
    if (runner == 0) {
        TakenOverInChild(ends);
        // More than the terminal takes: the relay's write waits for it.
        for (int i = 0; i < 2000; ++i) Library(STDERR_FILENO, Numbered("library", i, 60));
        Output_Write(STDOUT_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();  // a second: the terminal takes nothing
        if (fork() == 0) {
            Library(STDOUT_FILENO, "the child's line\n");
            _exit(0);
        }
        int status = 0;
        wait(&status);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(runner, &status, 0), runner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(tcflow(ends[0], TCOON), 0);
    close(ends[0]);
    const std::string got = ReadUntilNoneHolds(ends[1]);
    const size_t end = got.find(kEndLine), child = got.find("the child's line\n");
    ASSERT_NE(end, std::string::npos) << got.substr(got.size() > 600 ? got.size() - 600 : 0);
    EXPECT_TRUE(child == std::string::npos || child > end) << got.substr(got.size() > 600 ? got.size() - 600 : 0);
}

namespace {

// The relay a forked runner told through `told` once it had done its part, and that runner's
// exit status, reaped (0: none told, or the runner not reaped).
pid_t ToldRelay(int told[2], pid_t runner, int* status) {
    close(told[1]);
    pid_t relay = 0;
    if (read(told[0], &relay, sizeof relay) != ssize_t(sizeof relay)) relay = 0;
    close(told[0]);
    return waitpid(runner, status, 0) == runner ? relay : 0;
}

// Whether `relay` (one a test's runner started) ends within some 20 s; killed where it does not.
bool EndsSoon(pid_t relay) {
    bool ended = false;
    for (int i = 0; i < 20000 && !(ended = Ended(relay)); ++i) usleep(1000);
    if (!ended) kill(relay, SIGKILL);  // the relay this test's child started, by its pid
    return ended;
}

}  // namespace

// A terminal held (Ctrl+S) at the end takes no byte, so the relay stays after its runner, its
// last lines waiting in its write, as a plain program's do in its own; it stays no longer than the
// terminal: closed (a terminal window shut, an ssh connection lost) while still held, the relay
// ends.
TEST_F(OutputWriteTest, ARelayLeftBehindAHeldTerminalEndsWhenTheTerminalIsGone) {
    int ends[2], told[2];
    ASSERT_TRUE(Ends(Kind::kTerminal, ends));
    ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
    ASSERT_EQ(tcflow(ends[0], TCOOFF), 0);
    const pid_t runner = fork();
    if (runner == 0) {
        close(told[0]);
        const pid_t relay = TakenOverInChild(ends);
        for (int i = 0; i < 2000; ++i) Library(STDERR_FILENO, Numbered("library", i, 60));
        Output_Write(STDOUT_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();  // a second: the terminal takes nothing
        _exit(write(told[1], &relay, sizeof relay) == ssize_t(sizeof relay) ? 0 : 3);
    }
    int status = 0;
    const pid_t relay = ToldRelay(told, runner, &status);
    ASSERT_GT(relay, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Held: the end's line cannot have gone, so the relay is still there to write it.
    EXPECT_FALSE(Ended(relay));
    close(ends[0]);
    close(ends[1]);
    EXPECT_TRUE(EndsSoon(relay));
}

// A runner line of 3 MB (a script's message of a large text) reaches a reader that takes it
// whole, whatever the reader.
TEST_F(OutputWriteTest, ALineOfThreeMegabytesReachesAReaderThatTakesItWhole) {
    for (const Kind kind : {Kind::kPipe, Kind::kSocket, Kind::kTerminal}) {
        SCOPED_TRACE(Kinds(kind));
        const ErrorsInto errors(kind);
        ASSERT_GE(errors.Reader(), 0);
        FullSpeedReader reader(errors.Reader());
        std::string line(3000000, 'm');
        line += "\n";
        EXPECT_EQ(Output_Write(STDERR_FILENO, line.data(), line.size()), OutputWritten::kWhole);
        Output_Write(STDERR_FILENO, "last\n", 5);
        const std::string got = reader.Until("last\n");
        EXPECT_TRUE(got == line + "last\n") << got.size() << " bytes: " << got.substr(0, 100);
    }
}

// The relay's peak resident size (kB), from its status, less the runner's room it maps (shared
// memory, the runner's own bound; resident once touched).
long PeakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long peak = -1, shared = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
        if (line.rfind("RssShmem:", 0) == 0) shared = std::stol(line.substr(9));
    }
    return peak < 0 ? -1 : peak - shared;
}

// Empty lines, a library's and the runner's, far more than the relay reads ahead, to a reader
// that takes nothing: the relay, reading on once the reader has stalled, stays within a few MiB.
TEST_F(OutputWriteTest, ARelayHoldingEmptyLinesStaysWithinItsBound) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checker's own memory (its shadow, the blocks it keeps freed) is no part of the relay's bound";
#endif
    const ErrorsInto errors(Kind::kPipe, true);
    ASSERT_GE(errors.Reader(), 0);
    const pid_t relay = NewestChild();
    ASSERT_GT(relay, 0);
    const std::string empties(4096, '\n');
    for (int i = 0; i < 500; ++i) Library(STDERR_FILENO, empties);
    for (int i = 0; i < 200000; ++i) Output_Write(STDOUT_FILENO, "\n", 1);
    // Until the relay has read them all.
    for (int unread = 1; ioctl(STDERR_FILENO, FIONREAD, &unread) == 0 && unread > 0;) usleep(1000);
    const long peak = PeakKilobytes(relay);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, long(kOutputQueueBytes >> 10) + 8 * 1024) << peak << " kB";
}

// The relay killed (a wrong pid, the kernel's out-of-memory killer) while a child of the runner
// writes into the console, its SIGPIPE at its default: the child writes on, no write of its fails,
// and its lines reach the reader.
TEST_F(OutputWriteTest, AChildHoldingTheConsoleWritesOnUnharmedWhenTheRelayIsKilled) {
    const ErrorsInto errors(Kind::kPipe, true);
    ASSERT_GE(errors.Reader(), 0);
    const pid_t relay = NewestChild();
    ASSERT_GT(relay, 0);
    FullSpeedReader reader(errors.Reader());
    int go[2];
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        char started = 0;
        for (int i = 0; i < 400; ++i) {
            if (i == 200 && read(go[0], &started, 1) != 1) _exit(3);
            const std::string line = Numbered("child", i);
            if (write(STDERR_FILENO, line.data(), line.size()) != ssize_t(line.size())) _exit(4);
        }
        _exit(0);
    }
    close(go[0]);
    reader.Until(Numbered("child", 199));
    Kill(relay);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "");
    EXPECT_NE(reader.Until(Numbered("child", 399)).find(Numbered("child", 399)), std::string::npos);
}

// A program that drives the game in lockstep over its console (a line, then its answer): the
// relay killed between two lines, the next line still comes (the runner starts another relay at
// once, without waiting for a line after it).
TEST_F(OutputWriteTest, ALockstepReaderGetsItsNextLineWhenTheRelayIsKilled) {
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    const pid_t relay = NewestChild();
    ASSERT_GT(relay, 0);
    std::string got;
    for (int i = 0; i < 20; ++i) {
        if (i == 10) Kill(relay);
        const auto start = std::chrono::steady_clock::now();
        const std::string line = Numbered("turn", i);
        Output_Write(STDERR_FILENO, line.data(), line.size());
        char bytes[4096];
        while (got.find(line) == std::string::npos) {
            pollfd p{errors.Reader(), POLLIN, 0};
            ASSERT_GT(poll(&p, 1, 20000), 0) << "no " << line << "after " << got;
            const ssize_t n = read(errors.Reader(), bytes, sizeof bytes);
            ASSERT_GT(n, 0);
            got.append(bytes, size_t(n));
        }
        if (i == 10)
            RecordProperty("next_line_after_the_kill_us",
                           int(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count()));
    }
}

// The relay killed while it writes a line longer than the pipe takes: what it said of the line
// stays cut, and the count of what went with it is a line of its own, the end's line last.
TEST_F(OutputWriteTest, ARelayKilledWritingALongLineLeavesTheCountOnALineOfItsOwn) {
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    ASSERT_EQ(fcntl(errors.Writer(), F_SETPIPE_SZ, 65536), 65536);
    const pid_t relay = NewestChild();
    ASSERT_GT(relay, 0);
    const std::string line = std::string(200000, 'l') + "\n";
    Output_Write(STDERR_FILENO, line.data(), line.size());
    ASSERT_EQ(HeldOnce(errors.Reader(), 65536), 65536);
    Kill(relay);
    Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
    const std::string got = ReadUntil(errors.Reader(), kEndLine);
    const std::vector<std::string> lines = Lines(got);
    ASSERT_GE(lines.size(), 3u) << got.substr(got.size() > 300 ? got.size() - 300 : 0);
    EXPECT_EQ(lines.front(), std::string(lines.front().size(), 'l'));
    EXPECT_TRUE(IsNote(lines[lines.size() - 2])) << lines[lines.size() - 2].substr(0, 200);
    EXPECT_EQ(lines.back() + "\n", kEndLine);
}

// The controlling terminal by its own name ("/dev/tty") is the console where 1 and 2 are that
// terminal, as "/dev/stderr" is: a recording written there would cut into the console's lines.
TEST_F(OutputWriteTest, TheControllingTerminalIsTheConsoleByItsOwnNameToo) {
    int ends[2];
    ASSERT_TRUE(Ends(Kind::kTerminal, ends));
    const std::string name = ptsname(ends[1]);
    const pid_t child = fork();
    if (child == 0) {
        // A session of its own whose controlling terminal is this one.
        if (setsid() < 0) _exit(2);
        const int terminal = open(name.c_str(), O_RDWR);
        if (terminal < 0) _exit(3);
        dup2(terminal, STDOUT_FILENO);
        dup2(terminal, STDERR_FILENO);
        Output_Forget();
        Output_TakeStandardStreams();
        const bool tty = Output_CarriesConsole("/dev/tty"), stderrToo = Output_CarriesConsole("/dev/stderr");
        Output_Forget();
        _exit(tty && stderrToo ? 0 : tty ? 4 : 5);
    }
    close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    close(ends[1]);
}

// A runner that ends holding its reader's end itself, the relay waiting for that reader to take
// what it was given (its pipe half full): the reader is gone with the runner, and the relay, its
// writers gone too, ends.
TEST_F(OutputWriteTest, TheRelayEndsOnceItsReaderAndItsWritersHaveGone) {
    int told[2];
    ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
    const pid_t runner = fork();
    if (runner == 0) {
        int ends[2];
        if (!Ends(Kind::kPipe, ends)) _exit(2);
        dup2(ends[0], STDERR_FILENO);
        Output_Forget();
        TakeOver();
        const pid_t relay = NewestChild();
        for (int i = 0; i < 2000; ++i) {
            const std::string line = Numbered("line", i, 40);
            Output_Write(STDERR_FILENO, line.data(), line.size());
        }
        if (HeldOnce(ends[1], 4096) <= 0 || write(told[1], &relay, sizeof relay) != ssize_t(sizeof relay)) _exit(3);
        _exit(0);  // the reader's end goes with it
    }
    int status = 0;
    const pid_t relay = ToldRelay(told, runner, &status);
    ASSERT_GT(relay, 0);
    EXPECT_TRUE(EndsSoon(relay));
}

namespace {

// The relays (runner-relay, alive) the process `pid` has started, from its threads' children
// (`name`: the programs of that name; null: of any).
std::vector<pid_t> RelaysOf(pid_t pid, const char* name = "runner-relay") {
    std::vector<pid_t> found;
    std::error_code gone;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone)) {
        std::ifstream children(task.path() / "children");
        for (pid_t child; children >> child;) {
            std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
            std::string its;
            if (std::getline(comm, its) && (!name || its == name) && !Ended(child)) found.push_back(child);
        }
    }
    return found;
}

// Until `pid` is stopped (SIGSTOP taken), a minute at most.
bool Stopped(pid_t pid) {
    for (int i = 0; i < 60000; ++i, usleep(1000)) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T') return true;
    }
    return false;
}

// A runner's line that finds the pipe full (its relay stopped: a reader that takes nothing yet)
// keeps its place among the same thread's writes: a library's write made after it, blocked in
// the full pipe, reaches the reader after it once the relay takes again.
TEST_F(OutputWriteTest, ARunnersLineThatFindsThePipeFullGoesBeforeTheSameThreadsLaterWrite) {
    const std::string fill = [] {
        std::string lines;
        while (lines.size() < PIPE_BUF) lines += "fill\n";
        return lines.substr(0, PIPE_BUF - PIPE_BUF % 5);
    }();
    // Which of the two the pipe's room goes to first is the scheduler's: rounds give each a turn.
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ErrorsInto errors(Kind::kPipe);
        ASSERT_GE(errors.Reader(), 0);
        const pid_t relay = NewestChild();
        ASSERT_GT(relay, 0);
        ASSERT_EQ(kill(relay, SIGSTOP), 0);
        ASSERT_TRUE(Stopped(relay));
        const int own = open(("/proc/self/fd/" + std::to_string(STDERR_FILENO)).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(own, 0);
        while (write(own, fill.data(), fill.size()) > 0) {
        }
        while (write(own, "fill\n", 5) > 0) {
        }
        close(own);
        std::atomic<pid_t> writer{0};
        std::thread same([&writer] {
            EXPECT_EQ(Output_Write(STDERR_FILENO, "runner\n", 7), OutputWritten::kWhole);
            writer.store(gettid());
            EXPECT_EQ(write(STDERR_FILENO, "library\n", 8), 8);
        });
        // The library's write blocked in the full pipe (the thread in write(2, ...)).
        const auto blocked = [&writer] {
            std::string call;
            std::getline(std::ifstream("/proc/self/task/" + std::to_string(writer.load()) + "/syscall"), call);
            return writer.load() > 0 && call.rfind("1 0x2 ", 0) == 0;
        };
        for (int i = 0; i < 60000 && !blocked(); ++i) usleep(1000);
        EXPECT_TRUE(blocked());
        ASSERT_EQ(kill(relay, SIGCONT), 0);
        std::string got = ReadUntil(errors.Reader(), "library\n");
        if (got.find("runner\n") == std::string::npos) got += ReadUntil(errors.Reader(), "runner\n");
        same.join();
        EXPECT_LT(got.find("runner\n"), got.find("library\n")) << got.substr(got.size() - std::min<size_t>(got.size(), 40));
    }
}

// So does one written before the relay's first answer, as the game starts: the library's write
// after it on the same thread goes into the pipe at once, and reaches the reader after it.
TEST_F(OutputWriteTest, ARunnersLineBeforeTheRelaysAnswerGoesBeforeTheSameThreadsLaterWrite) {
    const ErrorsInto errors(Kind::kPipe, false, 0, false);
    ASSERT_GE(errors.Reader(), 0);
    EXPECT_EQ(Output_Write(STDERR_FILENO, "runner\n", 7), OutputWritten::kWhole);
    ASSERT_EQ(write(STDERR_FILENO, "library\n", 8), 8);
    Output_Write(STDERR_FILENO, "after\n", 6);
    EXPECT_EQ(ReadUntil(errors.Reader(), "after\n"), "runner\nlibrary\nafter\n");
}

// A library's bytes that end as a record's tag begins, and nothing after them, are a library's
// bytes all the same: the relay, which waits for such a head's rest, writes them once its pipe has
// no writer left.
TEST_F(OutputWriteTest, ALibrarysLastBytesThatBeginLikeARecordAreWrittenAtThePipesEnd) {
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    const pid_t relay = NewestChild();
    ASSERT_GT(relay, 0);
    Output_Finish();
    // One read's worth with the relay stopped (the relay reads a page at a time at its reader's
    // pace, and the pipe holds a page), so that the relay takes it whole in one read and finds the
    // tag's head at its end.
    std::string bytes;
    while (bytes.size() + 100 <= PIPE_BUF) bytes += std::string(99, 'a') + "\n";
    bytes.append(std::string(PIPE_BUF - bytes.size() - 3, 'b'));
    bytes.append(reinterpret_cast<const char*>(console::g_tag), 3);
    // Stopped once it has read what the pipe held (the end's record): the page then finds the pipe
    // empty and goes in whole.
    int held = 1;
    for (int i = 0; i < 60000 && ioctl(STDERR_FILENO, FIONREAD, &held) == 0 && held > 0; ++i) usleep(1000);
    ASSERT_EQ(held, 0);
    ASSERT_EQ(kill(relay, SIGSTOP), 0);
    ASSERT_TRUE(Stopped(relay));
    ASSERT_EQ(write(STDERR_FILENO, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ASSERT_EQ(kill(relay, SIGCONT), 0);
    Output_Forget();  // no writer left: the pipe's end
    EXPECT_EQ(ReadUntil(errors.Reader(), bytes.substr(bytes.size() - 3)), bytes);
}

// Until every thread of `pid` sleeps (a relay that has written all it read and waits for more),
// a minute at most.
bool Idle(pid_t pid) {
    for (int i = 0; i < 60000; ++i, usleep(1000)) {
        bool sleeping = true;
        std::error_code gone;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone)) {
            std::ifstream stat(task.path() / "stat");
            std::string text;
            std::getline(stat, text);
            const size_t close = text.rfind(')');
            sleeping = sleeping && close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
        }
        if (sleeping && !gone) return true;
    }
    return false;
}

// A program at the relay's path: a shell script of `body` in this test's temporary folder.
std::string StandIn(const char* name, const std::string& body) {
    const std::string path = (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))).string();
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

// SIGPIPE handled, not ignored, while it lives (as the runner has it): a child starts with it at
// its default.
class PipeSignalHandled {
public:
    PipeSignalHandled() {
        struct sigaction handled {};
        handled.sa_handler = [](int) {};
        sigaction(SIGPIPE, &handled, &before_);
    }
    ~PipeSignalHandled() { sigaction(SIGPIPE, &before_, nullptr); }

private:
    struct sigaction before_ {};
};

// A fatal signal's handler as the runner's crash line has it: the console's end first, the line
// as the runner's own (or written itself where no relay answers), the end, the process's end.
constexpr char kCrashLine[] = "The runner crashed: SIGSEGV (segmentation fault)\n";
void WriteInSignal(int fd, const char* text, size_t length) { [[maybe_unused]] const ssize_t n = write(fd, text, length); }
void CrashLine(int) {
    Output_FinishInSignal(WriteInSignal);
    if (!Output_WriteInSignal(STDERR_FILENO, kCrashLine, sizeof kCrashLine - 1)) WriteInSignal(STDERR_FILENO, kCrashLine, sizeof kCrashLine - 1);
    Output_EndInSignal();
    _exit(1);
}

void InstallCrashLine() {
    struct sigaction crash {};
    crash.sa_handler = CrashLine;
    sigaction(SIGSEGV, &crash, nullptr);
}

// The relay's program at a path of the test's own ("runner-relay" in a folder of its own, at first
// the relay itself) for the starts from now on, so that the program there can be changed or
// removed as the runner runs, each change in one step, as an install moves a file in.
class RelayAt {
public:
    RelayAt() {
        std::filesystem::create_directories(folder_);
        Put(RELAY_PROGRAM);
        Output_SetRelayProgram(path_.c_str());
    }
    ~RelayAt() {
        Output_SetRelayProgram(RELAY_PROGRAM);
        std::filesystem::remove_all(folder_);
    }
    RelayAt(const RelayAt&) = delete;
    RelayAt& operator=(const RelayAt&) = delete;
    const std::string& Path() const { return path_; }
    // The program at `program` in its place.
    void Put(const std::string& program) const {
        EXPECT_EQ(symlink(program.c_str(), next_.c_str()), 0);
        EXPECT_EQ(rename(next_.c_str(), path_.c_str()), 0);
    }
    // An executable file of `text` in its place (a script, or a file that is no program).
    void Write(const std::string& text) const {
        std::ofstream(next_) << text;
        EXPECT_EQ(chmod(next_.c_str(), 0755), 0);
        EXPECT_EQ(rename(next_.c_str(), path_.c_str()), 0);
    }
    void Remove() const { EXPECT_EQ(unlink(path_.c_str()), 0); }

private:
    std::string folder_ = (std::filesystem::temp_directory_path() / ("relay-at-" + std::to_string(getpid()))).string();
    std::string path_ = folder_ + "/runner-relay", next_ = folder_ + "/next";
};

// A child of the runner's (a library's, started as a program is) writing "child <n>" into 2 every
// 2 ms, its SIGPIPE at its default, until told to stop; a write that fails ends it with status 4.
class SteadyChild {
public:
    SteadyChild() {
        shared_ = static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        if (shared_ == MAP_FAILED) std::abort();
        new (shared_) Shared;
        if ((pid_ = fork()) != 0) return;
        // What an exec leaves it: none of the runner's close-on-exec descriptors (the console's
        // pipe's read end among them) keeps its pipe read.
        for (int fd = 3; fd < 1024; ++fd)
            if (const int flags = fcntl(fd, F_GETFD); flags >= 0 && (flags & FD_CLOEXEC)) close(fd);
        std::signal(SIGPIPE, SIG_DFL);
        for (int i = 0; !shared_->stop.load(); ++i) {
            const std::string line = Numbered("child", i);
            if (write(STDERR_FILENO, line.data(), line.size()) != ssize_t(line.size())) _exit(4);
            shared_->written.store(i + 1);
            usleep(2000);
        }
        _exit(0);
    }
    ~SteadyChild() {
        if (pid_ > 0) Stop();
        munmap(shared_, sizeof(Shared));
    }
    SteadyChild(const SteadyChild&) = delete;
    SteadyChild& operator=(const SteadyChild&) = delete;
    // Its lines whose write has returned.
    int Written() const { return shared_->written.load(); }
    // Told to stop and waited for: how it ended, as waitpid says.
    int Stop() {
        shared_->stop.store(true);
        int status = 0;
        waitpid(std::exchange(pid_, -1), &status, 0);
        return status;
    }

private:
    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<int> written{0};
    };
    Shared* shared_ = nullptr;
    pid_t pid_ = -1;
};

// The runner's lines "<name> <from>" to "<name> <to - 1>", into 2.
void WriteNumbered(const char* name, int from, int to) {
    for (int i = from; i < to; ++i) {
        const std::string line = Numbered(name, i);
        ASSERT_EQ(Output_Write(STDERR_FILENO, line.data(), line.size()), OutputWritten::kWhole) << line;
    }
}

// The starts an exec made of the file `watch` (inotify) looks at, since the last look: its opens.
int StartsSeen(int watch) {
    int starts = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (const char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<const inotify_event*>(at)->len)
            starts += (reinterpret_cast<const inotify_event*>(at)->mask & IN_OPEN) ? 1 : 0;
    return starts;
}

// What a reader got across the relay's loss, while a SteadyChild wrote and the runner wrote
// "runner 0" to "runner <runnerLines - 1>": every line is the runner's, the child's or the
// console's own (none with a record's header in front, no empty line), each writer's lines in
// their order, the runner's all there and the child's from `childFrom` to `childTo - 1`; at most
// one note of lines the killed relay took with it, `refusal` said once (none where it is empty),
// and the end's line last.
void ExpectEveryLaterLine(const std::string& got, int childFrom, int childTo, int runnerLines, const std::string& refusal) {
    const std::vector<std::string> lines = Lines(got);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back() + "\n", kEndLine);
    std::set<int> children;
    int runner = 0, refused = 0, notes = 0, strange = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        int n = -1;
        if (line + "\n" == Numbered("runner", runner)) ++runner;
        else if (std::sscanf(line.c_str(), "child %d", &n) == 1 && line + "\n" == Numbered("child", n) && (children.empty() || n > *children.rbegin()))
            children.insert(n);
        else if (!refusal.empty() && line == refusal) ++refused;
        else if (line == "(lines dropped here: the console's relay ended before it wrote them)") ++notes;
        else if (++strange <= 5) ADD_FAILURE() << "line " << i << " is no writer's, or out of its order: " << line;
    }
    EXPECT_EQ(runner, runnerLines);
    EXPECT_EQ(refused, refusal.empty() ? 0 : 1) << refusal;
    EXPECT_LE(notes, 1);
    for (int n = childFrom; n < childTo; ++n)
        if (!children.count(n)) {
            ADD_FAILURE() << "child " << n << " is missing, of " << childFrom << " to " << childTo - 1;
            break;
        }
}

}  // namespace

// The console's suites that take their time apart, each a program of its own: the reader's pace,
// the relay started again, the relay refused, the crash.
class OutputReaderPaceTest : public OutputWriteTest {};
class OutputRelayRestartTest : public OutputWriteTest {};
class OutputRelayRefusedTest : public OutputWriteTest {};
class OutputCrashTest : public OutputWriteTest {};

// A library's child (a shell's `yes | head`) writing 100,000 lines of 40 letters into the taken
// streams, read as a pipe read at full speed (`| cat`), a terminal read at full speed, and a
// terminal read at a terminal emulator's pace; 4,000 into a terminal that takes them slowly (16 KB
// a second, as over a slow link: one write of many lines into it would wait seconds); 30,000 into
// one held with Ctrl+S until the child is done (its writes wait only until the relay sees the
// terminal stalled and holds them): the reader gets them whole, none counted, the end's line last.
// The game plays on after the burst until the reader has it all.
TEST_F(OutputReaderPaceTest, ALibrarysChildsBurstReachesAReaderThatTakesItWhole) {
    const PipeSignalHandled handled;
    const std::string letters(40, 'y');
    const struct {
        const char* what;
        Kind kind;
        int lines;
        bool held;
        size_t bytes;
        int pauseMicroseconds;
    } cases[] = {{"a pipe", Kind::kPipe, 100000, false, 65536, 0},
                 {"a terminal", Kind::kTerminal, 100000, false, 65536, 0},
                 {"a terminal at its pace", Kind::kTerminal, 100000, false, 4096, 1000},
                 {"a terminal read at 16 KB a second", Kind::kTerminal, 4000, false, 800, 50000},
                 {"a terminal held with Ctrl+S as the child writes", Kind::kTerminal, 30000, true, 65536, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ErrorsInto errors(c.kind, true);
        ASSERT_GE(errors.Reader(), 0);
        if (c.held) {
            ASSERT_EQ(tcflow(errors.Writer(), TCOOFF), 0);
        }
        FullSpeedReader reader(errors.Reader(), c.bytes, std::chrono::microseconds(c.pauseMicroseconds));
        ASSERT_EQ(std::system(("yes " + letters + " | head -n " + std::to_string(c.lines)).c_str()), 0);
        if (c.held) {
            ASSERT_EQ(tcflow(errors.Writer(), TCOON), 0);
        }
        const std::string after = "after the burst\n";
        Output_Write(STDERR_FILENO, after.data(), after.size());
        reader.Until(after);
        Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();
        const std::vector<std::string> got = Lines(reader.Until(kEndLine));
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back() + "\n", kEndLine);
        EXPECT_GE(std::count(got.begin(), got.end(), letters), c.lines - c.lines / 1000);
        const auto note = std::find_if(got.begin(), got.end(), IsNote);
        EXPECT_TRUE(note == got.end()) << (note == got.end() ? "" : *note);
    }
}

// Equal lines, the last of them dropped past the runner's room while the relay is stopped: the
// end says that line again in place of its count, and the relay says it though its newest line
// has the same text (it is told apart by why it comes, not by its words). Every line got or
// counted, the end's last.
TEST_F(OutputReaderPaceTest, TheEndsLineSaidAgainIsNoneOfTheEqualLinesBeforeIt) {
    const ErrorsInto errors(Kind::kPipe, false, size_t(64) << 10);
    ASSERT_GE(errors.Reader(), 0);
    FullSpeedReader reader(errors.Reader());
    const std::string line = "the same line each time\n";
    int written = 0;
    for (; written < 10; ++written) Output_Write(STDERR_FILENO, line.data(), line.size());
    reader.Until(line);
    const pid_t relay = NewestChild();
    ASSERT_GT(relay, 0);
    ASSERT_TRUE(kill(relay, SIGSTOP) == 0 && Stopped(relay));
    // Until the room is past: the last line written is one it dropped.
    for (OutputWritten last = OutputWritten::kWhole; last != OutputWritten::kDropped && written < 1000000; ++written)
        last = Output_Write(STDERR_FILENO, line.data(), line.size());
    ASSERT_EQ(kill(relay, SIGCONT), 0);
    Output_Finish();
    // Every line ends as the last does: a line after the end, which comes after them, says the
    // reader has them all.
    const std::string after = "after the end\n";
    Output_Write(STDERR_FILENO, after.data(), after.size());
    std::vector<std::string> got = Lines(reader.Until(after));
    ASSERT_TRUE(!got.empty() && got.back() + "\n" == after) << got.size() << " lines, none after the end";
    got.pop_back();
    uint64_t lines = 0, counted = 0;
    for (const std::string& each : got) {
        if (each + "\n" == line) ++lines;
        counted += Counted(each);
    }
    EXPECT_EQ(lines + counted, uint64_t(written)) << lines << " got, " << counted << " counted";
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back() + "\n", line);
}

// The relay killed as soon as it is seen, and each relay started after it too, three in a row
// (a kill -9 loop, the out-of-memory killer): a library's child writing a line every 20 ms, its
// SIGPIPE at its default, writes on unharmed to its end, no refusal is said, and the end's line
// is the last.
TEST_F(OutputRelayRestartTest, RelaysKilledAsSoonAsSeenThreeInARowHarmNoChild) {
    int ends[2];
    ASSERT_TRUE(Ends(Kind::kPipe, ends));
    const pid_t runner = fork();
    if (runner == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        close(ends[1]);
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) dup2(ends[0], fd);
        Output_Forget();
        TakeOver();
        const pid_t child = fork();
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", "i=0; while [ $i -lt 100 ]; do echo child $i || exit 3; i=$((i+1)); sleep 0.02; done", nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const std::string said = WIFEXITED(status) ? "the child ended: " + std::to_string(WEXITSTATUS(status)) + "\n"
                                                   : std::string("the child was killed: ") + strsignal(WTERMSIG(status)) + "\n";
        Output_Write(STDOUT_FILENO, said.data(), said.size());
        Output_Write(STDOUT_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();
        _exit(0);
    }
    close(ends[0]);
    FullSpeedReader reader(ends[1]);
    // Once the child writes: the relay that answered, then each after it as soon as it is seen.
    reader.Until("child 0\n");
    std::vector<pid_t> killed;
    for (int i = 0; i < 60000 && killed.size() < 3; ++i) {
        for (const pid_t relay : RelaysOf(runner))
            if (std::find(killed.begin(), killed.end(), relay) == killed.end() && kill(relay, SIGKILL) == 0) killed.push_back(relay);
        usleep(100);
    }
    EXPECT_EQ(killed.size(), 3u);
    const std::string got = reader.Until(kEndLine);
    int status = 0;
    ASSERT_EQ(waitpid(runner, &status, 0), runner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(got.find("the child ended: 0\n"), std::string::npos) << got.substr(got.size() > 400 ? got.size() - 400 : 0);
    EXPECT_EQ(got.find("cannot be started"), std::string::npos) << got;
    const std::vector<std::string> lines = Lines(got);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back() + "\n", kEndLine);
    EXPECT_NE(got.find("child 99\n"), std::string::npos);
    reader.Stop();
    close(ends[1]);
}

// A program at the relay's path that answers as the relay and ends at once, again and again (a
// relay whose every block is refused): started again at a supervisor's pace, at most 15 times in
// 6 s, never given up while the runner lives, and at the end the console's last line is the end's.
TEST_F(OutputRelayRestartTest, ARelayThatEndsAsItStartsIsStartedAgainAtASupervisorsPace) {
    const std::string starts = (std::filesystem::temp_directory_path() / ("relay-starts-" + std::to_string(getpid()))).string();
    std::filesystem::remove(starts);
    // It reads its setup first, as the relay does: its end is then a plain end, no reset.
    const std::string program =
        StandIn("ending-relay", "echo started >> " + starts + "\nhead -c 1 <&3 >/dev/null\nprintf '%s' '" + kRelayHello + "' >&3");
    Output_SetRelayProgram(program.c_str());
    {
        const ErrorsInto errors(Kind::kPipe, true, 0, false);  // one relay, started at that pace, that reads nothing
        ASSERT_GE(errors.Reader(), 0);
        FullSpeedReader reader(errors.Reader());
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6); std::chrono::steady_clock::now() < until;) {
            Output_Write(STDERR_FILENO, "a frame\n", 8);
            usleep(100000);
        }
        Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();
        const std::vector<std::string> lines = Lines(reader.Until(kEndLine));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back() + "\n", kEndLine);
        EXPECT_GE(std::count(lines.begin(), lines.end(), "a frame"), 50);
    }
    std::ifstream said(starts);
    int started = 0;
    for (std::string line; std::getline(said, line);) ++started;
    EXPECT_GE(started, 2);
    EXPECT_LE(started, 15);
    Output_SetRelayProgram(RELAY_PROGRAM);
    std::filesystem::remove(starts);
    std::filesystem::remove(program);
}

// Runners gone before their relay's first answer (ended at once, or SIGKILLed the moment the relay
// appears): every relay reads what its pipe holds and ends, so that each reader's pipe reaches its
// end within 5 s (where the relay's exit had its thread's condition destroyed under it, it held
// the reader for ever).
TEST_F(OutputRelayRestartTest, RunnersGoneBeforeTheirRelayAnswersLeaveNoReaderHeld) {
    int held = 0;
    for (int k = 0; k < 500; ++k) {
        int ends[2];
        ASSERT_TRUE(Ends(Kind::kPipe, ends));
        const pid_t runner = fork();
        if (runner == 0) {
            close(ends[1]);
            dup2(ends[0], STDOUT_FILENO);
            dup2(ends[0], STDERR_FILENO);
            Output_Forget();
            Output_TakeStandardStreams();
            // Gone at once (killed, or crashed as it started), its relay yet to answer; or (every
            // other one) killed the moment its relay appears.
            if (k % 2 == 0) _exit(0);
            for (;;) pause();
        }
        close(ends[0]);
        const auto started = [runner] {
            std::error_code gone;
            for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(runner) + "/task", gone)) {
                std::ifstream children(task.path() / "children");
                pid_t child = 0;
                if (children >> child) return true;
            }
            return false;
        };
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60); k % 2 == 1 && !started() && std::chrono::steady_clock::now() < until;) {
        }
        kill(runner, SIGKILL);  // this test's own child, by its pid
        waitpid(runner, nullptr, 0);
        char bytes[4096];
        bool end = false;
        for (pollfd p{ends[1], POLLIN, 0}; !end && poll(&p, 1, 5000) > 0;) end = read(ends[1], bytes, sizeof bytes) <= 0;
        held += end ? 0 : 1;
        close(ends[1]);
    }
    EXPECT_EQ(held, 0) << "readers held past 5 s of 500";
}

// A runner that crashes in its first moments, before its relay has answered: the crash's line
// reaches the reader, whatever the reader.
TEST_F(OutputCrashTest, ARunnerThatCrashesAsItStartsLeavesItsCrashLine) {
    for (const Kind kind : {Kind::kPipe, Kind::kTerminal}) {
        SCOPED_TRACE(Kinds(kind));
        int status = 0;
        const std::string got = RunAsRunner(
            kind,
            [] {
                Output_Forget();
                InstallCrashLine();
                Output_TakeStandardStreams();
                raise(SIGSEGV);
            },
            &status, false, false);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(got, kCrashLine);
    }
}

// The relay's writer: its thread started last.
pid_t WriterOf(pid_t relay) {
    pid_t writer = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(relay) + "/task"))
        writer = std::max<pid_t>(writer, std::stoi(task.path().filename()));
    return writer;
}

// The thread `thread` (of a child of this process's) held where it is, as a debugger holds it, until detached.
bool Held(pid_t thread) {
    int status = 0;
    return ptrace(PTRACE_SEIZE, thread, nullptr, PTRACE_O_TRACESYSGOOD) == 0 && ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) == 0 &&
           waitpid(thread, &status, __WALL) == thread;
}

// `thread` (held by this thread's ptrace) run on until its call `nr` with argument `arg` at
// `value` (and, `byte` not -1, the first byte of the buffer its next argument points at) enters
// (`returns` false) or returns, and held there, before it takes a step on it.
void RunTo(pid_t thread, bool returns, long nr, int arg, uint64_t value, int byte = -1) {
    int status = 0;
    for (bool calling = false;;) {
        ASSERT_EQ(ptrace(PTRACE_SYSCALL, thread, nullptr, nullptr), 0);
        ASSERT_EQ(waitpid(thread, &status, __WALL), thread);
        ASSERT_TRUE(WIFSTOPPED(status));
        __ptrace_syscall_info call{};
        if (WSTOPSIG(status) != (SIGTRAP | 0x80) || ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof call, &call) <= 0) continue;
        if (call.op == PTRACE_SYSCALL_INFO_EXIT && calling && returns) return;
        calling = call.op == PTRACE_SYSCALL_INFO_ENTRY && call.entry.nr == uint64_t(nr) && call.entry.args[arg] == value &&
                  (byte < 0 || (ptrace(PTRACE_PEEKDATA, thread, call.entry.args[arg + 1], nullptr) & 0xff) == byte);
        if (calling && !returns) return;
    }
}

// The relay killed, `thread` of it (held by this thread's ptrace) where it is, and seen to have ended.
void KillHeld(pid_t relay, pid_t thread) {
    int status = 0;
    ASSERT_EQ(kill(relay, SIGKILL), 0);
    // A thread but the first is this process's to reap: till then the relay's end is not told.
    while (thread != relay && waitpid(thread, &status, __WALL) == thread && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    AwaitEnd(relay);
}

// `thread` of `relay` stopped as its call `nr` with argument `arg` at `value` returns, before the
// relay takes a step on it, and the relay killed; `make` brings the call about.
void KillAsACallReturns(pid_t relay, pid_t thread, long nr, int arg, uint64_t value, const std::function<void()>& make) {
    ASSERT_TRUE(Held(thread));
    make();
    RunTo(thread, true, nr, arg, value);
    KillHeld(relay, thread);
}

// What the runner's pipe into its relay (its 2) holds that no relay has read yet.
int Unread() {
    int held = -1;
    return ioctl(STDERR_FILENO, FIONREAD, &held) == 0 ? held : -1;
}

// Until the runner has heard its relay's first answer, its lines wait in its room, where the
// relay takes them with no read of the pipe (ErrorsInto's "ready" comes through either way): a
// test that holds the relay at its read of a runner's line first waits for that answer. A line
// is written with the relay held until one goes into the pipe, each read through; the relay is
// left idle and not held.
void AwaitTheRunnerWritingIntoThePipe(pid_t relay, int reader) {
    const std::string probe = "into the pipe\n";
    for (bool piped = false; !piped;) {
        ASSERT_TRUE(Held(relay));
        const int before = Unread();
        Output_Write(STDERR_FILENO, probe.data(), probe.size());
        piped = Unread() > before;
        ASSERT_EQ(ptrace(PTRACE_DETACH, relay, nullptr, nullptr), 0);
        ASSERT_EQ(ReadUntil(reader, probe), probe);
        ASSERT_TRUE(Idle(relay));
    }
}

// The relay killed once it has written all it read, or as the write of its last line returns:
// nothing is said of it, no empty line, and the next line comes as the one before it.
TEST_F(OutputRelayRestartTest, ARelayKilledWithNothingUnwrittenAddsNothing) {
    for (const bool asItWrites : {false, true}) {
        SCOPED_TRACE(asItWrites ? "killed as its write returns" : "killed once idle");
        const ErrorsInto errors(Kind::kPipe);
        ASSERT_GE(errors.Reader(), 0);
        const pid_t relay = NewestChild();
        ASSERT_GT(relay, 0);
        ASSERT_TRUE(Idle(relay));
        const auto before = [] { Output_Write(STDERR_FILENO, "before\n", 7); };
        if (asItWrites) {
            KillAsACallReturns(relay, WriterOf(relay), SYS_write, 2, 7, before);
            ASSERT_EQ(ReadUntil(errors.Reader(), "before\n"), "before\n");
        } else {
            before();
            ASSERT_EQ(ReadUntil(errors.Reader(), "before\n"), "before\n");
            ASSERT_TRUE(Idle(relay));
            Kill(relay);
        }
        Output_Write(STDERR_FILENO, "after\n", 6);
        Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();
        EXPECT_EQ(ReadUntil(errors.Reader(), kEndLine), "after\n" + kEndLine);
    }
}

// The relay killed holding the head of a line whose rest is still to come, a library's and the
// runner's, after it took the head or as the read that takes it returns: the line went with it
// (the note says so), and its rest is no line of its own (the runner's rest says it goes on a line).
TEST_F(OutputRelayRestartTest, TheRestOfALineARelayTookWithItIsNoLineOfItsOwn) {
    const auto library = [](const char* text) { ASSERT_EQ(write(STDERR_FILENO, text, strlen(text)), ssize_t(strlen(text))); };
    const auto runner = [](const char* text) { Output_Write(STDERR_FILENO, text, strlen(text)); };
    const struct {
        const char* name;
        std::function<void(const char*)> write;
        bool asItReads;
    } cases[] = {{"a library's line", library, false},
                 {"a library's line, killed as it reads", library, true},
                 {"the runner's line", runner, false},
                 {"the runner's line, killed as it reads", runner, true}};
    for (const auto& [name, write, asItReads] : cases) {
        SCOPED_TRACE(name);
        const ErrorsInto errors(Kind::kPipe);
        ASSERT_GE(errors.Reader(), 0);
        const pid_t relay = NewestChild();
        ASSERT_GT(relay, 0);
        ASSERT_TRUE(Idle(relay));
        if (asItReads) {
            AwaitTheRunnerWritingIntoThePipe(relay, errors.Reader());
            KillAsACallReturns(relay, relay, SYS_read, 0, kRelayInput, [&write] { write("the head of a line, "); });
        } else {
            write("the head of a line, ");
            ASSERT_TRUE(Idle(relay));
            Kill(relay);
        }
        write("its rest\n");
        write("the next line\n");
        Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();
        EXPECT_EQ(ReadUntil(errors.Reader(), kEndLine),
                  "(lines dropped here: the console's relay ended before it wrote them)\nthe next line\n" + kEndLine);
    }
}

// The runner's lines into the pipe, which the relay's read takes; the relay held as that read
// returns, before it counts what it took (as a loaded machine deschedules it there). Lines go on
// into the pipe till it is full, then into the runner's room, each marked with its place while
// the relay is in its read: every line reaches the reader in the order it was written.
TEST_F(OutputWriteTest, ARunnersLineThatWaitsWhileItsRelayIsInAReadGoesAfterTheLinesBeforeIt) {
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    const pid_t relay = NewestChild();
    ASSERT_GT(relay, 0);
    ASSERT_TRUE(Idle(relay));
    AwaitTheRunnerWritingIntoThePipe(relay, errors.Reader());
    ASSERT_TRUE(Held(relay));
    int written = 0;
    std::vector<std::string> lines;
    const auto next = [&written, &lines] {
        lines.push_back("line " + std::to_string(++written));
        const std::string text = lines.back() + "\n";
        ASSERT_EQ(Output_Write(STDERR_FILENO, text.data(), text.size()), OutputWritten::kWhole);
    };
    const int capacity = fcntl(STDERR_FILENO, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    while (Unread() < capacity / 2) next();
    RunTo(relay, true, SYS_read, 0, kRelayInput);
    ASSERT_EQ(Unread(), 0);
    // Into the pipe till a line finds it full, and some more after that one, in the room.
    for (int before = -1; Unread() > before;) {
        before = Unread();
        next();
    }
    for (int i = 0; i < 20; ++i) next();
    ASSERT_EQ(ptrace(PTRACE_DETACH, relay, nullptr, nullptr), 0);
    Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
    Output_Finish();
    std::vector<std::string> got = Lines(ReadUntil(errors.Reader(), kEndLine));
    got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& line) { return line.rfind("line ", 0) != 0; }), got.end());
    EXPECT_TRUE(test_support::SameSequence(got, lines));
}

// A library's child writing whole lines faster than the reader takes them, the relay's writer held
// as a slow reader holds it: the relay reads to its bound and no further, its last read ending
// inside a line whose rest is in the pipe. That line waits for its rest however long the reader
// takes, instead of going as a cut head (a socket that keeps each send's bounds shows them).
TEST_F(OutputReaderPaceTest, ALineTheRelaysLastReadCutWaitsForItsRestWhileTheReaderSetsThePace) {
    // Room for the relay's largest send, so that all it holds goes in one.
    const SendsInto errors(1 << 20);
    ASSERT_GE(errors.Reader(), 0);
    Output_Write(STDERR_FILENO, "ready\n", 6);
    ASSERT_EQ(ReadUntil(errors.Reader(), "ready\n"), "ready\n");
    const pid_t relay = NewestChild();
    ASSERT_GT(relay, 0);
    const pid_t writer = WriterOf(relay);
    ASSERT_TRUE(Idle(relay));  // neither thread holding the relay's lock
    ASSERT_TRUE(Held(writer));
    ASSERT_TRUE(Held(relay));
    // Whole lines of 100 bytes, 40 a write, till the pipe is full: the relay's first read, of its
    // bound, ends inside one.
    const std::string line = std::string(99, 'y') + "\n";
    const pid_t child = fork();
    if (child == 0) {
        std::string block;
        for (int i = 0; i < 40; ++i) block += line;
        for (int i = 0; i < 400; ++i)
            if (write(STDERR_FILENO, block.data(), block.size()) != ssize_t(block.size())) _exit(1);
        _exit(0);
    }
    const int room = fcntl(STDERR_FILENO, F_GETPIPE_SZ) / 4096 * 4000;  // a page a write
    int unread = 0;
    for (int i = 0; i < 60000 && (ioctl(STDERR_FILENO, FIONREAD, &unread) != 0 || unread + 4000 <= room); ++i) usleep(1000);
    ASSERT_GT(unread + 4000, room);
    ASSERT_EQ(ptrace(PTRACE_DETACH, relay, nullptr, nullptr), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kOutputStallMilliseconds * 3 / 2));  // past a line left open's time
    ASSERT_EQ(ptrace(PTRACE_DETACH, writer, nullptr, nullptr), 0);
    std::vector<std::string> sends;
    std::thread reader([&] {
        char bytes[1 << 17];
        for (ssize_t n; (sends.empty() || sends.back().find(kEndLine) == std::string::npos) && (n = read(errors.Reader(), bytes, sizeof bytes)) > 0;)
            sends.emplace_back(bytes, size_t(n));
    });
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
    Output_Finish();
    reader.join();
    std::string got;
    for (const std::string& send : sends) {
        EXPECT_EQ(send.back(), '\n') << "a send ends inside a line: ..." << send.substr(send.size() - std::min<size_t>(send.size(), 40));
        got += send;
    }
    EXPECT_EQ(got, [&line] {
        std::string all;
        for (int i = 0; i < 16000; ++i) all += line;
        return all + kEndLine;
    }());
}

// The live relays (of this process's) whose reader is `writer`'s (`name` null: any program of
// this process's started as one).
std::vector<pid_t> WritingInto(int writer, const char* name = "runner-relay") {
    std::vector<pid_t> found;
    struct stat ours, its;
    for (const pid_t relay : RelaysOf(getpid(), name))
        if (fstat(writer, &ours) == 0 && stat(("/proc/" + std::to_string(relay) + "/fd/" + std::to_string(kRelayReader)).c_str(), &its) == 0 &&
            its.st_ino == ours.st_ino && its.st_dev == ours.st_dev)
            found.push_back(relay);
    return found;
}

// The live relay whose reader is `writer`'s, 0 while there is none.
pid_t RelayWriting(int writer) {
    const std::vector<pid_t> found = WritingInto(writer);
    return found.empty() ? 0 : found.front();
}

// The relay killed the moment it has answered the end, all it read written, whichever of its
// threads answers: the writer as it writes the end's line, read with the end's record; or the
// reader of the pipe as it reads that record, the line written before it came, or while the read
// was under way. Its replacement says nothing of it and no line comes twice.
TEST_F(OutputRelayRestartTest, ARelayKilledAsItAnswersTheEndAddsNothing) {
    enum class Line { kReadWithTheEnd, kWrittenBefore, kWrittenAsTheEndIsRead };
    const struct {
        const char* name;
        Line line;
    } cases[] = {{"the end's line read with its record", Line::kReadWithTheEnd},
                 {"the end's line written before its record came", Line::kWrittenBefore},
                 {"the end's line written as its record is read", Line::kWrittenAsTheEndIsRead}};
    const auto awaitUnread = [](const std::function<bool(int)>& done) {
        for (int i = 0; i < 60000 && !done(Unread()); ++i) usleep(1000);
        return done(Unread());
    };
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE(name);
        const ErrorsInto errors(Kind::kPipe);
        ASSERT_GE(errors.Reader(), 0);
        const pid_t relay = RelayWriting(errors.Writer());
        ASSERT_GT(relay, 0);
        ASSERT_TRUE(Idle(relay));
        const pid_t writer = WriterOf(relay);
        // Both threads held, the end's line in the pipe.
        AwaitTheRunnerWritingIntoThePipe(relay, errors.Reader());
        ASSERT_TRUE(Held(writer));
        ASSERT_TRUE(Held(relay));
        const int before = Unread();
        Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        ASSERT_GT(Unread(), before);
        pid_t answers = relay;
        std::jthread finish;  // joined however the case ends
        std::string got;
        if (line == Line::kReadWithTheEnd) {
            const int inPipe = Unread();
            finish = std::jthread(Output_Finish);
            ASSERT_TRUE(awaitUnread([inPipe](int held) { return held > inPipe; }));  // the end's record in the pipe
            ASSERT_EQ(ptrace(PTRACE_DETACH, relay, nullptr, nullptr), 0);
            answers = writer;
        } else if (line == Line::kWrittenBefore) {
            ASSERT_EQ(ptrace(PTRACE_DETACH, relay, nullptr, nullptr), 0);
            ASSERT_EQ(ptrace(PTRACE_DETACH, writer, nullptr, nullptr), 0);
            got = ReadUntil(errors.Reader(), kEndLine);
            ASSERT_TRUE(Idle(relay));
            ASSERT_TRUE(Held(relay));
            finish = std::jthread(Output_Finish);
        } else {
            ASSERT_EQ(ptrace(PTRACE_DETACH, relay, nullptr, nullptr), 0);
            ASSERT_TRUE(awaitUnread([](int held) { return held == 0; }));  // read, the writer told of it
            ASSERT_TRUE(Held(relay));
            finish = std::jthread(Output_Finish);
            RunTo(relay, false, SYS_read, 0, kRelayInput);  // as it reads the end's record
            ASSERT_EQ(ptrace(PTRACE_DETACH, writer, nullptr, nullptr), 0);
            got = ReadUntil(errors.Reader(), kEndLine);
        }
        RunTo(answers, true, SYS_sendto, 0, kRelayControl, kRelayAnswer);
        KillHeld(relay, answers);
        finish.join();
        if (got.empty()) got = ReadUntil(errors.Reader(), kEndLine);
        pid_t next = 0;
        for (int i = 0; i < 60000 && next <= 0; ++i, usleep(1000)) next = RelayWriting(errors.Writer());
        ASSERT_GT(next, 0);
        ASSERT_TRUE(Idle(next));
        EXPECT_EQ(got + Drain(errors.Reader()), kEndLine);
    }
}

// The relay (newest, idle) killed, `program` at its path: its replacement, once seen stopped (the
// program stops itself as it starts); 0 where none is.
pid_t StoppedReplacement(const RelayAt& at, int writer, const std::string& program) {
    const pid_t relay = NewestChild();
    if (relay <= 0 || !Idle(relay)) return 0;
    at.Write(program);
    Kill(relay);
    pid_t next = 0;
    for (int i = 0; i < 60000 && next <= 0; ++i, usleep(1000)) next = RelayWriting(writer);
    return next > 0 && Stopped(next) ? next : 0;
}

// The runner's lines "meanwhile 0" to "meanwhile 9" into 2 (one in pieces): what they are.
std::string WriteMeanwhile() {
    std::string meanwhile;
    for (int i = 0; i < 10; ++i) {
        const std::string line = Numbered("meanwhile", i, i == 5 ? 5000 : 0);
        meanwhile += line;
        EXPECT_EQ(Output_Write(STDERR_FILENO, line.data(), line.size()), OutputWritten::kWhole);
    }
    return meanwhile;
}

// The relay killed once the program at its path is no relay (removed, a file that is no program,
// a program of another kind, each as an update may leave it), a child writing a line every few
// ms, its SIGPIPE at its default, unharmed throughout. A start that cannot be spawned is tried
// again at a supervisor's pace, its pauses growing (a second and more before the starts run out,
// never more of them than the runner makes in a row; the starts of a file that is no program seen
// as an exec opens it): where the relay comes back meanwhile it runs again and the lines that
// waited reach the reader, each writer's in its order. Where it does not, or a program answers
// as another, the refusal is said once with its cause, and from then on the console is copied as
// plainly as cat copies it, each writer's lines in their order with no record's header in front,
// the end's line last.
TEST_F(OutputRelayRestartTest, ARestartThatFindsNoRelayAtItsPathHarmsNoChild) {
    enum class Found { kNothing, kNoProgram, kAnotherKind };
    const struct {
        const char* what;
        Found found;
        bool back;          // the relay's program back once two starts have failed
        const char* cause;  // of the refusal, where it does not come back
    } cases[] = {
        {"removed", Found::kNothing, false, "No such file or directory"},
        {"no program, then the relay again", Found::kNoProgram, true, ""},
        {"no program", Found::kNoProgram, false, "Exec format error"},
        {"a program of another kind", Found::kAnotherKind, false, "it does not answer as the console's relay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RelayAt at;
        const ErrorsInto errors(Kind::kPipe);
        ASSERT_GE(errors.Reader(), 0);
        const pid_t relay = NewestChild();
        ASSERT_GT(relay, 0);
        FullSpeedReader reader(errors.Reader());
        SteadyChild child;
        reader.Holding("child 0\n");
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        if (c.found == Found::kNothing) {
            at.Remove();
        } else if (c.found == Found::kAnotherKind) {
            at.Write("#!/bin/sh\nprintf nonsense >&3\nexec sleep 60\n");
        } else {
            at.Write("this is no program\n");
            ASSERT_GE(inotify_add_watch(watch, at.Path().c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);  // each open an event of its own
        }
        const auto killed = std::chrono::steady_clock::now();
        Kill(relay);
        const int childFrom = child.Written() + 1;
        WriteNumbered("runner", 0, 10);  // into the pipe while the relay's end is not yet seen, then waiting in the runner
        const std::string refusal =
            c.back ? "" : "The console's relay cannot be started (" + at.Path() + ": " + c.cause + "); the console is written plainly";
        int starts = 0;
        if (c.back) {
            // Until two starts have failed (or it was refused first).
            for (int i = 0; i < 60000 && starts < 2 && reader.Got().find("cannot be started") == std::string::npos; ++i) {
                pollfd p{watch, POLLIN, 0};
                poll(&p, 1, 1);
                starts += StartsSeen(watch);
            }
            EXPECT_GE(starts, 2);
            at.Put(RELAY_PROGRAM);
        } else {
            reader.Holding(refusal + "\n");
            if (c.found != Found::kAnotherKind) {
                EXPECT_GE(std::chrono::steady_clock::now() - killed, std::chrono::seconds(1)) << "the starts ran out without their pauses";
            }
            starts = StartsSeen(watch);
            EXPECT_TRUE(c.found != Found::kNoProgram || (starts >= 2 && starts <= kOutputRelayStarts)) << starts << " starts";
        }
        WriteNumbered("runner", 10, 20);
        reader.Holding(Numbered("runner", 19));
        reader.Holding(Numbered("child", child.Written() + 20));
        if (c.back) {
            EXPECT_GT(RelayWriting(errors.Writer()), 0) << "no relay runs again";
        }
        const int status = child.Stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "its write failed");
        Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();
        ExpectEveryLaterLine(reader.Until(kEndLine), childFrom, child.Written(), 20, refusal);
        close(watch);
    }
}

// The relay killed, and its replacement slow to answer (it stops itself as it starts, as a loaded
// machine may keep it, and once let go passes on what its pipe holds then as it is, as a program
// that does not know the records would, before it becomes the relay): the runner's lines written
// meanwhile wait in the runner, none in the pipe before the answer, and once it answers they reach
// the reader in their order, each whole with no record's header in front.
TEST_F(OutputRelayRestartTest, RecordsReachARestartedRelayOnlyOnceItHasAnswered) {
    const RelayAt at;
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    const pid_t next = StoppedReplacement(
        at, errors.Writer(),
        std::string("#!/bin/bash\nkill -STOP $$\nwhile read -t 0 && IFS= read -r line; do printf '%s\\n' \"$line\"; done\nexec ") + RELAY_PROGRAM + "\n");
    ASSERT_GT(next, 0);
    const std::string meanwhile = WriteMeanwhile();
    ASSERT_EQ(kill(next, SIGCONT), 0);  // this process's child, by its pid
    EXPECT_EQ(ReadUntil(errors.Reader(), meanwhile), meanwhile);
    Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
    Output_Finish();
    EXPECT_EQ(ReadUntil(errors.Reader(), kEndLine), kEndLine);
}

// The relay killed, and its replacement stopped as it starts (a loaded machine), the runner's lines
// waiting for its answer; then the end comes as it is let go, and it never answers (a relay too
// slow for the end, a program stuck), or it answers and ends without reading, its own replacement
// never answering. By the end's bound what waited and the end's line reach the reader all the
// same, written directly (said once), each line whole, the end's last: none is left in a pipe
// nobody reads, and no program started for the console is left running.
TEST_F(OutputRelayRestartTest, WhatTheEndGivesARelayThatNeverReadsItReachesTheReader) {
    const struct {
        const char* what;
        std::string then;  // once let go
    } cases[] = {
        {"it never answers", "exec sleep 60"},
        {"it answers and ends, and the next never answers", std::string("head -c 1 <&3 >/dev/null\nprintf '%s' '") + kRelayHello + "' >&3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RelayAt at;
        const ErrorsInto errors(Kind::kPipe);
        ASSERT_GE(errors.Reader(), 0);
        // Stopped the first time it starts; any start after that never answers.
        const std::string started = at.Path() + ".started";
        const pid_t next = StoppedReplacement(
            at, errors.Writer(), "#!/bin/sh\nif [ -e " + started + " ]; then exec sleep 60; fi\ntouch " + started + "\nkill -STOP $$\n" + c.then + "\n");
        ASSERT_GT(next, 0);
        const std::string meanwhile = WriteMeanwhile();
        Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        ASSERT_EQ(kill(next, SIGCONT), 0);  // this process's child, by its pid
        Output_Finish();
        const std::string got = Drain(errors.Reader());
        const std::string refusal =
            "The console's relay cannot be started (" + at.Path() + ": it gave no answer by the runner's end); the console is written plainly\n";
        EXPECT_EQ(got, refusal + meanwhile + kEndLine);
        // Left running (the program at the path, holding the console's pipe and its reader): ended
        // here, this process's children.
        const std::vector<pid_t> left = WritingInto(errors.Writer(), nullptr);
        EXPECT_TRUE(left.empty()) << left.size() << " left running";
        for (const pid_t child : left) Kill(child);
    }
}

// The relay killed holding lines it read and did not write (its reader takes nothing), the end's
// line among them or (stopped before it came) still in the pipe, and no relay can start after it
// by the end's bound (its program removed): the copy has the end's line last, once, after the
// note of what went with the relay.
TEST_F(OutputRelayRestartTest, TheEndsLineIsLastOnceWhereARelayEndedHoldingLinesAndNoneRunsAfterIt) {
    for (const bool inThePipe : {false, true}) {
        SCOPED_TRACE(inThePipe ? "the end's line in the pipe" : "the end's line held");
        const RelayAt at;
        const ErrorsInto errors(Kind::kPipe);
        ASSERT_GE(errors.Reader(), 0);
        const pid_t relay = NewestChild();
        ASSERT_GT(relay, 0);
        Fill(errors.Writer(), false);
        Output_Write(STDERR_FILENO, "before\n", 7);
        if (!inThePipe) Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        // Read, held: the pipe is empty and the relay waits for room.
        for (int unread = 1, i = 0; i < 60000 && ioctl(STDERR_FILENO, FIONREAD, &unread) == 0 && unread > 0; ++i) usleep(1000);
        ASSERT_TRUE(Idle(relay));
        if (inThePipe) {
            ASSERT_EQ(kill(relay, SIGSTOP), 0);  // this process's child, by its pid
            ASSERT_TRUE(Stopped(relay));
            Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        }
        at.Remove();
        Kill(relay);
        Drain(errors.Reader());  // what the fill left
        Output_Finish();
        EXPECT_EQ(Drain(errors.Reader()), "The console's relay cannot be started (" + at.Path() +
                                              ": No such file or directory); the console is written plainly\n"
                                              "(lines dropped here: the console's relay ended before it wrote them)\n" +
                                              kEndLine);
    }
}

// A relay that answers 3 s after it is started (a loaded machine): no line waits for it (they
// wait in the runner), it is kept, and every line comes in its order, nothing refused.
TEST_F(OutputRelayRefusedTest, ARelaySlowToAnswerIsKeptAndNoLineWaitsForIt) {
    const std::string program = StandIn("slow-relay", std::string("sleep 3\nexec ") + RELAY_PROGRAM);
    Output_SetRelayProgram(program.c_str());
    {
        const auto start = std::chrono::steady_clock::now();
        const ErrorsInto errors(Kind::kPipe, true, 0, false);
        ASSERT_GE(errors.Reader(), 0);
        std::string early;
        for (int i = 0; i < 10; ++i) {
            const std::string line = Numbered("early", i);
            early += line;
            ASSERT_EQ(Output_Write(i % 2 ? STDOUT_FILENO : STDERR_FILENO, line.data(), line.size()), OutputWritten::kWhole);
        }
        // None of them waited for its answer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(ReadUntil(errors.Reader(), early), early);
        Output_Write(STDERR_FILENO, "late\n", 5);
        Output_Write(STDOUT_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();
        EXPECT_EQ(ReadUntil(errors.Reader(), kEndLine), "late\n" + kEndLine);
    }
    Output_SetRelayProgram(RELAY_PROGRAM);
    std::filesystem::remove(program);
}

// A relay stopped as it starts, before its answer (a debugger, a stopped job), let go half way
// through the end's second and slow to answer then (0.6 s): it has the end's time again from when
// it went on, so it is kept and writes every line, nothing refused. (A relay still stopped when
// the end's time was up was waited for already; one let go within it had only what was left.)
TEST_F(OutputRelayRefusedTest, ARelayLetGoWithinTheEndsTimeHasItAgain) {
    const std::string program = StandIn("stopped-relay", std::string("kill -STOP $$\nsleep 0.6\nexec ") + RELAY_PROGRAM);
    Output_SetRelayProgram(program.c_str());
    std::string meanwhile, got;
    {
        // 1 as well: the relay for 2 is the only one (the report waits until 1 is given back).
        const ErrorsInto errors(Kind::kPipe, true, 0, false);
        ASSERT_GE(errors.Reader(), 0);
        const pid_t relay = NewestChild();
        ASSERT_GT(relay, 0);
        ASSERT_TRUE(Stopped(relay));
        meanwhile = WriteMeanwhile();
        Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        const auto start = std::chrono::steady_clock::now();
        std::thread letGo([relay, start] {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(kOutputStallMilliseconds / 2));
            kill(relay, SIGCONT);  // this process's child, by its pid
        });
        Output_Finish();
        letGo.join();
        got = ReadUntil(errors.Reader(), kEndLine);
    }
    EXPECT_EQ(got, meanwhile + kEndLine);
    Output_SetRelayProgram(RELAY_PROGRAM);
    std::filesystem::remove(program);
}

// A refused console's pipe that a library still writes into (a child's 2, a descriptor it kept),
// the watcher that copies it held (as a loaded machine may keep it): what the library wrote before
// a line of the runner's comes before it, the end's and a crash's among them, and what it writes
// after the end's line is not left in the pipe as the runner ends.
TEST_F(OutputRelayRefusedTest, WhatARefusedPipeHoldsComesBeforeTheRunnersNextLine) {
    const std::string program = StandIn("wrong-relay", "kill -STOP $$\nprintf nonsense >&3\nexec sleep 60");
    const std::string refusal = "The console's relay cannot be started (" + program + ": it does not answer as the console's relay); the console is written plainly\n";
    const struct {
        const char* what;
        bool crash;
        std::string last;
    } cases[] = {{"the end", false, kEndLine + "after the end\n"}, {"a crash", true, kCrashLine}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2], word[2];
        ASSERT_TRUE(Ends(Kind::kPipe, ends));
        ASSERT_EQ(pipe2(word, O_CLOEXEC), 0);
        const pid_t runner = fork();
        if (runner == 0) {
            close(word[1]);
            Output_SetRelayProgram(program.c_str());
            const pid_t relay = TakenOverInChild(ends);
            const int kept = dup(STDERR_FILENO);  // the pipe, as a library keeps it
            char byte = 0;
            InstallCrashLine();
            // Refused once let go; the watcher held from the test's word on.
            if (kept < 0 || !Stopped(relay) || kill(relay, SIGCONT) != 0 || read(word[0], &byte, 1) != 1) _exit(2);
            Library(kept, "a library's line\n");
            Output_Write(STDERR_FILENO, "the runner's line\n", 18);
            Library(kept, "the library's next line\n");
            if (c.crash) raise(SIGSEGV);
            Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
            Library(kept, "after the end\n");
            Output_Finish();
            _exit(0);
        }
        close(ends[0]);
        close(word[0]);
        EXPECT_EQ(ReadUntil(ends[1], refusal), refusal);
        // Its other thread waits for the word: the watcher sleeps in its poll, holding no lock.
        ASSERT_TRUE(Idle(runner));
        pid_t watcher = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(runner) + "/task"))
            if (const pid_t thread = std::stoi(task.path().filename()); thread != runner) watcher = thread;
        ASSERT_TRUE(watcher > 0 && Held(watcher));
        ASSERT_EQ(write(word[1], "g", 1), 1);
        close(word[1]);
        const std::string got = ReadUntilNoneHolds(ends[1]);
        int status = 0;
        while (waitpid(watcher, &status, __WALL) == watcher && !WIFEXITED(status) && !WIFSIGNALED(status)) {
        }
        ASSERT_EQ(waitpid(runner, &status, 0), runner);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (c.crash ? 1 : 0)) << status;
        EXPECT_EQ(got, "a library's line\nthe runner's line\nthe library's next line\n" + c.last);
    }
    std::filesystem::remove(program);
}

// A library's printf with no line end yet, then a child flooding the console (`yes`) into a
// reader that takes 100 bytes a second: the runner's lines a frame apart never wait for that
// reader (stdout's waiting bytes go into the pipe without a flush that would wait for it).
TEST_F(OutputReaderPaceTest, APrintfLeftWithoutItsEndHoldsNoLineBehindAChildsFloodIntoASlowReader) {
    const PipeSignalHandled handled;
    const ErrorsInto errors(Kind::kPipe, true);
    ASSERT_GE(errors.Reader(), 0);
    FullSpeedReader reader(errors.Reader(), 100, std::chrono::seconds(1));
    std::printf("progress: ");
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        execlp("yes", "yes", nullptr);
        _exit(127);
    }
    // Until the flood has filled the pipe.
    int unread = 0;
    const int full = fcntl(STDERR_FILENO, F_GETPIPE_SZ) / 2;
    for (int i = 0; i < 60000 && (ioctl(STDERR_FILENO, FIONREAD, &unread) != 0 || unread < full); ++i) usleep(1000);
    ASSERT_GE(unread, full);
    std::atomic<bool> held{false};
    std::atomic<int> frames{0};
    std::thread watch([&] {
        // A frame that waits for the reader: let it go (the reader takes all) and say so.
        for (int seen = -1; frames.load() < 60; usleep(1000000))
            if (std::exchange(seen, frames.load()) == frames.load()) {
                held.store(true);
                kill(child, SIGKILL);  // this test's own child, by its pid
                reader.TakeAll();
            }
    });
    for (int i = 0; i < 60; ++i, frames.fetch_add(1)) {
        const std::string line = Numbered("frame", i);
        Output_Write(STDERR_FILENO, line.data(), line.size());
        usleep(16000);
    }
    watch.join();
    EXPECT_FALSE(held.load()) << "a frame waited for the reader";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    reader.TakeAll();
    Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
    Output_Finish();
    const std::vector<std::string> got = Lines(reader.Until(kEndLine));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back() + "\n", kEndLine);
}

// A crash on the main thread while three threads write, lines past the runner's room among
// theirs, into a pipe of a page a reader takes slowly: the crash's line is the runner's last,
// nothing of another thread's after it, and every line whose write had returned before the
// crash reached the reader or is counted before it.
TEST_F(OutputCrashTest, TheCrashsLineIsLastAndEveryLineBeforeItIsGotOrCounted) {
    struct Written {
        std::atomic<int> returned[3];
    };
    auto* written = static_cast<Written*>(mmap(nullptr, sizeof(Written), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(written, MAP_FAILED);
    static Written* before;
    before = static_cast<Written*>(mmap(nullptr, sizeof(Written), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(before, MAP_FAILED);
    static Written* counting;
    counting = written;
    int status = 0;
    const std::string got = RunAsRunner(
        Kind::kPipe,
        [written] {
            fcntl(STDERR_FILENO, F_SETPIPE_SZ, 4096);
            Output_Forget();
            Output_SetHoldForTest(size_t(64) << 10);
            TakeOver();
            struct sigaction crash {};
            crash.sa_handler = [](int signal) {
                for (int t = 0; t < 3; ++t) before->returned[t].store(counting->returned[t].load());
                CrashLine(signal);
            };
            sigaction(SIGSEGV, &crash, nullptr);
            for (int t = 0; t < 3; ++t)
                std::thread([written, t] {
                    for (int i = 0;; ++i) {
                        const std::string line = Numbered(("t" + std::to_string(t)).c_str(), i, i % 50 == 7 ? 70000 : size_t(i * 37 % 300));
                        Output_Write(i % 2 ? STDOUT_FILENO : STDERR_FILENO, line.data(), line.size());
                        written->returned[t].store(i + 1);
                    }
                }).detach();
            usleep(300000);
            raise(SIGSEGV);
        },
        &status, false, false);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::vector<std::string> lines = Lines(got);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back() + "\n", kCrashLine);
    const std::set<std::string> taken(lines.begin(), lines.end());
    uint64_t whole = 0, counted = 0, due = 0;
    for (int t = 0; t < 3; ++t) {
        const int n = before->returned[t].load();
        due += uint64_t(n);
        for (int i = 0; i < n; ++i) {
            const std::string line = Numbered(("t" + std::to_string(t)).c_str(), i, i % 50 == 7 ? 70000 : size_t(i * 37 % 300));
            whole += taken.count(line.substr(0, line.size() - 1));
        }
    }
    for (const std::string& line : lines) counted += Counted(line);
    EXPECT_GT(due, 0u);
    EXPECT_GE(whole + counted, due) << whole << " whole, " << counted << " counted";
    munmap(written, sizeof(Written));
    munmap(before, sizeof(Written));
}

// The relay stopped (SIGSTOP) for a burst of a million lines: the pipe fills, the runner holds
// what it has room for and counts the rest; once the relay goes on, the lines the reader gets
// and the lines it is told were dropped add up to all of them, the end's line last.
TEST_F(OutputReaderPaceTest, AMillionLinesWithTheRelayStoppedForTheBurstAreEachGotOrCounted) {
    const ErrorsInto errors(Kind::kPipe);
    ASSERT_GE(errors.Reader(), 0);
    const pid_t relay = NewestChild();
    ASSERT_GT(relay, 0);
    FullSpeedReader reader(errors.Reader());
    ASSERT_EQ(kill(relay, SIGSTOP), 0);
    ASSERT_TRUE(Stopped(relay));
    ExpectBurstGotOrCounted(reader, 1000000, [relay] { EXPECT_EQ(kill(relay, SIGCONT), 0); });
}

// A script's line of 3 MB as the debug console gives it (pieces of 1,023 bytes, each a write of
// its own, the line end with the last): one line, whole to a reader that takes it, or, with the
// relay stopped and the runner's room smaller than the line, counted once and none of it shown.
TEST_F(OutputReaderPaceTest, AScriptsLineOfThreeMegabytesIsOneLineWholeOrCountedOnce) {
    const std::string text(3000000, 's');
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "the relay stopped" : "a reader that takes it");
        const ErrorsInto errors(Kind::kPipe, false, stopped ? size_t(64) << 10 : 0);
        ASSERT_GE(errors.Reader(), 0);
        const pid_t relay = NewestChild();
        ASSERT_GT(relay, 0);
        FullSpeedReader reader(errors.Reader());
        ASSERT_TRUE(!stopped || (kill(relay, SIGSTOP) == 0 && Stopped(relay)));
        Output_Write(STDERR_FILENO, "before\n", 7);
        for (size_t at = 0; at < text.size(); at += 1023) {
            const std::string piece = text.substr(at, 1023) + (at + 1023 >= text.size() ? "\n" : "");
            Output_Write(STDERR_FILENO, piece.data(), piece.size());
        }
        ASSERT_TRUE(!stopped || kill(relay, SIGCONT) == 0);
        // The end counts what the runner's room still holds past what a plain program has in
        // flight: a reader that takes has the line before the end (on a busy machine the end may
        // otherwise come first).
        if (!stopped) {
            EXPECT_EQ(reader.Until(text + "\n").size(), 7 + text.size() + 1) << "the line before the end";
        }
        Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
        Output_Finish();
        const std::string got = reader.Until(kEndLine);
        EXPECT_TRUE(got == (stopped ? "before\n(1 line dropped here: the console's relay had no room for them)\n" : "before\n" + text + "\n") + kEndLine)
            << got.size() << " bytes: " << got.substr(0, 100) << " ... " << got.substr(got.size() > 200 ? got.size() - 200 : 0);
    }
}

// A console handle named in the environment (as game_change names the one it hands on) that is
// no descriptor of the runner's parent's, a file any process may read: refused, said, and the
// tag drawn as at every start, so that a child writing what the file holds as records (a count,
// a line) writes a library's bytes, never the runner's.
TEST_F(OutputWriteTest, AHandleNotHandedByTheParentIsRefusedAndItsTagNeverMarksALine) {
    std::string path = ::testing::TempDir() + "console_handle_XXXXXX";
    const int file = mkstemp(path.data());
    ASSERT_GE(file, 0);
    const std::string forged(2048, 'F');
    ASSERT_EQ(write(file, forged.data(), forged.size()), ssize_t(forged.size()));
    close(file);
    int status = 0;
    const std::string got = RunAsRunner(
        Kind::kPipe,
        [&path] {
            // Opened here: no process it descends from holds it.
            const int file = open(path.c_str(), O_RDONLY);
            char handle[16];
            std::snprintf(handle, sizeof handle, "%x", file);
            setenv("ZORVANE_RUNNER_CONSOLE_HANDLE", handle, 1);
            Output_Forget();
            TakeOver();
            // A child that knows the file: a count and a line marked with its first 16 bytes.
            std::string records;
            for (const auto& [kind, text] : {std::pair{kRecordDropped, std::string(8, '\x05')}, {kRecordText, std::string("forged\n")}}) {
                unsigned char header[kRecordHeaderBytes];
                RecordHeader(header, reinterpret_cast<const unsigned char*>(std::string(kRelayTagBytes, 'F').data()), kind, text.size());
                records += std::string(reinterpret_cast<const char*>(header), sizeof header) + text;
            }
            if (fork() == 0) {
                Library(STDERR_FILENO, records);
                _exit(0);
            }
            wait(nullptr);
            Output_Write(STDERR_FILENO, kEndLine.data(), kEndLine.size());
            Output_Finish();
        },
        &status, false, false);
    unlink(path.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<std::string> lines = Lines(got);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "The console handed on by game_change is refused (its descriptor is not its parent's); this runner takes its own"),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "forged"), 0) << got;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return IsNote(line); }), 0) << got;
    EXPECT_NE(got.find("forged\n"), std::string::npos);
    EXPECT_EQ(lines.back() + "\n", kEndLine);
}

// A program at the relay's path that cannot be the relay (one that ends before it answers, one that
// answers otherwise, one that answers nothing), and too few descriptors for a relay beside the
// game's own: the console is written as a plain program writes it, every line in its order, the
// end's last, and the cause said once.
TEST_F(OutputRelayRefusedTest, WhereNoRelayCanRunTheConsoleIsPlainAndTheCauseSaidOnce) {
    const std::string answersOtherwise = StandIn("other-relay", "printf nonsense >&3\nexec sleep 60");
    const std::string answersNothing = StandIn("silent-relay", "exec sleep 60");
    const struct {
        std::string program, cause;
        rlim_t descriptors;  // 0: as the test has them
    } cases[] = {
        {"/bin/true", "/bin/true: it ended before its first answer (exit status 0)", 0},
        {answersOtherwise, answersOtherwise + ": it does not answer as the console's relay", 0},
        {answersNothing, answersNothing + ": it gave no answer in ten seconds", 0},
        {RELAY_PROGRAM, "too few descriptors: 40 leave the game too few of its own", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const std::string refusal = "The console's relay cannot be started (" + c.cause + "); the console is written plainly\n";
        int ends[2], go[2];
        ASSERT_TRUE(Ends(Kind::kPipe, ends));
        ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
        const pid_t runner = fork();
        if (runner == 0) {
            close(ends[1]);
            close(go[1]);
            for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) dup2(ends[0], fd);
            struct rlimit limit {};
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = c.descriptors > 0 ? c.descriptors : limit.rlim_cur;
            setrlimit(RLIMIT_NOFILE, &limit);
            Output_Forget();
            Output_SetRelayProgram(c.program.c_str());
            Output_TakeStandardStreams();
            for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) Output_Write(fd, "before\n", 7);
            char byte;
            if (read(go[0], &byte, 1) != 1) _exit(6);  // once the reader has the refusal
            Output_Write(STDERR_FILENO, "after\n", 6);
            Output_Write(STDOUT_FILENO, kEndLine.data(), kEndLine.size());
            Output_Finish();
            _exit(0);
        }
        close(ends[0]);
        close(go[0]);
        // The lines that waited for an answer, after the refusal.
        const std::string said = refusal + "before\nbefore\n";
        EXPECT_EQ(ReadUntil(ends[1], said), said);
        ASSERT_EQ(write(go[1], "g", 1), 1);
        close(go[1]);
        EXPECT_EQ(ReadUntilNoneHolds(ends[1]), "after\n" + kEndLine);
        int status = 0;
        ASSERT_EQ(waitpid(runner, &status, 0), runner);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Output_SetRelayProgram(RELAY_PROGRAM);
    std::filesystem::remove(answersOtherwise);
    std::filesystem::remove(answersNothing);
}
