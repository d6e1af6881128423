// Bones, slots and bounds of a playing skeleton through ds maps and lists.
#include <cmath>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/instance/instance.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/skeleton/skeleton_instance.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_draw_builtins.h"

namespace skeleton_queries_cpp {

// The number under a key of the map, when there is one.
bool MapNumber(CDS_Map* map, const char* key, float* out) {
    // When the key is missing the output keeps its value. Callers pass fields that already hold
    // the current number, so a map with only "angle" changes only the angle.
    RValue k;
    RValue_InitString(&k, key);
    const DsMapNode* node = map->Find(k);
    k.Free();
    if (!node) return false;
    *out = float(RValue_ToReal(node->value));
    return true;
}

void Put(CDS_Map* map, const char* key, double real, const char* text) { map->AddEntry(key, real, text); }

// Pi rounded to float and widened again, the same value UpdateBounds uses, so bone positions and
// bounding polygons are turned by exactly the same angle.
constexpr double kPiF = double(3.14159265f);

}  // namespace skeleton_queries_cpp

using namespace skeleton_queries_cpp;

bool CSkeletonInstance::GetBBox(float out[4], float frame, float x, float y, float xscale, float yscale, float angle) {
    // The sprite of the instance being drawn sets the frame rate for the pose. Without one, Update
    // falls back to the clock rate.
    CInstance* drawing = g_DrawingInstance && g_DrawingInstance->IsInstance() ? static_cast<CInstance*>(g_DrawingInstance) : nullptr;
    Update(frame, x, y, xscale, yscale, angle, nullptr, drawing ? Sprite_FromIndex(drawing->spriteIndex) : nullptr);
    // Needed although Update computes bounds too: it returns early when the pose is unchanged, and
    // bones may have been changed by script since.
    UpdateBounds();
    if (!bounds || bounds->polygons.empty()) return false;
    out[0] = bounds->minX, out[1] = bounds->minY, out[2] = bounds->maxX, out[3] = bounds->maxY;
    return true;
}

// Does not advance or place the skeleton: it measures the last pose, with any bone changes made
// since. The output is untouched when the result is false.
bool CSkeletonInstance::GetMinMax(float out[4]) {
    if (!bounds) return false;
    UpdateBounds();
    if (bounds->polygons.empty()) return false;
    out[0] = bounds->minX, out[1] = bounds->minY, out[2] = bounds->maxX, out[3] = bounds->maxY;
    return true;
}

int32_t CSkeletonInstance::GetNumBounds() {
    if (!bounds) return 0;
    // Refreshed before counting, because the set of bounding boxes depends on what the slots
    // currently show.
    UpdateBounds();
    return int32_t(bounds->polygons.size());
}

bool CSkeletonInstance::GetBounds(int32_t index, std::string* name, std::vector<float>* coords) {
    if (!bounds) return false;
    UpdateBounds();
    // Boxes and polygons are parallel, so one check covers both. The coordinates are x and y in
    // turn, already rotated by the instance's angle.
    if (index < 0 || size_t(index) >= bounds->polygons.size()) return false;
    *name = bounds->boxes[size_t(index)]->name;
    *coords = bounds->polygons[size_t(index)].vertices;
    return true;
}

void CSkeletonInstance::ListBones(int32_t list) const {
    if (!data) return;
    DsMutexGuard guard;
    CDS_List* l = g_DsLists.Get(list);
    if (!l) return;
    // Names come from the skeleton data, in its order, and are added behind whatever the list
    // already holds.
    for (auto& b : data->bones) {
        RValue v;
        RValue_InitString(&v, b->name.c_str());
        l->Add(v);
        v.Free();
    }
}

void CSkeletonInstance::ListSlotData(int32_t list) const {
    // The list is checked before any map is made; otherwise the maps would have no list to hold
    // them.
    if (!skeleton || !g_DsLists.Get(list)) return;
    for (auto& s : skeleton->slots) {
        if (!s->data) continue;
        const char* keys[3] = {"name", "bone", "attachment"};
        const char* texts[3] = {s->data->name.c_str(), s->data->bone->name.c_str(),
                                s->attachment ? s->attachment->name.c_str() : "(none)"};
        const double reals[3] = {0, 0, 0};
        DsList_AddMap(list, DsMap_CreateFromPairs(3, keys, reals, texts));
    }
}

// Reads the setup values from the skeleton data, not the current pose, which is what GetBoneState
// reports.
bool CSkeletonInstance::GetBoneData(const char* boneName, int32_t mapIndex) const {
    DsMutexGuard guard;
    const skel::Bone* bone = skeleton && boneName ? skeleton->FindBone(boneName) : nullptr;
    CDS_Map* map = g_DsMaps.Get(mapIndex);
    if (!bone || !map) return false;
    // Cleared only once both bone and map are found, so a false result leaves the map as it was.
    DsMap_Clear(mapIndex);
    const skel::BoneData& d = *bone->data;
    Put(map, "length", d.length, nullptr);
    Put(map, "x", d.x, nullptr);
    Put(map, "y", d.y, nullptr);
    Put(map, "angle", d.rotation, nullptr);
    Put(map, "xscale", d.scaleX, nullptr);
    Put(map, "yscale", d.scaleY, nullptr);
    // A root bone gets an empty parent name here, whereas GetBoneState leaves the key out.
    Put(map, "parent", 0, d.parent ? d.parent->name.c_str() : "");
    return true;
}

