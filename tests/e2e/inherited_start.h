// What a runner started by game_change inherits from its starter, made by a test that plays the
// starter: the 56-byte block (given, or the one a first runner makes) in a memory file and, when
// asked, the far end of the channel, both named in the environment while it lives; and the mark
// the starter puts on the window it names in the block. The test keeps
// the channel's near end and writes nothing on it: no word to go on ever comes.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "runner/window/runner_channel.h"
#include "runner/window/shared_runner_block.h"
#include "tests/support/platform_test_support.h"

namespace e2e {

class InheritedStart {
public:
    static std::string FirstRunnersBlock() {
        const SharedRunnerBlock block;
        return std::string(reinterpret_cast<const char*>(&block), sizeof block);
    }
    explicit InheritedStart(const std::string& block, bool channel) {
        block_ = memfd_create("test-runner-block", 0);  // inherited by the runner
        EXPECT_GE(block_, 0);
        EXPECT_EQ(write(block_, block.data(), block.size()), ssize_t(block.size()));
        blockName_.emplace(kSharedRunnerBlockVariable, Hex(block_));
        if (!channel) return;
        int pair[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
        fcntl(pair[0], F_SETFD, FD_CLOEXEC);
        near_ = pair[0];
        far_ = pair[1];
        channelName_.emplace(kRunnerChannelVariable, Hex(far_));
    }
    // The mark a runner puts on the window it names in this block, as xprop sets it
    // ("-f _ZORVANE_RUNNER_BLOCK 32c -set _ZORVANE_RUNNER_BLOCK <this>"): the block's memory
    // file's device and inode, each as two 32-bit halves.
    std::string WindowMark() const {
        struct stat st {};
        EXPECT_EQ(fstat(block_, &st), 0);
        const uint64_t device = uint64_t(st.st_dev), inode = uint64_t(st.st_ino);
        return std::to_string(device & 0xFFFFFFFFu) + "," + std::to_string(device >> 32) + "," +
               std::to_string(inode & 0xFFFFFFFFu) + "," + std::to_string(inode >> 32);
    }
    ~InheritedStart() {
        for (const int fd : {block_, near_, far_})
            if (fd >= 0) close(fd);
    }
    InheritedStart(const InheritedStart&) = delete;
    InheritedStart& operator=(const InheritedStart&) = delete;

private:
    static std::string Hex(int fd) {
        char text[16];
        std::snprintf(text, sizeof text, "%X", unsigned(fd));
        return text;
    }
    int block_ = -1, near_ = -1, far_ = -1;
    std::optional<platform_test::ScopedEnv> blockName_, channelName_;
};

}  // namespace e2e
