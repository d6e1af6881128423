/*
 * Holds the drawing state twice, as current values and as values last sent, with a dirty bit for
 * each state that has to be sent. Setters change the current copy; ApplyDirty sends the marked
 * states through the GR_D3D setters and copies them to the applied side. The stack saves current
 * values, and a pop runs them through the same setters. Textures have no dirty bits: SetTexture
 * only records the pointer, and GR_SetTexture does the binding.
 */
#include "runner/graphics/render_state_manager.h"

#include <cstring>

#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/error/console.h"

namespace render_state_manager_cpp {

using namespace RenderStateManager;

constexpr uint32_t kRenderDefaults[kRenderStates] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, 0 /* 0.0f */, 0x3f800000 /* 1.0f */, 0, 0, 0, 0, 3,
    15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 5, 6};
constexpr uint32_t kSamplerDefaults[kSamplerStates] = {1, 1, 1, 1, 1, 0 /* 0.0f */, 0x41800000 /* 16.0f */,
                                                       0 /* 0.0f */, 16, 2};

struct Entry {
    uint32_t render[kRenderStates];
    uint32_t sampler[kStages * kSamplerStates];
    DeviceTexture* textures[kStages];
};

struct Manager {
    uint64_t renderDirty = 0;
    // One bit for each of the 80 sampler states, numbered stage * 10 + index: stage 7, index 9 is
    // bit 79, which is bit 15 of the second word.
    uint64_t samplerDirty[2] = {};
    uint32_t appliedRender[kRenderStates] = {};
    uint32_t appliedSampler[kStages * kSamplerStates] = {};
    DeviceTexture* textures[kStages] = {};
    uint32_t render[kRenderStates] = {};
    uint32_t sampler[kStages * kSamplerStates] = {};
    uint64_t anyDirty = 0;
    Entry stack[kStackEntries] = {};
    // The number of saved entries and also the index the next push writes to, so it must stay
    // within 0..31.
    int32_t depth = 0;
};

Manager g_rsm;

// Sampler changes are folded into bit 0, so the result tells only whether something is dirty, not
// which state. It has to run after the dirty words change, or AnyDirty goes stale.
void UpdateAny() {
    g_rsm.anyDirty = g_rsm.renderDirty | ((g_rsm.samplerDirty[0] | g_rsm.samplerDirty[1]) ? 1 : 0);
}

void SetSamplerBit(int32_t bit, bool on) {
    uint64_t& word = g_rsm.samplerDirty[bit >> 6];
    const uint64_t mask = uint64_t(1) << (bit & 63);
    word = on ? word | mask : word & ~mask;
}

// Going back to the applied value clears the bit: with 5 applied, setting 2 marks the slot and
// setting 5 again unmarks it. Writing the value already held returns first and leaves the bit
// alone, so a mark from MarkDirty survives it. Callers check the range of s.
void SetRenderRule(int32_t s, uint32_t v) {
    if (v == g_rsm.render[s]) return;
    const uint64_t mask = uint64_t(1) << s;
    g_rsm.renderDirty = v == g_rsm.appliedRender[s] ? g_rsm.renderDirty & ~mask : g_rsm.renderDirty | mask;
    g_rsm.render[s] = v;
    UpdateAny();
}

void SetSamplerRule(int32_t bit, uint32_t v) {
    if (v == g_rsm.sampler[bit]) return;
    SetSamplerBit(bit, v != g_rsm.appliedSampler[bit]);
    g_rsm.sampler[bit] = v;
    UpdateAny();
}

}  // namespace render_state_manager_cpp

using namespace render_state_manager_cpp;

// The applied copy takes the defaults before the device has had them, so the bits are set as well;
// otherwise unchanged defaults would not be sent. The stack is left alone, and Reset is what
// clears it.
void RenderStateManager::Init() {
    for (int32_t s = 0; s < kRenderStates; ++s) g_rsm.render[s] = g_rsm.appliedRender[s] = kRenderDefaults[s];
    for (int32_t i = 0; i < kStages * kSamplerStates; ++i)
        g_rsm.sampler[i] = g_rsm.appliedSampler[i] = kSamplerDefaults[i % kSamplerStates];
    for (auto& t : g_rsm.textures) t = nullptr;
    g_rsm.renderDirty = (uint64_t(1) << kRenderStates) - 1;
    g_rsm.samplerDirty[0] = ~uint64_t(0);
    g_rsm.samplerDirty[1] = 0xFFFF;
    UpdateAny();
}

