// The skeleton kit on its own: atlas text, skeleton JSON and its errors, world transforms,
// animation with mixing and events, skin changes, bounds and clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "runner/skeleton/kit/skeleton_kit.h"
#include "tests/skeleton/skeleton_fixture.h"
#include "tests/support/address_space.h"
#include "tests/support/user_locale.h"

namespace kit_test {

using namespace skel;

struct Kit {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::string error;
};

Kit Read(const char* json = skeleton_fixture::kJson) {
    Kit k;
    AtlasHooks saved = g_AtlasHooks;
    g_AtlasHooks = {};
    k.atlas = Atlas::Read(skeleton_fixture::kAtlas, std::strlen(skeleton_fixture::kAtlas), "dir/", nullptr);
    g_AtlasHooks = saved;
    SkeletonJson reader(k.atlas.get());
    k.data = reader.Read(json);
    k.error = reader.error;
    return k;
}

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { SetYDown(true); }
    void TearDown() override { SetYDown(false); }
};

TEST_F(KitTest, AtlasPagesRegionsAndTheirTextureCoordinates) {
    struct Seen {
        std::vector<std::string> paths;
    };
    static Seen seen;
    seen.paths.clear();
    AtlasHooks saved = g_AtlasHooks;
    g_AtlasHooks.createPage = [](AtlasPage*, const char* path, Atlas*) { seen.paths.push_back(path); };
    g_AtlasHooks.disposePage = nullptr;
    auto atlas = Atlas::Read(skeleton_fixture::kAtlas, std::strlen(skeleton_fixture::kAtlas), "art/", nullptr);
    g_AtlasHooks = saved;
    ASSERT_TRUE(atlas);
    EXPECT_EQ(seen.paths, (std::vector<std::string>{"art/skel.png"}));
    ASSERT_EQ(atlas->pages.size(), 1u);
    EXPECT_EQ(atlas->pages[0]->width, 64);
    ASSERT_EQ(atlas->regions.size(), 4u);
    const AtlasRegion* arm = atlas->FindRegion("arm_red");
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->x, 16);
    EXPECT_EQ(arm->height, 16);
    EXPECT_EQ(arm->originalWidth, 8) << "no orig line: the size";
    EXPECT_FLOAT_EQ(arm->u, 0.25f);
    EXPECT_FLOAT_EQ(arm->u2, 0.375f);
    EXPECT_FLOAT_EQ(arm->v2, 0.25f);
    EXPECT_FALSE(Atlas::Read("size: 4, 4\n", 11, "", nullptr)) << "a value before any page";
}

TEST_F(KitTest, JsonErrorsNameWhatIsWrong) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"{", "Invalid skeleton JSON"},
        {"[1, 2]", "Invalid skeleton JSON: not an object"},
        {R"({"bones": []})", "Skeleton has no bones"},
        {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "x"}]})", "Parent bone not found: x"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "q"}]})", "Slot bone not found: q"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": [{"name": "default", "attachments": {"s": {"x": {"path": "missing"}}}}]})",
         "Region not found in atlas: missing"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"zz": {"rotate": []}}}}})",
         "Animation bone not found: zz"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"events": [{"name": "nope"}]}}})", "Event not found: nope"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0}]}}}}})",
         "Timeline keys out of time order"},
    };
    for (const auto& c : cases) {
        const Kit k = Read(c.json);
        EXPECT_FALSE(k.data) << c.json;
        EXPECT_NE(k.error.find(c.error), std::string::npos) << c.json << " gave " << k.error;
    }
}

