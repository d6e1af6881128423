// The audio interface: the one gateway through which the rest of the runner reaches sound.
// Every entry point answers a fixed neutral value and does nothing while audio is disabled
// ("-noaudio"); otherwise most pass straight to the audio core. The ones with logic of their own
// live here: start-up, the frame update and shutdown, the chunk readers of the sounds, the audio
// groups and the group-0 data, audio-group files, the asynchronous events (72 group loaded, 73
// recorded data, 74 queue buffer finished, 75 system status, 80 playback ended), the checks on
// buffers handed to buffer sounds and play queues, and the lookup of a stream's file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QZObjectBase;

// What the audio interface needs from the layers above it, filled by the host at start-up. A null
// entry means the service is missing: no event is posted, no file is found.
struct AudioHostServices {
    // Queues the map as the async_load of one event of that subtype; the map passes to the queue.
    void (*postMapEvent)(int32_t map, int32_t subtype) = nullptr;
    // The same; the buffer is destroyed after the event has run.
    void (*postMapEventWithBuffer)(int32_t map, int32_t buffer, int32_t subtype) = nullptr;
    // The full path of a file in the save area or the bundle, when it exists there.
    bool (*savePath)(const char* name, std::string* path) = nullptr;
    bool (*bundlePath)(const char* name, std::string* path) = nullptr;
    // The whole file from the bundle as a memory-manager block (Mem_Free); null when unreadable.
    uint8_t* (*readBundleFile)(const char* name, size_t* size) = nullptr;
    bool (*liveWallpaper)() = nullptr;
    // The debug overlay's drawing: outlined text, a filled rectangle, its line height (null: 14).
    void (*debugText)(float x, float y, uint32_t outline, uint32_t colour, const char* text) = nullptr;
    void (*debugRect)(float x, float y, float width, float height, uint32_t colour) = nullptr;
    float (*debugLineHeight)() = nullptr;
};
extern AudioHostServices g_AudioHostServices;

bool Audio_Disabled();

// --- life cycle ---
void Audio_Init();
void Audio_PrepareAssets();
void Audio_PostSystemStatus();
void Audio_Update();
void Audio_PollOggStreams();
void Audio_Quit();
void Audio_StopAll(bool immediately);

// --- chunk readers and group files ---
bool Sound_LoadChunk(const uint8_t* body, uint32_t length);
bool AudioGroup_LoadChunk(const uint8_t* body, uint32_t length);
bool AudioData_LoadChunk(const uint8_t* body, uint32_t length);
// Registers the three readers with the data-file walk.
void Audio_RegisterChunkReaders();
bool AudioGroup_Load(int32_t group);
void AudioGroup_ProcessLoads();
// Hands every entry of an audio-group file image to the sounds of the group. False (with the
// format error printed) when the header is wrong; entries that do not fit are refused one by one.
bool AudioGroup_AttachFile(int32_t group, const uint8_t* bytes, size_t size, const char* fileName);
// Forgets pending group-file requests (relaunch, tests).
void AudioGroup_DropRequests();
int32_t AudioGroup_PendingRequests();

// --- playing ---
struct AudioPlayRequest {
    int32_t kind = 0;
    int32_t sound = -1;
    double priority = 0.0;
    bool loop = false;
    double gain = 1.0;
    double offset = -1.0;
    double pitch = 1.0;
    uint32_t listenerMask = 1;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float falloffReference = 0.0f;
    float falloffMaximum = 0.0f;
    float falloffFactor = 1.0f;
    int32_t emitter = -1;
};
void Audio_InitPlayParams(AudioPlayRequest* request);
int32_t Audio_PlaySound(const AudioPlayRequest& request);
// Fills the request from a struct's members (each only when present).
void Audio_PlaySoundExt(AudioPlayRequest* request, QZObjectBase* params);

// --- buffer sounds, play queues, streams ---
void Audio_PostQueueEvents();
int32_t Audio_CreateBufferSoundChecked(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                       int32_t channels);
bool Audio_FreeBufferSound(int32_t sound);
int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels, int32_t flag);
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
bool Audio_FreePlayQueue(int32_t queue);
int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t sound);

// --- emitters (missing emitters raise the script error) and listener ---
int32_t Audio_EmitterCreate();
bool Audio_EmitterExists(int32_t emitter);
void Audio_EmitterFree(int32_t emitter);
void Audio_EmitterPosition(int32_t emitter, double x, double y, double z);
void Audio_EmitterVelocity(int32_t emitter, double x, double y, double z);
void Audio_EmitterGetPosition(int32_t emitter, float* x, float* y, float* z);
void Audio_EmitterGetVelocity(int32_t emitter, float* x, float* y, float* z);
void Audio_EmitterFalloff(int32_t emitter, double reference, double maximum, double factor);
void Audio_EmitterGain(int32_t emitter, double gain);
float Audio_EmitterGetGain(int32_t emitter);
void Audio_EmitterPitch(int32_t emitter, double pitch);
float Audio_EmitterGetPitch(int32_t emitter);
void Audio_EmitterSetListenerMask(int32_t emitter, uint32_t mask);
int32_t Audio_EmitterGetListenerMask(int32_t emitter);
// The emitter's bus index (0 when disabled); the bus structs belong to the effects half.
uint32_t Audio_EmitterGetBusIndex(int32_t emitter);
void Audio_EmitterSetBusIndex(int32_t emitter, uint32_t bus);
void Audio_ListenerSetPosition(int32_t listener, double x, double y, double z);
void Audio_ListenerSetVelocity(int32_t listener, double x, double y, double z);
void Audio_ListenerSetOrientation(int32_t listener, double ax, double ay, double az, double ux, double uy, double uz);
int32_t Audio_ListenerGetData(int32_t listener);
int32_t Audio_GetListenerInfo(int32_t index);
int32_t Audio_GetRecorderInfo(int32_t recorder);

// --- for the overlay, the debug statistics and the asset listing (these answer with audio
// disabled too) ---
// One record per active AL source; empty when there are none or the core fails.
void Audio_GetDebugInfo(std::vector<struct AudioSourceDebugInfo>* records);
void Audio_CountEmitters(int32_t* lastIndex, int32_t* count);
// The output of the mix, for the audio window's plots: kept only while asked for (the window
// open). False when no block has been mixed since.
void Audio_KeepMixOutput(bool keep);
bool Audio_GetMixOutput(std::vector<uint8_t>* samples, int32_t* frames, int32_t* channels, int32_t* bytesPerSample);
// The list resized to the number of sound assets and filled with their indices.
void Audio_GetAssetIds(std::vector<int32_t>* ids);

// --- debug views ---
void Audio_Debug(bool enable);
void Audio_SyncGroupDebug(int32_t group);
// The overlay's sync-group view of the group Audio_SyncGroupDebug chose (nothing when disabled).
void Audio_DrawSyncDebug();
