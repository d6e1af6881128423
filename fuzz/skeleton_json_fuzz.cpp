// Feeds one input through the skeleton JSON reader over the test skeleton's atlas, and what reads
// through everything a skeleton does: each skin set, each animation applied at a few times with
// mixing, world transforms, bounds and clipped draw geometry. Any text must give skeleton data or
// an error text, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/quiet_streams.h"
#include "runner/skeleton/kit/skeleton_kit.h"

namespace {

// Four regions that do not overlap on one 64 by 64 page: tail, for instance, covers x 32 to 64 and
// y 0 to 32.
const char kAtlas[] =
    "page.png\nsize: 64, 64\nbody\n  xy: 0, 0\n  size: 16, 32\narm_red\n  xy: 16, 0\n  size: 8, 16\n"
    "arm_blue\n  xy: 24, 0\n  size: 8, 16\ntail\n  xy: 32, 0\n  size: 32, 32\n";

// Walks the slots in draw order, as drawing would. The clip state lives in the caller's object and
// carries over from slot to slot, so even an empty slot is passed to ClipEnd: it may be the one
// where the clip stops.
void Geometry(skel::Skeleton& s, skel::SkeletonClipping& clip) {
    std::vector<float> w;
    for (skel::Slot* slot : s.drawOrder) {
        skel::Attachment* a = slot->attachment;
        if (!a) {
            clip.ClipEnd(*slot);
            continue;
        }
        if (a->type == skel::AttachmentType::kClipping) {
            clip.ClipStart(*slot, *static_cast<skel::ClippingAttachment*>(a));
            continue;
        }
        if (a->type == skel::AttachmentType::kRegion) {
            auto* r = static_cast<skel::RegionAttachment*>(a);
            // Four corners of two floats each, written with a stride of 2.
            w.resize(8);
            r->ComputeWorldVertices(*slot->bone, w.data(), 0, 2);
            static const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
            if (clip.IsClipping()) clip.ClipTriangles(w.data(), quad, 2, r->uvs);
        } else if (a->type == skel::AttachmentType::kMesh) {
            auto* m = static_cast<skel::MeshAttachment*>(a);
            w.resize(size_t(m->WorldVerticesLength()));
            m->ComputeWorldVertices(*slot, w.data());
            // The division drops an incomplete last triangle: 7 indices give 2 triangles.
            if (clip.IsClipping())
                clip.ClipTriangles(w.data(), m->triangles.data(), int32_t(m->triangles.size() / 3), m->uvs.data());
        }
        clip.ClipEnd(*slot);
    }
    // Closes a clip whose end slot never came up, so that the next call starts without one.
    clip.ClipEnd();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 18) return 0;
    const QuietStreams quietStreams;
    // The copy adds the terminating zero that Read needs, since it is given no length.
    const std::string text(reinterpret_cast<const char*>(data), size);
    skel::g_AtlasHooks = {};
    auto atlas = skel::Atlas::Read(kAtlas, std::strlen(kAtlas), "", nullptr);
    if (!atlas) std::abort();
    skel::SkeletonJson reader(atlas.get());
    auto skeletonData = reader.Read(text.c_str());
    if (!skeletonData) {
        if (reader.error.empty()) std::abort();  // a failure always says why
        return 0;
    }
    skel::SetYDown(true);
    // The skeleton and the animation state are built on raw pointers into the data, so the data is
    // declared first and destroyed after them.
    skel::Skeleton s(skeletonData.get());
    skel::AnimationStateData stateData(skeletonData.get());
    stateData.defaultMix = 0.25f;
    skel::AnimationState state(&stateData);
    skel::SkeletonBounds bounds;
    skel::SkeletonClipping clip;
    for (auto& skin : skeletonData->skins) {
        s.SetSkin(skin.get());
        // Back to the setup pose under the skin just set; the last skin stays on for the
        // animations.
        s.SetSlotsToSetupPose();
    }
    for (auto& animation : skeletonData->animations) {
        state.SetAnimation(0, animation.get(), true);
        state.SetAnimation(1, animation.get(), false);
        // These are deltas, so the times reached are 0, 0.1, 0.6 and 2.3 seconds. From the second
        // animation on, the 0.25 second mix is caught at its start, partway and past its end.
        for (float step : {0.0f, 0.1f, 0.5f, 1.7f}) {
            state.Update(step);
            state.Apply(s);
            // Must follow Apply and precede the bounds and the geometry, which work from the
            // bones' world transforms.
            s.UpdateWorldTransform();
            bounds.Update(s, true);
            bounds.ContainsPoint(0, 0);
            bounds.IntersectsSegment(-10, -10, 10, 10);
            Geometry(s, clip);
        }
    }
    state.ClearTracks();
    return 0;
}
