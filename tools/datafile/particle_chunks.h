// Writes "PSEM" (emitter templates, each with the whole particle type it emits) and "PSYS" (the
// particle-system assets, each a named list of "PSEM" entries with a few system settings).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct ParticleEmitterRecord {
    std::string name;
    bool enabled = true;
    int32_t mode = 0;  // 0 stream, 1 burst
    float number = 1;
    bool relative = false;
    float delayMin = 0, delayMax = 0;
    int32_t delayUnit = 1;  // 1 frames, otherwise seconds
    float intervalMin = 0, intervalMax = 0;
    int32_t intervalUnit = 1;
    int32_t distribution = 0, regionShape = 0;
    float centreX = 0, centreY = 0, width = 0, height = 0;
    // The particle type.
    int32_t sprite = -1, shape = 0;
    float frame = 0;
    bool animate = true, stretch = false, random = false;
    uint32_t colours[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};  // alpha in the top byte
    bool additive = false;
    float lifeMin = 100, lifeMax = 100;
    float xscale = 1, yscale = 1;
    float sizeXMin = 1, sizeXMax = 1, sizeYMin = 1, sizeYMax = 1;
    float sizeXIncr = 0, sizeYIncr = 0, sizeXWiggle = 0, sizeYWiggle = 0;
    float speedMin = 0, speedMax = 0, speedIncr = 0, speedWiggle = 0;
    float gravAmount = 0, gravDir = 270;
    float dirMin = 0, dirMax = 0, dirIncr = 0, dirWiggle = 0;
    float angMin = 0, angMax = 0, angIncr = 0, angWiggle = 0;
    bool angRelative = false;
    int32_t deathType = 0, deathNumber = 0, stepType = 0, stepNumber = 0;
};

struct ParticleSystemRecord {
    std::string name;
    bool hasName = true;
    int32_t xorigin = 0, yorigin = 0;
    int32_t drawOrder = 0;  // 0: oldest particles first
    bool globalSpace = false;
    std::vector<int32_t> emitters;  // "PSEM" entry indices
};

void WriteParticleEmitters(DataFileBuilder& builder, const std::vector<ParticleEmitterRecord>& emitters);
void WriteParticleSystems(DataFileBuilder& builder, const std::vector<ParticleSystemRecord>& systems);