void RenderStateManager::Reset() {
    g_rsm = Manager{};
    Init();
}

void RenderStateManager::SetRenderState(int32_t slot, uint32_t value) {
    if (slot < 0 || slot >= kRenderStates) return;
    SetRenderRule(slot, value);
}

uint32_t RenderStateManager::GetRenderState(int32_t slot) {
    return slot >= 0 && slot < kRenderStates ? g_rsm.render[slot] : 0;
}

uint32_t RenderStateManager::GetAppliedRenderState(int32_t slot) {
    return slot >= 0 && slot < kRenderStates ? g_rsm.appliedRender[slot] : 0;
}

void RenderStateManager::SetSamplerState(int32_t stage, int32_t index, uint32_t value) {
    if (stage < 0 || stage >= kStages || index < 0 || index >= kSamplerStates) return;
    SetSamplerRule(stage * kSamplerStates + index, value);
}

uint32_t RenderStateManager::GetSamplerState(int32_t stage, int32_t index) {
    if (stage < 0 || stage >= kStages || index < 0 || index >= kSamplerStates) return 0;
    return g_rsm.sampler[stage * kSamplerStates + index];
}

uint32_t RenderStateManager::GetAppliedSamplerState(int32_t stage, int32_t index) {
    if (stage < 0 || stage >= kStages || index < 0 || index >= kSamplerStates) return 0;
    return g_rsm.appliedSampler[stage * kSamplerStates + index];
}

void RenderStateManager::SetTexture(int32_t stage, DeviceTexture* texture) {
    if (stage < 0 || stage >= kStages) return;
    g_rsm.textures[stage] = texture;
}

DeviceTexture* RenderStateManager::GetTexture(int32_t stage) {
    return stage >= 0 && stage < kStages ? g_rsm.textures[stage] : nullptr;
}

void RenderStateManager::ForgetTexture(DeviceTexture* texture) {
    for (auto& t : g_rsm.textures)
        if (t == texture) t = nullptr;
    // Saved entries are searched too, or a later PopState would bring the pointer back.
    for (int32_t e = 0; e < g_rsm.depth; ++e)
        for (auto& t : g_rsm.stack[e].textures)
            if (t == texture) t = nullptr;
}

uint64_t RenderStateManager::AnyDirty() { return g_rsm.anyDirty; }

void RenderStateManager::ApplyDirty() {
    if (g_rsm.renderDirty) {
        for (int32_t s = 0; s < kRenderStates; ++s)
            if (g_rsm.renderDirty & (uint64_t(1) << s)) {
                GR_D3D_SetRenderState(uint32_t(s), g_rsm.render[s]);
                g_rsm.appliedRender[s] = g_rsm.render[s];
            }
        g_rsm.renderDirty = 0;
    }
    if (g_rsm.samplerDirty[0] | g_rsm.samplerDirty[1]) {
        for (int32_t bit = 0; bit < kStages * kSamplerStates; ++bit)
            if (g_rsm.samplerDirty[bit >> 6] & (uint64_t(1) << (bit & 63))) {
                // Undoes the bit numbering: bit 23 is stage 2, index 3.
                GR_D3D_SetSamplerState(bit / kSamplerStates, uint32_t(bit % kSamplerStates), g_rsm.sampler[bit]);
                g_rsm.appliedSampler[bit] = g_rsm.sampler[bit];
            }
        g_rsm.samplerDirty[0] = g_rsm.samplerDirty[1] = 0;
    }
    g_rsm.anyDirty = 0;
}

void RenderStateManager::MarkDirty() {
    g_rsm.renderDirty = (uint64_t(1) << kRenderStates) - 1;
    g_rsm.samplerDirty[0] = ~uint64_t(0);
    g_rsm.samplerDirty[1] = 0xFFFF;
    UpdateAny();
}

void RenderStateManager::ApplyAll() {
    MarkDirty();
    ApplyDirty();
}

