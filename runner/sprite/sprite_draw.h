// Drawing state the sprite draws share, and the nine-slice drawing they hand enabled sprites to.
#pragma once

#include <cstdint>

class CSprite;

// When set no sprite draw culls (full-target drawing such as the GUI).
extern bool g_CullingOff;

// The skeleton module above draws skeleton sprites for the sprite draws (frame unwrapped, angle
// in degrees); null: they draw nothing.
struct SpriteSkeletonServices {
    void (*drawFrame)(const CSprite& sprite, float frame, float x, float y, float xscale, float yscale, float angle,
                      uint32_t colour, float alpha) = nullptr;
};
extern SpriteSkeletonServices g_SpriteSkeletonServices;

// False when the sphere lies wholly outside one plane of the view frustum (the centre goes
// through the world matrix first).
bool Graphics_IsSphereVisible(float x, float y, float z, float radius);

// Draws a frame of a nine-slice sprite into a width x height rectangle (negative sizes mirror);
// with the origin kept the sprite's origin, scaled like the rectangle, lies at (x, y), otherwise
// the rectangle's corner does.
void NineSlice_Draw(const CSprite& sprite, float x, float y, float width, float height, float angle, uint32_t colour,
                    float alpha, int32_t frame, bool keepOrigin);
