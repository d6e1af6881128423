// What the runner and its console's relay (relay.cpp) share: the relay's descriptors, what it is told and answers,
// the runner's records and the words of every count (rules: output_write.h).
#pragma once

#include <limits.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The relay's descriptors: the console's pipe (the runner's 1 and 2, and every child's) as 0, the reader as 1 and 2,
// its control as 3 (a packet socket that brings it a RelaySetup and the end's notice, and takes its answers), and
// what it shares with the runner (a RelayState and the runner's room, kept from one relay to the next) as 4.
constexpr int kRelayInput = 0, kRelayReader = 1, kRelayControl = 3, kRelayStatePage = 4;

constexpr char kRelayProgramName[] = "runner-relay";
// Its first answer (its protocol, so that another program at its path is known as none), or where it cannot run the
// refusal and why; then kRelayAnswer once the line of each end told is written.
constexpr char kRelayHello[] = "runner-relay console 4";
constexpr char kRelayRefusal[] = "runner-relay cannot run: ";
constexpr char kRelayAnswer = 'e';
// The runner's notice that its end comes: the relay reads on to its record at once.
constexpr char kRelayEndComes = 'F';
// While an end waits for its line, the relay's word now and then that its reader still takes.
constexpr char kRelayTook = 't';
// The runner's word that its room, empty before, holds a record.
constexpr char kRelayRoomHolds = 'r';
// The runner's word that its end waits no longer (a second quit): what the end's line waits
// behind is counted, and the end answered at once.
constexpr char kRelayEndNow = 'N';
// What marks the runner's newest line said again with its end (the record's first byte): its room
// dropped it (no relay has it), or a relay that ended may have taken it with it.
constexpr char kAgainDropped = 'd', kAgainLost = 'l';

constexpr size_t kRelayTagBytes = 16;

struct RelaySetup {
    // What marks the runner's records: never in the relay's arguments or its environment.
    unsigned char tag[kRelayTagBytes];
    uint64_t longest;   // the longest line it joins (0: the default)
    uint32_t replaced;  // a relay before it ended holding what it had read and not written (kLeft...)
    uint32_t cut;       // 1: the reader's last byte is no line end (a line cut partway)
};

// What a relay holds unwritten: lines, and the head of a library's line whose rest is still in the pipe, or may be,
// as it reads (the next relay passes that rest over: the line went with the note). A relay the system ends (out of
// memory, a fault of its own) otherwise leaves the reader lines lost with no word, or a line's rest as one of its own.
constexpr uint32_t kLeftLines = 1, kLeftLibraryLine = 2;

// What the relay keeps told without a word, for the runner to read once it has ended (killed), and
// the runner's room: the page's first part; the room's bytes follow it (kRoomAt on).
struct RelayState {
    std::atomic<uint32_t> unwritten;  // what it holds that it read and has not written (kLeft...)
    std::atomic<uint32_t> cut;        // the reader's last byte is no line end
    // The bytes the relays have read from the pipe, and a word odd while a read is under way: with
    // what the pipe holds, how much has gone into it, as the runner sees when it looks.
    std::atomic<uint64_t> read;
    std::atomic<uint32_t> reading;
    // The room, a ring of `size` bytes: the runner puts records at `tail`, the relay takes them from
    // `head` (counts of bytes ever put and taken).
    std::atomic<uint64_t> head, tail;
    uint64_t size;
};
constexpr size_t kRoomAt = 4096;
// The most one read of the relay's takes from the pipe.
constexpr size_t kRelayReadBytes = size_t(64) << 10;
// A record in the room: its place in the pipe's bytes (what had gone into the pipe as it was
// written: the relay takes it once it has read that far), its length, then the record as the pipe
// would have it.
constexpr size_t kRoomHeadBytes = 8 + 2;

// `length` bytes of the ring `room` of `size` bytes at `at` into or out of `bytes`.
inline void RoomCopy(unsigned char* room, uint64_t size, uint64_t at, void* bytes, size_t length, bool in) {
    for (size_t done = 0; done < length;) {
        const size_t offset = size_t((at + done) % size), part = std::min<size_t>(length - done, size_t(size - offset));
        if (in) memcpy(room + offset, static_cast<char*>(bytes) + done, part);
        else memcpy(static_cast<char*>(bytes) + done, room + offset, part);
        done += part;
    }
}

// A room entry's head: its place, and its record's length (at most a pipe's write, as it was put).
struct RoomEntry {
    uint64_t place;
    size_t length;
};
inline void PutRoomEntry(unsigned char (&head)[kRoomHeadBytes], RoomEntry entry) {
    for (size_t i = 0; i < 8; ++i) head[i] = static_cast<unsigned char>(entry.place >> (8 * i));
    head[8] = static_cast<unsigned char>(entry.length & 0xff);
    head[9] = static_cast<unsigned char>(entry.length >> 8);
}
// The entry at `at` of the ring `room` of `size` bytes.
inline RoomEntry RoomEntryAt(unsigned char* room, uint64_t size, uint64_t at) {
    unsigned char head[kRoomHeadBytes];
    RoomCopy(room, size, at, head, sizeof head, false);
    RoomEntry entry{0, std::min<size_t>(head[8] | size_t(head[9]) << 8, PIPE_BUF)};
    for (size_t i = 0; i < 8; ++i) entry.place |= uint64_t(head[i]) << (8 * i);
    return entry;
}

