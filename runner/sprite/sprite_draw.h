// Drawing state the sprite draws share, and the nine-slice drawing they hand enabled sprites to.
#pragma once

#include <cstdint>

class CSprite;

// When set no sprite draw culls (full-target drawing such as the GUI).
extern bool g_CullingOff;

// False when the sphere lies wholly outside one plane of the view frustum (the centre goes
// through the world matrix first).
bool Graphics_IsSphereVisible(float x, float y, float z, float radius);

// Draws a frame of a nine-slice sprite into a width x height rectangle (negative sizes mirror);
// with the origin kept the sprite's origin, scaled like the rectangle, lies at (x, y), otherwise
// the rectangle's corner does.
void NineSlice_Draw(const CSprite& sprite, float x, float y, float width, float height, float angle, uint32_t colour,
                    float alpha, int32_t frame, bool keepOrigin);
