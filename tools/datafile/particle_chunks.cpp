#include "tools/datafile/particle_chunks.h"

void WriteParticleEmitters(DataFileBuilder& b, const std::vector<ParticleEmitterRecord>& emitters) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("PSEM");
    b.I32(1);
    std::vector<Label> records;
    for (size_t i = 0; i < emitters.size(); ++i) records.push_back(b.NewLabel());
    b.OffsetList(records);
    for (size_t i = 0; i < emitters.size(); ++i) {
        const ParticleEmitterRecord& e = emitters[i];
        b.Place(records[i]);
        b.StringRef(e.name);
        b.U32(e.enabled), b.I32(e.mode), b.F32(e.number), b.U32(e.relative);
        b.F32(e.delayMin), b.F32(e.delayMax), b.I32(e.delayUnit);
        b.F32(e.intervalMin), b.F32(e.intervalMax), b.I32(e.intervalUnit);
        b.I32(e.distribution), b.I32(e.regionShape);
        b.F32(e.centreX), b.F32(e.centreY), b.F32(e.width), b.F32(e.height);
        b.U32(0);
        b.I32(e.sprite), b.I32(e.shape), b.F32(e.frame);
        b.U32(e.animate), b.U32(e.stretch), b.U32(e.random);
        for (uint32_t c : e.colours) b.U32(c);
        b.U32(e.additive);
        b.F32(e.lifeMin), b.F32(e.lifeMax);
        for (float f : {e.xscale, e.yscale, e.sizeXMin, e.sizeXMax, e.sizeYMin, e.sizeYMax, e.sizeXIncr, e.sizeYIncr,
                        e.sizeXWiggle, e.sizeYWiggle, e.speedMin, e.speedMax, e.speedIncr, e.speedWiggle, e.gravAmount,
                        e.gravDir, e.dirMin, e.dirMax, e.dirIncr, e.dirWiggle, e.angMin, e.angMax, e.angIncr,
                        e.angWiggle})
            b.F32(f);
        b.U32(e.angRelative);
        b.I32(e.deathType), b.I32(e.deathNumber), b.I32(e.stepType), b.I32(e.stepNumber);
    }
    b.EndChunk();
}

void WriteParticleSystems(DataFileBuilder& b, const std::vector<ParticleSystemRecord>& systems) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("PSYS");
    b.I32(1);
    std::vector<Label> records;
    for (size_t i = 0; i < systems.size(); ++i) records.push_back(b.NewLabel());
    b.OffsetList(records);
    for (size_t i = 0; i < systems.size(); ++i) {
        const ParticleSystemRecord& s = systems[i];
        b.Place(records[i]);
        if (s.hasName) b.StringRef(s.name);
        else b.NullStringRef();
        b.I32(s.xorigin), b.I32(s.yorigin), b.I32(s.drawOrder), b.U32(s.globalSpace);
        b.I32(int32_t(s.emitters.size()));
        for (int32_t e : s.emitters) b.I32(e);
    }
    b.EndChunk();
}
