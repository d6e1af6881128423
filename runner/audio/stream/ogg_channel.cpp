/*
 * Streams Ogg Vorbis sound through OpenAL. A channel opens its decoder on a file or a memory block
 * through read, seek, close and tell callbacks; Start fills two buffers and plays them, Service
 * refills each one the source has finished, and Stop empties the queue and clears the decoder.
 * Init must come before Start, since it makes the buffers and the memory that Fill decodes into.
 * Sync-group tracks use DecodeForMix instead, which hands samples to the group's mix rather than
 * to a queue. The owner's lock covers loop points, positions and the active flag, while Fill
 * decodes outside it. ReadInfo and DecompressOgg are one-shot uses of the same decoder.
 */
#include "runner/audio/stream/ogg_channel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/stream/sync_group.h"
#include "runner/platform/file_open.h"

namespace {

size_t MemRead(void* destination, size_t size, size_t count, void* data) {
    auto* source = static_cast<OggMemSource*>(data);
    // An exhausted source returns 0, which the decoder takes as the end of the data. The zero-size
    // test also protects the divisions below.
    if (size == 0 || count == 0 || source->position >= source->size) return 0;
    const size_t left = source->size - source->position;
    // Comparing by division keeps size * count from overflowing. With 10 bytes left, size 1 and
    // count 4096, the result is 10.
    const size_t wanted = count > left / size ? left : size * count;
    std::memcpy(destination, source->data + source->position, wanted);
    source->position += static_cast<uint32_t>(wanted);
    // The decoder asks for bytes (size 1); whole items otherwise.
    return wanted / size;
}

// Resolves the target in 64 bits before it touches the 32-bit position. Landing exactly on the end
// is allowed, because the decoder seeks there to learn the length.
int MemSeek(void* data, ogg_int64_t offset, int whence) {
    auto* source = static_cast<OggMemSource*>(data);
    int64_t target;
    switch (whence) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = static_cast<int64_t>(source->position) + offset; break;
        case SEEK_END: target = static_cast<int64_t>(source->size) + offset; break;
        default: return -1;
    }
    if (target < 0) return -1;
    // Past the end the seek fails but still parks the position at the end: size 100, position 90
    // and offset 20 give 110, so the position becomes 100 and -1 is returned. A negative target
    // leaves it where it was.
    if (target > static_cast<int64_t>(source->size)) {
        source->position = source->size;
        return -1;
    }
    source->position = static_cast<uint32_t>(target);
    return 0;
}

// The compressed bytes belong to the sound asset, so closing the decoder has nothing to release
// here.
int MemClose(void*) { return 0; }

long MemTell(void* data) { return static_cast<long>(static_cast<OggMemSource*>(data)->position); }

// A stream file as the decoder reads it: its bytes up to `end`, the source closed with it.
struct OggFileSource {
    FILE* file = nullptr;
    // One past the last byte the decoder may see. StreamEnd can place it before the real end of
    // the file, so reads stop here and SEEK_END counts from here.
    int64_t end = 0;
};

size_t FileRead(void* destination, size_t size, size_t count, void* data) {
    auto* source = static_cast<OggFileSource*>(data);
    const int64_t at = ftello(source->file);
    if (size == 0 || count == 0 || at < 0 || at >= source->end) return 0;
    // Counts whole items up to `end`: with the file at 996, `end` at 1000 and size 1, a request
    // for 4096 is cut to 4.
    const uint64_t left = uint64_t(source->end - at) / size;
    return std::fread(destination, size, count > left ? size_t(left) : count, source->file);
}

int FileSeek(void* data, ogg_int64_t offset, int whence) {
    auto* source = static_cast<OggFileSource*>(data);
    int64_t target;
    switch (whence) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = ftello(source->file) + offset; break;
        case SEEK_END: target = source->end + offset; break;
        default: return -1;
    }
    // Unlike MemSeek, a target out of range leaves the file position untouched.
    if (target < 0 || target > source->end) return -1;
    return fseeko(source->file, target, SEEK_SET);
}

