// The particle-system assets of the data file: "PSEM" holds emitter templates, each with the
// particle type it emits (made as an ordinary type at load), and "PSYS" the assets, each a named
// list of templates with a few system settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/particle/particle.h"

// An emitter record filled from a "PSEM" entry; its exists flag stays off.
struct ParticleEmitterTemplate {
    std::string nameText;
    ParticleEmitter emitter;
};

struct ParticleSystemAsset {
    std::string name;
    bool hasName = false;
    int32_t xorigin = 0, yorigin = 0;
    int32_t drawOrder = 0;  // 0: oldest particles first
    bool globalSpace = false;
    int32_t index = 0;
    std::vector<int32_t> emitters;  // "PSEM" entry indices
};

// The chunk readers; offsets inside the bodies count from the start of image.
bool ParticleEmitter_LoadChunk(const uint8_t* image, uint32_t size, const uint8_t* body, uint32_t length);
bool ParticleSystem_LoadChunk(const uint8_t* image, uint32_t size, const uint8_t* body, uint32_t length);
// Registers both readers with the data-file walk.
void Particle_RegisterChunkReaders();

const ParticleEmitterTemplate* ParticleEmitterTemplate_Get(int32_t index);
const ParticleSystemAsset* ParticleSystemAsset_Get(int32_t index);
bool ParticleSystemAsset_Exists(int32_t index);
int32_t ParticleSystemAsset_Count();
// Fills a freshly allocated system from the asset.
void ParticleSystem_FillFromAsset(int32_t system, int32_t asset);
void ParticleAssets_Forget();
