// Skeleton instances over the fixture's skeleton: poses after frames against hand-computed bone
// transforms, frame stepping (wraps, jumps, playing backward), mixing, the two events, bones
// through ds maps, bounds, skins, custom attachments and slot colours.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/sprite/sprite_draw_builtins.h"
#include "tests/skeleton/skeleton_world.h"

namespace skeleton_test {
namespace skeleton_instance_test {

// Drives skeleton instances through Update with a frame number, position, scale and angle, then
// compares bones, tracks, bounds and slots with numbers worked out by hand. A track advances by
// the step from the last frame number to the new one, so the earlier Update calls of a test are
// part of what its later checks mean. At the world's 30 frames per second, frame n stands for n /
// 30 seconds. The console text, the event log and the drawing instance are globals, so tests clear
// or reset them around the checks that depend on them.
class SkeletonInstanceTest : public SkeletonWorld {};

// Raw seconds on track 0. The value keeps growing past the end of a looping animation, unlike
// GetTrackFrame, which stays within the animation's length. Track 0 must hold an animation,
// because the entry is used without a null check.
float TrackTime(const CSkeletonInstance& s) { return s.state->GetCurrent(0)->trackTime; }

TEST_F(SkeletonInstanceTest, PosesAfterFramesMatchHandComputedBones) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    ASSERT_TRUE(s && s->skeleton);
    EXPECT_EQ(s->GetTrackAnimationName(0), "wave") << "the first animation, looping";
    EXPECT_TRUE(s->IsTrackLooping(0));
    // The first Update answers true even at frame 0, since the skeleton has not been posed yet. It
    // also fixes the starting frame from which the next call measures its step.
    EXPECT_TRUE(s->Update(0, 100, 100, 1, 1, 0, nullptr, nullptr));
    // Frame 15 at 30 frames per second is half a second: the arm turns 45 more degrees.
    EXPECT_TRUE(s->Update(15, 100, 100, 1, 1, 0, nullptr, nullptr));
    // At rest the arm sits 10 right of and 50 above the skeleton position, at 90 degrees. From
    // (100, 100) that gives (110, 50), because y grows downward on screen.
    const skel::Bone& arm = *s->skeleton->FindBone("arm");
    EXPECT_NEAR(arm.rotation, 135, 1e-3);
    EXPECT_NEAR(arm.worldX, 110, 1e-4);
    EXPECT_NEAR(arm.worldY, 50, 1e-4);
    float tipX, tipY;
    // A point 20 along the arm at 135 degrees lies 14.14 to the left and 14.14 up, so the tip is
    // near (95.86, 35.86).
    arm.LocalToWorld(20, 0, &tipX, &tipY);
    EXPECT_NEAR(tipX, 110 - 20 * std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(tipY, 50 - 20 * std::sqrt(0.5f), 1e-3);
    // Twice the scale doubles the offsets from the skeleton position.
    s->Update(15, 100, 100, 2, 2, 0, nullptr, nullptr);
    // The arm's offset of 50 upward becomes 100, and 100 - 100 = 0.
    EXPECT_NEAR(s->skeleton->FindBone("arm")->worldY, 0, 1e-4);
    // The rescaling Update repeated frame 15, so it posed the bones again without moving the track
    // on.
    EXPECT_NEAR(s->GetTrackFrame(0), 15, 1e-3);
    // The duration is asked of the sprite rather than the instance: 1 second at 30 frames per
    // second is 30 frames.
    EXPECT_FLOAT_EQ(s->GetTrackDurationFrames(Sprite_FromIndex(sprite), 0), 30);
}

TEST_F(SkeletonInstanceTest, FrameSteppingWrapsJumpsAndPlaysBackward) {
    // Track time shows how each change of frame was read. In the first case 29 to 0 counts as one
    // frame forward, so the total is 29 + 1 + 1 = 31. In the second, 20 to 2 counts as the 12
    // frames on through the end, giving 20 + 12 = 32, and the third case then takes one frame off.
    // The last case would reach -1, which comes back as 30 - 1 = 29.
    const struct {
        const char* what;
        std::vector<float> frames;
        float trackTime;
    } cases[] = {
        {"28, 29, 0, 1 wraps forward one frame a step", {0, 5, 10, 15, 20, 25, 28, 29, 0, 1}, 31.0f / 30},
        {"a long drop after forward steps still plays forward", {0, 10, 20, 2}, 32.0f / 30},
        {"then a step back plays one frame backward", {0, 10, 20, 2, 1}, 31.0f / 30},
        {"backward past the start wraps to the end", {0, 1, 2, 1, 0, -1}, 29.0f / 30},
    };
    for (const auto& c : cases) {
        // Each case needs a new instance, because the last frame and the track time would
        // otherwise carry over from the case before.
        CInstance* instance = Make();
        CSkeletonInstance* s = instance->GetSkeletonInstance();
        ASSERT_TRUE(s);
        for (float f : c.frames) s->Update(f, 100, 100, 1, 1, 0, nullptr, nullptr);
        EXPECT_NEAR(TrackTime(*s), c.trackTime, 1e-4) << c.what;
        // Raw track time may lie beyond one loop, as 32 / 30 does, but the reported frame has to
        // stay in [0, 30).
        EXPECT_GE(s->GetTrackFrame(0), 0) << c.what;
        EXPECT_LT(s->GetTrackFrame(0), 30) << c.what;
    }
}

TEST_F(SkeletonInstanceTest, UnchangedUpdateReturnsFalseButStillTellsTheInstance) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    s->Update(3, 100, 100, 1, 1, 0, nullptr, nullptr);
    // Same frame, position, scale and angle: nothing needs posing again, and the return value says
    // so.
    EXPECT_FALSE(s->Update(3, 100, 100, 1, 1, 0, nullptr, nullptr));
    // Cleared here so that the log can hold nothing but what the next Update sends.
    frame_test::Log().clear();
    // Passing an instance sends it event 58 even when the pose is unchanged, so its handler can
    // still adjust bones on every update.
    EXPECT_FALSE(s->Update(3, 100, 100, 1, 1, 0, instance, nullptr));
    EXPECT_EQ(frame_test::Log(), (std::vector<std::string>{"other58 oSkel " + std::to_string(instance->id)}));
    EXPECT_TRUE(s->Update(3, 101, 100, 1, 1, 0, nullptr, nullptr)) << "a move poses without advancing";
    // Three frames are 3 / 30 = 0.1 s. The repeated calls and the move to x 101 added nothing.
    EXPECT_NEAR(TrackTime(*s), 0.1f, 1e-5);
}

TEST_F(SkeletonInstanceTest, KeyedEventsReachTheDrawnInstanceWithTheirMap) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    // The values are copied out inside the handler, because the map they come from is gone once
    // the event returns. The defaults of 0 and -1 differ from what a delivered event is expected
    // to hold.
    struct Seen {
        std::string name, string;
        double integer = 0, real = 0, track = -1;
        int32_t map = -1;
    };
    // Static so that the handler can reach it without a capture. It outlives a single run of the
    // test, hence the clear that follows.
    static std::vector<Seen> seen;
    seen.clear();
    frame_test::EventActions()[{0, EVENT_OTHER, 59}] = [](CInstance*) {
        const int32_t map = g_GameVariables.eventDataMap;
        seen.push_back({Text(map, "name"), Text(map, "string"), Real(map, "integer"), Real(map, "float"),
                        Real(map, "track"), map});
    };
    // Stepping from 0 to 15 reaches wave's "step" key at frame 15. Update gets no instance here
    // and none is being drawn, so the event has no receiver.
    s->Update(0, 100, 100, 1, 1, 0, nullptr, nullptr);
    s->Update(15, 100, 100, 1, 1, 0, nullptr, nullptr);
    EXPECT_TRUE(seen.empty()) << "no instance is being drawn";
    CInstance* drawn = Make();
    s = drawn->GetSkeletonInstance();
    // Keyed events go to the instance being drawn, not to the one passed to Update, which is still
    // null in the calls below.
    g_DrawingInstance = drawn;
    s->Update(0, 100, 100, 1, 1, 0, nullptr, nullptr);
    s->Update(15, 100, 100, 1, 1, 0, nullptr, nullptr);
    // The walk keys the same event without values of its own: the event data's.
    s->SetAnimation("walk", true, nullptr);
    s->Update(0, 100, 100, 1, 1, 0, nullptr, nullptr);
    // Walk has its own "step" key within these 8 frames, which gives the second recorded event.
    s->Update(8, 100, 100, 1, 1, 0, nullptr, nullptr);
    // Reset before the ASSERT below, since a failing ASSERT leaves the test at once and the global
    // would keep pointing at this instance.
    g_DrawingInstance = nullptr;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "step");
    EXPECT_EQ(seen[0].string, "left");
    EXPECT_EQ(seen[0].integer, 7);
    EXPECT_DOUBLE_EQ(seen[0].real, 0.25);
    EXPECT_EQ(seen[0].track, 0);
    EXPECT_EQ(seen[1].string, "data");
    EXPECT_EQ(seen[1].integer, 1);
    EXPECT_FALSE(g_DsMaps.Get(seen[0].map)) << "the map lives only while the event runs";
    EXPECT_EQ(g_GameVariables.eventDataMap, -1);
}

