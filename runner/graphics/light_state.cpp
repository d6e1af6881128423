/*
 * Keeps eight light slots and an ambient colour in file-level state and lays them out in two ways
 * for shaders. The define and enable calls write the slots and mark the lights dirty in the state
 * manager. Light_Constants and Light_ShaderArrays then read the same slots, but treat disabled
 * lights differently.
 */
#include "runner/graphics/light_state.h"

#include <cstring>

#include "runner/graphics/state_manager.h"

namespace light_state_cpp {

struct FixedLight {
    // Separate from the definition: defining a light neither enables nor disables it, and a
    // disabled light keeps its values.
    bool enabled = false;
    int32_t type = 0;  // 0 directional, 1 point
    // The direction of a directional light or the position of a point light, as type says.
    float vector[3] = {0, 0, 0};
    float range = 0;
    float colour[4] = {0, 0, 0, 0};
};
FixedLight g_lights[8];
float g_ambient[4] = {0, 0, 0, 0};
uint32_t g_ambientWord = 0;  // as given, alpha byte included

// The top byte is ignored and alpha is fixed at 1. 0x000080FF gives red 1.0, green 128 / 255 =
// 0.502 and blue 0.
void ColourToFloats(uint32_t colour, float out[4]) {
    out[0] = float(colour & 0xFF) / 255.0f;
    out[1] = float((colour >> 8) & 0xFF) / 255.0f;
    out[2] = float((colour >> 16) & 0xFF) / 255.0f;
    out[3] = 1.0f;
}

void Define(int32_t index, int32_t type, float x, float y, float z, float range, uint32_t colour) {
    // The unsigned cast turns a negative index into a huge one, so this single test rejects both
    // ends.
    if (uint32_t(index) > 7) return;
    FixedLight& l = g_lights[index];
    l.type = type;
    l.vector[0] = x, l.vector[1] = y, l.vector[2] = z;
    l.range = range;
    ColourToFloats(colour, l.colour);
    StateManager::DirtyMask() |= kDirtyLights;
}

}  // namespace light_state_cpp

using namespace light_state_cpp;

void Light_DefineDirection(int32_t index, float nx, float ny, float nz, uint32_t colour) {
    Define(index, 0, nx, ny, nz, 0, colour);
}

void Light_DefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour) {
    Define(index, 1, x, y, z, range, colour);
}

void Light_Enable(int32_t index, bool enable) {
    if (uint32_t(index) > 7) return;
    g_lights[index].enabled = enable;
    StateManager::DirtyMask() |= kDirtyLights;
}

void Light_DefineAmbient(uint32_t colour) {
    ColourToFloats(colour, g_ambient);
    // The whole word is kept because g_ambient has lost its alpha byte, which Light_Ambient
    // returns.
    g_ambientWord = colour;
    StateManager::DirtyMask() |= kDirtyLights;
}

GRLightingConstants Light_Constants() {
    GRLightingConstants c{};
    static const float kEmpty[8] = {0, 1, 0, 1, 0, 0, 0, 0};
    std::memcpy(c.ambient, g_ambient, sizeof g_ambient);
    for (int i = 0; i < 8; ++i) {
        // Both entries start empty, so a disabled light leaves two empty ones and an enabled light
        // overwrites just the one of its kind.
        std::memcpy(c.dirLights[i], kEmpty, sizeof kEmpty);
        std::memcpy(c.pointLights[i], kEmpty, sizeof kEmpty);
        const FixedLight& l = g_lights[i];
        if (!l.enabled) continue;
        float* entry = l.type == 1 ? c.pointLights[i] : c.dirLights[i];
        const float data[8] = {l.vector[0], l.vector[1], l.vector[2], l.range,
                               l.colour[0], l.colour[1], l.colour[2], l.colour[3]};
        std::memcpy(entry, data, sizeof data);
    }
    return c;
}

void Light_Reset() {
    for (FixedLight& l : g_lights) l = FixedLight{};
    std::memset(g_ambient, 0, sizeof g_ambient);
    g_ambientWord = 0;
}

void Light_ShaderArrays(float direction[32], float posRange[32], float colour[32]) {
    for (int i = 0; i < 8; ++i) {
        const FixedLight& l = g_lights[i];
        float* d = direction + 4 * i;
        float* p = posRange + 4 * i;
        float* c = colour + 4 * i;
        const bool point = l.type == 1;
        for (int k = 0; k < 3; ++k) {
            // Direction and position are written even for a disabled light; only its colour goes
            // to zero, which is how a shader sees it as off.
            d[k] = point ? 0.0f : l.vector[k];
            p[k] = point ? l.vector[k] : 0.0f;
        }
        d[3] = 0;
        p[3] = point ? l.range : 0.0f;
        for (int k = 0; k < 4; ++k) c[k] = l.enabled ? l.colour[k] : 0.0f;
    }
}

void Light_Ambient(float out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = float((g_ambientWord >> (8 * k)) & 0xFF) / 255.0f;
}
