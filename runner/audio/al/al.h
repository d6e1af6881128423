// The runner's own AL-style audio layer: numbered sources and buffers, enumerated parameters with
// the usual AL values, one global error word, a listener, and a device and context pair. The audio
// core talks to sound only through these calls; the mixer and the device threads read the same
// records under the context's lock.
//
// These are C++ functions (not extern "C"), so they never collide with a system AL library that a
// program may link beside the runner (the benchmark does).
#pragma once

#include <cstdint>

struct ALCdevice_struct;
struct ALCcontext_struct;
class MixBus;

// --- enumeration values ---
constexpr int32_t AL_NONE = 0;
constexpr uint32_t AL_NO_ERROR = 0x0000;
constexpr uint32_t AL_INVALID_NAME = 0xA001;
constexpr uint32_t AL_INVALID_ENUM = 0xA002;
constexpr uint32_t AL_INVALID_VALUE = 0xA003;

constexpr int32_t AL_SOURCE_RELATIVE = 0x0202;
constexpr int32_t AL_CONE_INNER_ANGLE = 0x1001;
constexpr int32_t AL_CONE_OUTER_ANGLE = 0x1002;
constexpr int32_t AL_PITCH = 0x1003;
constexpr int32_t AL_POSITION = 0x1004;
constexpr int32_t AL_DIRECTION = 0x1005;
constexpr int32_t AL_VELOCITY = 0x1006;
constexpr int32_t AL_LOOPING = 0x1007;
constexpr int32_t AL_BUFFER = 0x1009;
constexpr int32_t AL_GAIN = 0x100A;
constexpr int32_t AL_MIN_GAIN = 0x100D;
constexpr int32_t AL_MAX_GAIN = 0x100E;
constexpr int32_t AL_ORIENTATION = 0x100F;
constexpr int32_t AL_SOURCE_STATE = 0x1010;
constexpr int32_t AL_INITIAL = 0x1011;
constexpr int32_t AL_PLAYING = 0x1012;
constexpr int32_t AL_PAUSED = 0x1013;
constexpr int32_t AL_STOPPED = 0x1014;
constexpr int32_t AL_BUFFERS_QUEUED = 0x1015;
constexpr int32_t AL_BUFFERS_PROCESSED = 0x1016;
constexpr int32_t AL_LOOP_START_SECONDS = 0x1018;  // the runner's own
constexpr int32_t AL_LOOP_END_SECONDS = 0x1019;    // the runner's own
constexpr int32_t AL_REFERENCE_DISTANCE = 0x1020;
constexpr int32_t AL_ROLLOFF_FACTOR = 0x1021;
constexpr int32_t AL_CONE_OUTER_GAIN = 0x1022;
constexpr int32_t AL_MAX_DISTANCE = 0x1023;
constexpr int32_t AL_SEC_OFFSET = 0x1024;
constexpr int32_t AL_SAMPLE_OFFSET = 0x1025;
constexpr int32_t AL_BYTE_OFFSET = 0x1026;
constexpr int32_t AL_SOURCE_TYPE = 0x1027;
constexpr int32_t AL_UNDETERMINED = 0x1030;
constexpr int32_t AL_FREQUENCY = 0x2001;
constexpr int32_t AL_BITS = 0x2002;
constexpr int32_t AL_CHANNELS = 0x2003;
constexpr int32_t AL_SIZE = 0x2004;
constexpr int32_t AL_DOPPLER_FACTOR = 0xC000;
constexpr int32_t AL_DISTANCE_MODEL = 0xD000;
constexpr int32_t AL_INVERSE_DISTANCE = 0xD001;
constexpr int32_t AL_INVERSE_DISTANCE_CLAMPED = 0xD002;
constexpr int32_t AL_LINEAR_DISTANCE = 0xD003;
constexpr int32_t AL_LINEAR_DISTANCE_CLAMPED = 0xD004;
constexpr int32_t AL_EXPONENT_DISTANCE = 0xD005;
constexpr int32_t AL_EXPONENT_DISTANCE_CLAMPED = 0xD006;
constexpr int32_t AL_INVERSE_DISTANCE_SCALED = 0xD007;   // the runner's own
constexpr int32_t AL_EXPONENT_DISTANCE_SCALED = 0xD008;  // the runner's own
constexpr int32_t AL_SOURCE_FLAT_GAIN = 0xE000;          // the runner's own

constexpr int32_t ALC_DEVICE_SPECIFIER = 0x1005;
constexpr int32_t ALC_CAPTURE_DEVICE_SPECIFIER = 0x310;
constexpr int32_t ALC_CAPTURE_SAMPLES = 0x312;