// Releases both the FILE and the heap source once the decoder has taken them. When the open fails,
// OpenFile releases them itself, so the two paths must stay exclusive.
int FileClose(void* data) {
    auto* source = static_cast<OggFileSource*>(data);
    const int result = std::fclose(source->file);
    delete source;
    return result;
}

long FileTell(void* data) { return long(ftello(static_cast<OggFileSource*>(data)->file)); }

// The end of the last whole page between `from` and `to`, or -1 when none is there.
int64_t LastPageEnd(FILE* file, int64_t from, int64_t to) {
    if (fseeko(file, from, SEEK_SET) != 0) return -1;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // `at` is the file offset up to which the sync state has parsed, while `read` in the loop is
    // how far the file has been read; the two differ by the bytes still buffered.
    int64_t at = from, last = -1;
    for (int64_t read = from; read < to;) {
        char* buffer = ogg_sync_buffer(&sync, 65536);
        // The read is capped at `to`, so a page that crosses it stays incomplete and does not
        // count. A failed buffer or an early end of file keeps the last page found so far.
        const size_t n = buffer ? std::fread(buffer, 1, size_t(std::min<int64_t>(65536, to - read)), file) : 0;
        if (n == 0) break;
        read += int64_t(n);
        ogg_sync_wrote(&sync, long(n));
        ogg_page page;
        for (long step; (step = ogg_sync_pageseek(&sync, &page)) != 0;) {
            // ogg_sync_pageseek returns a page's length, the negated number of bytes skipped, or 0
            // when it needs more data. From 1000, results of -50 and 4000 move `at` to 1050 and
            // then 5050, and only the second sets `last`.
            at += step > 0 ? step : -step;
            if (step > 0) last = at;
        }
    }
    ogg_sync_clear(&sync);
    return last;
}

// Where the decoder takes a stream file to end: at its end, unless pages begin it and none ends
// within its last mebibyte (a tail of anything but pages), then at the end of its last page. The
// decoder finds a stream's length by stepping back from the end a chunk at a time, searching each
// step up to the end it started from: such a tail cost it the tail's length squared at every open
// (the headers of a sound before 64 MiB of zeros: 10.5 s; before a gibibyte, most of an hour). A
// file that pages do not begin the decoder refuses at once.
int64_t StreamEnd(FILE* file, int64_t size) {
    constexpr int64_t kTail = int64_t(1) << 20;
    // The tests run from cheap to dear, so an ordinary file costs at most one scan of its last
    // mebibyte; a page is under 64 KiB, so a sound tail holds whole ones. A 10 MiB file whose
    // pages stop at 4 MiB fails the tail test, passes the head test, and gets the full scan below,
    // which returns 4 MiB.
    if (size <= 2 * kTail || LastPageEnd(file, size - kTail, size) >= 0 || LastPageEnd(file, 0, kTail) < 0) return size;
    const int64_t last = LastPageEnd(file, 0, size);
    return last > 0 ? last : size;
}

int32_t ChannelSourceState(int32_t source) {
    int32_t state = 0;
    alGetSourcei(static_cast<uint32_t>(source), AL_SOURCE_STATE, &state);
    return state;
}

// Holds the owner's lock for a scope and accepts a null owner, as ReadInfo has none. Start and
// Service let go of it before they call Fill or Stop, which take it themselves.
class OwnerLock {
public:
    explicit OwnerLock(StreamOwner* owner) : owner_(owner) {
        if (owner_) owner_->Lock();
    }
    ~OwnerLock() {
        if (owner_) owner_->Unlock();
    }
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

private:
    StreamOwner* owner_;
};

// The format must take the code as %d first and its text as %s second.
void Report(StreamOwner* owner, const char* format, int code) {
    if (owner) owner->Error(format, code, Ogg_ErrorText(code));
}

}  // namespace

void StreamOwner::Error(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // One byte of the buffer is held back here, so that a line end can still be added after a
    // message cut to fit.
    const int length = std::vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    // Each error is a console line of its own: one without its line end ran into the next line
    // printed ("failed to open stream file!frame 10 hash …").
    if (length >= 0) {
        // vsnprintf returns the full length even when it cuts the text. A message of 300
        // characters keeps 254, the line end goes to index 254 and the terminator to 255, the last
        // byte.
        const size_t end = std::min(size_t(length), sizeof text - 2);
        if (end == 0 || text[end - 1] != '\n') text[end] = '\n', text[end + 1] = '\0';
    }
    AppendError(text);
}

