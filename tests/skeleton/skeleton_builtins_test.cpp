// The skeleton built-ins called by name on an instance of the fixture's skeleton: presets,
// argument forms, errors and console messages.
#include "runner/skeleton/skeleton_builtins.h"

#include <gtest/gtest.h>

#include "runner/room/asset_texture_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "tests/skeleton/skeleton_world.h"
#include "tests/support/builtin_call.h"

namespace skeleton_test {
namespace skeleton_builtins_test {

class SkeletonBuiltinsTest : public SkeletonWorld, protected BuiltinCaller {
protected:
    void SetUp() override {
        SkeletonWorld::SetUp();
        static const BuiltinFunctionEntry rows[] = {
            {"skeleton_animation_set", F_SkeletonAnimationSet, 1},
            {"skeleton_animation_get", F_SkeletonAnimationGet, 0},
            {"skeleton_animation_get_ext", F_SkeletonAnimationGetExt, 1},
            {"skeleton_animation_get_frame", F_SkeletonAnimationGetFrame, 1},
            {"skeleton_animation_get_position", F_SkeletonAnimationGetPosition, 1},
            {"skeleton_animation_set_position", F_SkeletonAnimationSetPosition, 2},
            {"skeleton_animation_get_event_frames", F_SkeletonAnimationGetEventFrames, 2},
            {"skeleton_skin_set", F_SkeletonSkinSet, 1},
            {"skeleton_skin_get", F_SkeletonSkinGet, 0},
            {"skeleton_skin_create", F_SkeletonSkinCreate, 2},
            {"skeleton_attachment_set", F_SkeletonAttachmentSet, 2},
            {"skeleton_attachment_get", F_SkeletonAttachmentGet, 1},
            {"skeleton_attachment_create", F_SkeletonAttachmentCreate, 8},
            {"skeleton_attachment_exists", F_SkeletonAttachmentExists, 1},
            {"skeleton_attachment_destroy", F_SkeletonAttachmentDestroy, 1},
            {"skeleton_get_bounds", F_SkeletonGetBounds, 1},
            {"skeleton_get_minmax", F_SkeletonGetMinmax, 0},
            {"skeleton_animation_list", F_SkeletonAnimationList, 2},
            {"skeleton_slot_data", F_SkeletonSlotData, 2},
            {"skeleton_find_slot", F_SkeletonFindSlot, 3},
            {"draw_skeleton_instance", F_DrawSkeletonInstance, 11},
            {"draw_enable_skeleton_blendmodes", F_DrawEnableSkeletonBlendmodes, 1},
            {"draw_get_enable_skeleton_blendmodes", F_DrawGetEnableSkeletonBlendmodes, 0},
            {"sprite_get_info", F_SpriteGetInfo, 1},
        };
        Builtins_Register(rows);
        self = Make();
    }
    void TearDown() override {
        Release();
        SkeletonWorld::TearDown();
    }
    RValue SpriteRef(int32_t index) {
        RValue v;
        v.InitRef(REFTYPE_SPRITE, uint32_t(index));
        return v;
    }
    FunctionTableScope table_;
    CInstance* self = nullptr;
};

TEST_F(SkeletonBuiltinsTest, PositionsAndFramesOfATrack) {
    const struct {
        double position;
        double frame;
    } cases[] = {{1.0, 0}, {0.999, 29}, {-0.25, 22}, {2.5, 15}};
    for (const auto& c : cases) {
        Call("skeleton_animation_set_position", {Num(0), Num(c.position)}, self);
        EXPECT_NEAR(Number("skeleton_animation_get_frame", {Num(0)}, self), c.frame, 1e-3) << c.position;
    }
    EXPECT_NEAR(Number("skeleton_animation_get_position", {Num(0)}, self), 0.5, 1e-6);
    EXPECT_EQ(Number("skeleton_animation_get_position", {Num(3)}, self), -1) << "no animation on the track";
    EXPECT_EQ(BuiltinCaller::Text("skeleton_animation_get", {}, self), "wave");
    EXPECT_EQ(BuiltinCaller::Text("skeleton_animation_get_ext", {Num(2)}, self), "");
    EXPECT_EQ(Number("skeleton_animation_set", {Str("walk")}, self), 1);
    EXPECT_EQ(self->imageIndex, 0) << "a change without a mix restarts";
    EXPECT_EQ(Numbers(Call("skeleton_animation_get_event_frames", {Str("walk"), Str("step")}, self)),
              (std::vector<double>{7.5}));
    EXPECT_EQ(Numbers(Call("skeleton_animation_get_event_frames", {Str("walk"), Str("jump")}, self)),
              (std::vector<double>{-1}));
}

TEST_F(SkeletonBuiltinsTest, SkinsAndAttachments) {
    EXPECT_EQ(Number("skeleton_skin_set", {Str("red")}, self), 1);
    EXPECT_EQ(BuiltinCaller::Text("skeleton_attachment_get", {Str("arm")}, self), "arm");
    RefArray* names = RefArray_NewSized(2);
    RValue_SetString(&names->elements[0], "blue");
    RValue_SetString(&names->elements[1], "default");
    RValue list;
    RValue_InitArray(&list, names);
    const RValue skin = Call("skeleton_skin_create", {Str("both"), Keep(list)}, self);
    ASSERT_EQ(skin.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(Number("skeleton_skin_set", {skin}, self), 1) << "a skin object";
    EXPECT_EQ(BuiltinCaller::Text("skeleton_skin_get", {}, self), "both");
    EXPECT_EQ(Error("skeleton_skin_create", {Str("x"), Num(5)}, self),
              "skeleton_skin_create argument 2 incorrect type (number) expecting an Array");

    EXPECT_EQ(Number("skeleton_attachment_set", {Str("arm"), Num(-1)}, self), 1);
    EXPECT_EQ(BuiltinCaller::Text("skeleton_attachment_get", {Str("arm")}, self), "");
    const int32_t gem = Sprite_AddNew();
    CSprite& g = *Sprite_FromIndex(gem);
    g.name = "sGem";
    g.frameCount = 1;
    g.width = g.height = 4;
    g.ownsFrameEntries = true;
    g.ownedEntries.push_back(TexturePageEntry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0});
    EXPECT_EQ(Number("skeleton_attachment_set", {Str("arm"), SpriteRef(gem)}, self), 1);
    EXPECT_EQ(Number("skeleton_attachment_set", {Str("body"), SpriteRef(gem)}, self), 1);
    EXPECT_EQ(BuiltinCaller::Text("skeleton_attachment_get", {Str("body")}, self), "sGem");
    EXPECT_EQ(self->GetSkeletonInstance()->custom.size(), 1u) << "made once, named after the sprite";
    EXPECT_EQ(Call("skeleton_attachment_exists", {Str("sGem")}, self).Kind(), uint32_t(VALUE_BOOL));

    const int32_t shape = Sprite_AddNew();
    Sprite_FromIndex(shape)->name = "sShape";
    Sprite_FromIndex(shape)->spriteType = SPRITE_VECTOR;
    frame_test::ConsoleText().clear();
    EXPECT_EQ(Number("skeleton_attachment_create",
                     {Str("x"), SpriteRef(shape), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0)}, self),
              -1);
    EXPECT_NE(frame_test::ConsoleText().find("ERROR: Sprite 'sShape' is not valid for use as an attachment (must be a bitmap)"),
              std::string::npos);
    Call("skeleton_attachment_destroy", {Str("nothing")}, self);
    EXPECT_NE(frame_test::ConsoleText().find("Attempted to destroy non-existant attachment 'nothing'"), std::string::npos);
}

TEST_F(SkeletonBuiltinsTest, BoundsListsAndSlots) {
    const RValue none = Call("skeleton_get_bounds", {Num(99)}, self);
    ASSERT_EQ(none.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(none.arr->length, 2);
    EXPECT_EQ(none.arr->elements[0].AsReal(), 0);
    EXPECT_STREQ(RValue_StringText(none.arr->elements[1]), "");
    self->GetSkeletonInstance()->Update(SkeletonPose{0, 100, 100, 1, 1, 0});
    const RValue box = Call("skeleton_get_bounds", {Num(0)}, self);
    ASSERT_EQ(box.arr->length, 10);
    EXPECT_EQ(box.arr->elements[0].AsReal(), 4);
    EXPECT_STREQ(RValue_StringText(box.arr->elements[1]), "hitbox");
    EXPECT_EQ(Numbers(Call("skeleton_get_minmax", {}, self)), (std::vector<double>{92, 48, 108, 100}));

    const int32_t list = DsList_Create();
    Call("skeleton_animation_list", {SpriteRef(sprite), Num(list)}, self);
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"wave", "walk"}));
    EXPECT_EQ(Error("skeleton_animation_list", {SpriteRef(sprite), Num(77)}, self), "Data structure with index does not exist.");
    const int32_t plain = Sprite_AddNew();
    EXPECT_EQ(Error("skeleton_slot_data", {SpriteRef(plain), Num(list)}, self), "skeleton_slot_map: Sprite is not a Skeleton");

    const int32_t slots = DsList_Create();
    self->x = 100, self->y = 100;
    Call("skeleton_find_slot", {Num(100), Num(70), Num(slots)}, self);
    EXPECT_EQ(ListTexts(slots), (std::vector<std::string>{"hitbox", "body"}));
}

