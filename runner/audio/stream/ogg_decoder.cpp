/*
 * Calls Tremor so that a failed allocation inside it comes back as an error code. Opens, reads,
 * seeks and the clear go through Guarded, which makes the decoder's own OggHeap the thread's
 * current one. Tremor's allocations then land in the OggHeap functions here, which put a Block
 * header before the memory and link it to that heap. When a block cannot be had, Fail jumps back
 * into Run, and Guarded frees the heap's blocks and marks the decoder closed.
 */
#include "runner/audio/stream/ogg_decoder.h"

#include <cstdlib>
#include <cstring>

// Tremor's calls, renamed where its archive is linked in (runner/audio/CMakeLists.txt), so that
// none of them is reached but through a decoder here.
extern "C" {
int qz_ov_open_callbacks(void* source, OggVorbis_File* file, const char* initial, long bytes, ov_callbacks callbacks);
int qz_ov_clear(OggVorbis_File* file);
long qz_ov_read(OggVorbis_File* file, void* buffer, int bytes, int* bitstream);
int qz_ov_pcm_seek(OggVorbis_File* file, ogg_int64_t frame);
int qz_ov_time_seek(OggVorbis_File* file, ogg_int64_t milliseconds);
ogg_int64_t qz_ov_pcm_tell(OggVorbis_File* file);
ogg_int64_t qz_ov_pcm_total(OggVorbis_File* file, int link);
ogg_int64_t qz_ov_time_total(OggVorbis_File* file, int link);
vorbis_info* qz_ov_info(OggVorbis_File* file, int link);

// What Tremor and its libogg call for malloc, calloc, realloc and free.
void* OggHeap_Malloc(size_t size);
void* OggHeap_Calloc(size_t count, size_t size);
void* OggHeap_Realloc(void* pointer, size_t size);
void OggHeap_Free(void* pointer);
}

namespace {

// The heap of the decoder call this thread is in.
thread_local OggHeap* t_heap = nullptr;
thread_local int64_t t_failAfter = -1;

using Block = OggHeap::Block;

// Counts down one per allocation and refuses once: from 2, two allocations pass (2 to 1, 1 to 0),
// the third finds 0 and fails, and the -1 left behind turns the count off.
bool Refused() { return t_failAfter >= 0 && t_failAfter-- == 0; }

// A block that cannot be had ends the decoder call (outside one, null is answered, as malloc's).
void* Failed() {
    if (t_heap) t_heap->Fail();
    return nullptr;
}

void* Take(size_t size, bool zeroed) {
    // Without the size check, header plus size could wrap round to a small number and the caller
    // would write past a block too short.
    if (size > SIZE_MAX - sizeof(Block) || Refused()) return Failed();
    auto* block = static_cast<Block*>(zeroed ? std::calloc(1, sizeof(Block) + size) : std::malloc(sizeof(Block) + size));
    if (!block) return Failed();
    block->size = size;
    if (t_heap) t_heap->Link(block);
    else block->owner = nullptr, block->previous = block->next = nullptr;
    // The caller gets the address just past the header; free and realloc step back one Block to
    // find it.
    return block + 1;
}

// Goes by the owner written in the header, not by t_heap, so a block leaves the right list even
// when freed outside a Run.
void Give(Block* block) {
    if (block->owner) block->owner->Unlink(block);
    std::free(block);
}

}  // namespace

extern "C" void* OggHeap_Malloc(size_t size) { return Take(size, false); }

extern "C" void* OggHeap_Calloc(size_t count, size_t size) {
    // A product that wraps would give a block smaller than asked for; size is tested first because
    // it is the divisor.
    if (size != 0 && count > SIZE_MAX / size) return Failed();
    return Take(count * size, true);
}

extern "C" void* OggHeap_Realloc(void* pointer, size_t size) {
    if (!pointer) return Take(size, false);
    // Size 0 is a plain free: the null returned here is no failure and does not end the decoder
    // call.
    if (size == 0) {
        OggHeap_Free(pointer);
        return nullptr;
    }
    Block* old = static_cast<Block*>(pointer) - 1;
    if (size > SIZE_MAX - sizeof(Block) || Refused()) return Failed();
    OggHeap* owner = old->owner;
    // Taken off the list first, because realloc may move the block and its neighbours would still
    // point to the old address.
    if (owner) owner->Unlink(old);
    auto* grown = static_cast<Block*>(std::realloc(old, sizeof(Block) + size));
    if (!grown) {
        // A block that could not grow is as it was, and stays on its list.
        if (owner) owner->Link(old);
        return Failed();
    }
    grown->size = size;
    if (owner) owner->Link(grown);
    return grown + 1;
}

extern "C" void OggHeap_Free(void* pointer) {
    if (pointer) Give(static_cast<Block*>(pointer) - 1);
}

// The list is a ring through head_: an empty one points to itself, so Link and Unlink need no null
// case.
OggHeap::OggHeap() { head_.previous = head_.next = &head_, head_.owner = this, head_.size = 0; }

void OggHeap::Link(Block* block) {
    block->owner = this;
    block->previous = &head_;
    block->next = head_.next;
    head_.next->previous = block;
    head_.next = block;
    ++blocks_;
}

