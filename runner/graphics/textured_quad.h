// Textured quads: one image (a whole page, a rectangle of it, or a trimmed entry) drawn as two
// triangles in the open batch. Each returns false when its texture cannot be drawn.
#pragma once

#include <cstdint>

struct DeviceTexture;
struct TexturePageEntry;

// The four corner colours (top-left, top-right, bottom-right, bottom-left) of a colour
// 0xBBGGRR and an alpha 0..1 (truncated to a byte). With corner ids on, corner k carries bit 0 of
// k in the lowest bit of red and bit 1 in the lowest bit of blue, for shaders that tell corners
// apart.
void Draw_GetVertexColours(uint32_t colour, float alpha, uint32_t out[4]);
void Draw_SetCornerIds(bool on);
bool Draw_GetCornerIds();
// The current draw alpha 0..1 (kept as a byte: set clamps and truncates alpha x 255); the colour
// is in draw_primitives.h.
float Draw_GetAlpha();
void Draw_SetAlpha(float alpha);

bool Texture_DrawExt(int32_t page, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                     float angle, uint32_t colour, float alpha);
bool TPE_DrawExt(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                 float angle, uint32_t colour, float alpha);
bool Texture_DrawPart(int32_t page, float left, float top, float width, float height, float x, float y, float xScale,
                      float yScale, float angle, uint32_t colour, float alpha);
bool TPE_DrawPart(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y,
                  float xScale, float yScale, float angle, uint32_t colour, float alpha);
bool Texture_DrawGeneral(int32_t page, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha);
bool TPE_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y,
                     float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                     float alpha);
// TPE_DrawGeneral or Texture_DrawGeneral for many rectangles of one entry (or page) at one angle
// and alpha, as a line of glyphs draws them: the page, the alpha and the turn are worked out once.
struct TexturePage;
class GeneralQuads {
public:
    // False when the texture cannot be drawn (Draw must not be called then).
    bool BeginEntry(TexturePageEntry* entry, float angle, float alpha);
    bool BeginPage(int32_t page, float angle, float alpha);
    void Draw(float left, float top, float width, float height, float x, float y, float xScale, float yScale,
              uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4) const;

private:
    void Turn(float angle);
    TexturePageEntry* entry_ = nullptr;
    const TexturePage* page_ = nullptr;
    uint32_t alpha_ = 0;
    float sin_ = 0, cos_ = 1;
    bool turned_ = false;
};
bool TPE_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                 float y4, uint32_t colour, float alpha);
bool Texture_DrawSimple(int32_t page, float x, float y);
bool TPE_DrawSimple(TexturePageEntry* entry, float x, float y);
// The most quads one tiled draw makes (a whole 1080p screen of 1 x 1 tiles is about half of it);
// a draw that would need more draws nothing and answers false.
constexpr int64_t kMaxTiledQuads = int64_t(1) << 22;
bool Texture_DrawTiled(int32_t page, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                       bool tileX, bool tileY, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                       uint32_t colour, float alpha);
// An entry repeated over the current view's cull rectangle along the tiled axes (the area
// arguments are not used); without tiling, or through a 3D camera, one image as TPE_DrawExt.
bool TPE_DrawTiled(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                   bool tileX, bool tileY, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                   uint32_t colour, float alpha);

// Filled by the room layer: true when drawing goes through an active camera of layer-generation
// data that is not a plain orthographic one looking down the z axis.
struct TexturedQuadServices {
    bool (*drawingThroughCamera3D)() = nullptr;
};
extern TexturedQuadServices g_TexturedQuadServices;

bool GR_DrawTexturedQuad(DeviceTexture* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                         float y4, float u0, float v0, float u1, float v1, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4);
