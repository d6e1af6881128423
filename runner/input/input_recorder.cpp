#include "runner/input/input_recorder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "runner/buffer/byte_buffer.h"
#include "runner/input/input_state.h"
#include "runner/platform/random.h"
#include "runner/script/error/console.h"

InputRecorderServices g_InputRecorderServices;

namespace input_recorder_cpp {

constexpr int32_t kDeviceValues = 21;
constexpr int32_t kKeyboardValues = 773;
// A playback ends when this little is left.
constexpr size_t kPlaybackTail = 16;

// The longest name a packed recording's header may carry: the recorder writes the name of the
// recording it last played, and a name longer than this is taken as damage.
constexpr size_t kMostNameBytes = 4096;
// The header before the name: the format, the generator's 18 words, then 3 numbers.
constexpr size_t kHeaderBytes = 4 * 22;

// A recording as its file holds it, zlib-packed, unpacked a frame at a time as it plays: it holds
// the file's bytes and zlib's window, never the session unpacked (a few hundred KB of zeros unpack
// to hundreds of MB).
class PackedStream {
public:
    explicit PackedStream(std::vector<uint8_t> packed) : packed_(std::move(packed)) {}
    ~PackedStream() {
        if (open_) inflateEnd(&z_);
    }
    PackedStream(const PackedStream&) = delete;
    PackedStream& operator=(const PackedStream&) = delete;

