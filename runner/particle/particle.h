// Particles: types (how a particle looks and behaves), systems (sets of emitters drawn together on
// a room layer) and emitters (regions that emit particles of a type). Scripts hold types and
// systems by table index and emitters by slot index within their system. Particles live in the
// list of the emitter that made them; the simulation and drawing are in particle_sim.cpp and
// particle_draw.cpp, the data file's particle assets in particle_assets.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/platform/saturate.h"

struct DeviceTexture;
struct CLayer;
struct CLayerParticleElement;

struct ParticleType {
    int32_t sprite = -1;
    int32_t frame = 0;
    bool animate = true, stretch = false, random = false;
    int32_t shape = 0;
    float size_xmin = 1, size_xmax = 1, size_ymin = 1, size_ymax = 1;
    float size_xincr = 0, size_yincr = 0, size_xwiggle = 0, size_ywiggle = 0;
    float xscale = 1, yscale = 1;
    int32_t life_min = 100, life_max = 100;
    int32_t death_type = 0, death_number = 0;
    int32_t step_type = 0, step_number = 0;
    float speed_min = 0, speed_max = 0, speed_incr = 0, speed_wiggle = 0;
    float dir_min = 0, dir_max = 0, dir_incr = 0, dir_wiggle = 0;
    float grav_amount = 0, grav_dir = 270;
    float ang_min = 0, ang_max = 0, ang_incr = 0, ang_wiggle = 0;
    bool ang_relative = false;
    int32_t colourMode = 0;  // 0 one, 1 two, 2 three colours, 3 RGB ranges, 4 HSV ranges, 5 mix
    uint32_t colours[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
    float alpha1 = 1, alpha2 = 1, alpha3 = 1;
    bool additive = false;
};

struct Particle {
    int32_t alive = 0;
    int32_t type = 0;
    int32_t age = 0, life = 0;
    float x = 0, y = 0, xprevious = 0, yprevious = 0;
    float speed = 0, direction = 0, angle = 0;
    uint32_t colour = 0;
    float alpha = 0;
    float xsize = 0, ysize = 0;
    int32_t startSubimage = 0;
    float subimage = 0;
    int32_t wiggleSeed = 0;
};

// The records of a list stay allocated behind `count` for the next births.
struct ParticleList {
    std::vector<Particle> records;
    int32_t count = 0;
};

struct ParticleEmitter {
    ParticleList particles;
    bool exists = true;
    bool draining = false;  // destroyed, but its particles still live
    const char* name = nullptr;
    bool enabled = true;
    int32_t mode = -1;  // 0 stream, 1 burst (from assets)
    float number = 0;
    bool relative = false;
    double delay_min = 0, delay_max = 0, delayCountdown = 0;
    int32_t delay_unit = 1;  // 1 frames, anything else seconds
    double interval_min = 0, interval_max = 0, intervalCountdown = 0;
    int32_t interval_unit = 1;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t distribution = 0;  // 0 linear, 1 gaussian, 2 inverse gaussian
    int32_t shape = 0;         // 0 rectangle, 1 ellipse, 2 diamond, 3 line
    int32_t type = 0;
};

struct ParticleSystem {
    int32_t asset = -1;
    std::vector<std::unique_ptr<ParticleEmitter>> emitters;  // never shrinks
    bool oldToNew = true;
    float depth = 0;
    float x = 0, y = 0;
    bool autoUpdate = true, autoDraw = true;
    uint32_t colour = 0xFFFFFF;
    float alpha = 1;
    float angle = 0;
    bool globalSpace = false;
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t element = -1;
    bool destroyAtRoomEnd = false;
    std::string rememberedLayer;  // a persistent system's named layer across a room change
};

// What the particle module needs of the layers above it; the host fills it. Null entries: no
// layers in use, no frame time, the built-in shapes undrawn.
struct ParticleServices {
    // The game data uses room layers (its header's major version is 2 or more).
    bool (*layersInUse)() = nullptr;
    // The frame's delta time in microseconds and the game's frames per second.
    double (*deltaMicroseconds)() = nullptr;
    double (*gameFps)() = nullptr;
    // Built-in shape image i (0..13) as a device texture, or null.
    DeviceTexture* (*builtinShape)(int32_t shape) = nullptr;
};
extern ParticleServices g_ParticleServices;

constexpr int32_t kParticleShapes = 14;

// A number truncated toward zero into an int32, saturating, NaN as 0: scripts and data files may
// hand over any float.
inline int32_t Particle_ToInt(double v) { return Saturate_Int32(v); }

// --- tables ---
void Particle_Init();
ParticleType* ParticleType_Get(int32_t index);
ParticleSystem* ParticleSystem_Get(int32_t index);
ParticleEmitter* ParticleEmitter_Get(ParticleSystem* system, int32_t index);  // existing or draining
int32_t ParticleType_TableSize();
int32_t ParticleSystem_TableSize();
int32_t Particle_EmitterCount();  // existing emitters of all systems
// Occupied slots, with the highest occupied index (-1 when none) and the table size.
int32_t ParticleType_CountUsed(int32_t* highest, int32_t* tableSize);
int32_t ParticleSystem_CountUsed(int32_t* highest, int32_t* tableSize);
void ParticleType_DeleteAll();
void ParticleSystem_DeleteAll();
void Particle_ReleaseAll();

// --- types ---
int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
void ParticleType_Clear(int32_t type);
void ParticleType_ResetFields(ParticleType* t);
void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSubimage(int32_t type, int32_t frame);
void ParticleType_SetSize(int32_t type, float min, float max, float incr, float wiggle);
void ParticleType_SetSizeX(int32_t type, float min, float max, float incr, float wiggle);
void ParticleType_SetSizeY(int32_t type, float min, float max, float incr, float wiggle);
void ParticleType_SetScale(int32_t type, float xscale, float yscale);
void ParticleType_SetLife(int32_t type, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType);
void ParticleType_SetSpeed(int32_t type, float min, float max, float incr, float wiggle);
void ParticleType_SetDirection(int32_t type, float min, float max, float incr, float wiggle);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetOrientation(int32_t type, float min, float max, float incr, float wiggle, bool relative);
void ParticleType_SetColour1(int32_t type, uint32_t c1);
void ParticleType_SetColour2(int32_t type, uint32_t c1, uint32_t c2);
void ParticleType_SetColour3(int32_t type, uint32_t c1, uint32_t c2, uint32_t c3);
void ParticleType_SetColourMix(int32_t type, uint32_t c1, uint32_t c2);
void ParticleType_SetColourRGB(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax);
void ParticleType_SetColourHSV(int32_t type, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax);
void ParticleType_SetAlpha1(int32_t type, float a);
void ParticleType_SetAlpha2(int32_t type, float a1, float a2);
void ParticleType_SetAlpha3(int32_t type, float a1, float a2, float a3);
void ParticleType_SetBlend(int32_t type, bool additive);

// --- systems ---
int32_t ParticleSystem_Create(int32_t layerId, bool persistent);
int32_t ParticleSystem_CreateFromAsset(int32_t asset, int32_t layerId, bool persistent,
                                       CLayerParticleElement* element);
// A system without any layer work (no layers in use, tests, sequence tracks); its index.
int32_t ParticleSystem_Alloc(bool persistent);
void ParticleSystem_Destroy(int32_t system);
bool ParticleSystem_Exists(int32_t system);
void ParticleSystem_Clear(int32_t system, bool relayer);
void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew);
void ParticleSystem_SetDepth(int32_t system, float depth);
void ParticleSystem_RelayerAtDepth(int32_t system);
void ParticleSystem_SetLayer(int32_t system, int32_t layerId);
int32_t ParticleSystem_GetLayer(int32_t system);
void ParticleSystem_SetPosition(int32_t system, float x, float y);
void ParticleSystem_SetColour(int32_t system, uint32_t colour, float alpha);
void ParticleSystem_SetAngle(int32_t system, float angle);
void ParticleSystem_SetGlobalSpace(int32_t system, bool on);
void ParticleSystem_SetAutoUpdate(int32_t system, bool on);
void ParticleSystem_SetAutoDraw(int32_t system, bool on);
void ParticleSystem_SetMatrix(int32_t system, const float* m);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_CountParticles(int32_t system);
void Particle_RoomStart();
void Particle_RoomEnd();
// The layer element seam: a room's particle-system element starts.
void Particle_StartLayerElement(CLayer* layer, CLayerParticleElement* element);