TEST_F(SkeletonBuiltinsTest, ContextsPresetsAndMessages) {
    EXPECT_EQ(Error("skeleton_animation_get", {}, nullptr), "skeleton_animation_get() must be called in an instance context");
    EXPECT_EQ(Error("skeleton_skin_set", {Str("red")}, nullptr), "skeleton_skin_set() must be called in an instance context");
    self->SetSpriteIndex(-1);
    EXPECT_EQ(Number("skeleton_skin_set", {Str("red")}, self), -1) << "no skeleton: the preset";
    EXPECT_EQ(BuiltinCaller::Text("skeleton_skin_get", {}, self), "");
    frame_test::ConsoleText().clear();
    EXPECT_EQ(Number("draw_skeleton_instance", {Num(-4), Str("wave"), Str("default"), Num(0), Num(0), Num(0), Num(1),
                                                Num(1), Num(0), Num(0xFFFFFF), Num(1)}),
              -1);
    EXPECT_EQ(frame_test::ConsoleText(), "skeleton_draw_instance: could not find specified instance -4\n");
    Call("draw_enable_skeleton_blendmodes", {Num(1)});
    EXPECT_EQ(Number("draw_get_enable_skeleton_blendmodes", {}), 1);
    Call("draw_enable_skeleton_blendmodes", {Num(0)});
    EXPECT_EQ(Number("draw_get_enable_skeleton_blendmodes", {}), 0);
}