// The order of the four is fixed by vorbisfile's struct. The data pointer passed with them must be
// an OggMemSource that outlives the decoder using it.
ov_callbacks OggMem_Callbacks() { return {MemRead, MemSeek, MemClose, MemTell}; }

// The negative codes are those of libvorbis, except kOggOutOfMemory. The texts are literals, so
// the pointer stays valid without being freed.
const char* Ogg_ErrorText(int code) {
    switch (code) {
        case -1: return "The call returned a 'false' status.";
        case -3:
            return "There was an interruption in the data (one of: garbage between pages, loss of sync followed by "
                   "recapture, or a corrupt page)";
        case -128: return "A read from media returned an error.";
        case -129: return "Internal logic fault; indicates a bug or heap/stack corruption.";
        case -130: return "The bitstream makes use of a feature not implemented in this library version.";
        case -131: return "Invalid argument value.";
        case -132: return "Bitstream/page/packet is not Vorbis data.";
        case -133: return "Invalid Vorbis bitstream header.";
        case -134: return "Vorbis version mismatch.";
        case -135: return "Packet data submitted to vorbis_synthesis is not audio data.";
        case -136: return "Invalid packet submitted to vorbis_synthesis.";
        case -137: return "Invalid stream section supplied to libvorbis/libvorbisfile, or the requested link is corrupt.";
        case -138: return "Bitstream is not seekable.";
        case kOggOutOfMemory: return "The decoder ran out of memory: the stream goes without it.";
    }
    return "Unknown return/error code.";
}

// Stop has to run first: OpenAL refuses to delete buffers that are still queued on a source. The
// flag makes a second call harmless.
void SOggChannel::Destroy() {
    if (hasAlBuffers) {
        alDeleteBuffers(2, alBuffers);
        hasAlBuffers = false;
    }
    decoder.Clear();
    block.clear();
    // clear alone would keep the capacity, and with it the memory of both halves.
    block.shrink_to_fit();
    halves[0] = halves[1] = nullptr;
    positionTable.clear();
}

void SOggChannel::Init(int32_t source) {
    alSource = source;
    // Checked before as well as after, so that an older AL error is not put down to alGenBuffers.
    Audio_CheckALError("SOggChannel before alGenBuffers");
    alGenBuffers(2, alBuffers);
    Audio_CheckALError("SOggChannel alGenBuffers");
    hasAlBuffers = true;
    block.assign(2 * kHalfBytes, 0);
    // Both halves point into `block`, so it must not be resized while the channel is in use.
    halves[0] = block.data();
    halves[1] = block.data() + kHalfBytes;
}

bool SOggChannel::OpenFile(const char* path, StreamOwner* owner) {
    // A regular file alone, opened without waiting: a FIFO would hold the stream for ever.
    struct stat status;
    std::string why;
    const int fd = path ? File_OpenRegularToRead(path, &status, &why) : -1;
    // fdopen takes over the descriptor, so it is closed by hand only when fdopen fails.
    FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (fd >= 0) close(fd);
        if (owner) owner->Error("Could not open Ogg file %s%s%s%s\n", path ? path : "", why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
        state = kOggIdle;
        return false;
    }
    auto* source = new (std::nothrow) OggFileSource{file, StreamEnd(file, int64_t(status.st_size))};
    // StreamEnd may have moved the file position, hence the rewind before the decoder reads the
    // headers. A failed allocation or rewind is reported as a read error.
    const int result = source && fseeko(file, 0, SEEK_SET) == 0 ? decoder.Open(source, {FileRead, FileSeek, FileClose, FileTell}) : OV_EREAD;
    if (result != 0) {
        // A source the decoder did not take is still ours.
        std::fclose(file);
        delete source;
        Report(owner, "ov_open returned %d -> %s\n", result);
        state = kOggIdle;
        return false;
    }
    TakeFormat();
    state = kOggOpen;
    return true;
}