// The kit's own read (no parse of the runner's) with no tokener to be had, every block the heap
// can give taken first under a limit on the data this process may hold: the text is not read, and
// said so, or the saying itself runs out (std::bad_alloc); json-c was handed the null tokener
// (SIGSEGV). In a fresh copy of this program.
TEST_F(KitTest, AReadWithNoTokenerToBeHadIsRefused) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AtlasHooks saved = g_AtlasHooks;
            g_AtlasHooks = {};
            std::unique_ptr<Atlas> atlas = Atlas::Read(skeleton_fixture::kAtlas, std::strlen(skeleton_fixture::kAtlas), "dir/", nullptr);
            g_AtlasHooks = saved;
            SkeletonJson reader(atlas.get());
            std::vector<void*> taken;
            taken.reserve(size_t(1) << 20);
            test_support::LimitData(0);
            for (size_t size = size_t(1) << 20; size >= 16; size /= 2)
                while (taken.size() < taken.capacity())
                    if (void* block = std::malloc(size)) taken.push_back(block);
                    else break;
            try {
                const bool refused = !reader.Read(skeleton_fixture::kJson);
                std::_Exit(refused && reader.error == "Invalid skeleton JSON: out of memory" ? 0 : 1);
            } catch (const std::bad_alloc&) {
                std::_Exit(0);
            }
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

TEST_F(KitTest, SetupPoseWorldTransformsInScreenSpace) {
    Kit k = Read();
    ASSERT_TRUE(k.data) << k.error;
    EXPECT_EQ(k.data->animations[0]->name, "wave");
    EXPECT_FLOAT_EQ(k.data->animations[1]->duration, 0.5f);
    Skeleton s(k.data.get());
    s.x = 100, s.y = 100;
    s.UpdateWorldTransform();
    const Bone& body = *s.FindBone("body");
    const Bone& arm = *s.FindBone("arm");
    // y up in the data, y down on screen: the body sits 20 above the root.
    EXPECT_FLOAT_EQ(body.worldX, 100);
    EXPECT_FLOAT_EQ(body.worldY, 80);
    EXPECT_FLOAT_EQ(arm.worldX, 110);
    EXPECT_FLOAT_EQ(arm.worldY, 50);
    // Turned a quarter anticlockwise: its length points up the screen.
    float tipX, tipY;
    arm.LocalToWorld(20, 0, &tipX, &tipY);
    EXPECT_NEAR(tipX, 110, 1e-4);
    EXPECT_NEAR(tipY, 30, 1e-4);
    EXPECT_NEAR(arm.WorldRotationX(), -90, 1e-4);
    float lx, ly;
    body.WorldToLocal(110, 50, &lx, &ly);
    EXPECT_NEAR(lx, 10, 1e-4);
    EXPECT_NEAR(ly, 30, 1e-4);
}

