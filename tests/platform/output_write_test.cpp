// Writes into an output whose reader may stop reading: a pipe or a stream socket that takes
// nothing drops what is written (after the stall time, or at once at a quit), counts it and says
// the count in the first write it takes again, a line it took only part of is ended first, the
// description the descriptor shares is left as it was; a regular file is written whole and a
// reader that is gone fails the write. The runner's own errors (descriptor 2) into a pipe go
// through the writer thread: in order from every thread, given their time at the end, and once
// their room is full dropped and counted at once.
#include "runner/platform/output_write.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "runner/platform/quit_wake.h"

namespace {

class OutputWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuitWake_Lower();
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

// The two ends of a pipe or of a stream socket pair, as blocking as a shell gives them; the
// writing end first.
bool Ends(bool socket, int ends[2]) {
    if (!socket) return pipe2(ends, O_CLOEXEC) == 0;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    ends[0] = pair[1];
    ends[1] = pair[0];
    return true;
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

TEST_F(OutputWriteTest, AReaderThatTakesNothingHasItsLinesDroppedAndCounted) {
    const struct {
        const char* what;
        bool socket;
        bool quit;  // a quit request: nothing is waited for
    } cases[] = {{"a pipe", false, false}, {"a pipe at a quit", false, true}, {"a stream socket at a quit", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuitWake_Lower();
        Output_Forget();
        int ends[2];
        ASSERT_TRUE(Ends(c.socket, ends));
        Fill(ends[1], c.socket);
        if (c.quit) QuitWake_Raise();
        EXPECT_EQ(Output_Write(ends[1], "a\n", 2), OutputWritten::kDropped);
        EXPECT_EQ(Output_Write(ends[1], "b\n", 2), OutputWritten::kDropped);
        EXPECT_EQ(fcntl(ends[1], F_GETFL) & O_NONBLOCK, 0) << "the shared description was changed";
        const std::string filling = Drain(ends[0]);
        EXPECT_EQ(filling.find_first_not_of('.'), std::string::npos);
        EXPECT_EQ(Output_Write(ends[1], "c\n", 2), OutputWritten::kWhole);
        EXPECT_EQ(Drain(ends[0]), "(2 lines dropped here: nothing read them)\nc\n");
        EXPECT_EQ(Output_Write(ends[1], "d\n", 2), OutputWritten::kWhole);
        EXPECT_EQ(Drain(ends[0]), "d\n");
        close(ends[0]);
        close(ends[1]);
    }
}

// A line the reader took only part of before it stalled (here at a quit, which waits for nothing):
// its end is written first, before the count, once the reader takes more.
TEST_F(OutputWriteTest, ALineCutByAStallIsEndedBeforeTheNextOne) {
    int ends[2];
    ASSERT_TRUE(Ends(false, ends));
    Fill(ends[1], false);
    char page[4096];
    ASSERT_EQ(read(ends[0], page, sizeof page), ssize_t(sizeof page));  // room for one page
    QuitWake_Raise();
    const std::string line = std::string(5000, 'x') + "\n";
    EXPECT_EQ(Output_Write(ends[1], line.data(), line.size()), OutputWritten::kDropped);
    const std::string before = Drain(ends[0]);
    EXPECT_EQ(before.substr(before.find('x')), std::string(4096, 'x'));
    EXPECT_EQ(Output_Write(ends[1], "next\n", 5), OutputWritten::kWhole);
    EXPECT_EQ(Drain(ends[0]), "\n(1 line dropped here: nothing read them)\nnext\n");
    close(ends[0]);
    close(ends[1]);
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

    for (const bool socket : {false, true}) {
        SCOPED_TRACE(socket ? "a socket" : "a pipe");
        int ends[2];
        ASSERT_TRUE(Ends(socket, ends));
        close(ends[0]);
        EXPECT_EQ(Output_Write(ends[1], "z\n", 2), OutputWritten::kFailed);
        close(ends[1]);
    }
}

// Descriptor 2 is the writing end of a pipe while it lives (this test's own messages go to
// standard output).
class ErrorsIntoAPipe {
public:
    ErrorsIntoAPipe() {
        saved_ = dup(STDERR_FILENO);
        if (pipe2(ends_, O_CLOEXEC) != 0) return;
        dup2(ends_[1], STDERR_FILENO);
        Output_Forget();
    }
    ~ErrorsIntoAPipe() {
        Output_Forget();
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(ends_[0]);
        close(ends_[1]);
    }
    int Reader() const { return ends_[0]; }
    int Writer() const { return ends_[1]; }

private:
    int saved_ = -1;
    int ends_[2] = {-1, -1};
};

TEST_F(OutputWriteTest, TheRunnersErrorsGoInOrderFromEveryThreadAndAllAtTheEnd) {
    const ErrorsIntoAPipe errors;
    ASSERT_GE(errors.Reader(), 0);
    std::vector<std::thread> writers;
    for (const char* name : {"a", "b", "c"})
        writers.emplace_back([name] {
            for (int i = 0; i < 300; ++i) {
                const std::string line = std::string(name) + " " + std::to_string(i) + "\n";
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
            const std::string line = "\n" + std::string(name) + " " + std::to_string(i) + "\n";
            const size_t next = ("\n" + all).find(line, at);
            ASSERT_NE(next, std::string::npos) << "line " << i;
            at = next + 1;
        }
    }
}

TEST_F(OutputWriteTest, TheRunnersErrorsIntoAFullPipeAreDroppedOnceTheirRoomIsFullAndCounted) {
    const ErrorsIntoAPipe errors;
    ASSERT_GE(errors.Reader(), 0);
    Fill(errors.Writer(), false);
    // The room the writer keeps fills: from then on each line is dropped at once.
    const std::string line = std::string(99, 'x') + "\n";
    int kept = 0;
    while (Output_Write(STDERR_FILENO, line.data(), line.size()) == OutputWritten::kWhole) ++kept;
    EXPECT_GE(kept, int(kOutputQueueBytes / line.size()) - 1);
    EXPECT_EQ(Output_Write(STDERR_FILENO, line.data(), line.size()), OutputWritten::kDropped);
    // The reader takes all again: the lines kept, then the count, then the next line that finds
    // room (each one before it dropped and counted too).
    std::string taken;
    std::thread reader([&] {
        char bytes[65536];
        while (taken.size() < 6 || taken.compare(taken.size() - 6, 6, "after\n") != 0) {
            const ssize_t n = read(errors.Reader(), bytes, sizeof bytes);
            if (n <= 0) break;
            taken.append(bytes, size_t(n));
        }
    });
    int dropped = 2;
    while (Output_Write(STDERR_FILENO, "after\n", 6) == OutputWritten::kDropped) {
        ++dropped;
        std::this_thread::yield();
    }
    reader.join();
    const std::string tail = "(" + std::to_string(dropped) + " lines dropped here: nothing read them)\nafter\n";
    ASSERT_GE(taken.size(), tail.size());
    EXPECT_EQ(taken.substr(taken.size() - tail.size()), tail);
    EXPECT_EQ(size_t(std::count(taken.begin(), taken.end(), 'x')), size_t(kept) * 99);
}

}  // namespace
