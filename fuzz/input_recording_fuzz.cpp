// Loads any bytes as a saved input recording (compressed, as a file holds it, and as the inflated
// recording itself) and plays it to its end: the frames it claims are no more than its bytes,
// playback stops at them, and every frame it plays must leave flags that read 0 or 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runner/input/input_recorder.h"
#include "runner/input/input_state.h"
#include "runner/script/error/console.h"

namespace {

std::vector<uint8_t> g_file;

void PlayToEnd(size_t size) {
    if (size_t(InputRecorder_FrameCount()) > size) std::abort();
    InputPlayback_Start();
    const size_t bound = size_t(InputRecorder_FrameCount()) + 1;
    size_t frames = 0;
    while (InputRecorder_Playing()) {
        IO_Update();
        for (int32_t k = 0; k < kInputKeys; ++k)
            if (g_IOState.keyDown[k] > 1 || g_IOState.keyPressed[k] > 1) std::abort();
        if (++frames > bound) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    static bool ready = [] {
        Console_SetLogHook([](const char*) {});
        g_InputRecorderServices.readFile = [](const char*, size_t, std::vector<uint8_t>* out) {
            *out = g_file;
            return true;
        };
        IO_Init();
        return true;
    }();
    (void)ready;
    g_file.assign(data, data + size);
    InputRecorder_Reset();
    InputPlayback_Load("replay");
    // Inflated, the recording is at most 1032 times its compressed size.
    PlayToEnd(size * 1032 + 64);
    InputRecorder_Reset();
    if (InputPlayback_LoadBytes(data, size)) PlayToEnd(size);
    InputRecorder_Reset();
    return 0;
}
