// Positional sound: emitters that voices play on, the one listener, the falloff model and the
// listener masks.
#pragma once

#include <cstdint>
#include <vector>

class AudioMixBus;
struct AudioVoice;

class AudioEmitter {
public:
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    bool active = false;
    float falloffReference = 100.0f;
    float falloffMaximum = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    std::vector<AudioVoice*> voices;  // a slot may be empty

    // Position, velocity and active cleared, the defaults back, the voice list emptied, the main bus.
    void Reset();
    void AddVoice(AudioVoice* voice);
    void RemoveVoice(AudioVoice* voice);
    AudioMixBus* Bus() const { return bus_; }
    // Stores the bus and gives each voice's source the bus (the registry calls it, under the bus lock).
    void SetBus(AudioMixBus* bus);

private:
    AudioMixBus* bus_ = nullptr;
};

struct AudioListener {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float at[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};
    float gain = 1.0f;

    void SetPosition(float px, float py, float pz);
    void SetVelocity(float px, float py, float pz);
    void SetOrientation(float ax, float ay, float az, float ux, float uy, float uz);
    // Pushes the listener to the AL layer (every tick).
    void Apply();
};

AudioEmitter* Audio_LookupEmitter(int32_t index);
int32_t Audio_EmitterCreateCore();
bool Audio_EmitterExistsCore(int32_t index);
// The 0/1 functions answer 1 when the index names no active emitter.
int32_t Audio_EmitterFreeCore(int32_t index);
int32_t Audio_EmitterPositionCore(int32_t index, double x, double y, double z);
int32_t Audio_EmitterVelocityCore(int32_t index, double x, double y, double z);
int32_t Audio_EmitterGetPositionCore(int32_t index, float* x, float* y, float* z);
int32_t Audio_EmitterGetVelocityCore(int32_t index, float* x, float* y, float* z);
int32_t Audio_EmitterFalloffCore(int32_t index, double reference, double maximum, double factor);
int32_t Audio_EmitterGainCore(int32_t index, double gain);
int32_t Audio_EmitterPitchCore(int32_t index, double pitch);
int32_t Audio_EmitterSetListenerMaskCore(int32_t index, uint32_t mask);
int32_t Audio_EmitterGetGainCore(int32_t index, float* gain);
int32_t Audio_EmitterGetPitchCore(int32_t index, float* pitch);
int32_t Audio_EmitterGetListenerMaskCore(int32_t index, uint32_t* mask);
int32_t Audio_EmitterBusCore(int32_t index, uint32_t busId);
int32_t Audio_EmitterGetBusCore(int32_t index, uint32_t* busId);
int32_t Audio_GetEmitterCounts(int32_t* lastIndex, int32_t* count);
// The emitter pass of the tick: positions of live voices pushed, ended voices released.
void Audio_UpdateEmitters();
void Audio_ReleaseEmitters();
std::vector<AudioEmitter*>& Audio_Emitters();

uint32_t Audio_SoundGetListenerMaskCore(int64_t id);
void Audio_SoundSetListenerMaskCore(int64_t id, uint32_t mask);
void Audio_SetFalloffModel(int32_t model);
int32_t Audio_CurrentDistanceModel();
inline int32_t Audio_GetListenerCountCore() { return 1; }
int32_t Audio_ListenerGetDataCore(int32_t listener, float out[12]);
struct ListenerInfo {
    const char* name;
    uint32_t mask;
    int32_t index;
};
int32_t Audio_GetListenerInfoCore(int32_t index, ListenerInfo* info);
void Audio_SetMasterGainCore(int32_t listener, float gain);
float Audio_GetMasterGainCore(int32_t listener);
uint32_t Audio_GetListenerMaskCore();
void Audio_SetListenerMaskCore(uint32_t mask);
void Audio_ListenerSetPositionCore(int32_t listener, double x, double y, double z);
void Audio_ListenerSetVelocityCore(int32_t listener, double x, double y, double z);
void Audio_ListenerSetOrientationCore(int32_t listener, double ax, double ay, double az, double ux, double uy,
                                      double uz);
AudioListener* Audio_Listener();
void Audio_ResetSpatialState();