    // Back to the first unpacked byte; false when zlib cannot start.
    bool Rewind() {
        if (open_) inflateEnd(&z_);
        z_ = z_stream{};
        open_ = inflateInit(&z_) == Z_OK;
        z_.next_in = packed_.data();
        z_.avail_in = uInt(packed_.size());
        return open_;
    }
    // The next n unpacked bytes into out (null: skipped); false when the stream ends first or is
    // damaged.
    bool Read(uint8_t* out, size_t n) {
        uint8_t skip[4096];
        while (n > 0 && open_) {
            const size_t step = out ? n : std::min(n, sizeof skip);
            z_.next_out = out ? out : skip;
            z_.avail_out = uInt(step);
            const int result = inflate(&z_, Z_NO_FLUSH);
            const size_t got = step - z_.avail_out;
            if (out) out += got;
            n -= got;
            if (n > 0 && (result != Z_OK || got == 0)) return false;
        }
        return n == 0;
    }

private:
    std::vector<uint8_t> packed_;
    z_stream z_{};
    bool open_ = false;
};

struct Recorder {
    std::string name;
    bool hasRecordBuffer = false;
    std::vector<uint8_t> record;
    bool hasPlayBuffer = false;
    // What is played: the unpacked bytes in `play`, or a packed file unpacked as it plays
    // (`packed`, `frame` its current frame), `playSize` bytes in all either way.
    std::vector<uint8_t> play;
    std::unique_ptr<PackedStream> packed;
    std::vector<uint8_t> frame;
    size_t playSize = 0;
    size_t playPosition = 0;
    int32_t frameCount = 0;
    size_t countPosition = 0;
    int32_t flags = 0;
    int32_t framesDone = 0;
    bool playing = false;
    bool recording = false;
};

Recorder g_recorder;

void Put(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int32_t i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}

// Reads within the buffer only; a read past the end fails and leaves the position.
struct RecordingReader {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    bool Int(int32_t* v) {
        if (size - at < 4) return false;
        uint32_t u = 0;
        for (int32_t i = 0; i < 4; ++i) u |= uint32_t(bytes[at + i]) << (8 * i);
        at += 4;
        *v = int32_t(u);
        return true;
    }
    int32_t IntOr0() {
        int32_t v = 0;
        Int(&v);
        return v;
    }
};

int32_t DeviceCount(int32_t flags) {
    if (flags & kRecordAllMice) return kInputDevices;
    return (flags & kRecordMouse) ? 1 : 0;
}

size_t FrameBytes(int32_t flags) {
    return size_t(DeviceCount(flags) * kDeviceValues + ((flags & kRecordKeyboard) ? kKeyboardValues : 0)) * 4;
}

// Walks the whole zlib stream without keeping it: its unpacked size (at most the buffers' inflate
// limit) and its first `prefixMost` bytes. False for a damaged or cut stream, or one that unpacks
// past the limit.
bool Survey(const std::vector<uint8_t>& in, size_t prefixMost, size_t* total, std::vector<uint8_t>* prefix) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<uint8_t*>(in.data());
    z.avail_in = uInt(in.size());
    *total = 0;
    prefix->clear();
    int result = Z_OK;
    uint8_t chunk[16384];
    while (result != Z_STREAM_END) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        const size_t got = sizeof chunk - z.avail_out;
        if (prefix->size() < prefixMost)
            prefix->insert(prefix->end(), chunk, chunk + std::min(got, prefixMost - prefix->size()));
        *total += got;
        if (int64_t(*total) > g_BufferInflateLimit) break;
        if (result == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // cut stream
    }
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

// The header of a recording whose first `size` bytes are at `bytes`, of `total` in all: said and
// refused when it is damaged, else taken (the generator's state set, the play position after the
// name, the frame count held to the bytes there are).
bool TakeHeader(const uint8_t* bytes, size_t size, size_t total) {
    Recorder& r = g_recorder;
    RecordingReader in{bytes, bytes ? size : 0, 0};
    int32_t format = 0;
    if (!in.Int(&format) || format != kRecordingFormat) {
        DebugConsole.Output("Version mismatch in input playback %d to %d \n", format, kRecordingFormat);
        return false;
    }
    RandomState random{};
    int32_t value = 0, frames = 0, flags = 0, reserved = 0;
    bool ok = in.Int(&value);
    random.seed = uint32_t(value);
    ok = ok && in.Int(&value);
    random.index = uint32_t(value);
    for (uint32_t& word : random.words) {
        ok = ok && in.Int(&value);
        word = uint32_t(value);
    }
    ok = ok && in.Int(&reserved) && in.Int(&frames) && in.Int(&flags);
    const void* end = ok ? std::memchr(bytes + in.at, 0, size - in.at) : nullptr;
    // A cut header, a generator index outside its sixteen words or a name with no end is refused
    // whole: nothing of it is taken.
    if (!ok || random.index > 15 || !end) {
        DebugConsole.Output("Damaged input playback, unable to playback input\n");
        return false;
    }
    const size_t nameEnd = size_t(static_cast<const uint8_t*>(end) - bytes);
    Random_SetState(random);
    r.name.assign(reinterpret_cast<const char*>(bytes + in.at), nameEnd - in.at);
    r.playSize = total;
    r.playPosition = nameEnd + 1;
    r.hasPlayBuffer = true;
    // The header's count is only a claim: no more frames than the bytes after the name hold (a
    // frame that records no device counts as one byte, so those end too).
    const size_t frameBytes = std::max<size_t>(FrameBytes(flags), 1);
    if (frames < 0) frames = 0;
    if (size_t(frames) > (total - r.playPosition) / frameBytes) frames = int32_t((total - r.playPosition) / frameBytes);
    r.frameCount = frames;
    r.flags = flags;
    r.framesDone = 0;
    DebugConsole.Output("Found input playback of %d frames \n", frames);
    return true;
}

}  // namespace input_recorder_cpp

using namespace input_recorder_cpp;

void InputRecorder_Reset() { g_recorder = Recorder{}; }
bool InputRecorder_Recording() { return g_recorder.recording; }
bool InputRecorder_Playing() { return g_recorder.playing; }
int32_t InputRecorder_FrameCount() { return g_recorder.frameCount; }
int32_t InputRecorder_FramesDone() { return g_recorder.framesDone; }
const std::vector<uint8_t>& InputRecorder_RecordBytes() { return g_recorder.record; }