void OggHeap::Unlink(Block* block) {
    block->previous->next = block->next;
    block->next->previous = block->previous;
    --blocks_;
}

// setjmp answers 0 at first and the call runs; Fail's longjmp comes back to the same place with 1.
// Both ways out put the outer heap back, so t_heap is not left at a heap whose Run has returned.
// The jump runs no destructors, so call must hold nothing that needs one.
bool OggHeap::Run(void (*call)(void*), void* context) {
    OggHeap* const outer = t_heap;
    t_heap = this;
    if (setjmp(jump_) != 0) {
        t_heap = outer;
        return false;
    }
    call(context);
    t_heap = outer;
    return true;
}

void OggHeap::Release() {
    while (head_.next != &head_) {
        Block* block = head_.next;
        Unlink(block);
        std::free(block);
    }
}

void OggHeap_FailAfter(int64_t count) { t_failAfter = count < 0 ? -1 : count; }

bool OggDecoder::Guarded(void (*call)(void*), void* context) {
    if (heap_.Run(call, context)) return true;
    // What the decoder held is let go without calling into it again: its state is half made.
    heap_.Release();
    // open_ is still false while Open runs, so a failed open leaves the source to its caller;
    // later failures close it here.
    if (open_ && callbacks_.close_func) callbacks_.close_func(source_);
    file_ = OggVorbis_File{};
    source_ = nullptr;
    open_ = false;
    outOfMemory_ = true;
    return false;
}

int OggDecoder::Open(void* source, ov_callbacks callbacks) {
    // A decoder in use is cleared first and its old source closed. Only Open resets outOfMemory_,
    // so a Clear keeps the reason for later reads and seeks.
    Clear();
    outOfMemory_ = false;
    struct Call {
        OggDecoder* self;
        void* source;
        ov_callbacks callbacks;
        int result;
    } call{this, source, callbacks, 0};
    const bool done = Guarded(
        [](void* c) {
            auto* a = static_cast<Call*>(c);
            a->result = qz_ov_open_callbacks(a->source, &a->self->file_, nullptr, 0, a->callbacks);
        },
        &call);
    if (!done) return kOggOutOfMemory;
    if (call.result != 0) {
        heap_.Release();
        file_ = OggVorbis_File{};
        return call.result;
    }
    callbacks_ = callbacks;
    source_ = source;
    open_ = true;
    return 0;
}

long OggDecoder::Read(char* buffer, int bytes, int* bitstream) {
    // Tells a decoder given up for want of memory from one that was simply never opened.
    if (!open_) return outOfMemory_ ? kOggOutOfMemory : OV_EINVAL;
    struct Call {
        OggVorbis_File* file;
        char* buffer;
        int bytes;
        int* bitstream;
        long result;
    } call{&file_, buffer, bytes, bitstream, 0};
    const bool done = Guarded(
        [](void* c) {
            auto* a = static_cast<Call*>(c);
            a->result = qz_ov_read(a->file, a->buffer, a->bytes, a->bitstream);
        },
        &call);
    return done ? call.result : kOggOutOfMemory;
}

int OggDecoder::PcmSeek(int64_t frame) {
    if (!open_) return outOfMemory_ ? kOggOutOfMemory : OV_EINVAL;
    struct Call {
        OggVorbis_File* file;
        int64_t at;
        int result;
    } call{&file_, frame, 0};
    const bool done = Guarded(
        [](void* c) {
            auto* a = static_cast<Call*>(c);
            a->result = qz_ov_pcm_seek(a->file, a->at);
        },
        &call);
    return done ? call.result : kOggOutOfMemory;
}

int OggDecoder::TimeSeek(int64_t milliseconds) {
    if (!open_) return outOfMemory_ ? kOggOutOfMemory : OV_EINVAL;
    struct Call {
        OggVorbis_File* file;
        int64_t at;
        int result;
    } call{&file_, milliseconds, 0};
    const bool done = Guarded(
        [](void* c) {
            auto* a = static_cast<Call*>(c);
            a->result = qz_ov_time_seek(a->file, a->at);
        },
        &call);
    return done ? call.result : kOggOutOfMemory;
}

// These read what the open found and allocate nothing.
int64_t OggDecoder::PcmTell() { return open_ ? qz_ov_pcm_tell(&file_) : OV_EINVAL; }
int64_t OggDecoder::PcmTotal() { return open_ ? qz_ov_pcm_total(&file_, -1) : OV_EINVAL; }
int64_t OggDecoder::TimeTotal() { return open_ ? qz_ov_time_total(&file_, -1) : OV_EINVAL; }
vorbis_info* OggDecoder::Info() { return open_ ? qz_ov_info(&file_, -1) : nullptr; }

void OggDecoder::Clear() {
    if (open_) {
        Guarded([](void* file) { qz_ov_clear(static_cast<OggVorbis_File*>(file)); }, &file_);
        // ov_clear frees and closes alone; anything left is this decoder's still.
        heap_.Release();
    }
    file_ = OggVorbis_File{};
    source_ = nullptr;
    open_ = false;
}