bool SOggChannel::OpenMemory(StreamOwner* owner) {
    // The decoder keeps the address of this member, so the channel must stay in place while open,
    // and the sound's data must stay alive. With no sound the size is 0, the first read returns
    // nothing and the open fails in the ordinary way.
    memory = {sound ? sound->compressedData : nullptr, sound ? sound->compressedLength : 0, 0};
    const int result = decoder.Open(&memory, OggMem_Callbacks());
    if (result != 0) {
        Report(owner, "ov_open_callbacks returned %d -> %s\n", result);
        state = kOggIdle;
        return false;
    }
    TakeFormat();
    state = kOggOpen;
    return true;
}

void SOggChannel::TakeFormat() {
    const vorbis_info* info = decoder.Info();
    // The header's rate is a long and may exceed 32 bits of signed range, so it is clamped rather
    // than cut.
    format = info ? Format{info->channels, int32_t(std::clamp<long>(info->rate, 0, INT32_MAX))} : Format{};
}

// Takes an opened channel to playing. On failure it stops the channel and clears `active` under
// the lock, which is how the player learns that the voice has ended.
void SOggChannel::Start(StreamOwner* owner) {
    state = looping ? kOggPlayingLooped : kOggPlaying;
    TakeFormat();
    buffersCompleted = 0;
    // A stream whose header names no usable format cannot be played.
    if (format.channels < 1 || format.channels > 2 || format.rate <= 0) {
        if (owner) owner->Error("ov_open returned %d -> %s\n", -133, Ogg_ErrorText(-133));
        Stop(owner);
        OwnerLock hold(owner);
        active = false;
        return;
    }
    const uint32_t source = static_cast<uint32_t>(alSource);
    // Detaching empties whatever the source held before; OpenAL does not queue onto a source that
    // has a static buffer.
    alSourcei(source, AL_BUFFER, 0);
    if (const uint32_t code = alGetError(); code && owner) owner->Error("AL Error %x detaching buffer", code);
    // Looping is done by Fill, which seeks in the stream. With AL looping on, the source would
    // repeat its queue and report no buffer as processed, so Service would have nothing to refill.
    alSourcei(source, AL_LOOPING, 0);
    if (const uint32_t code = alGetError(); code && owner) owner->Error("AL Error %x set looping to false", code);
    if (startOffset > 0) {
        const int64_t total = decoder.TimeTotal();
        // An offset of 9000 against a total of 5000 becomes 5000 and takes the second branch
        // below. A negative total, which is an error code, gives 0 and takes that branch too.
        if (startOffset > total) startOffset = static_cast<int32_t>(std::max<int64_t>(total, 0));
        // At or past the end the stream starts at its last frame. (A raw seek to the raw total
        // would take this decoder back to the first page instead.)
        if (startOffset < total)
            decoder.TimeSeek(startOffset);
        else
            decoder.PcmSeek(decoder.PcmTotal());
    }
    // A seek that ran out of memory gave the decoder up, and what it had read with it.
    TakeFormat();
    // Read after the seek, since this becomes the stream position of the first buffer's first
    // frame.
    streamPosition = decoder.PcmTell();
    streamLength = decoder.PcmTotal();
    {
        OwnerLock hold(owner);
        // The start is set first because SetLoopEnd clamps against it. Both need the rate and
        // streamLength, so they come after TakeFormat and PcmTotal.
        SetLoopStart(pendingLoopStart);
        SetLoopEnd(pendingLoopEnd);
    }
    currentHalf = 0;
    const int32_t first = Fill(owner, 0, looping != 0);
    if (first > 0) {
        const int32_t second = Fill(owner, 1, looping != 0);
        // A short sound may fit in one buffer. Then only the first is queued, and Service finds
        // the stream drained when it tries to refill it.
        alSourceQueueBuffers(source, second > 0 ? 2 : 1, alBuffers);
        alSourcePlayWithMask(source, static_cast<uint32_t>(listenerMask));
    } else {
        Stop(owner);
        OwnerLock hold(owner);
        active = false;
    }
}

