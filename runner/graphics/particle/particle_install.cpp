#include "runner/datafile/data_file_services.h"
#include "runner/graphics/particle/particle.h"
#include "runner/graphics/particle/particle_assets.h"
#include "runner/graphics/particle/particle_builtins.h"
#include "runner/room/layer.h"
#include "runner/room/layer_draw.h"
#include "runner/script/registry/function_registry.h"

namespace particle_install_cpp {

// The step after the last chunk is shared: whatever another module put there runs too.
void (*g_afterChunksBefore)() = nullptr;
void AfterChunks() {
    if (g_afterChunksBefore) g_afterChunksBefore();
    Particle_FindShapeImages();
}

void DrawElement(const RoomCullRect&, CLayer*, CLayerElement* element) {
    auto* e = static_cast<CLayerParticleElement*>(element);
    const ParticleSystem* s = ParticleSystem_Get(e->systemId);
    if (s && s->autoDraw) ParticleSystem_Draw(e->systemId, uint32_t(e->blend), e->alpha);
}

}  // namespace particle_install_cpp

void Particle_Install() {
    using namespace particle_install_cpp;
    g_Registrar_Particle = Particle_RegisterFunctions;
    Particle_RegisterChunkReaders();
    if (g_DataFileServices.afterChunks != AfterChunks) {
        g_afterChunksBefore = g_DataFileServices.afterChunks;
        g_DataFileServices.afterChunks = AfterChunks;
    }
    g_LayerElementServices.particleStart = Particle_StartLayerElement;
    g_LayerDrawHooks.drawParticles = DrawElement;
}