TEST_F(KitTest, TransformModesTakeWhatTheyInheritAndShearSlantsTheAxes) {
    // The root turned a quarter and stretched twice along its length; "mirror" flips its y axis.
    const char* json = R"({"bones": [
      {"name": "root", "rotation": 90, "scaleX": 2},
      {"name": "normal", "parent": "root", "x": 10},
      {"name": "translation", "parent": "root", "x": 10, "transform": "onlyTranslation"},
      {"name": "norotation", "parent": "root", "x": 10, "transform": "noRotationOrReflection"},
      {"name": "noscale", "parent": "root", "x": 10, "transform": "noScale"},
      {"name": "mirror", "parent": "root", "scaleY": -1},
      {"name": "mirrored", "parent": "mirror", "transform": "noScale"},
      {"name": "unmirrored", "parent": "mirror", "transform": "noScaleOrReflection"},
      {"name": "slant", "parent": "root", "shearY": 45, "transform": "onlyTranslation"}],
     "animations": {"lean": {"bones": {"slant": {"shear": [{"time": 0, "x": 0}, {"time": 1, "x": 30}]}}}}})";
    Kit k = Read(json);
    ASSERT_TRUE(k.data) << k.error;
    EXPECT_EQ(k.data->FindBone("noscale")->transformMode, TransformMode::kNoScale);
    EXPECT_FLOAT_EQ(k.data->FindBone("slant")->shearY, 45);
    Skeleton s(k.data.get());
    s.UpdateWorldTransform();
    // Screen axes (a, c) and (b, d): y down.
    const float h = std::sqrt(0.5f);
    const struct {
        const char* bone;
        float a, c, b, d;
    } cases[] = {
        {"normal", 0, -2, -1, 0},      {"translation", 1, 0, 0, -1}, {"norotation", 2, 0, 0, -1},
        {"noscale", 0, -1, -1, 0},     {"mirrored", 0, -1, 1, 0},    {"unmirrored", 0, -1, -1, 0},
        {"slant", 1, 0, -h, -h},
    };
    for (const auto& c : cases) {
        const Bone& b = *s.FindBone(c.bone);
        EXPECT_NEAR(b.a, c.a, 1e-5) << c.bone;
        EXPECT_NEAR(b.c, c.c, 1e-5) << c.bone;
        EXPECT_NEAR(b.b, c.b, 1e-5) << c.bone;
        EXPECT_NEAR(b.d, c.d, 1e-5) << c.bone;
    }
    // Every mode still takes the parent's placement: 10 along the root's length, up the screen.
    EXPECT_NEAR(s.FindBone("translation")->worldY, -20, 1e-4);
    EXPECT_NEAR(s.FindBone("translation")->worldX, 0, 1e-4);
    // The skeleton's own scale reaches bones that take only the translation.
    s.scaleX = 3;
    s.UpdateWorldTransform();
    EXPECT_NEAR(s.FindBone("translation")->a, 3, 1e-5);
    // A shear timeline adds to the setup shear.
    AnimationStateData d(k.data.get());
    AnimationState state(&d);
    state.SetAnimation(0, k.data->FindAnimation("lean"), false);
    state.Update(0.5f);
    state.Apply(s);
    EXPECT_NEAR(s.FindBone("slant")->shearX, 15, 1e-4);
    EXPECT_NEAR(s.FindBone("slant")->shearY, 45, 1e-4);
    EXPECT_FALSE(Read(R"({"bones": [{"name": "a", "transform": "sideways"}]})").data);
}

TEST_F(KitTest, KitObjectsComeFromTheKitsAllocator) {
    static int64_t live = 0, made = 0;
    live = made = 0;
    SetAllocator({[](size_t n) {
                      ++live, ++made;
                      return std::malloc(n);
                  },
                  [](void* p) {
                      --live;
                      std::free(p);
                  }});
    {
        Kit k = Read();
        ASSERT_TRUE(k.data);
        Skeleton s(k.data.get());
        EXPECT_GT(live, 10) << "atlas, data, bones, slots, skins, attachments";
        // Objects made before a change of allocator are still freed by the one that made them.
        SetAllocator({});
        Skeleton later(k.data.get());
    }
    EXPECT_EQ(live, 0);
    EXPECT_GT(made, 10);
}

struct Fired {
    std::vector<std::string> names;
    std::vector<int32_t> ints;
    std::vector<std::string> strings;
};
Fired g_fired;

void Listener(AnimationState*, EventType type, TrackEntry*, const Event* e) {
    if (type != EventType::kEvent) return;
    g_fired.names.push_back(e->data->name);
    g_fired.ints.push_back(e->intValue);
    g_fired.strings.push_back(e->stringValue);
}

TEST_F(KitTest, AnimationPosesAfterTimeAndFiresEachEventOnce) {
    Kit k = Read();
    ASSERT_TRUE(k.data);
    Skeleton s(k.data.get());
    AnimationStateData d(k.data.get());
    AnimationState state(&d);
    state.listener = Listener;
    g_fired = {};
    state.SetAnimation(0, k.data->FindAnimation("wave"), true);
    const struct {
        float step;
        float armRotation;
        size_t events;
    } steps[] = {{0, 90, 0}, {0.25f, 112.5f, 0}, {0.25f, 135, 1}, {0.1f, 144, 1}, {0.9f, 135, 2}, {0.1f, 144, 2}};
    for (const auto& st : steps) {
        state.Update(st.step);
        state.Apply(s);
        EXPECT_NEAR(s.FindBone("arm")->rotation, st.armRotation, 1e-3) << "after " << st.step;
        EXPECT_EQ(g_fired.names.size(), st.events) << "after " << st.step;
    }
    EXPECT_EQ(g_fired.ints[0], 7) << "the key's own values";
    EXPECT_EQ(g_fired.strings[0], "left");
}

