#include <gtest/gtest.h>

#include <string>

#include "tests/instance/test_sprites.h"
#include "tests/instance/variables_fixture.h"

namespace variables_test {
namespace {

class InstanceVariables : public VariablesWorld {
protected:
    void SetUp() override {
        VariablesWorld::SetUp();
        Object(0, "oThing", {});
        ASSERT_TRUE(Object_Link());
        self = Make(0, 10, 20);
    }
    CInstance* self = nullptr;
};

// The box is the position plus the sprite size (scaled), and the refresh clears the dirty flag.
void FakeComputeBox(CInstance* instance) {
    instance->bboxLeft = instance->x;
    instance->bboxRight = instance->x + 32 * instance->imageXScale;
    instance->instanceFlags &= ~uint32_t(INSTANCE_BBOX_DIRTY);
}

TEST_F(InstanceVariables, MotionStaysCoupledThroughTheSetters) {
    Write(self, "direction", 90);
    Write(self, "speed", 4);
    EXPECT_FLOAT_EQ(ReadReal(self, "hspeed"), 0);
    EXPECT_FLOAT_EQ(ReadReal(self, "vspeed"), -4);
    Write(self, "direction", -90);
    EXPECT_FLOAT_EQ(ReadReal(self, "direction"), 270);
    Write(self, "hspeed", 3);
    Write(self, "vspeed", 0);
    EXPECT_FLOAT_EQ(ReadReal(self, "speed"), 3);
    EXPECT_FLOAT_EQ(ReadReal(self, "direction"), 0);
    // Writes are narrowed to single precision.
    Write(self, "friction", 0.1);
    EXPECT_EQ(ReadReal(self, "friction"), double(0.1f));
    Write(self, "x", 15);
    Write(self, "y", 25);
    EXPECT_EQ(self->x, 15);
    EXPECT_EQ(self->y, 25);
}

TEST_F(InstanceVariables, BoundingBoxIsRefreshedOnlyWhenStale) {
    g_InstanceServices.computeBoundingBox = FakeComputeBox;
    self->instanceFlags |= INSTANCE_BBOX_DIRTY;
    EXPECT_EQ(ReadReal(self, "bbox_right"), 42);
    EXPECT_FALSE(self->instanceFlags & INSTANCE_BBOX_DIRTY);
    // The same x changes nothing: the box stays clean.
    Write(self, "x", 10);
    EXPECT_FALSE(self->instanceFlags & INSTANCE_BBOX_DIRTY);
    // A new x is seen by the next box read.
    Write(self, "x", 100);
    EXPECT_EQ(ReadReal(self, "bbox_right"), 132);
    EXPECT_EQ(ReadReal(self, "bbox_left"), 100);
    // The same angle leaves the box clean; a new scale marks it.
    Write(self, "image_angle", 0);
    EXPECT_FALSE(self->instanceFlags & INSTANCE_BBOX_DIRTY);
    Write(self, "image_xscale", 2);
    EXPECT_TRUE(self->instanceFlags & INSTANCE_BBOX_DIRTY);
    EXPECT_EQ(ReadReal(self, "bbox_right"), 164);
}

TEST_F(InstanceVariables, FlagsFollowTheirOwnRules) {
    const struct {
        const char* name;
        uint32_t bit;
        double value;
        bool set;
    } cases[] = {
        // Non-zero after narrowing to the nearest int32: 0.5 rounds to 0, -0.7 to -1.
        {"solid", INSTANCE_SOLID, 0.5, false},
        {"solid", INSTANCE_SOLID, -0.7, true},
        {"visible", INSTANCE_VISIBLE, 0.4, false},
        {"visible", INSTANCE_VISIBLE, 1.5, true},
        {"persistent", INSTANCE_PERSISTENT, 2, true},
        {"persistent", INSTANCE_PERSISTENT, 0, false},
        // At least one: 0.5 rounds to 0, 0.51 to 1, negatives are off.
        {"timeline_loop", INSTANCE_TIMELINE_LOOPS, 0.5, false},
        {"timeline_loop", INSTANCE_TIMELINE_LOOPS, 0.51, true},
        {"timeline_running", INSTANCE_TIMELINE_RUNNING, -3, false},
        {"timeline_running", INSTANCE_TIMELINE_RUNNING, 1, true},
        {"drawn_by_sequence", INSTANCE_DRAWN_BY_SEQUENCE, 1, true},
        {"drawn_by_sequence", INSTANCE_DRAWN_BY_SEQUENCE, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.value));
        // Start from the other state.
        if (c.set)
            self->instanceFlags &= ~c.bit;
        else
            self->instanceFlags |= c.bit;
        EXPECT_TRUE(Write(self, c.name, c.value));
        EXPECT_EQ((self->instanceFlags & c.bit) != 0, c.set);
        EXPECT_EQ(ReadReal(self, c.name), c.set ? 1 : 0);
    }
    // Solid marks the box for a refresh.
    self->instanceFlags &= ~uint32_t(INSTANCE_BBOX_DIRTY);
    Write(self, "solid", 1);
    EXPECT_TRUE(self->instanceFlags & INSTANCE_BBOX_DIRTY);
}

TEST_F(InstanceVariables, AlarmIndicesOutsideTheTwelveMeanAlarmZero) {
    Write(self, "alarm", 10, 3);
    EXPECT_EQ(ReadReal(self, "alarm", 3), 10);
    EXPECT_EQ(self->alarm[3], 10);
    for (int32_t index : {12, -1, 15, kNoIndex}) {
        SCOPED_TRACE(index);
        Write(self, "alarm", 7 + index % 5, index);
        EXPECT_EQ(self->alarm[0], 7 + index % 5);
        EXPECT_EQ(ReadReal(self, "alarm", index), self->alarm[0]);
    }
    // Values are truncated toward zero.
    const std::pair<double, int32_t> truncations[] = {{2.9, 2}, {-0.5, 0}, {-1.7, -1}};
    for (auto [value, stored] : truncations) {
        Write(self, "alarm", value, 5);
        EXPECT_EQ(self->alarm[5], stored) << value;
    }
}

TEST_F(InstanceVariables, PathAndTimelineReadDefaultsUntilTheRecordExists) {
    ASSERT_EQ(self->pathRecord, nullptr);
    RValue path = Read(self, "path_index");
    EXPECT_EQ(path.Kind(), VALUE_REF);
    EXPECT_EQ(uint32_t(path.bits >> 32), REFTYPE_PATH);
    EXPECT_EQ(int32_t(uint32_t(path.bits)), -1);
    EXPECT_EQ(ReadReal(self, "path_scale"), 1);
    EXPECT_EQ(ReadReal(self, "path_speed"), 0);
    for (const char* name : {"timeline_index", "timeline_position", "timeline_speed"})
        EXPECT_EQ(ReadReal(self, name), -1) << name;
    // The flag lives in the instance: no record yet.
    Write(self, "timeline_running", 1);
    EXPECT_EQ(self->pathRecord, nullptr);
    EXPECT_EQ(ReadReal(self, "timeline_speed"), -1);

    Write(self, "path_speed", 2);
    ASSERT_NE(self->pathRecord, nullptr);
    EXPECT_EQ(ReadReal(self, "path_scale"), 0);  // the made record's own value
    EXPECT_EQ(ReadReal(self, "timeline_index"), -1);
    EXPECT_EQ(ReadReal(self, "timeline_position"), 0);
    EXPECT_EQ(ReadReal(self, "timeline_speed"), 1);

    const struct {
        const char* name;
        double value;
        double read;
    } writes[] = {
        {"path_position", 1.5, 1},          {"path_position", -2, 0},         {"path_positionprevious", 3, 1},
        {"path_endaction", 2.5, 2},         {"path_endaction", 1.5, 2},       {"timeline_index", 2.5, 2},
        {"timeline_position", 0.25, 0.25},  {"path_orientation", 90, 90},
    };
    for (const auto& w : writes) {
        Write(self, w.name, w.value);
        EXPECT_EQ(ReadReal(self, w.name), w.read) << w.name << " = " << w.value;
    }
}

TEST_F(InstanceVariables, SpriteSizesComeFromTheSpriteAndTheScale) {
    // A sprite 32 x 16 with its origin at (4, 2) exists at index 3; no other sprite does.
    instance_test::SpriteTableScope sprites;
    instance_test::TestSprite_GapsUpTo(3);
    instance_test::TestSprite_Add({.width = 32, .height = 16, .xorigin = 4, .yorigin = 2});
    // No sprite: every size reads 0.
    for (const char* name : {"sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset"})
        EXPECT_EQ(ReadReal(self, name), 0) << name;
    self->spriteIndex = 3;
    Write(self, "image_xscale", -1);
    Write(self, "image_yscale", 0.5);
    EXPECT_EQ(ReadReal(self, "sprite_width"), -32);
    EXPECT_EQ(ReadReal(self, "sprite_height"), 8);
    EXPECT_EQ(ReadReal(self, "sprite_xoffset"), -4);
    EXPECT_EQ(ReadReal(self, "sprite_yoffset"), 1);
}

// Nothing is installed for sprites: an instance reads the sprite table itself, so its frame
// count and sizes answer and its image index wraps over the frames.
TEST_F(InstanceVariables, AnInstanceSeesItsSpriteWithNothingInstalled) {
    g_InstanceServices = InstanceServices{};
    instance_test::SpriteTableScope sprites;
    instance_test::TestSprite_Add({.frames = 4, .width = 24, .height = 12});
    Write(self, "sprite_index", 0);
    EXPECT_EQ(ReadReal(self, "image_number"), 4);
    EXPECT_EQ(ReadReal(self, "sprite_width"), 24);
    EXPECT_EQ(ReadReal(self, "sprite_height"), 12);
    Write(self, "image_index", 3.5);
    Write(self, "image_speed", 1);
    self->AdvanceAnimation();
    EXPECT_EQ(ReadReal(self, "image_index"), 0.5);
}

TEST_F(InstanceVariables, SpriteHandlesAreReferencesOrNumbers) {
    RValue sprite;
    sprite.InitRef(REFTYPE_SPRITE, 3);
    EXPECT_TRUE(Write(self, "sprite_index", sprite));
    EXPECT_EQ(self->spriteIndex, 3);
    RValue read = Read(self, "sprite_index");
    EXPECT_EQ(read.Kind(), VALUE_REF);
    EXPECT_EQ(read.bits, sprite.bits);
    // A number is taken as it is, unchecked; -1 for the mask means the sprite's own.
    Write(self, "mask_index", 250);
    EXPECT_EQ(self->maskIndex, 250);
    Write(self, "mask_index", -1);
    EXPECT_EQ(self->maskIndex, -1);
    // A reference of another kind is refused and changes nothing.
    RValue object;
    object.InitRef(REFTYPE_OBJECT, 0);
    const std::string error = ErrorOf([&] { Write(self, "sprite_index", object); });
    EXPECT_NE(error.find("incorrect type (object) expecting a sprite"), std::string::npos) << error;
    EXPECT_EQ(self->spriteIndex, 3);
}

TEST_F(InstanceVariables, ImageSingleSwitchesTheAnimation) {
    Write(self, "image_single", 3);
    EXPECT_EQ(ReadReal(self, "image_index"), 3);
    EXPECT_EQ(ReadReal(self, "image_speed"), 0);
    EXPECT_EQ(ReadReal(self, "image_single"), 3);
    Write(self, "image_single", -1);
    EXPECT_EQ(ReadReal(self, "image_speed"), 1);
    EXPECT_EQ(ReadReal(self, "image_index"), 3);
    Write(self, "image_speed", 0.5);
    EXPECT_EQ(ReadReal(self, "image_single"), -1);
    // The index is stored as given, not wrapped into the frame count.
    Write(self, "image_index", 100);
    EXPECT_EQ(ReadReal(self, "image_index"), 100);
}

TEST_F(InstanceVariables, PlainDrawFlagFollowsBlendAndAlpha) {
    Write(self, "image_blend", double(0xFFFFFF));
    EXPECT_TRUE(self->instanceFlags & INSTANCE_PLAIN_DRAW);
    Write(self, "image_alpha", 0.5);
    EXPECT_FALSE(self->instanceFlags & INSTANCE_PLAIN_DRAW);
    Write(self, "image_alpha", 1);
    Write(self, "image_blend", -1);  // read as an unsigned number
    EXPECT_EQ(ReadReal(self, "image_blend"), 4294967295.0);
}

TEST_F(InstanceVariables, DepthChangesAreListedOnce) {
    g_PendingInstances.depthChanged.clear();
    Write(self, "depth", -50);
    Write(self, "depth", -50);
    EXPECT_EQ(ReadReal(self, "depth"), -50);
    ASSERT_EQ(g_PendingInstances.depthChanged.size(), 1u);
    EXPECT_EQ(g_PendingInstances.depthChanged[0], self);
    g_PendingInstances.depthChanged.clear();
}

TEST_F(InstanceVariables, LayerReadsOnlyANamedLayerOfTheRunningRoom) {
    CLayer* named = room->CreateLayer(100, "Things", false);
    Write(self, "layer", named->id);
    EXPECT_EQ(ReadReal(self, "layer"), named->id);
    // An id the room does not have leaves the instance on no layer.
    Write(self, "layer", named->id + 50.9);
    EXPECT_EQ(self->layerId, named->id + 50);
    EXPECT_EQ(ReadReal(self, "layer"), -1);
    // An automatic layer is not the game's: it reads -1 too.
    CLayer* automatic = room->CreateLayer(5, "", true);
    Write(self, "layer", automatic->id);
    EXPECT_EQ(ReadReal(self, "layer"), -1);
}

TEST_F(InstanceVariables, AGetterReleasesWhatItsResultHeld) {
    // Callers hand getters a result preset unset; one that still holds a string has it released
    // before the number is stored.
    self->SetHSpeed(2);
    self->friction = 0.5f;
    const struct {
        const char* name;
        double want;
    } cases[] = {{"x", 10}, {"hspeed", 2}, {"friction", 0.5}, {"visible", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltinVarGetter getter = BuiltinVar_Entry(Id(c.name))->getter;
        RValue result;
        RValue_InitString(&result, "held");
        RefString* held = result.str;
        held->AddRef();
        ASSERT_TRUE(getter(self, kNoIndex, &result));
        EXPECT_EQ(result.Kind(), uint32_t(VALUE_REAL));
        EXPECT_EQ(result.real, c.want);
        EXPECT_EQ(held->count.load(), 1);
        RefString::Release(held);
        result.InitUnset();
        ASSERT_TRUE(getter(self, kNoIndex, &result));
        EXPECT_EQ(result.real, c.want);
    }
}

TEST_F(InstanceVariables, IdentityReadsAsReferences) {
    RValue id = Read(self, "id");
    EXPECT_EQ(id.Kind(), VALUE_REF);
    EXPECT_EQ(uint32_t(id.bits >> 32), REFTYPE_INSTANCE);
    EXPECT_EQ(int32_t(uint32_t(id.bits)), self->id);
    EXPECT_GE(self->id, 100000);
    RValue object = Read(self, "object_index");
    EXPECT_EQ(uint32_t(object.bits >> 32), REFTYPE_OBJECT);
    EXPECT_EQ(int32_t(uint32_t(object.bits)), 0);
    EXPECT_EQ(Read(self, "sequence_instance").Kind(), VALUE_UNDEFINED);
}

TEST_F(InstanceVariables, PhysicsRowsRefuseWithoutABody) {
    EXPECT_EQ(Read(self, "phy_mass").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(ErrorOf([&] { Write(self, "phy_active", 1); }),
              "Can not set the physics property for object \"oThing\", as physics have not been enabled for this "
              "object.");
    EXPECT_EQ(ErrorOf([&] { Write(self, "phy_position_x", 10); }),
              "Can not set any physics properties as physics has not been in this room.");
    // The contact reads check their index once a room runs.
    EXPECT_EQ(ErrorOf([&] { Read(self, "phy_collision_x"); }),
              "Invalid index passed to phy_collision_x -2147483648");
    EXPECT_EQ(Read(self, "phy_collision_points").Kind(), VALUE_UNDEFINED);
}

}  // namespace
}  // namespace variables_test