// Decodes up to kHalfBytes into the current half and loads it into the AL buffer of the given
// index. Returns the bytes loaded; 0 means the end or an error, and the caller must not queue the
// buffer. Every return flips currentHalf, so the halves alternate whether or not the fill worked.
int32_t SOggChannel::Fill(StreamOwner* owner, int32_t bufferIndex, bool loopFlag) {
    if (decoder.OutOfMemory()) {
        // Given up by a seek before this fill.
        format = {};
        Report(owner, "ov_read returned %d -> %s\n", kOggOutOfMemory);
        currentHalf ^= 1;
        return 0;
    }
    const int32_t channels = Channels();
    const int32_t frameBytes = channels * 2;
    int64_t start, end;
    {
        OwnerLock hold(owner);
        // Copied once under the lock, so the seek target and the end stay the same for the whole
        // fill even if another thread moves the loop points.
        start = loopStart;
        end = LoopEnd();
    }
    // Maps frames of this buffer to frames of the stream, with one more pair for each jump. A
    // buffer that begins at stream frame 900 and loops from 1000 to 200 gets {0, 900} and {100,
    // 200}, so its frame 150 is stream frame 250.
    std::vector<std::pair<int64_t, int64_t>> list{{0, streamPosition}};
    uint8_t* half = halves[currentHalf];
    int32_t written = 0;
    int32_t emptyReads = 0;
    while (written < kHalfBytes) {
        int64_t a = decoder.PcmTell();
        const bool before = a < end;
        const bool inLoop = InLoop(a);
        int32_t want = kHalfBytes - written;
        if (loopFlag && inLoop) {
            const int64_t framesLeft = (kHalfBytes - written) / frameBytes;
            // Stops the read at the loop end: with room for 1000 stereo frames and 300 left before
            // `end`, it asks for 300 * 4 = 1200 bytes.
            want = static_cast<int32_t>(std::min(framesLeft, end - a) * frameBytes);
        }
        int bitstream = 0;
        const long n = want > 0 ? decoder.Read(reinterpret_cast<char*>(half + written), want, &bitstream) : 0;
        // Whatever this half already held is dropped, and the 0 returned makes Service treat the
        // stream as drained.
        if (n < 0) {
            Report(owner, "ov_read returned %d -> %s\n", static_cast<int>(n));
            // A read that ran out of memory gave the decoder up, its header with it.
            if (decoder.OutOfMemory()) format = {};
            currentHalf ^= 1;
            return 0;
        }
        if (n == 0) {
            // Two empty reads in a row at the loop start: the data cannot loop.
            if (!(loopFlag && inLoop) || ++emptyReads > 1) break;
            // The data ran out inside the loop, so decoding goes on from the loop start within the
            // same buffer, without a gap.
            const int result = decoder.PcmSeek(start);
            list.emplace_back(written / frameBytes, decoder.PcmTell());
            if (result != 0) {
                Report(owner, "ov_raw_seek returned %d -> %s\n", result);
                break;
            }
            continue;
        }
        emptyReads = 0;
        written += static_cast<int32_t>(n);
        a = decoder.PcmTell();
        // Only a read that began before the end jumps back. With `end` at 1000, a read from 900 to
        // 1000 seeks to the start, while a stream started at 1200 plays on.
        if (loopFlag && a >= end && before) {
            const int result = decoder.PcmSeek(start);
            list.emplace_back(written / frameBytes, decoder.PcmTell());
            if (result != 0) {
                Report(owner, "ov_pcm_seek returned %d -> %s\n", result);
                break;
            }
        }
    }
    // A seek in the loop that ran out of memory said so: what was read goes with the decoder.
    if (decoder.OutOfMemory()) {
        format = {};
        currentHalf ^= 1;
        return 0;
    }
    // Whole frames only reach the buffer.
    written -= written % frameBytes;
    if (written > 0) {
        // The samples, streamPosition and the table entry change under one lock, so that a reader
        // of the position sees them agree. Each loaded buffer adds one entry, in queue order.
        OwnerLock hold(owner);
        alBufferData(alBuffers[bufferIndex], channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, half, written,
                     format.rate);
        streamPosition = decoder.PcmTell();
        positionTable.push_back(std::move(list));
    }
    currentHalf ^= 1;
    return written;
}