TEST_F(KitTest, MixingMovesFromTheOldPoseToTheNewOverTheMix) {
    Kit k = Read();
    ASSERT_TRUE(k.data);
    Skeleton s(k.data.get());
    AnimationStateData d(k.data.get());
    d.SetMix("wave", "walk", 0.5f);
    d.SetMix("nope", "walk", 1.0f);  // ignored
    EXPECT_EQ(d.mixes.size(), 1u);
    AnimationState state(&d);
    state.SetAnimation(0, k.data->FindAnimation("wave"), true);
    state.Update(0.5f);
    state.Apply(s);
    TrackEntry* walk = state.SetAnimation(0, k.data->FindAnimation("walk"), true);
    ASSERT_TRUE(walk->mixingFrom);
    state.Update(0.1f);
    state.Apply(s);
    // A fifth of the mix: walk keys x = 4 (over setup 0), wave's arm (144) goes a fifth back to
    // its setup 90.
    EXPECT_NEAR(s.FindBone("body")->x, 0.8f, 1e-4);
    EXPECT_NEAR(s.FindBone("arm")->rotation, 133.2f, 1e-3);
    state.Update(0.4f);
    state.Apply(s);
    EXPECT_FALSE(walk->mixingFrom) << "the mix is over";
    EXPECT_NEAR(s.FindBone("body")->x, 0, 1e-4) << "walk wrapped to its start";
    EXPECT_NEAR(s.FindBone("arm")->rotation, 90, 1e-3);
    // The walk's colour key halfway down.
    state.Update(0.25f);
    state.Apply(s);
    EXPECT_NEAR(s.FindSlot("body")->colour.a, 1 - 0.5f * (1 - 128.0f / 255), 1e-3);
}

TEST_F(KitTest, SkinChangesKeepWhatTheSlotsShow) {
    Kit k = Read();
    ASSERT_TRUE(k.data);
    Skeleton s(k.data.get());
    s.SetSkin(k.data->defaultSkin);
    s.SetSlotsToSetupPose();
    EXPECT_FALSE(s.FindSlot("arm")->attachment) << "the default skin has no arm";
    EXPECT_EQ(s.FindSlot("body")->attachment->type, AttachmentType::kRegion);
    ASSERT_TRUE(s.SetSkinByName("red"));
    s.SetSlotsToSetupPose();
    ASSERT_TRUE(s.FindSlot("arm")->attachment);
    EXPECT_EQ(s.FindSlot("arm")->attachment->type, AttachmentType::kRegion);
    EXPECT_TRUE(s.FindSlot("body")->attachment) << "the default skin still answers";
    ASSERT_TRUE(s.SetSkinByName("blue"));
    EXPECT_EQ(s.FindSlot("arm")->attachment->type, AttachmentType::kMesh) << "an attachment of the old skin swaps";
    EXPECT_FALSE(s.SetSkinByName("green"));
    EXPECT_EQ(s.skin->name, "blue");
}

