// The posed skeleton: bones with their world transforms, slots with colours and attachments,
// the skin in use.
#include <cmath>
#include <vector>

#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

namespace skeleton_cpp {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegRad = kPi / 180.0f;
bool g_yDown = false;
}  // namespace skeleton_cpp

void SetYDown(bool down) { skeleton_cpp::g_yDown = down; }
bool YDown() { return skeleton_cpp::g_yDown; }

void Bone::SetToSetupPose() {
    x = data->x, y = data->y, rotation = data->rotation, scaleX = data->scaleX, scaleY = data->scaleY;
    shearX = data->shearX, shearY = data->shearY;
}

float Bone::WorldRotationX() const { return std::atan2(c, a) / skeleton_cpp::kDegRad; }
float Bone::WorldRotationY() const { return std::atan2(d, b) / skeleton_cpp::kDegRad - 90.0f; }
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

void Bone::WorldToLocal(float wx, float wy, float* lx, float* ly) const {
    const float det = a * d - b * c;
    const float inv = det != 0 ? 1.0f / det : 0.0f;
    const float dx = wx - worldX, dy = wy - worldY;
    *lx = (dx * d - dy * b) * inv;
    *ly = (dy * a - dx * c) * inv;
}

void Bone::LocalToWorld(float lx, float ly, float* wx, float* wy) const {
    *wx = lx * a + ly * b + worldX;
    *wy = lx * c + ly * d + worldY;
}

void Slot::SetToSetupPose() {
    colour = data->colour;
    hasDark = data->hasDark;
    dark = data->dark;
    attachment = nullptr;
}

Skeleton::Skeleton(SkeletonData* d) : data(d) {
    for (auto& bd : d->bones) {
        auto b = std::make_unique<Bone>();
        b->data = bd.get();
        b->parent = bd->parent ? bones[size_t(bd->parent->index)].get() : nullptr;
        bones.push_back(std::move(b));
    }
    for (auto& sd : d->slots) {
        auto s = std::make_unique<Slot>();
        s->data = sd.get();
        s->bone = bones[size_t(sd->bone->index)].get();
        drawOrder.push_back(s.get());
        slots.push_back(std::move(s));
    }
    SetToSetupPose();
}

namespace skeleton_cpp {

struct Affine {
    float a, b, c, d, x, y;
};

// The part of the parent's transform a bone takes, by its transform mode. Rotation and scale
// are taken off relative to the skeleton's root (its own scale), so scaling the whole skeleton
// still scales every bone.
Affine Inherited(const Affine& p, TransformMode mode, float rootX, float rootY) {
    if (mode == TransformMode::kNormal) return p;
    if (mode == TransformMode::kOnlyTranslation) return {rootX, 0, 0, rootY, 0, 0};
    const bool root = rootX != 0 && rootY != 0;
    Affine r = p;  // relative to the root
    if (root) r.a /= rootX, r.b /= rootX, r.c /= rootY, r.d /= rootY;
    const float length = std::sqrt(r.a * r.a + r.c * r.c);
    if (length > 1e-6f) {
        const float cs = r.a / length, sn = r.c / length;
        if (mode == TransformMode::kNoRotationOrReflection) {
            // The parent's rotation turned back: its first axis lies along x; no mirror left.
            const float b = r.b * cs + r.d * sn, d = -r.b * sn + r.d * cs;
            r = {length, b, 0, std::fabs(d), 0, 0};
        } else {
            // The parent's axes made unit length and square; a mirror stays unless refused.
            const float det = r.a * r.d - r.b * r.c;
            const float side = mode == TransformMode::kNoScale && det < 0 ? -1.0f : 1.0f;
            r = {cs, -sn * side, sn, cs * side, 0, 0};
        }
    }
    if (root) r.a *= rootX, r.b *= rootX, r.c *= rootY, r.d *= rootY;
    return r;
}

}  // namespace skeleton_cpp

// World transforms are worked out in the data's y-up space about the skeleton position, then
// mapped to the skeleton's space (y flipped in y-down mode).
void Skeleton::UpdateWorldTransform() {
    using namespace skeleton_cpp;
    const float flip = g_yDown ? -1.0f : 1.0f;
    std::vector<Affine> up(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Bone& b = *bones[i];
        const Affine p = b.parent ? up[size_t(b.parent->data->index)] : Affine{scaleX, 0, 0, scaleY, 0, 0};
        const float rx = (b.rotation + b.shearX) * kDegRad, ry = (b.rotation + b.shearY) * kDegRad;
        const float la = std::cos(rx) * b.scaleX, lb = -std::sin(ry) * b.scaleY;
        const float lc = std::sin(rx) * b.scaleX, ld = std::cos(ry) * b.scaleY;
        const Affine q = Inherited(p, b.data->transformMode, scaleX, scaleY);
        Affine& w = up[i];
        w.a = q.a * la + q.b * lc;
        w.b = q.a * lb + q.b * ld;
        w.c = q.c * la + q.d * lc;
        w.d = q.c * lb + q.d * ld;
        w.x = p.a * b.x + p.b * b.y + p.x;
        w.y = p.c * b.x + p.d * b.y + p.y;
        b.appliedRotation = b.rotation;
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        Bone& b = *bones[i];
        const Affine& w = up[i];
        b.a = w.a, b.b = w.b, b.c = w.c * flip, b.d = w.d * flip;
        b.worldX = x + w.x;
        b.worldY = y + w.y * flip;
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones) b->SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    drawOrder.clear();
    for (auto& s : slots) {
        drawOrder.push_back(s.get());
        s->SetToSetupPose();
        if (!s->data->attachmentName.empty()) s->attachment = GetAttachment(s->data->index, s->data->attachmentName);
    }
}

void Skeleton::SetSkin(Skin* newSkin) {
    if (newSkin == skin) return;
    if (newSkin) {
        if (skin) {
            for (auto& s : slots) {
                if (!s->attachment) continue;
                Attachment* now = nullptr;
                for (auto& [key, a] : skin->entries)
                    if (key.first == s->data->index && a.get() == s->attachment) now = newSkin->GetAttachment(key.first, key.second);
                if (now) s->attachment = now;
            }
        } else {
            for (auto& s : slots)
                if (!s->data->attachmentName.empty())
                    if (Attachment* a = newSkin->GetAttachment(s->data->index, s->data->attachmentName)) s->attachment = a;
        }
    }
    skin = newSkin;
}

bool Skeleton::SetSkinByName(const std::string& name) {
    Skin* s = data->FindSkin(name);
    if (!s) return false;
    SetSkin(s);
    return true;
}

Attachment* Skeleton::GetAttachment(int32_t slot, const std::string& name) const {
    if (skin)
        if (Attachment* a = skin->GetAttachment(slot, name)) return a;
    if (data->defaultSkin) return data->defaultSkin->GetAttachment(slot, name);
    return nullptr;
}

Bone* Skeleton::FindBone(const std::string& name) const {
    for (auto& b : bones)
        if (b->data->name == name) return b.get();
    return nullptr;
}

Slot* Skeleton::FindSlot(const std::string& name) const {
    for (auto& s : slots)
        if (s->data->name == name) return s.get();
    return nullptr;
}

int32_t Skeleton::FindSlotIndex(const std::string& name) const { return data->FindSlotIndex(name); }

}  // namespace skel
