// What the runner and its console's relay (runner-relay, output_relay.cpp; the rules are in
// output_write.h) share: the descriptors the relay is started with, and a block of counts both
// map, which the relay moves as it reads and settles the runner's own lines.
#pragma once

#include <atomic>
#include <cstdint>

// The relay's descriptors: its input (the runner's 1 and 2, and every child's) as 0, the reader
// as 1 (and 2), the runner's own pipe as 3, the end's answer as 4 (one byte once the runner's last
// line is written or settled; closed at the relay's end) and the counts' block as 5.
constexpr int kRelayInput = 0;
constexpr int kRelayReader = 1;
constexpr int kRelayOwn = 3;
constexpr int kRelayAnswer = 4;
constexpr int kRelayCounts = 5;

constexpr char kRelayProgramName[] = "runner-relay";

struct RelayCounts {
    // Bytes of the runner's own pipe the relay has read: the runner keeps what the pipe holds
    // below its room by it, with no system call.
    std::atomic<uint64_t> ownRead{0};
    // The runner's own lines the relay has written or dropped and counted: at the relay's end,
    // those the runner sent beyond them are lost with it.
    std::atomic<uint64_t> ownSettled{0};
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the counts are shared with another process");