// --- emitters ---
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_SetRelative(int32_t system, int32_t emitter, bool on);
void ParticleEmitter_Enable(int32_t system, int32_t emitter, bool on);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, float number);
void ParticleEmitter_SetDelay(int32_t system, int32_t emitter, float min, float max, int32_t unit);
void ParticleEmitter_SetInterval(int32_t system, int32_t emitter, float min, float max, int32_t unit);
void ParticleEmitter_RollDelay(ParticleEmitter* e);
void ParticleEmitter_RollInterval(ParticleEmitter* e);

// --- simulation (particle_sim.cpp) ---
double Particle_RandomInRange(double min, double max, int32_t distribution);
void ParticleSystem_AddParticles(ParticleSystem* system, ParticleList& list, float x, float y, int32_t type,
                                 int32_t n, bool useColour, uint32_t colour);
void Particle_UpdateColour(Particle& p, const ParticleType& t);
void ParticleEmitter_Stream(ParticleSystem* system, ParticleList& list, float left, float top, float width,
                            float height, int32_t shape, int32_t distribution, int32_t type, float number,
                            bool relative);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, float number);
void ParticleSystem_CreateTypeParticles(int32_t system, float x, float y, int32_t type, int32_t n);
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, uint32_t colour, int32_t n);
void ParticleSystem_BurstAsset(int32_t system, float x, float y, int32_t asset);
void ParticleSystem_Update(int32_t system);
void ParticleSystem_UpdateAll();

// --- drawing (particle_draw.cpp) ---
void ParticleSystem_Draw(int32_t system, uint32_t colour, float alpha);
void Particle_CreateShapeTextures();
void Particle_DeleteShapeTextures();
void Particle_FindShapeImages();