// A record: the tag, its kind and the text's length (two bytes, the low first), then the text: one write, at most
// PIPE_BUF, which the kernel keeps whole and in its place among the other writers' bytes.
enum RecordKind : char {
    kRecordText = 'T',
    kRecordMore = 'M',         // text that goes on the runner's line begun before it: one whose head no
                               // relay here holds went with a relay that ended, and is passed over
    kRecordLibrary = 'L',      // a library's bytes the runner moved (stdout's buffer), in their place
    kRecordDropped = 'D',      // the count (eight bytes, the low first) of the lines before it no room took,
                               // the writer's line begun before it among them
    kRecordEnd = 'E',          // the runner's end: its newest line last, then the answer
    kRecordEndInSignal = 'S',  // a fatal signal's end: what came before it in its order, then the answer
};
// The kinds whose text is the console's bytes.
inline bool Textual(char kind) { return kind == kRecordText || kind == kRecordMore || kind == kRecordLibrary; }

constexpr size_t kRecordHeaderBytes = kRelayTagBytes + 1 + 2;
constexpr size_t kRecordTextBytes = PIPE_BUF - kRecordHeaderBytes;

inline void RecordHeader(unsigned char (&header)[kRecordHeaderBytes], const unsigned char* tag, char kind, size_t length) {
    for (size_t i = 0; i < kRelayTagBytes; ++i) header[i] = tag[i];
    header[kRelayTagBytes] = static_cast<unsigned char>(kind);
    for (size_t i = 0; i < 2; ++i) header[kRelayTagBytes + 1 + i] = static_cast<unsigned char>(length >> (8 * i));
}

// `bytes` read from the pipe, told apart: library(text, length) for a library's bytes and record(kind, text, length)
// for each record, in their order. What it took: a record or a tag's head cut by the read's end, where the pipe may
// hold the rest (`more`), waits for the next.
template <typename Library, typename Record>
size_t SplitRecords(const unsigned char* tag, const char* bytes, size_t length, bool more, Library&& library, Record&& record) {
    size_t at = 0;
    while (at < length) {
        const char* found = static_cast<const char*>(memmem(bytes + at, length - at, tag, kRelayTagBytes));
        size_t plain = found ? size_t(found - bytes) : length;
        for (size_t head = std::min(kRelayTagBytes - 1, length - at); !found && more && head > 0 && plain == length; --head)
            if (memcmp(bytes + length - head, tag, head) == 0) plain = length - head;
        if (plain > at) library(bytes + at, plain - at);
        if (!found) return plain;
        const auto* header = reinterpret_cast<const unsigned char*>(found);
        const size_t size = length - plain < kRecordHeaderBytes ? length : header[kRelayTagBytes + 1] | size_t(header[kRelayTagBytes + 2]) << 8;
        if (length - plain < kRecordHeaderBytes + size) {
            if (more) return plain;
            // A record is whole in the pipe: this is none, but a library's bytes.
            library(found, 1);
            at = plain + 1;
            continue;
        }
        record(char(header[kRelayTagBytes]), found + kRecordHeaderBytes, size);
        at = plain + kRecordHeaderBytes + size;
    }
    return at;
}

// Why lines were dropped, each said in words of its own, here alone.
enum class DropCause {
    kNothingRead,  // the reader took nothing for the stall time
    kEnded,        // the runner's end came first
    kNoRoom,       // the runner's room for lines its pipe had no room for, or the longest line, was past
    kRelayGone,    // the relay ended with them: how many is not known
};

// "(N lines dropped here: why)" and its line end into `note` (safe in a signal handler); its length.
inline size_t DropNote(char (&note)[128], DropCause cause, uint64_t lines) {
    static constexpr const char* kWhy[] = {"the reader took no line for a second", "the runner ended before the reader took them",
                                           "the console's relay had no room for them", "the console's relay ended before it wrote them"};
    char digits[24];
    size_t n = 0, count = 0;
    for (uint64_t rest = lines; count == 0 || rest > 0; rest /= 10) digits[count++] = char('0' + rest % 10);
    note[n++] = '(';
    while (cause != DropCause::kRelayGone && count > 0) note[n++] = digits[--count];
    for (const char* part : {cause == DropCause::kRelayGone ? "lines" : lines == 1 ? " line" : " lines", " dropped here: ", kWhy[int(cause)], ")\n"})
        while (*part && n < sizeof note) note[n++] = *part++;
    return n;
}