TEST_F(KitTest, BoundsHoldThePolygonsAndTheirBox) {
    Kit k = Read();
    ASSERT_TRUE(k.data);
    Skeleton s(k.data.get());
    s.x = 100, s.y = 100;
    s.UpdateWorldTransform();
    SkeletonBounds b;
    b.Update(s, true);
    ASSERT_EQ(b.polygons.size(), 1u);
    // The body's box: x -8 .. 8, y -20 .. 32 over the body at (100, 80).
    EXPECT_FLOAT_EQ(b.minX, 92);
    EXPECT_FLOAT_EQ(b.maxX, 108);
    EXPECT_FLOAT_EQ(b.minY, 48);
    EXPECT_FLOAT_EQ(b.maxY, 100);
    EXPECT_TRUE(b.ContainsPoint(100, 60));
    EXPECT_FALSE(b.ContainsPoint(120, 60));
    EXPECT_TRUE(b.IntersectsSegment(80, 60, 120, 60));
    EXPECT_FALSE(b.IntersectsSegment(95, 60, 105, 60)) << "wholly inside crosses no edge";
}

// A vertex written as a string reads as it does in the "C" locale though a library set the
// user's for the whole process.
TEST_F(KitTest, AVertexWrittenAsAStringKeepsItsDecimalPointInTheUsersLocale) {
    std::string json = skeleton_fixture::kJson;
    const std::string plain = R"("vertices": [-8, -20, 8, -20, 8, 32, -8, 32])";
    ASSERT_NE(json.find(plain), std::string::npos);
    json.replace(json.find(plain), plain.size(), R"("vertices": ["-8.5", -20, 8, -20, 8, 32, -8, 32])");
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    Kit k = Read(json.c_str());
    ASSERT_TRUE(k.data) << k.error;
    Skeleton s(k.data.get());
    s.x = 100, s.y = 100;
    s.UpdateWorldTransform();
    SkeletonBounds b;
    b.Update(s, true);
    EXPECT_FLOAT_EQ(b.minX, 91.5f);
}

TEST_F(KitTest, ClippingCutsTrianglesToThePolygon) {
    Kit k = Read();
    ASSERT_TRUE(k.data);
    Skeleton s(k.data.get());
    s.UpdateWorldTransform();
    Slot& clipSlot = *s.FindSlot("clip");
    ASSERT_TRUE(clipSlot.attachment);
    SkeletonClipping c;
    c.ClipStart(clipSlot, *static_cast<ClippingAttachment*>(clipSlot.attachment));
    ASSERT_TRUE(c.IsClipping());
    // A square from x -30 to -10 (screen), y -5 to 5: the clip keeps x -20 .. -10.
    const float v[8] = {-30, -5, -10, -5, -10, 5, -30, 5};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const uint16_t tri[6] = {0, 1, 2, 2, 3, 0};
    c.ClipTriangles(v, tri, 2, uv);
    ASSERT_FALSE(c.clippedTriangles.empty());
    float minX = 1e9f, minU = 1e9f;
    for (size_t i = 0; i < c.clippedVertices.size(); i += 2) {
        minX = std::min(minX, c.clippedVertices[i]);
        minU = std::min(minU, c.clippedUVs[i]);
    }
    EXPECT_NEAR(minX, -20, 1e-4);
    EXPECT_NEAR(minU, 0.5f, 1e-4) << "texture coordinates follow the cut";
    // The clip ends after its end slot.
    c.ClipEnd(*s.FindSlot("body"));
    EXPECT_TRUE(c.IsClipping());
    c.ClipEnd(*s.FindSlot("tail"));
    EXPECT_FALSE(c.IsClipping());
}

}  // namespace kit_test