// --- sample formats ---
constexpr int32_t AL_FORMAT_MONO8 = 0x1100;
constexpr int32_t AL_FORMAT_MONO16 = 0x1101;
constexpr int32_t AL_FORMAT_STEREO8 = 0x1102;
constexpr int32_t AL_FORMAT_STEREO16 = 0x1103;
constexpr int32_t AL_FORMAT_QUAD8 = 0x1204;
constexpr int32_t AL_FORMAT_QUAD16 = 0x1205;
constexpr int32_t AL_FORMAT_QUAD32 = 0x1206;
constexpr int32_t AL_FORMAT_51CHN8 = 0x120A;
constexpr int32_t AL_FORMAT_51CHN16 = 0x120B;
constexpr int32_t AL_FORMAT_51CHN32 = 0x120C;
constexpr int32_t AL_FORMAT_61CHN8 = 0x120D;
constexpr int32_t AL_FORMAT_61CHN16 = 0x120E;
constexpr int32_t AL_FORMAT_61CHN32 = 0x120F;
constexpr int32_t AL_FORMAT_71CHN8 = 0x1210;
constexpr int32_t AL_FORMAT_71CHN16 = 0x1211;
constexpr int32_t AL_FORMAT_71CHN32 = 0x1212;
constexpr int32_t AL_FORMAT_QUAD8_LOKI = 0x10004;
constexpr int32_t AL_FORMAT_QUAD16_LOKI = 0x10005;
constexpr int32_t AL_FORMAT_MONO_FLOAT32 = 0x10010;
constexpr int32_t AL_FORMAT_STEREO_FLOAT32 = 0x10011;
constexpr int32_t AL_FORMAT_MONO_DOUBLE_EXT = 0x10012;
constexpr int32_t AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013;

// Bytes of one sample of one channel, and channels, of a format; 0 for both when unknown.
int32_t FormatBytesPerSample(int32_t format);
int32_t FormatChannels(int32_t format);
// The output format of a device whose samples are `bytesPerSample` wide (1 unsigned, 2 signed,
// 4 float) with `channels` channels; 0 when no format has that shape. Every format it answers has
// exactly that frame size, so a device never writes more or less than a frame per frame.
int32_t Format_ForOutput(int32_t bytesPerSample, int32_t channels);

// --- errors ---
// The global error word, then reset to AL_NO_ERROR.
uint32_t alGetError();
// Stores a code in the current context's error and the global word (the layer's own use).
void AL_SetError(uint32_t code);

// --- sources ---
void alGenSources(int32_t count, uint32_t* names);
void alDeleteSources(int32_t count, const uint32_t* names);
void alSourcePlay(uint32_t name);
// Plays with the given listener mask in one locked step: no other voice's mask can slip in
// between setting the mask and the play.
void alSourcePlayWithMask(uint32_t name, uint32_t mask);
void alSourcePause(uint32_t name);
void alSourceStop(uint32_t name);
void alSourceQueueBuffers(uint32_t name, int32_t count, const uint32_t* buffers);
void alSourceUnqueueBuffers(uint32_t name, int32_t count, uint32_t* buffers);
void alSourcef(uint32_t name, int32_t parameter, float value);
void alSource3f(uint32_t name, int32_t parameter, float x, float y, float z);
void alSourcei(uint32_t name, int32_t parameter, uint32_t value);
void alGetSourcef(uint32_t name, int32_t parameter, float* value);
void alGetSourcei(uint32_t name, int32_t parameter, int32_t* value);
void alSourceLoopPointd(uint32_t name, int32_t parameter, double seconds);
void alSourceSetMask(uint32_t name, uint32_t mask);
void alSourceSetBus(uint32_t name, MixBus* bus);
void alDistanceModel(int32_t model);

// --- buffers ---
void alGenBuffers(int32_t count, uint32_t* names);
void alDeleteBuffers(int32_t count, const uint32_t* names);
// The buffer refers to `data`; it does not copy it.
void alBufferData(uint32_t name, int32_t format, const void* data, int32_t size, int32_t frequency);
void alGetBufferi(uint32_t name, int32_t parameter, int32_t* value);
bool alIsBuffer(uint32_t name);
void alBufferSetName(uint32_t name, const char* text);
// The buffer takes ownership of its data (freed with delete[] of bytes when the buffer goes).
void alBufferTakeData(uint32_t name);

// --- listener ---
void alListener3f(int32_t parameter, float x, float y, float z);
void alListenerf(int32_t parameter, float value);
void alListenerfv(int32_t parameter, const float* values);

// --- contexts and devices ---
ALCcontext_struct* alcCreateContext(ALCdevice_struct* device);
void alcDestroyContext(ALCcontext_struct* context);
bool alcMakeContextCurrent(ALCcontext_struct* context);
ALCcontext_struct* alcGetCurrentContext();
ALCdevice_struct* Context_GetDevice(ALCcontext_struct* context);
void Context_SetDevice(ALCcontext_struct* context, ALCdevice_struct* device);
void AL_SetDefaultSourceMask(uint32_t mask);
// The context made by AL_Init, or null.
ALCcontext_struct* AL_GetContext();

ALCdevice_struct* alcOpenDevice();
bool alcCloseDevice(ALCdevice_struct* device);
const char* alcGetString(ALCdevice_struct* device, int32_t parameter);
void alcGetIntegerv(ALCdevice_struct* device, int32_t parameter, int32_t size, int32_t* values);
ALCdevice_struct* alcCaptureOpenDevice(const char* name, int32_t frequency, int32_t format, int32_t bufferSize);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* destination, int32_t samples);
bool alcCaptureCloseDevice(ALCdevice_struct* device);

// Opens the output device and makes the one context current. False when already initialised,
// when exactly one of the two arguments is given, or when the context cannot be made.
bool AL_Init(int argc = 0, char** argv = nullptr);
// Undoes AL_Init's bookkeeping (the audio core closes the device and destroys the context).
void AL_Shutdown();

// --- whole-sound buffers from memory images ---
uint32_t AL_CreateBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, int32_t frequency);
// A RIFF WAVE image in memory: PCM only; every chunk is checked against the image's end.
uint32_t AL_CreateBufferFromWav(const void* data, int32_t size);