void InputRecord_Start(int32_t flags) {
    Recorder& r = g_recorder;
    if (r.playing) {
        DebugConsole.Output("Input already playing back, can't record\n");
        return;
    }
    if (r.recording) {
        DebugConsole.Output("Input already recording, can't record\n");
        return;
    }
    if (r.hasRecordBuffer) {
        DebugConsole.Output("Record buffer already set, can't record\n");
        return;
    }
    r.hasRecordBuffer = true;
    r.record.clear();
    r.record.reserve(1024);
    r.recording = true;
    r.flags = flags;
    RandomState random{};
    Random_GetState(&random);
    Put(r.record, kRecordingFormat);
    Put(r.record, int32_t(random.seed));
    Put(r.record, int32_t(random.index));
    for (uint32_t word : random.words) Put(r.record, int32_t(word));
    Put(r.record, 0);
    r.countPosition = r.record.size();
    r.frameCount = 0;
    Put(r.record, 0);
    Put(r.record, flags);
    r.record.insert(r.record.end(), r.name.begin(), r.name.end());
    r.record.push_back(0);
    r.framesDone = 0;
}

void InputRecord_RecordFrame() {
    Recorder& r = g_recorder;
    if (!r.recording) {
        DebugConsole.Output("Not recording, can't record frame\n");
        return;
    }
    if (!r.hasRecordBuffer) {
        DebugConsole.Output("Unable to find RecordBuffer, can't record frame\n");
        return;
    }
    ++r.frameCount;
    ++r.framesDone;
    const InputFrameState& s = g_IOState;
    std::vector<uint8_t>& out = r.record;
    for (int32_t d = 0; d < DeviceCount(r.flags); ++d) {
        Put(out, s.deviceX[d]);
        Put(out, s.deviceY[d]);
        Put(out, s.lastButton[d]);
        Put(out, s.currentButton[d]);
        for (int32_t b = 0; b < kInputButtons; ++b) {
            Put(out, s.buttonDown[d][b]);
            Put(out, s.buttonReleased[d][b]);
            Put(out, s.buttonPressed[d][b]);
        }
        Put(out, s.wheelUp[d]);
        Put(out, s.wheelDown[d]);
    }
    if (r.flags & kRecordKeyboard) {
        Put(out, s.lastKey);
        Put(out, s.currentKey);
        for (int32_t k = 0; k < kInputKeys; ++k) {
            Put(out, s.keyDown[k]);
            Put(out, s.keyReleased[k]);
            Put(out, s.keyPressed[k]);
        }
        Put(out, s.anyPressed);
        Put(out, s.anyReleased);
        Put(out, s.anyHeld);
    }
}

void InputRecord_Save(const char* name) {
    Recorder& r = g_recorder;
    r.recording = false;
    if (!r.hasRecordBuffer) {
        DebugConsole.Output("Unable to find RecordBuffer, can't save recording\n");
        return;
    }
    for (int32_t i = 0; i < 4; ++i) r.record[r.countPosition + size_t(i)] = uint8_t(uint32_t(r.frameCount) >> (8 * i));
    uLongf length = compressBound(uLong(r.record.size()));
    std::vector<uint8_t> packed(length);
    if (compress(packed.data(), &length, r.record.data(), uLong(r.record.size())) != Z_OK || length == 0) {
        DebugConsole.Output("Unable to Compress buffer\n");
        return;
    }
    // A file that cannot be written keeps the recording, so a save under another name can follow.
    if (!g_InputRecorderServices.writeFile || !g_InputRecorderServices.writeFile(name, packed.data(), length)) {
        DebugConsole.Output("Unable to write recording %s\n", name);
        return;
    }
    r.hasRecordBuffer = false;
    r.record.clear();
}

namespace input_recorder_cpp {

// A refused recording leaves an empty playback buffer, so a playback started after it ends at
// its first frame with the stopped event.
bool Refuse() {
    Recorder& r = g_recorder;
    r.play.clear();
    r.packed.reset();
    r.frame.clear();
    r.playSize = 0;
    r.playPosition = 0;
    r.hasPlayBuffer = true;
    r.frameCount = 0;
    return false;
}

}  // namespace input_recorder_cpp

bool InputPlayback_LoadBytes(const uint8_t* bytes, size_t size) {
    Recorder& r = g_recorder;
    r.packed.reset();
    if (!TakeHeader(bytes, size, bytes ? size : 0)) return Refuse();
    r.play.assign(bytes, bytes + size);
    return true;
}