TEST_F(SkeletonInstanceTest, AnimationsTracksAndMixes) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    // Walk lasts half a second, 15 frames at 30 per second, and wave lasts a full second.
    EXPECT_EQ(s->GetAnimationFrames("walk"), 15);
    EXPECT_FLOAT_EQ(s->GetAnimationDuration("wave"), 1);
    frame_test::ConsoleText().clear();
    EXPECT_EQ(s->GetAnimationFrames("run"), 0);
    EXPECT_NE(frame_test::ConsoleText().find("WARNING: Could not find animation \"run\""), std::string::npos);
    // An unknown name is refused before the track is touched, so wave stays in place.
    EXPECT_FALSE(s->SetAnimation("run", true, nullptr));
    EXPECT_EQ(s->GetTrackAnimationName(0), "wave");

    s->Update(15, 100, 100, 1, 1, 0, nullptr, nullptr);
    // No mix: a restart at frame 0.
    EXPECT_FALSE(s->SetAnimation("walk", false, nullptr));
    EXPECT_EQ(s->lastFrame, 0);
    EXPECT_TRUE(s->dirty);
    // A mix belongs to a pair in one direction: this one covers going from walk to wave over 0.5
    // seconds.
    s->SetMix("walk", "wave", 0.5f);
    s->Update(0, 100, 100, 1, 1, 0, nullptr, nullptr);
    EXPECT_TRUE(s->SetAnimation("wave", true, nullptr)) << "mixed in";
    s->Update(3, 100, 100, 1, 1, 0, nullptr, nullptr);
    // A fifth of the way: walk's body move at 0.1 s and wave's arm at 0.1 s, both weighted.
    EXPECT_NEAR(s->skeleton->FindBone("body")->x, 4 * 0.8f, 1e-3);
    // Wave turns the arm 45 degrees in half a second, which is 9 by 0.1 s. A fifth of that added
    // to the resting 90 gives 91.8.
    EXPECT_NEAR(s->skeleton->FindBone("arm")->rotation, 90 + 9 * 0.2f, 1e-3);

    // Tracks above 0 never answer true; a missing track answers nothing.
    EXPECT_FALSE(s->SetAnimationOnTrack("walk", 2, false, nullptr));
    EXPECT_EQ(s->GetTrackAnimationName(2), "walk");
    // Filling track 2 leaves a gap at track 1, which must read as empty.
    EXPECT_EQ(s->GetTrackAnimationName(1), "");
    EXPECT_FALSE(s->IsTrackFinished(2));
    // From frame 3 to 30 is 27 frames, well past the 15 of the walk on track 2.
    s->Update(30, 100, 100, 1, 1, 0, nullptr, nullptr);
    EXPECT_TRUE(s->IsTrackFinished(2)) << "a track that does not loop ends";
    s->ClearTrack(2);
    EXPECT_EQ(s->GetTrackAnimationName(2), "");
    // Clearing a track that was never used has to pass without effect.
    s->ClearTrack(9);
    std::vector<float> frames;
    // Key times come back as frame numbers: a key at half a second is 15.
    EXPECT_TRUE(s->GetEventFrames("wave", "step", &frames));
    EXPECT_EQ(frames, (std::vector<float>{15}));
    EXPECT_FALSE(s->GetEventFrames("wave", "jump", &frames));
    EXPECT_NE(frame_test::ConsoleText().find("Could not find event with name \"jump\" in animation \"wave\""),
              std::string::npos);
}

