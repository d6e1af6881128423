// Drawing skeleton sprites: posed skeletons into the vertex batch, their bounds as lines, and
// the entries the sprite draws and the draw_skeleton* built-ins use.
#pragma once

#include <cstdint>

class CInstance;
class CSprite;
class CSkeletonInstance;
namespace skel {
class Skeleton;
class SkeletonBounds;
}  // namespace skel

// Slot blend modes (draw_enable_skeleton_blendmodes); off at start.
void Skeleton_SetBlendModesEnabled(bool on);
bool Skeleton_BlendModesEnabled();

void Skeleton_DrawSkeleton(const CSprite& sprite, const skel::Skeleton& skeleton, uint32_t colour, float alpha, float angle,
                           float pivotX, float pivotY);
void Skeleton_DrawBounds(const skel::SkeletonBounds& bounds);

// The sprite draws' entry (CSprite::DrawExt and friends hand skeleton sprites here).
void Skeleton_DrawFrame(const CSprite& sprite, float frame, float x, float y, float xscale, float yscale, float angle,
                        uint32_t colour, float alpha);
void Skeleton_Draw(const CSprite& sprite, const char* animation, const char* skin, float frame, float x, float y,
                   float xscale, float yscale, float angle, uint32_t colour, float alpha, CInstance* instance);
void Skeleton_DrawTime(const CSprite& sprite, const char* animation, const char* skin, float time, float x, float y,
                       float xscale, float yscale, float angle, uint32_t colour, float alpha);
void Skeleton_DrawInstance(const CSprite& sprite, const CSkeletonInstance& source, const char* animation,
                           const char* skin, float frame, float x, float y, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha);
void Skeleton_DrawCollision(const CSprite& sprite, const char* animation, float frame, float x, float y, float xscale,
                            float yscale, float angle);
// Resets the drawing state kept between draws (the shader seen last, the uniform values).
void Skeleton_ResetDrawState();
