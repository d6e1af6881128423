// One playing copy of a skeleton: the kit's skeleton, its bounding polygons, the animation state
// with its mixes, the skin in use and the custom attachments made at run time. Time advances
// only through Update, driven by the frame the instance shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/script/value/object_base.h"
#include "runner/skeleton/kit/skeleton_kit.h"

class CInstance;
class CSprite;
class SkeletonSpriteData;

// A skin that scripts hold (skeleton_skin_create): kept alive by the collector while scripts
// reference it and by the object container while a skeleton instance uses it.
class CSkeletonSkin : public QZObjectBase {
public:
    static CSkeletonSkin* Create(skel::Skin* skin, bool owns);
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;
    void DetachWeakRefs() override;
    skel::Skin* skin = nullptr;
    bool owns = false;
    int32_t keepAlive = 0;

private:
    CSkeletonSkin();
};

// Where a skeleton is put for a pose: frame, position, scales, angle in degrees.
struct SkeletonPose {
    float frame = 0, x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
};

class CSkeletonInstance {
public:
    explicit CSkeletonInstance(SkeletonSpriteData* data);
    ~CSkeletonInstance();
    CSkeletonInstance(const CSkeletonInstance&) = delete;
    CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

    void Build(skel::SkeletonData* data);
    void CopyState(const CSkeletonInstance& source);

    // --- tracks ---
    bool SetAnimation(const char* name, bool loop, CInstance* instance);
    bool SetAnimationOnTrack(const char* name, int32_t track, bool loop, CInstance* instance);
    void ClearTrack(int32_t track);
    void SetMix(const char* from, const char* to, float seconds);
    std::string GetTrackAnimationName(int32_t track) const;
    bool IsTrackFinished(int32_t track) const;
    bool IsTrackLooping(int32_t track) const;
    float GetTrackDurationFrames(const CSprite* sprite, int32_t track) const;
    float GetTrackFrame(int32_t track) const;
    void SetTrackFrame(int32_t track, float frame);
    float GetAnimationDuration(const char* name) const;
    int32_t GetAnimationFrames(const char* name) const;
    // False (after its warning) when there are no such event keys.
    bool GetEventFrames(const char* animation, const char* event, std::vector<float>* frames) const;

    // --- posing ---
    bool Update(float frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance,
                const CSprite* sprite);
    bool Update(const SkeletonPose& p) { return Update(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr); }
    void UpdateBounds();

    // --- skins and attachments ---
    CSkeletonSkin* CreateSkin(const char* name, const std::vector<std::string>& skins);
    void SetSkinObject(CSkeletonSkin* skin);
    void SetSkinByName(const char* name);
    std::string GetSkinName() const;
    void CreateAttachmentFromSprite(const char* name, const CSprite* sprite, int32_t frame, float x, float y,
                                    float xscale, float yscale, float rotation, uint32_t colour, float alpha, bool replace);
    void CreateAttachment(const char* name, const char* regionName, int32_t texturePage, int32_t width, int32_t height,
                          float u, float v, float u2, float v2, float x, float y, float xscale, float yscale,
                          float rotation, skel::Colour colour, bool replace);
    // The attachment's name when found (any slot when the slot is null), else null.
    const char* FindAttachment(const char* slot, const char* name, bool customOnly) const;
    void SetAttachment(const char* slot, const char* name, bool customOnly);
    std::string GetSlotAttachmentName(const char* slot) const;
    bool DestroyAttachment(const char* name);
    void ReplaceAttachmentInSlots(const skel::Attachment* old, skel::Attachment* replacement);
    uint32_t GetSlotColour(const char* slot) const;
    void SetSlotColour(const char* slot, uint32_t colour);
    float GetSlotAlpha(const char* slot) const;
    void SetSlotAlpha(const char* slot, float alpha);

    // --- bone, slot and bounds queries ---
    bool GetBBox(float out[4], float frame, float x, float y, float xscale, float yscale, float angle);
    bool GetMinMax(float out[4]);
    int32_t GetNumBounds();
    bool GetBounds(int32_t index, std::string* name, std::vector<float>* coords);
    void ListBones(int32_t list) const;
    void ListSlotData(int32_t list) const;
    bool GetBoneData(const char* bone, int32_t map) const;
    bool SetBoneData(const char* bone, int32_t map);
    bool GetBoneState(const CInstance* instance, const char* bone, int32_t map) const;
    bool SetBoneState(const CInstance* instance, const char* bone, int32_t map);

    // --- collisions (each poses first) ---
    bool CollidesPoint(const SkeletonPose& p, float px, float py);
    bool CollidesLine(const SkeletonPose& p, float x1, float y1, float x2, float y2);
    bool CollidesRectangle(const SkeletonPose& p, float x1, float y1, float x2, float y2);
    bool CollidesEllipse(const SkeletonPose& p, float l, float t, float r, float b);
    bool CollidesSpriteMask(const SkeletonPose& p, const CSprite* sprite, const float box[4], int32_t frame, float sx,
                            float sy, float sxscale, float syscale, float sangle);
    bool CollidesSkeleton(const SkeletonPose& p, CSkeletonInstance* other, const SkeletonPose& otherPose);
    // Slot names under the point, topmost first (the pose without its rotation).
    void FindSlotsAt(float px, float py, std::vector<std::string>* out) const;

    float lastFrame = 0;
    int32_t lastDirection = 0;
    bool drawCollision = false;
    bool dirty = false;
    float lastAngle = 0;
    struct Custom {
        std::unique_ptr<skel::RegionAttachment> attachment;
        std::unique_ptr<skel::Atlas> atlas;
        int32_t texturePage = -1;
    };
    std::vector<Custom> custom;
    std::unique_ptr<skel::Skeleton> skeleton;
    std::unique_ptr<skel::SkeletonBounds> bounds;
    skel::Animation* currentAnimation = nullptr;
    std::unique_ptr<skel::AnimationStateData> stateData;
    std::unique_ptr<skel::AnimationState> state;
    skel::SkeletonData* data = nullptr;
    SkeletonSpriteData* spriteData = nullptr;
    const CSprite* sprite = nullptr;  // the sprite it was made for (its frame rule), when known
    CSkeletonSkin* skinObject = nullptr;

private:
    void ReleaseSkinObject();
    void Advance(float seconds);
};

// Frames per second: the sprite rule (the sprite's own speed when it counts frames per second)
// and the game rule (the game clock).
double Skeleton_SpriteFPS(const CSprite* sprite);
double Skeleton_GameFPS();