TEST_F(SkeletonInstanceTest, BonesThroughMaps) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    s->Update(15, 100, 100, 1, 1, 0, nullptr, nullptr);
    const int32_t map = NewMap();
    // GetBoneData reads the resting values and GetBoneState the current pose. After 15 frames the
    // arm is therefore still 90 in the one and 135 in the other.
    ASSERT_TRUE(s->GetBoneData("root", map));
    EXPECT_EQ(Text(map, "parent"), "") << "the root's parent is empty text";
    ASSERT_TRUE(s->GetBoneData("arm", map));
    EXPECT_EQ(Real(map, "angle"), 90);
    EXPECT_EQ(Real(map, "x"), 10);
    EXPECT_EQ(Text(map, "parent"), "body");
    ASSERT_TRUE(s->GetBoneState(instance, "arm", map));
    EXPECT_NEAR(Real(map, "angle"), 135, 1e-3);
    EXPECT_NEAR(Real(map, "worldX"), 110, 1e-3);
    EXPECT_NEAR(Real(map, "worldY"), 50, 1e-3);
    // The same map is filled again and still held the arm's parent, so this also shows that a
    // stale "parent" key does not survive.
    ASSERT_TRUE(s->GetBoneState(instance, "root", map));
    EXPECT_FALSE(Node(map, "parent")) << "no parent key for the root";
    // An unknown bone and a map id that does not exist are both answered with false.
    EXPECT_FALSE(s->GetBoneState(instance, "wing", map));
    EXPECT_FALSE(s->GetBoneData("arm", 999));

    // Turned a quarter: the tail, left of the skeleton position, comes out below it.
    instance->imageAngle = 90;
    // The angle goes both to the instance, which GetBoneState receives, and to Update, so the two
    // agree. A point 10 to the left turns to 10 below, from (90, 100) to (100, 110).
    s->Update(15, 100, 100, 1, 1, 90, nullptr, nullptr);
    ASSERT_TRUE(s->GetBoneState(instance, "tail", map));
    EXPECT_NEAR(Real(map, "worldX"), 100, 1e-3);
    EXPECT_NEAR(Real(map, "worldY"), 110, 1e-3);
    instance->imageAngle = 0;
    s->Update(15, 100, 100, 1, 1, 0, nullptr, nullptr);

    // Only the angle: the position stays.
    const int32_t set = NewMap();
    Put(set, "angle", 30);
    ASSERT_TRUE(s->SetBoneState(instance, "arm", set));
    // The written angle replaces the animated 135 directly in the pose, with no Update in between.
    EXPECT_EQ(s->skeleton->FindBone("arm")->rotation, 30);
    EXPECT_EQ(s->skeleton->FindBone("arm")->x, 10);
    // A world point 10 to the right: through the body's transform.
    const int32_t move = NewMap();
    Put(move, "worldX", 120);
    Put(move, "worldY", 50);
    ASSERT_TRUE(s->SetBoneState(instance, "arm", move));
    // The body is neither turned nor scaled, so moving the world point from 110 to 120 moves the
    // local x from 10 to 20. The height is unchanged and y stays 30.
    EXPECT_NEAR(s->skeleton->FindBone("arm")->x, 20, 1e-4);
    EXPECT_NEAR(s->skeleton->FindBone("arm")->y, 30, 1e-4);
    const int32_t data = NewMap();
    Put(data, "length", 99);
    ASSERT_TRUE(s->SetBoneData("arm", data));
    // SetBoneData writes to the bone's data, the resting values, rather than to the current pose.
    EXPECT_EQ(s->skeleton->FindBone("arm")->data->length, 99);
    EXPECT_EQ(s->skeleton->FindBone("arm")->data->x, 10) << "absent keys leave values";
    const int32_t list = DsList_Create();
    s->ListBones(list);
    // Bones are listed in the skeleton's order, in which the body comes before the arm that hangs
    // from it.
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"root", "body", "arm", "tail"}));
}

