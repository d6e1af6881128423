// One Ogg Vorbis decoder (Tremor) whose memory is its own. Tremor uses what malloc answers without
// looking: a failed allocation anywhere in an open, a read or a seek (some 450 of the 475 an open
// and a decode of a short sound make) is a crash in the decoder. Tremor and its libogg are linked
// in from their static archives with their allocations routed to this decoder's heap: every block
// is kept on the decoder's list, and a block that cannot be had ends the call into the decoder
// where it began (a long jump, through C frames alone). The decoder is then given up: its blocks
// freed, its source closed, every later call answered with kOggOutOfMemory, and the stream goes
// without it.
#pragma once

#include <tremor/ivorbisfile.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>

// The answer of every call into a decoder that ran out of memory (Ogg_ErrorText names it).
constexpr int kOggOutOfMemory = -1000;

// The blocks one decoder's calls allocated, each behind a header that links it into the list.
class OggHeap {
public:
    struct Block {
        Block* previous;
        Block* next;
        OggHeap* owner;  // null for a block taken outside any Run
        size_t size;
    };
    OggHeap();
    ~OggHeap() { Release(); }
    OggHeap(const OggHeap&) = delete;
    OggHeap& operator=(const OggHeap&) = delete;

    // Calls call(context) with this heap taking the calling thread's decoder allocations; false
    // when one of them could not be had (the call then ended there, its work left half done).
    bool Run(void (*call)(void*), void* context);
    // Frees every block still held.
    void Release();
    size_t Blocks() const { return blocks_; }

    // The allocator's side (ogg_decoder.cpp): the list, and where a failed allocation returns to.
    void Link(Block* block);
    void Unlink(Block* block);
    [[noreturn]] void Fail() { std::longjmp(jump_, 1); }

private:
    Block head_;
    size_t blocks_ = 0;
    std::jmp_buf jump_;
};

// For tests: the `count`-th decoder allocation from now on this thread fails (0: the next one),
// as when memory has run out; a negative count ends that.
void OggHeap_FailAfter(int64_t count);

class OggDecoder {
public:
    OggDecoder() = default;
    ~OggDecoder() { Clear(); }
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // As ov_open_callbacks. On an error (kOggOutOfMemory too) the source was not taken: it is
    // still the caller's to close.
    int Open(void* source, ov_callbacks callbacks);
    long Read(char* buffer, int bytes, int* bitstream);
    int PcmSeek(int64_t frame);
    int TimeSeek(int64_t milliseconds);
    int64_t PcmTell();
    int64_t PcmTotal();
    int64_t TimeTotal();
    vorbis_info* Info();
    // As ov_clear (the source closed through the callbacks); a decoder given up frees its
    // blocks and closes its source without calling into the decoder again.
    void Clear();

    bool IsOpen() const { return open_; }
    // Whether a call ran out of memory since the open (the decoder is then closed).
    bool OutOfMemory() const { return outOfMemory_; }

private:
    bool Guarded(void (*call)(void*), void* context);

    OggVorbis_File file_{};
    OggHeap heap_;
    ov_callbacks callbacks_{};
    void* source_ = nullptr;
    bool open_ = false;
    bool outOfMemory_ = false;
};
