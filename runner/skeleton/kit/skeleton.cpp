// The posed skeleton: bones with their world transforms, slots with colours and attachments,
// the skin in use.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/skeleton/kit/pose.h"
#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

namespace skeleton_cpp {
// Builds a live skeleton from setup data and turns the local pose of its bones into world
// transforms. The constructor makes one bone and one slot for each data entry, tied together by
// index, and then takes the setup pose. UpdateWorldTransform copies the pose to the applied
// values, lets the constraints work in y-up space about the origin, and maps the matrices to the
// skeleton's position and y direction last. Attachments are found by slot and name, first in the
// skin in use and then in the default one. The y direction is one flag shared by all skeletons.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegRad = kPi / 180.0f;
bool g_yDown = false;
}  // namespace skeleton_cpp

// Shows at a skeleton's next UpdateWorldTransform; transforms already worked out keep the
// direction they were made with.
void SetYDown(bool down) { skeleton_cpp::g_yDown = down; }
bool YDown() { return skeleton_cpp::g_yDown; }

void Bone::SetToSetupPose() {
    x = data->x, y = data->y, rotation = data->rotation, scaleX = data->scaleX, scaleY = data->scaleY;
    shearX = data->shearX, shearY = data->shearY;
}

// The bone's x axis in world space is the column (a, c): a = 0, c = 1 reads as 90 degrees.
float Bone::WorldRotationX() const { return std::atan2(c, a) / skeleton_cpp::kDegRad; }
// The y axis is the column (b, d). Taking off 90 makes an unturned bone (b = 0, d = 1) read 0.
float Bone::WorldRotationY() const { return std::atan2(d, b) / skeleton_cpp::kDegRad - 90.0f; }
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

// Inverts the 2x2 matrix through its determinant once the world position is taken off. A bone
// scaled flat has determinant 0 and gives (0, 0) instead of a division by zero.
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
    // Left null here because the lookup needs the skeleton's skin; SetSlotsToSetupPose fills it in
    // straight afterwards.
    attachment = nullptr;
    deform.clear();
}

Skeleton::Skeleton(SkeletonData* d) : data(d) {
    for (auto& bd : d->bones) {
        auto b = std::make_unique<Bone>();
        b->data = bd.get();
        // Looked up among the bones already made, so the data must list a parent before its
        // children.
        b->parent = bd->parent ? bones[size_t(bd->parent->index)].get() : nullptr;
        bones.push_back(std::move(b));
    }
    for (auto& sd : d->slots) {
        auto s = std::make_unique<Slot>();
        s->data = sd.get();
        s->bone = bones[size_t(sd->bone->index)].get();
        s->skeleton = this;
        drawOrder.push_back(s.get());
        slots.push_back(std::move(s));
    }
    SetToSetupPose();
}

// World transforms are worked out in the data's y-up space about the skeleton position from the
// pose, the constraints change them in their order, then they are mapped to the skeleton's space
// (y flipped in y-down mode).
void Skeleton::UpdateWorldTransform() {
    using namespace skeleton_cpp;
    // The applied values start again from the pose at each update, so what a constraint does to
    // them cannot pile up from one call to the next.
    for (auto& bone : bones) {
        Bone& b = *bone;
        b.ax = b.x, b.ay = b.y, b.appliedRotation = b.rotation, b.ascaleX = b.scaleX, b.ascaleY = b.scaleY;
        b.ashearX = b.shearX, b.ashearY = b.shearY;
    }
    pose::UpdateWorld(*this);
    // In their order; at one order IK first, then transform, then path constraints.
    struct Step {
        int32_t order, kind;
        size_t index;
    };
    std::vector<Step> steps;
    for (size_t i = 0; i < ikConstraints.size(); ++i) steps.push_back({ikConstraints[i].data->order, 0, i});
    for (size_t i = 0; i < transformConstraints.size(); ++i) steps.push_back({transformConstraints[i].data->order, 1, i});
    for (size_t i = 0; i < pathConstraints.size(); ++i) steps.push_back({pathConstraints[i].data->order, 2, i});
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step& l, const Step& r) { return l.order != r.order ? l.order < r.order : l.kind < r.kind; });
    for (const Step& st : steps) {
        if (st.kind == 0) pose::ApplyIk(*this, ikConstraints[st.index]);
        if (st.kind == 1) pose::ApplyTransform(*this, transformConstraints[st.index]);
        if (st.kind == 2) pose::ApplyPath(*this, pathConstraints[st.index]);
        // Rebuilt after each constraint so that the next one works from the bones as they now
        // stand, children included.
        pose::UpdateWorld(*this);
    }
    const float flip = g_yDown ? -1.0f : 1.0f;
    for (auto& bone : bones) {
        Bone& b = *bone;
        // c and d are the y parts of both axes, so they turn over together with world y. In y-down
        // mode with the skeleton at y = 100, a bone 30 above the origin lands at 70.
        b.c *= flip, b.d *= flip;
        b.worldX = x + b.worldX;
        b.worldY = y + b.worldY * flip;
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones) b->SetToSetupPose();
    // Rebuilt in the data's order, so an index into one of these lists is also the constraint's
    // index in the data. Pointers to the old entries do not outlast this call.
    ikConstraints.clear();
    transformConstraints.clear();
    pathConstraints.clear();
    for (auto& c : data->ikConstraints)
        ikConstraints.push_back({c.get(), c->mix, c->softness, c->bendDirection, c->compress, c->stretch});
    for (auto& c : data->transformConstraints)
        transformConstraints.push_back({c.get(), c->mixRotate, c->mixX, c->mixY, c->mixScaleX, c->mixScaleY, c->mixShearY});
    for (auto& c : data->pathConstraints)
        pathConstraints.push_back({c.get(), c->position, c->spacing, c->mixRotate, c->mixX, c->mixY});
}

void Skeleton::SetSlotsToSetupPose() {
    drawOrder.clear();
    for (auto& s : slots) {
        drawOrder.push_back(s.get());
        s->SetToSetupPose();
        if (!s->data->attachmentName.empty()) s->attachment = GetAttachment(s->data->index, s->data->attachmentName);
    }
}

// A slot changes its attachment only if the one it shows came from the old skin and the new skin
// has an entry under the same key. With no old skin, the setup attachments are looked up instead.
// Null drops the skin and leaves the slots as they are.
void Skeleton::SetSkin(Skin* newSkin) {
    if (newSkin == skin) return;
    if (newSkin) {
        if (skin) {
            for (auto& s : slots) {
                if (!s->attachment) continue;
                Attachment* now = nullptr;
                // Searched by pointer, since the key an attachment is filed under may differ from
                // its own name.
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
