/*
 * Holds the renderer's transform state as five matrices indexed by GRMatrixIndex: three are set
 * from outside and two are products of them. A setter flushes the open batch, copies its input,
 * then calls Recompute, which refreshes the products and passes the change on to the device state
 * and the shaders.
 */
#include "runner/graphics/matrix_store.h"

#include <cstring>

#include "runner/graphics/device.h"
#include "runner/graphics/shader_asset.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/vertex_builder.h"

namespace matrix_store_cpp {

GRMatrix g_matrices[5] = {Matrix_Identity(), Matrix_Identity(), Matrix_Identity(), Matrix_Identity(),
                          Matrix_Identity()};
bool g_changed = true;

// With row vectors world-view is world * view, and the last product is that times the projection,
// so it must come second. Pass false when only the projection changed.
void Recompute(bool worldView) {
    if (worldView) Matrix_Multiply(g_matrices[3].data(), g_matrices[2].data(), g_matrices[0].data());
    Matrix_Multiply(g_matrices[4].data(), g_matrices[3].data(), g_matrices[1].data());
    StateManager::DirtyMask() |= kDirtyTransform;
    Shader_WriteBuiltinMatrices();  // a user shader reads them from its own constants
}

}  // namespace matrix_store_cpp

using namespace matrix_store_cpp;

void Graphics_GetMatrix(int index, float* out) {
    if (index < 0 || index > 4) return;
    std::memcpy(out, g_matrices[index].data(), sizeof(float) * 16);
}

void Graphics_SetMatrix(int index, const float* m) {
    if (!Graphics_Device() || index < 0 || index > 2) return;
    VertexBuilder_Flush();
    std::memcpy(g_matrices[index].data(), m, sizeof(float) * 16);
    Recompute(true);
    // The flag concerns the view and the projection, so a new world matrix leaves it alone.
    if (index != kMatrixWorld) g_changed = true;
}

void Graphics_SetMatrices(const float* world, const float* view, const float* projection) {
    if (!Graphics_Device()) return;
    VertexBuilder_Flush();
    if (view) {
        std::memcpy(g_matrices[0].data(), view, sizeof(float) * 16);
        g_changed = true;
    }
    if (projection) {
        std::memcpy(g_matrices[1].data(), projection, sizeof(float) * 16);
        g_changed = true;
    }
    if (world) std::memcpy(g_matrices[2].data(), world, sizeof(float) * 16);
    Recompute(view || world);
}

bool& Graphics_ViewProjectionChanged() { return g_changed; }

void MatrixStore_Reset() {
    // Products of identities are the identity, so no Recompute is needed.
    for (auto& m : g_matrices) m = Matrix_Identity();
    g_changed = true;
}
