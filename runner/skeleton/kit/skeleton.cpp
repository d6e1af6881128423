// The posed skeleton: bones with their world transforms, slots with colours and attachments,
// the skin in use.
#include <cmath>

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

void Skeleton::UpdateWorldTransform() {
    const float flip = skeleton_cpp::g_yDown ? -1.0f : 1.0f;
    for (auto& bp : bones) {
        Bone& b = *bp;
        float pa = scaleX, pb = 0, pc = 0, pd = scaleY * flip, px = x, py = y;
        if (b.parent) pa = b.parent->a, pb = b.parent->b, pc = b.parent->c, pd = b.parent->d, px = b.parent->worldX, py = b.parent->worldY;
        const float r = b.rotation * skeleton_cpp::kDegRad, cs = std::cos(r), sn = std::sin(r);
        const float la = cs * b.scaleX, lb = -sn * b.scaleY, lc = sn * b.scaleX, ld = cs * b.scaleY;
        b.a = pa * la + pb * lc;
        b.b = pa * lb + pb * ld;
        b.c = pc * la + pd * lc;
        b.d = pc * lb + pd * ld;
        b.worldX = pa * b.x + pb * b.y + px;
        b.worldY = pc * b.x + pd * b.y + py;
        b.appliedRotation = b.rotation;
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