namespace kit_test {

// A rig in the data's own space (y up): a two-bone arm reaching for a target bone, a pointer
// turning to it, a follower taking a leader's place and turn, and two bones laid along a straight
// path; a mesh weighted over two bones; three slots to reorder.
const char* kRig = R"({
 "bones": [
  {"name": "root"},
  {"name": "upper", "parent": "root", "length": 10},
  {"name": "lower", "parent": "upper", "x": 10, "length": 10},
  {"name": "target", "parent": "root", "y": 15},
  {"name": "pointer", "parent": "root", "x": -10, "length": 5},
  {"name": "leader", "parent": "root", "x": 30, "y": 5, "rotation": 45},
  {"name": "follower", "parent": "root", "x": 50},
  {"name": "c0", "parent": "root", "length": 5},
  {"name": "c1", "parent": "c0", "x": 5, "length": 5},
  {"name": "left", "parent": "root", "x": -20},
  {"name": "right", "parent": "root", "x": 20}
 ],
 "slots": [
  {"name": "rail", "bone": "root", "attachment": "rail"},
  {"name": "skin", "bone": "root", "attachment": "skin"},
  {"name": "plain", "bone": "root", "attachment": "plain"}
 ],
 "ik": [
  {"name": "arm", "bones": ["upper", "lower"], "target": "target"},
  {"name": "point", "bones": ["pointer"], "target": "target", "order": 1}
 ],
 "transform": [{"name": "follow", "bones": ["follower"], "target": "leader", "mixScaleX": 0, "mixShearY": 0}],
 "path": [{"name": "along", "bones": ["c0", "c1"], "target": "rail", "positionMode": "fixed", "position": 10}],
 "skins": [{"name": "default", "attachments": {
  "rail": {"rail": {"type": "path", "vertexCount": 6,
                    "vertices": [-5, -20, 0, -20, 10, -20, 30, -20, 40, -20, 45, -20]}},
  "skin": {"skin": {"type": "mesh", "path": "tail", "uvs": [0, 0, 1, 0, 1, 1],
                    "triangles": [0, 1, 2],
                    "vertices": [2, 9, 0, 10, 0.5, 10, 0, 10, 0.5, 1, 3, 0, 0, 1, 1, 0, 6, 1, 1]}},
  "plain": {"plain": {"type": "mesh", "path": "tail", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                      "vertices": [0, 0, 8, 0, 8, 8]}}
 }}],
 "animations": {
  "ease": {"bones": {
    "pointer": {"rotate": [{"time": 0, "value": 0, "curve": "stepped"}, {"time": 1, "value": 100}]},
    "follower": {"rotate": [{"time": 0, "value": 0, "curve": [0.5, 0, 0.5, 100]}, {"time": 1, "value": 100}]},
    "c0": {"rotate": [{"time": 0, "angle": 0, "curve": 0.5, "c2": 0, "c3": 0.5, "c4": 1}, {"time": 1, "angle": 100}],
           "wobble": [{"time": 0}]}}},
  "slack": {"ik": {"arm": [{"time": 0, "mix": 0}]}},
  "bend": {"deform": {"default": {"plain": {"plain": [{"time": 0}, {"time": 1, "offset": 2, "vertices": [4, -2]}]}}},
           "drawOrder": [{"time": 0.5, "offsets": [{"slot": "rail", "offset": 2}]}]}
 }
})";

class KitPose : public KitTest {
protected:
    void SetUp() override {
        SetYDown(false);
        g_MessageHook = [](const char* text) { Messages() += std::string(text) + "\n"; };
        Messages().clear();
        kit = Read(kRig);
        ASSERT_TRUE(kit.data) << kit.error;
        skeleton = std::make_unique<Skeleton>(kit.data.get());
        skeleton->UpdateWorldTransform();
    }
    void TearDown() override { g_MessageHook = nullptr; }
    static std::string& Messages() {
        static std::string text;
        return text;
    }
    const Bone& B(const char* name) const { return *skeleton->FindBone(name); }
    // Where a point of a bone's own space lies in the world.
    static std::pair<float, float> At(const Bone& b, float x, float y) {
        float wx, wy;
        b.LocalToWorld(x, y, &wx, &wy);
        return {wx, wy};
    }
    void Play(const char* animation, float time) {
        AnimationStateData d(kit.data.get());
        AnimationState state(&d);
        state.SetAnimation(0, kit.data->FindAnimation(animation), false);
        state.Update(time);
        state.Apply(*skeleton);
        skeleton->UpdateWorldTransform();
    }
    Kit kit;
    std::unique_ptr<Skeleton> skeleton;
};