TEST_F(SkeletonInstanceTest, BoundsFollowThePoseAndTheAngle) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    s->Update(0, 100, 100, 1, 1, 0, nullptr, nullptr);
    float box[4];
    ASSERT_TRUE(s->GetMinMax(box));
    // The box is left, top, right, bottom. Around (100, 100) it reaches 8 to either side and 52
    // up, with the position itself on its lower edge.
    EXPECT_NEAR(box[0], 92, 1e-3);
    EXPECT_NEAR(box[1], 48, 1e-3);
    EXPECT_NEAR(box[2], 108, 1e-3);
    EXPECT_NEAR(box[3], 100, 1e-3);
    EXPECT_EQ(s->GetNumBounds(), 1);
    std::string name;
    std::vector<float> coords;
    ASSERT_TRUE(s->GetBounds(0, &name, &coords));
    EXPECT_EQ(name, "hitbox");
    // Four corners, each an x and a y.
    EXPECT_EQ(coords.size(), 8u);
    EXPECT_FALSE(s->GetBounds(1, &name, &coords)) << "an index equal to the count";
    EXPECT_FALSE(s->GetBounds(-1, &name, &coords));
    s->Update(0, 100, 100, 1, 1, 90, nullptr, nullptr);
    ASSERT_TRUE(s->GetMinMax(box));
    // A quarter turn sends up to the left: the height of 52 now runs from x 48 to 100, and the 8
    // to either side become y 92 to 108.
    EXPECT_NEAR(box[0], 48, 1e-3);
    EXPECT_NEAR(box[1], 92, 1e-3);
    EXPECT_NEAR(box[2], 100, 1e-3);
    EXPECT_NEAR(box[3], 108, 1e-3);
}

