// The input recorder: records the frame input state (and the random generator's state at the
// start) into memory, saves it zlib-compressed into the save area, and plays a saved recording
// back over the frame state, unpacking it a frame at a time (it holds the file's bytes, not the
// session unpacked). Every refused step prints its message on the debug console and
// leaves the recorder as it was; no error reaches the script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kRecordingFormat = 20817;

// Flags of a recording: bit 0 device 0's mouse, bit 1 all ten mouse devices, bit 2 the keyboard.
constexpr int32_t kRecordMouse = 1;
constexpr int32_t kRecordAllMice = 2;
constexpr int32_t kRecordKeyboard = 4;

// The most a recording's file may hold: what packs the longest session the buffers' inflate limit
// lets unpack (256 MiB), stored as it is.
constexpr size_t kPackedRecordingMaxBytes = (size_t(256) << 20) + (size_t(256) << 20) / 1000 + 4096;

struct InputRecorderServices {
    // The whole file from the bundle, else the save area; false when neither has it, or when it
    // holds more than `limit` bytes (then said).
    bool (*readFile)(const char* name, size_t limit, std::vector<uint8_t>* out) = nullptr;
    // Writes into the save area, making directories; false when it cannot.
    bool (*writeFile)(const char* name, const void* bytes, size_t size) = nullptr;
    // Queues the asynchronous system event that says playback has stopped.
    void (*playbackStopped)() = nullptr;
};
extern InputRecorderServices g_InputRecorderServices;

void InputRecord_Start(int32_t flags);
void InputRecord_RecordFrame();
void InputRecord_Save(const char* name);
void InputPlayback_Load(const char* name);
void InputPlayback_Start();
void InputPlayback_PlayFrame();

bool InputRecorder_Recording();
bool InputRecorder_Playing();
int32_t InputRecorder_FrameCount();
int32_t InputRecorder_FramesDone();
// Forgets everything: no buffers, idle (start-up and tests).
void InputRecorder_Reset();

// The uncompressed recording made so far (tests and the fuzz target).
const std::vector<uint8_t>& InputRecorder_RecordBytes();
// Takes an uncompressed recording as the playback buffer; false (with its message) when refused.
bool InputPlayback_LoadBytes(const uint8_t* bytes, size_t size);