TEST_F(SkeletonBuiltinsTest, SpriteInfoDescribesTheSkeleton) {
    const RValue info = Call("sprite_get_info", {SpriteRef(sprite)});
    ASSERT_EQ(info.Kind(), uint32_t(VALUE_OBJECT));
    auto member = [](const RValue& owner, const char* name) {
        RValue v;
        v.InitUndefined();
        Object_GetVariableValue(owner.obj, Variable_GetIdForName(name), ARRAY_NO_INDEX, &v, false, false);
        return v;
    };
    EXPECT_EQ(member(info, "type").real, 2);
    EXPECT_EQ(member(info, "num_atlas").real, 1);
    EXPECT_EQ(member(info, "premultiplied").Kind(), uint32_t(VALUE_BOOL));
    RValue textures = member(info, "atlas_textures");
    ASSERT_EQ(textures.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(textures.arr->elements[0].AsReal(), -1) << "the fixture's page has no texture";
    RValue animations = member(info, "animation_names");
    ASSERT_EQ(animations.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_STREQ(RValue_StringText(animations.arr->elements[1]), "walk");
    RValue bones = member(info, "bones");
    ASSERT_EQ(bones.arr->length, 4);
    EXPECT_EQ(member(bones.arr->elements[0], "parent").Kind(), uint32_t(VALUE_UNDEFINED)) << "the root";
    EXPECT_EQ(member(bones.arr->elements[2], "x").real, 10);
    EXPECT_EQ(member(bones.arr->elements[3], "transform_mode").real, 1) << "the tail takes only the translation";
    EXPECT_EQ(member(bones.arr->elements[3], "shear_y").real, 0);
    RValue slots = member(info, "slots");
    ASSERT_EQ(slots.arr->length, 5);
    const RValue& arm = slots.arr->elements[3];
    EXPECT_EQ(member(arm, "blend_mode").real, 1) << "additive";
    RValue attachments = member(arm, "attachments");
    ASSERT_EQ(attachments.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(attachments.arr->length, 1);
    for (RValue* v : {&textures, &animations, &bones, &slots, &attachments}) v->Free();
}

}  // namespace skeleton_builtins_test
}  // namespace skeleton_test