bool CSkeletonInstance::SetBoneData(const char* boneName, int32_t mapIndex) {
    DsMutexGuard guard;
    skel::Bone* bone = skeleton && boneName ? skeleton->FindBone(boneName) : nullptr;
    CDS_Map* map = g_DsMaps.Get(mapIndex);
    if (!bone || !map) return false;
    // The bone data belongs to the skeleton data, not to this instance, so a change shows in every
    // skeleton built on the same data. The bone's current pose values are not touched here, and a
    // "parent" key is ignored.
    auto* d = const_cast<skel::BoneData*>(bone->data);
    MapNumber(map, "length", &d->length);
    MapNumber(map, "x", &d->x);
    MapNumber(map, "y", &d->y);
    MapNumber(map, "angle", &d->rotation);
    MapNumber(map, "xscale", &d->scaleX);
    MapNumber(map, "yscale", &d->scaleY);
    return true;
}

bool CSkeletonInstance::GetBoneState(const CInstance* instance, const char* boneName, int32_t mapIndex) const {
    DsMutexGuard guard;
    const skel::Bone* bone = skeleton && boneName ? skeleton->FindBone(boneName) : nullptr;
    CDS_Map* map = g_DsMaps.Get(mapIndex);
    if (!bone || !map) return false;
    DsMap_Clear(mapIndex);
    const float a = instance ? instance->imageAngle : 0;
    // The skeleton is posed without the instance's angle, so world positions are turned here about
    // the skeleton's position. With the skeleton at (100, 50), a bone 10 to its right and an angle
    // of 90, the map gets (100, 40). The world angles have the same angle subtracted.
    const double t = -double(a) * kPiF / 180.0;
    const double dx = bone->worldX - skeleton->x, dy = bone->worldY - skeleton->y;
    Put(map, "x", bone->x, nullptr);
    Put(map, "y", bone->y, nullptr);
    Put(map, "angle", bone->rotation, nullptr);
    Put(map, "xscale", bone->scaleX, nullptr);
    Put(map, "yscale", bone->scaleY, nullptr);
    Put(map, "worldX", skeleton->x + std::cos(t) * dx - std::sin(t) * dy, nullptr);
    Put(map, "worldY", skeleton->y + std::sin(t) * dx + std::cos(t) * dy, nullptr);
    Put(map, "worldAngleX", bone->WorldRotationX() - a, nullptr);
    Put(map, "worldAngleY", bone->WorldRotationY() - a, nullptr);
    Put(map, "worldScaleX", bone->WorldScaleX(), nullptr);
    Put(map, "worldScaleY", bone->WorldScaleY(), nullptr);
    Put(map, "appliedAngle", bone->appliedRotation, nullptr);
    if (bone->parent) Put(map, "parent", 0, bone->parent->data->name.c_str());
    return true;
}

bool CSkeletonInstance::SetBoneState(const CInstance* instance, const char* boneName, int32_t mapIndex) {
    DsMutexGuard guard;
    skel::Bone* bone = skeleton && boneName ? skeleton->FindBone(boneName) : nullptr;
    CDS_Map* map = g_DsMaps.Get(mapIndex);
    if (!bone || !map) return false;
    // Written straight to the bone's local values. World transforms are not recomputed here, so
    // GetBoneState reports the old world values until the next UpdateBounds.
    MapNumber(map, "angle", &bone->rotation);
    MapNumber(map, "xscale", &bone->scaleX);
    MapNumber(map, "yscale", &bone->scaleY);
    const float a = instance ? instance->imageAngle : 0;
    const double t = -double(a) * kPiF / 180.0;
    const double sx = skeleton->x, sy = skeleton->y;
    const double dx = bone->worldX - sx, dy = bone->worldY - sy;
    // Starts from the bone's present world position, turned as GetBoneState reports it, so a
    // missing "worldX" or "worldY" means no move on that axis.
    float wx = float(sx + std::cos(t) * dx - std::sin(t) * dy), wy = float(sy + std::sin(t) * dx + std::cos(t) * dy);
    MapNumber(map, "worldX", &wx);
    MapNumber(map, "worldY", &wy);
    // Back by +a about the skeleton position.
    const double bx = wx - sx, by = wy - sy, tb = -t;
    const float px = float(sx + std::cos(tb) * bx - std::sin(tb) * by), py = float(sy + std::sin(tb) * bx + std::cos(tb) * by);
    // World keys win over local ones only if they really move the bone. A map from GetBoneState
    // with just "x" edited turns back to the same world position and so takes the local branch.
    // The tolerance of 0.01 absorbs the float error of turning there and back.
    if (std::fabs(px - bone->worldX) <= 0.01f && std::fabs(py - bone->worldY) <= 0.01f) {
        MapNumber(map, "x", &bone->x);
        MapNumber(map, "y", &bone->y);
        return true;
    }
    if (bone->parent) {
        // The parent's last computed world transform turns the wanted position into local
        // coordinates; the "x" and "y" keys are not read in this case.
        bone->parent->WorldToLocal(px, py, &bone->x, &bone->y);
    } else {
        // The root's parent space is the skeleton's: its position, scale and the y flip.
        const float flip = skel::YDown() ? -1.0f : 1.0f;
        // A scale of 0 gives 0 in place of a division by zero. With the skeleton at (100, 50),
        // both scales 2 and y down, a target of (120, 30) gives x = 20 / 2 = 10 and y = -20 / -2 =
        // 10.
        bone->x = skeleton->scaleX != 0 ? (px - skeleton->x) / skeleton->scaleX : 0;
        bone->y = skeleton->scaleY != 0 ? (py - skeleton->y) / (skeleton->scaleY * flip) : 0;
    }
    return true;
}