// Meant to be called repeatedly while the channel plays: it recycles finished buffers, then deals
// with a source that has stopped.
void SOggChannel::Service(StreamOwner* owner, bool loopFlag) {
    const uint32_t source = static_cast<uint32_t>(alSource);
    int32_t processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t buffer = 0;
        {
            OwnerLock hold(owner);
            alSourceUnqueueBuffers(source, 1, &buffer);
            // The front entry belongs to the oldest queued buffer. Removing both under one lock
            // keeps the front describing the buffer now playing.
            if (!positionTable.empty()) positionTable.pop_front();
        }
        ++buffersCompleted;
        const int32_t index = buffer == alBuffers[1] ? 1 : 0;
        // Once drained, nothing more is decoded. If the first of two buffers cannot be refilled,
        // the second still plays out; a later call unqueues it, finds the source stopped and ends
        // the channel.
        if (state == kOggDrained || Fill(owner, index, loopFlag) == 0)
            state = kOggDrained;
        else
            alSourceQueueBuffers(source, 1, &buffer);
    }
    if (ChannelSourceState(alSource) != AL_STOPPED) return;
    if (state == kOggDrained) {
        Stop(owner);
        // The voice itself is freed by the player on the main thread, once it sees the channel ended.
        OwnerLock hold(owner);
        active = false;
    } else {
        // The source stopped although the stream has more: it used up its queue before the refill
        // came. The buffers queued above let it start again.
        alSourcePlayWithMask(source, static_cast<uint32_t>(listenerMask));
    }
}

void SOggChannel::Stop(StreamOwner* owner) {
    // Makes repeated calls harmless, and means a channel must have been opened for Stop to do
    // anything.
    if (state == kOggIdle) return;
    if (alSource >= 0) {
        const uint32_t source = static_cast<uint32_t>(alSource);
        // Stopping marks all queued buffers as processed, and OpenAL lets only processed buffers
        // be unqueued.
        alSourceStop(source);
        OwnerLock hold(owner);
        int32_t queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        for (int32_t i = 0; i < queued; ++i) {
            uint32_t buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
        }
        positionTable.clear();
    }
    decoder.Clear();
    format = {};
    state = kOggIdle;
    buffersCompleted = 0;
}

void SOggChannel::SetLoopEnd(double seconds) {
    // Without a known rate seconds cannot become frames, so the old value stays.
    if (format.rate <= 0) return;
    const int64_t requested = static_cast<int64_t>(std::floor(static_cast<double>(format.rate) * seconds));
    const int64_t length = streamLength;
    // Zero stands for the end of the stream. A time shorter than one frame also floors to 0 and so
    // means the same.
    if (requested == 0) {
        loopEnd = length;
        return;
    }
    // Keeps the end at least one frame after the start and within the stream. At 44100 Hz, 2.5 s
    // is frame 110250, cut to 100000 in a stream of that length; a request for 3000 with loopStart
    // 5000 gives 5001.
    loopEnd = std::min(length, std::max(std::min(length, loopStart + 1), requested));
}

void SOggChannel::SetLoopStart(double seconds) {
    if (format.rate <= 0) return;
    const int64_t requested = static_cast<int64_t>(std::floor(static_cast<double>(format.rate) * seconds));
    const int64_t end = loopEnd > 0 ? loopEnd : streamLength;
    // Leaves at least one frame before the end: with `end` at 1000, a request for 1500 becomes 999
    // and a negative one 0. While no loop end is set, the stream length takes its place.
    loopStart = std::min(end <= 1 ? 0 : end - 1, std::max<int64_t>(requested, 0));
}

void SOggChannel::SetLooping(bool flag) {
    looping = flag ? 1 : 0;
    // Only a playing channel changes state here; an open one takes the flag up in Start, and a
    // drained one stays drained.
    if (state == kOggPlaying || state == kOggPlayingLooped) state = flag ? kOggPlayingLooped : kOggPlaying;
}