TEST_F(SkeletonInstanceTest, SkinsByNameAndAsObjects) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    EXPECT_EQ(s->GetSkinName(), "default");
    // The default skin has nothing for the arm slot, which is why the attachment seen after the
    // next call must come from the red skin.
    EXPECT_EQ(s->GetSlotAttachmentName("arm"), "");
    s->SetSkinByName("red");
    EXPECT_EQ(s->GetSlotAttachmentName("arm"), "arm");
    EXPECT_EQ(s->skeleton->FindSlot("arm")->attachment->type, skel::AttachmentType::kRegion);
    s->SetSkinByName("nope");
    EXPECT_EQ(s->GetSkinName(), "red") << "an unknown name keeps the skin";
    frame_test::ConsoleText().clear();
    // The new skin combines the named ones. A name that is not found is reported and skipped, and
    // the skin is still made from the rest.
    CSkeletonSkin* mixed = s->CreateSkin("mixed", {"blue", "nope"});
    EXPECT_EQ(frame_test::ConsoleText(), "Skin nope not found in skeleton\n");
    s->SetSkinObject(mixed);
    s->SetSkinObject(mixed);
    EXPECT_EQ(mixed->keepAlive, 1) << "set twice, held once";
    EXPECT_EQ(s->GetSkinName(), "mixed");
    // The region of the red skin has given way to the mesh that "mixed" took from blue.
    EXPECT_EQ(s->skeleton->FindSlot("arm")->attachment->type, skel::AttachmentType::kMesh);
    // A null name goes back to the default skin and gives up the hold on the skin object.
    s->SetSkinByName(nullptr);
    EXPECT_EQ(mixed->keepAlive, 0);
    EXPECT_EQ(s->GetSkinName(), "default");
    // The last argument limits the search to the current skin. The default skin lacks the
    // attachment, so only the wide search finds it.
    EXPECT_STREQ(s->FindAttachment("arm", "arm", false), "arm") << "another skin holds it";
    EXPECT_FALSE(s->FindAttachment("arm", "arm", true));
    const int32_t list = DsList_Create();
    s->ListSlotData(list);
    EXPECT_EQ(g_DsLists.Get(list)->GetCount(), 5);
}

