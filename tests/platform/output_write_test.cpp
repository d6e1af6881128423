// Writes into an output whose reader may stop reading: a pipe or a stream socket that takes
// nothing drops what is written (after the stall time, or at once at a quit), counts it and says
// the count in the first write it takes again, a line it took only part of is ended first, the
// description the descriptor shares is left as it was; a regular file is written whole and a
// reader that is gone fails the write.
#include "runner/platform/output_write.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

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

}  // namespace