// Decodes up to one half of the track and mixes it into the group, returning the bytes used or 0
// when there was nothing to mix. It wraps by mixLength and leaves loopStart and loopEnd aside.
int32_t SOggChannel::DecodeForMix(AudioSyncGroup* group, bool loopFlag) {
    if (decoder.OutOfMemory()) {
        format = {};
        Report(group, "ov_read returned %d -> %s\n", kOggOutOfMemory);
        return 0;
    }
    uint8_t* half = halves[currentHalf];
    int32_t written = 0;
    int32_t emptyReads = 0;
    while (written < kHalfBytes) {
        int bitstream = 0;
        const long n = decoder.Read(reinterpret_cast<char*>(half + written), kHalfBytes - written, &bitstream);
        if (n > 0) {
            written += static_cast<int32_t>(n);
            emptyReads = 0;
            continue;
        }
        if (n < 0) {
            Report(group, "ov_read returned %d -> %s\n", static_cast<int>(n));
            if (decoder.OutOfMemory()) format = {};
            currentHalf ^= 1;
            return 0;
        }
        // Ends at the end of a track that does not loop, or after two empty reads in a row. What
        // was decoded before that is still mixed.
        if (!loopFlag || mixLength <= 0 || ++emptyReads > 1) {
            if (written > 0) break;
            currentHalf ^= 1;
            return 0;
        }
        // With mixLength 88200, a track that ends at frame 88200 goes back to 0. If mixLength is
        // 100000, the same end maps to itself, the next read is empty again and the loop ends.
        const int result = decoder.PcmSeek(decoder.PcmTell() % mixLength);
        if (result != 0) {
            Report(group, "ov_pcm_seek returned %d -> %s\n", result);
            if (written > 0) break;
            currentHalf ^= 1;
            return 0;
        }
    }
    if (decoder.OutOfMemory()) {
        format = {};
        currentHalf ^= 1;
        return 0;
    }
    const int32_t frameBytes = Channels() * 2;
    written -= written % frameBytes;
    const float gain = sound ? sound->gain.Current() : 1.0f;
    // The mixer gets the gain of the previous pass together with the current one; mixGain then
    // carries the current one to the next pass.
    AudioSyncGroup_MixTrack(group, reinterpret_cast<const int16_t*>(half), written, mixGain, gain);
    mixGain = gain;
    mixPosition += written / frameBytes;
    // Counted in frames and wrapped by the same length as the decoder's seek above.
    if (loopFlag && mixLength > 0) mixPosition %= mixLength;
    currentHalf ^= 1;
    return written;
}

// Opens the sound on a temporary channel just to read its header and length. Init is not called,
// so no AL buffers are made. If the open fails the sound's fields keep their values.
void SOggChannel::ReadInfo(SoundAsset* sound) {
    if (!sound) return;
    if (sound->streamed && sound->path.empty()) {
        Audio_Print("Warning: No path found for asset '%s'\n", sound->name.c_str());
        return;
    }
    SOggChannel channel;
    channel.sound = sound;
    const bool opened = sound->streamed ? channel.OpenFile(sound->path.c_str(), nullptr) : channel.OpenMemory(nullptr);
    if (!opened || channel.format.rate <= 0) return;
    const int64_t frames = channel.decoder.PcmTotal();
    sound->sampleRate = channel.format.rate;
    sound->channels = channel.format.channels;
    sound->sampleCount = frames;
    // A negative total is an error code and gives a length of 0. Otherwise 88200 frames at 44100
    // Hz give 2.0 seconds.
    sound->length = frames == -131 || frames < 0 ? 0.0f : static_cast<float>(frames) / static_cast<float>(channel.format.rate);
    channel.Stop(nullptr);
}