void RenderStateManager::PushState() {
    Entry& e = g_rsm.stack[g_rsm.depth];
    std::memcpy(e.render, g_rsm.render, sizeof e.render);
    std::memcpy(e.sampler, g_rsm.sampler, sizeof e.sampler);
    std::memcpy(e.textures, g_rsm.textures, sizeof e.textures);
    // The stack counts up to 31 saved states. A push at depth 31 writes the last entry, prints the
    // message and leaves the depth alone, which keeps it a valid index.
    if (g_rsm.depth > kStackEntries - 2)
        DebugConsole.Output("GPU state stack has run out of space\n");
    else
        ++g_rsm.depth;
}

void RenderStateManager::PopState(bool restoreTextures) {
    if (g_rsm.depth < 1)
        DebugConsole.Output("Attempting to drop below bottom of GPU state stack\n");
    else
        --g_rsm.depth;
    const Entry& e = g_rsm.stack[g_rsm.depth];
    // Restoring through the setters marks a changed value only if it differs from what was last
    // sent. The device sees none of these until the next apply.
    for (int32_t s = 0; s < kRenderStates; ++s) SetRenderRule(s, e.render[s]);
    for (int32_t i = 0; i < kStages * kSamplerStates; ++i) SetSamplerRule(i, e.sampler[i]);
    if (restoreTextures) {
        // Vertices still waiting belong to the present textures, so they go out before the
        // bindings change.
        VertexBuilder_Flush();
        for (int32_t s = 0; s < kStages; ++s) {
            g_rsm.textures[s] = e.textures[s];
            GR_SetTexture(s, e.textures[s]);
        }
    }
}

uint32_t RenderStateManager::PeekPrevState(int32_t slot) {
    if (g_rsm.depth < 1) {
        DebugConsole.Output("RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
        return 0;
    }
    // Reads the newest saved entry without popping it; a slot out of range gives 0 with no
    // message.
    return slot >= 0 && slot < kRenderStates ? g_rsm.stack[g_rsm.depth - 1].render[slot] : 0;
}

int32_t RenderStateManager::StackDepth() { return g_rsm.depth; }

// Changes sampler indices 0 and 1 at all 8 stages, while Graphics_GetInterpolation reads back
// stage 0, index 0 alone.
void RenderStateManager::SetAllTexFilter(bool linear) {
    for (int32_t stage = 0; stage < kStages; ++stage) {
        SetSamplerRule(stage * kSamplerStates + 0, linear ? 1 : 0);
        SetSamplerRule(stage * kSamplerStates + 1, linear ? 1 : 0);
    }
}

// Slots 6 and 34 get the source, 7 and 35 the destination. Mode 2 gives 5 and 4; modes other than
// 1, 2 and 3 give 5 and 6, the same as kRenderDefaults.
void RenderStateManager::SetBlendMode(int32_t mode) {
    uint32_t src = 5, dest = 6;
    switch (mode) {
        case 1: src = 5; dest = 2; break;
        case 2: src = 5; dest = 4; break;
        case 3: src = 1; dest = 4; break;
        default: break;
    }
    SetRenderRule(6, src);
    SetRenderRule(7, dest);
    SetRenderRule(34, src);
    SetRenderRule(35, dest);
}

void RenderStateManager::SetLighting(bool on) { SetRenderRule(21, on ? 1 : 0); }

void RenderStateManager::SetDefaults(bool interpolate) {
    if (!Graphics_Device()) return;
    GR_D3D_SetDefaultRenderState();
    SetRenderRule(12, 1);
    g_rsm.textures[0] = nullptr;
    GR_SetTexture(0, nullptr);
    SetAllTexFilter(interpolate);
    VertexBuilder_Flush();
    // Sends every state, even those the calls above left unchanged, so the device layer matches
    // this copy whatever it held before.
    ApplyAll();
}

bool Graphics_GetInterpolation() { return RenderStateManager::GetSamplerState(0, 0) == 1; }

int32_t Graphics_WriteStateBlock(uint8_t* out) {
    // Slot 0 is left out, so slot s starts at byte 4 * (s - 1): slot 6 holding 5 gives 05 00 00 00
    // at bytes 20 to 23. The shifts fix that order on any host.
    for (int32_t s = 1; s < RenderStateManager::kRenderStates; ++s) {
        const uint32_t v = RenderStateManager::GetRenderState(s);
        for (int i = 0; i < 4; ++i) out[4 * (s - 1) + i] = uint8_t(v >> (8 * i));
    }
    return 35;
}
