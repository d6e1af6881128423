/*
 * Connects the particle cores to the data file loader, room layers and sequences by filling their
 * service and hook tables. After the chunks are read, the chained step looks up the shape images.
 * A room element is drawn by building a world matrix from its placement, drawing its system under
 * it and restoring the old matrix. Sequence tracks get systems with automatic drawing and updating
 * off, so the track drives them through the same table.
 */
#include "runner/datafile/data_file_services.h"
#include "runner/graphics/matrix.h"
#include "runner/graphics/matrix_store.h"
#include "runner/particle/particle.h"
#include "runner/particle/particle_assets.h"
#include "runner/particle/particle_builtins.h"
#include "runner/room/layer.h"
#include "runner/room/layer_draw.h"
#include "runner/script/registry/function_registry.h"
#include "runner/sequence/sequence_playback.h"

namespace particle_install_cpp {

// The step after the last chunk is shared: whatever another module put there runs too.
void (*g_afterChunksBefore)() = nullptr;
void AfterChunks() {
    if (g_afterChunksBefore) g_afterChunksBefore();
    Particle_FindShapeImages();
}

void DrawElement(const RoomCullRect&, CLayer*, CLayerElement* element) {
    Particle_DrawLayerElement(static_cast<CLayerParticleElement*>(element));
}

// A particle track's system: no layer, drawn and stepped by the track alone.
int32_t SequenceSystemFromAsset(int32_t asset) {
    if (!ParticleSystemAsset_Exists(asset)) return -1;
    const int32_t system = ParticleSystem_Alloc(true);
    if (system < 0) return -1;
    ParticleSystem_FillFromAsset(system, asset);
    ParticleSystem_SetAutoDraw(system, false);
    ParticleSystem_SetAutoUpdate(system, false);
    return system;
}

// Rerolls each emitter's delay when the track wraps. Mode 1 emitters with no delay left burst at
// once; those with a positive delay wait for the countdown in the system's update.
void SequenceSystemAtWrap(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    for (size_t j = 0; j < s->emitters.size(); ++j) {
        ParticleEmitter* e = s->emitters[j].get();
        if (!e) continue;
        ParticleEmitter_RollDelay(e);
        if (e->exists && e->enabled && e->mode == 1 && e->delayCountdown <= 0)
            ParticleEmitter_Burst(system, int32_t(j), e->type, e->number);
    }
}

}  // namespace particle_install_cpp

void Particle_DrawLayerElement(CLayerParticleElement* e) {
    const ParticleSystem* s = ParticleSystem_Get(e->systemId);
    if (!s || !s->autoDraw) return;
    // Scaled and turned about the system's own position, then moved by the element's; the
    // layer's offset does not apply.
    float scale[16] = {e->xscale, 0, 0, 0, 0, e->yscale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float turn[16], scaledTurn[16], m[16];
    Matrix_BuildRotationZ(turn, s->angle + e->angle);
    Matrix_Multiply(scaledTurn, scale, turn);
    const float toOrigin[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -s->x, -s->y, 0, 1};
    Matrix_Multiply(m, toOrigin, scaledTurn);
    // Adds back the position removed by toOrigin, plus the element's. With the system at x 100,
    // scale 2, no angle and the element at 10, a point at 110 becomes 10, then 20, then 130.
    m[12] += e->x + s->x;
    m[13] += e->y + s->y;
    float saved[16];
    Graphics_GetMatrix(kMatrixWorld, saved);
    Graphics_SetMatrix(kMatrixWorld, m);
    ParticleSystem_SetMatrix(e->systemId, m);
    ParticleSystem_Draw(e->systemId, uint32_t(e->blend), e->alpha);
    Graphics_SetMatrix(kMatrixWorld, saved);
}

void Particle_Install() {
    using namespace particle_install_cpp;
    g_Registrar_Particle = Particle_RegisterFunctions;
    Particle_RegisterChunkReaders();
    // Without this test a second install would save AfterChunks as its own predecessor, and it
    // would call itself without end.
    if (g_DataFileServices.afterChunks != AfterChunks) {
        g_afterChunksBefore = g_DataFileServices.afterChunks;
        g_DataFileServices.afterChunks = AfterChunks;
    }
    g_LayerElementServices.particleStart = Particle_StartLayerElement;
    g_LayerDrawHooks.drawParticles = DrawElement;
    g_SequenceParticleServices.createFromAsset = SequenceSystemFromAsset;
    g_SequenceParticleServices.destroy = ParticleSystem_Destroy;
    g_SequenceParticleServices.setMatrix = ParticleSystem_SetMatrix;
    g_SequenceParticleServices.update = ParticleSystem_Update;
    g_SequenceParticleServices.burstAtWrap = SequenceSystemAtWrap;
    g_SequenceParticleServices.draw = ParticleSystem_Draw;
}
