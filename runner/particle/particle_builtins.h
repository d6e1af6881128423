// The particle built-ins: argument reading and handle checks over the particle module's cores,
// the information struct of a system or an asset, and their registration.
#pragma once

// Registers the particle family in its fixed order.
void Particle_RegisterFunctions();
// The legacy effect built-ins registered after the particle ones, in the same family (filled by
// their module; null: none).
extern void (*g_ParticleLegacyEffectRegistrar)();

struct CLayerParticleElement;
// Draws a room layer's particle-system element: its system under the element's position, scale
// and angle (and the system's angle), with the element's blend colour and alpha.
void Particle_DrawLayerElement(CLayerParticleElement* element);

// Connects the module: its registrar, the "PSEM"/"PSYS" readers, the shape images found after
// the chunks, and the room's seams for particle-system elements (start and draw).
void Particle_Install();