// Decodes a whole compressed sound into one new AL buffer, which the caller then owns. Returns 0
// on failure, which is no valid buffer name.
uint32_t DecompressOgg(SoundAsset* sound) {
    if (!sound->compressedData || sound->compressedLength == 0) return 0;
    Audio_Print("Decoding ogg %s ...\n", sound->name.c_str());
    OggMemSource source{sound->compressedData, sound->compressedLength, 0};
    OggDecoder decoder;
    const int opened = decoder.Open(&source, OggMem_Callbacks());
    if (opened != 0) {
        Audio_Print("Error %d opening ogg stream for %s -> %s\n", opened, sound->name.c_str(), Ogg_ErrorText(opened));
        return 0;
    }
    const vorbis_info* info = decoder.Info();
    const int64_t frames = decoder.PcmTotal();
    if (!info || info->channels < 1 || info->channels > 2) {
        Audio_Print("Error %d opening ogg stream for %s\n", -130, sound->name.c_str());
        decoder.Clear();
        return 0;
    }
    // Kept apart: a read that runs out of memory frees what the decoder held, its info too.
    const int32_t channels = info->channels;
    const int32_t rate = static_cast<int32_t>(info->rate);
    const int32_t bytesPerFrame = channels == 1 ? 2 : 4;
    // One second of stereo at 44100 Hz gives 44100 * 4 = 176400 bytes. With no usable total the
    // size is 0, and the loop below reads until the decoder has no more.
    const int64_t size = frames > 0 ? frames * bytesPerFrame : 0;
    // The total comes from the stream's last page, which the file may forge: the samples are
    // gathered as they decode (at most what a buffer can hold), never allocated up front from it.
    constexpr int64_t kMaxBytes = INT32_MAX & ~3;
    std::vector<uint8_t> decoded;
    int64_t n = 0;
    // It runs on a group's loading thread too, where nothing would catch a failed allocation.
    try {
        // The reservation is capped at 16 MiB; beyond that the vector grows as samples really
        // arrive.
        decoded.reserve(static_cast<size_t>(std::min<int64_t>(size, 1 << 24)));
        for (;;) {
            if (size > 0 && n >= size) break;
            // For a size of 100000 the first request is 65536 bytes and, if that is filled, the
            // next 34464. Without a known size each request is 65536.
            const int64_t want = std::min<int64_t>(size > n ? size - n : 65536, 65536);
            // Staying within this limit lets the byte count fit the 32-bit casts below.
            if (n + want > kMaxBytes) break;
            decoded.resize(static_cast<size_t>(n + want));
            int bitstream = 0;
            const long c = decoder.Read(reinterpret_cast<char*>(decoded.data() + n), static_cast<int>(want), &bitstream);
            // A read error ends the loop but keeps what was decoded so far, so a damaged stream
            // still yields its beginning.
            if (c <= 0) {
                if (c < 0) Audio_Print("ov_read error: %d -> %s\n", static_cast<int>(c), Ogg_ErrorText(int(c)));
                break;
            }
            n += c;
        }
    } catch (const std::bad_alloc&) {
        Audio_Print("ERROR: out of memory decoding sound %s\n", sound->name.c_str());
        return 0;
    }
    if (decoder.OutOfMemory()) return 0;  // said by the read
    if (n != size)
        Audio_Print("Ogg unexpected decompressed size: %d (expected: %lld)\n", static_cast<int>(n), static_cast<long long>(size));
    // Drops a trailing partial frame: 10 bytes of stereo become 8.
    const int32_t usable = static_cast<int32_t>(n - n % bytesPerFrame);
    uint8_t* block = usable > 0 ? new (std::nothrow) uint8_t[static_cast<size_t>(usable)] : nullptr;
    if (usable > 0 && !block) {
        Audio_Print("ERROR: failed to allocate buffer of %lld bytes for sound %s\n", static_cast<long long>(usable),
                    sound->name.c_str());
        decoder.Clear();
        return 0;
    }
    if (block) std::memcpy(block, decoded.data(), static_cast<size_t>(usable));
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    const int32_t format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    decoder.Clear();
    alBufferData(buffer, format, block, usable, rate);
    // An empty result counts as a failure too, so that callers do not receive a buffer without
    // samples.
    if (Audio_CheckALError("DecompressOgg: alBufferData") != 0 || usable == 0) {
        delete[] block;
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}
