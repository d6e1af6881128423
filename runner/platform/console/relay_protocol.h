// What the runner and its console's relay (runner-relay, relay.cpp) share: the descriptors the
// relay is started with, what the runner tells it and it answers, the records the runner writes
// into the console among a library's bytes, and the words of every count of dropped lines. The
// rules are in output_write.h.
#pragma once

#include <limits.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The relay's descriptors: the console's pipe (the runner's 1 and 2, and every child's) as 0, the
// reader as 1 and 2, and its control as 3: a packet socket that brings it a RelaySetup and takes
// its answers (kRelayHello first, then kRelayAnswer once for each end it was told).
constexpr int kRelayInput = 0;
constexpr int kRelayReader = 1;
constexpr int kRelayControl = 3;

constexpr char kRelayProgramName[] = "runner-relay";
// The relay's first answer: its protocol, so that another program at its path is known as none.
constexpr char kRelayHello[] = "runner-relay console 1";
// Its first answer where it cannot run, and why.
constexpr char kRelayRefusal[] = "runner-relay cannot run: ";
// Its answer to an end: the end's line is written (or the reader is gone).
constexpr char kRelayAnswer = 'e';

constexpr size_t kRelayTagBytes = 16;

struct RelaySetup {
    // Chosen at random at each start, handed to the relay here alone (never in its arguments or
    // its environment): what marks the runner's records.
    unsigned char tag[kRelayTagBytes];
    uint64_t hold;      // what it holds for a reader that is behind (0: the default)
    uint32_t replaced;  // 1: a relay before it ended, taking what it held
};

// A record: the tag, its kind, the text's length (two bytes, the low first) and its writer's
// process (four), then the text: one write, at most PIPE_BUF, which the kernel keeps whole and in
// its place among the other writers' bytes. A writer's texts join into its lines, a line of any
// length in as many records as it takes.
enum RecordKind : char {
    kRecordText = 'T',
    kRecordDropped = 'D',      // the count (eight bytes, the low first) of the lines before it no room took
    kRecordEnd = 'E',          // the runner's end: its newest line last, then the answer
    kRecordEndInSignal = 'S',  // a fatal signal's end: what came before it in its order, then the answer
};
constexpr size_t kRecordHeaderBytes = kRelayTagBytes + 1 + 2 + 4;
constexpr size_t kRecordTextBytes = PIPE_BUF - kRecordHeaderBytes;

inline void RecordHeader(unsigned char (&header)[kRecordHeaderBytes], const unsigned char* tag, char kind, size_t length,
                         uint32_t writer) {
    for (size_t i = 0; i < kRelayTagBytes; ++i) header[i] = tag[i];
    header[kRelayTagBytes] = static_cast<unsigned char>(kind);
    for (size_t i = 0; i < 2; ++i) header[kRelayTagBytes + 1 + i] = static_cast<unsigned char>(length >> (8 * i));
    for (size_t i = 0; i < 4; ++i) header[kRelayTagBytes + 3 + i] = static_cast<unsigned char>(writer >> (8 * i));
}

// Why lines were dropped, each said in words of its own, here alone.
enum class DropCause {
    kNothingRead,  // the reader took nothing for the stall time
    kBehind,       // past the relay's hold
    kQuitting,     // the reader had no room at a quit, which waits for nothing
    kEnded,        // the runner's end came first
    kNoRoom,       // the console's pipe or the relay had no room
    kRelayGone,    // the relay ended with them: how many is not known
};

// "(N lines dropped here: why)" and its line end; `hold` is the relay's, for kBehind.
inline std::string DropNote(DropCause cause, uint64_t lines, size_t hold = 0) {
    char why[64];
    switch (cause) {
        case DropCause::kNothingRead: std::snprintf(why, sizeof why, "the reader took no line for a second"); break;
        case DropCause::kBehind:
            std::snprintf(why, sizeof why, "the reader was %zu %s behind", hold % (size_t(1) << 20) == 0 ? hold >> 20 : hold >> 10,
                          hold % (size_t(1) << 20) == 0 ? "MiB" : "KiB");
            break;
        case DropCause::kQuitting: std::snprintf(why, sizeof why, "the reader had no room for them as the game quit"); break;
        case DropCause::kEnded: std::snprintf(why, sizeof why, "the runner ended before the reader took them"); break;
        case DropCause::kNoRoom: std::snprintf(why, sizeof why, "the console's relay had no room for them"); break;
        case DropCause::kRelayGone: return "(lines dropped here: the console's relay ended before it wrote them)\n";
    }
    char note[128];
    std::snprintf(note, sizeof note, "(%llu line%s dropped here: %s)\n", static_cast<unsigned long long>(lines), lines == 1 ? "" : "s", why);
    return note;
}