TEST_F(SkeletonInstanceTest, CustomAttachmentsFromSpriteFrames) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    const int32_t swordIndex = Sprite_AddNew();
    CSprite& sword = *Sprite_FromIndex(swordIndex);
    sword.name = "sSword";
    sword.frameCount = 1;
    sword.width = sword.height = 8;
    sword.ownsFrameEntries = true;
    // Cropped: 6 x 8 of an 8 x 8 frame.
    sword.ownedEntries.push_back(TexturePageEntry{0, 0, 6, 8, 1, 0, 6, 8, 8, 8, 0});
    frame_test::ConsoleText().clear();
    // The cropping is reported as a warning, but the attachment is still made. The final argument
    // says whether an existing attachment of that name may be replaced.
    s->CreateAttachmentFromSprite("sword", &sword, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1, false);
    EXPECT_NE(frame_test::ConsoleText().find("WARNING: Sprite 'sSword' is cropped"), std::string::npos);
    ASSERT_EQ(s->custom.size(), 1u);
    // The placement arguments are 0 and the entry starts 1 pixel into the frame, so x comes out as
    // 0 - 1.
    EXPECT_FLOAT_EQ(s->custom[0].attachment->x, -1) << "the entry's offset moves it";
    s->SetAttachment("arm", "sword", false);
    EXPECT_EQ(s->GetSlotAttachmentName("arm"), "sword");
    EXPECT_THROW(s->CreateAttachmentFromSprite("sword", &sword, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1, false), QZZVSException);
    // Kept for its address alone; it is not read after the replacement.
    const skel::Attachment* before = s->skeleton->FindSlot("arm")->attachment;
    s->CreateAttachmentFromSprite("sword", &sword, 0, 5, 0, 1, 1, 0, 0x0000FF, 0.5f, true);
    EXPECT_NE(s->skeleton->FindSlot("arm")->attachment, before) << "the slot shows the replacement";
    // Replacing swaps the entry under its name instead of adding a second one.
    EXPECT_EQ(s->custom.size(), 1u);
    EXPECT_TRUE(s->DestroyAttachment("sword"));
    EXPECT_EQ(s->GetSlotAttachmentName("arm"), "") << "the slot that showed it shows none";
    EXPECT_FALSE(s->DestroyAttachment("sword"));
    // A sprite of the vector type is refused with an error text, not an exception, and leaves
    // nothing in the custom list.
    CSprite shape;
    shape.name = "sShape";
    shape.spriteType = SPRITE_VECTOR;
    s->CreateAttachmentFromSprite("shape", &shape, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1, false);
    EXPECT_NE(frame_test::ConsoleText().find("ERROR: Sprite 'sShape' is not valid for use as an attachment"),
              std::string::npos);
    EXPECT_TRUE(s->custom.empty());
}

TEST_F(SkeletonInstanceTest, SlotColoursAndCopies) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    EXPECT_EQ(s->GetSlotColour("body"), 0xFFFFFFFFu);
    EXPECT_EQ(s->GetSlotColour("wing"), 0xFFFFFFFFu) << "-1 for a missing slot";
    s->SetSlotColour("body", 0x0080FF);
    s->SetSlotAlpha("body", 0.5f);
    // The top byte stays full although alpha is now 0.5: colour and alpha are read separately.
    EXPECT_EQ(s->GetSlotColour("body"), 0xFF0080FFu);
    EXPECT_FLOAT_EQ(s->GetSlotAlpha("body"), 0.5f);
    EXPECT_FLOAT_EQ(s->GetSlotAlpha("wing"), 1);

    // Skin, mix, second track, collision flag and position are all moved off their starting
    // values, so that a field left out of the copy would show.
    s->SetSkinByName("blue");
    s->SetMix("wave", "walk", 0.25f);
    s->SetAnimationOnTrack("walk", 1, true, nullptr);
    s->drawCollision = true;
    s->Update(6, 50, 60, 1, 1, 0, nullptr, nullptr);
    // Built without a sprite, so the skeleton and tracks checked below have to come from
    // CopyState.
    CSkeletonInstance copy(nullptr);
    copy.CopyState(*s);
    EXPECT_EQ(copy.GetSkinName(), "blue");
    EXPECT_EQ(copy.GetTrackAnimationName(1), "walk");
    EXPECT_TRUE(copy.drawCollision);
    EXPECT_EQ(copy.stateData->mixes.size(), 1u);
    EXPECT_EQ(copy.skeleton->x, 50);
    EXPECT_EQ(copy.lastFrame, 6);
    // The source was posed by its last Update, and the copy takes over that settled state.
    EXPECT_FALSE(copy.dirty);
}

}  // namespace skeleton_instance_test
}  // namespace skeleton_test