namespace input_recorder_cpp {

// The recording's file read, surveyed and opened to play. False after its line when the recording
// is refused; a file that is not there refuses nothing: what was loaded before stays.
bool LoadPacked(const char* name) {
    std::vector<uint8_t> bytes;
    if (!g_InputRecorderServices.readFile || !g_InputRecorderServices.readFile(name, kPackedRecordingMaxBytes, &bytes)) {
        DebugConsole.Output("Unable to load file unable to playback input %s\n", name);
        return true;
    }
    Recorder& r = g_recorder;
    size_t total = 0;
    std::vector<uint8_t> prefix;
    if (!Survey(bytes, kHeaderBytes + kMostNameBytes + 1, &total, &prefix)) {
        DebugConsole.Output("Unable to decompress input playback %s\n", name);
        return false;
    }
    r.play.clear();
    r.packed.reset();
    if (!TakeHeader(prefix.data(), prefix.size(), total)) return false;
    // Played from the packed bytes: unpacked from the first frame on, a frame at a time.
    r.packed = std::make_unique<PackedStream>(std::move(bytes));
    r.frame.assign(FrameBytes(r.flags), 0);
    if (!r.packed->Rewind() || !r.packed->Read(nullptr, r.playPosition)) {
        DebugConsole.Output("Unable to decompress input playback %s\n", name);
        return false;
    }
    return true;
}

}  // namespace input_recorder_cpp

void InputPlayback_Load(const char* name) {
    bool taken = false;
    try {
        taken = LoadPacked(name);
    } catch (const std::bad_alloc&) {
        DebugConsole.Output("Unable to load input playback %s: out of memory\n", name);
    }
    if (!taken) Refuse();
}

void InputPlayback_Start() {
    Recorder& r = g_recorder;
    if (r.playing) {
        DebugConsole.Output("Input already playing back\n");
        return;
    }
    if (r.recording) {
        DebugConsole.Output("Input already recording, can't playback\n");
        return;
    }
    r.playing = true;
}

void InputPlayback_PlayFrame() {
    Recorder& r = g_recorder;
    if (r.recording) {
        DebugConsole.Output("Recording, can't playback frame\n");
        return;
    }
    if (!r.hasPlayBuffer) {
        DebugConsole.Output("Unable to find PlayBuffer, can't playback frame\n");
        return;
    }
    const size_t left = r.playSize - r.playPosition;
    const size_t frameBytes = FrameBytes(r.flags);
    // A last frame cut short ends playback too rather than being read past the buffer, and so does
    // the frame count (frames that record no device take no bytes).
    const bool ended = left <= kPlaybackTail || left < frameBytes || r.framesDone >= r.frameCount;
    const uint8_t* frame = r.packed ? r.frame.data() : r.play.data() + r.playPosition;
    if (ended || (r.packed && !r.packed->Read(r.frame.data(), frameBytes))) {
        DebugConsole.Output("Ending playback as we have reached the end of the buffer %d\n", int32_t(r.playSize));
        r.playing = false;
        if (g_InputRecorderServices.playbackStopped) g_InputRecorderServices.playbackStopped();
        return;
    }
    ++r.framesDone;
    RecordingReader in{frame, frameBytes, 0};
    InputFrameState& s = g_IOState;
    auto flag = [&] { return uint8_t(in.IntOr0() != 0); };
    for (int32_t d = 0; d < DeviceCount(r.flags); ++d) {
        s.deviceX[d] = in.IntOr0();
        s.deviceY[d] = in.IntOr0();
        s.lastButton[d] = in.IntOr0();
        s.currentButton[d] = in.IntOr0();
        for (int32_t b = 0; b < kInputButtons; ++b) {
            s.buttonDown[d][b] = flag();
            s.buttonReleased[d][b] = flag();
            s.buttonPressed[d][b] = flag();
        }
        s.wheelUp[d] = flag();
        s.wheelDown[d] = flag();
    }
    if (r.flags & kRecordKeyboard) {
        s.lastKey = in.IntOr0();
        s.currentKey = in.IntOr0();
        for (int32_t k = 0; k < kInputKeys; ++k) {
            s.keyDown[k] = flag();
            s.keyReleased[k] = flag();
            s.keyPressed[k] = flag();
        }
        s.anyPressed = flag();
        s.anyReleased = flag();
        s.anyHeld = flag();
    }
    r.playPosition += frameBytes;
}