TEST_F(KitPose, ConstraintsPoseTheirBones) {
    // The arm's tip on the target, its elbow bent out to one side, the pointer turned to it.
    const auto [tipX, tipY] = At(B("lower"), 10, 0);
    EXPECT_NEAR(tipX, 0, 1e-3);
    EXPECT_NEAR(tipY, 15, 1e-3);
    EXPECT_NEAR(std::hypot(B("lower").worldX, B("lower").worldY), 10, 1e-3) << "the upper arm keeps its length";
    EXPECT_NEAR(B("pointer").WorldRotationX(), std::atan2(15.0f, 10.0f) * 180 / 3.14159265f, 1e-3);
    // The follower on the leader, turned as it is.
    EXPECT_NEAR(B("follower").worldX, 30, 1e-4);
    EXPECT_NEAR(B("follower").worldY, 5, 1e-4);
    EXPECT_NEAR(B("follower").WorldRotationX(), 45, 1e-3);
    // The chain along the path from 10 along it, each bone a bone's length on.
    EXPECT_NEAR(B("c0").worldX, 10, 1e-2);
    EXPECT_NEAR(B("c0").worldY, -20, 1e-2);
    EXPECT_NEAR(B("c1").worldX, 15, 1e-2);
    EXPECT_NEAR(B("c1").WorldRotationX(), 0, 1e-2);
    // A keyed mix of 0 lets the arm hang as posed.
    Play("slack", 0);
    const auto [slackX, slackY] = At(B("lower"), 10, 0);
    EXPECT_NEAR(slackX, 20, 1e-3);
    EXPECT_NEAR(slackY, 0, 1e-3);
}

TEST_F(KitPose, KeysMoveAlongTheirCurves) {
    const struct {
        const char* bone;
        float time, rotation, within;
    } cases[] = {
        {"pointer", 0.99f, 0, 1e-3f},     // stepped: the key's value until the next key
        {"pointer", 1, 100, 1e-3f},
        {"follower", 0.25f, 10.6f, 0.3f},  // eased in, in the keys' own time and values
        {"follower", 0.5f, 50, 0.3f},
        {"c0", 0.25f, 10.6f, 0.3f},        // the same curve given as shares of the way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bone) + " at " + std::to_string(c.time));
        Play("ease", c.time);
        EXPECT_NEAR(skeleton->FindBone(c.bone)->rotation, c.rotation, c.within);
    }
    EXPECT_NE(Messages().find("Skipped bone timeline: wobble"), std::string::npos) << "read on without it";
}

TEST_F(KitPose, WeightedVerticesDeformsAndDrawOrder) {
    Slot& skin = *skeleton->FindSlot("skin");
    const auto* weighted = static_cast<const VertexAttachment*>(skin.attachment);
    ASSERT_EQ(weighted->WorldVerticesLength(), 6);
    std::vector<float> w(6);
    weighted->ComputeWorldVertices(skin, w.data());
    // Halfway between "left" (-20) and "right" (20) with 10 up from each; then on "target" alone.
    EXPECT_EQ(std::vector<float>(w.begin(), w.begin() + 4), (std::vector<float>{0, 10, 0, 15}));

    Slot& plain = *skeleton->FindSlot("plain");
    const auto* mesh = static_cast<const VertexAttachment*>(plain.attachment);
    Play("bend", 0.5f);
    w.assign(6, 0);
    mesh->ComputeWorldVertices(plain, w.data());
    EXPECT_NEAR(w[2], 10, 1e-4) << "the second vertex half way to its offset";
    EXPECT_NEAR(w[3], -1, 1e-4);
    std::vector<std::string> order;
    for (const Slot* s : skeleton->drawOrder) order.push_back(s->data->name);
    EXPECT_EQ(order, (std::vector<std::string>{"skin", "plain", "rail"}));
}

}  // namespace kit_test
