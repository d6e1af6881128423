// The sprite an instance draws, its frame, scale, turn, tint and animation speed, and the sprite
// whose mask it collides with. Writes that change the drawn shape go through the instance's own
// setters (plain-draw flag, bounding box, collision index).
#include "runner/instance/instance.h"
#include "runner/instance/instance_sprites.h"
#include "runner/instance/variables/variable_values.h"

namespace variables {
namespace {

// A sprite handle: a sprite reference or a number; any other reference raises the wrong-type
// error and the write goes no further. Any index is handed on unchecked (-1 included).
bool SpriteHandle(const RValue* value, int32_t* index) {
    RValue copy = *value;  // the argument reads take an argument array
    if (value->Kind() == VALUE_REF && uint32_t(value->bits >> 32) != REFTYPE_SPRITE) {
        // Called for the error it raises; the index it returns is dropped, and the caller's index
        // keeps its starting value.
        Arg_GetRef(&copy, 0, REFTYPE_SPRITE, false);
        return false;
    }
    *index = Arg_GetRef(&copy, 0, REFTYPE_SPRITE, false);
    return true;
}

// The sprite's size or origin times a scale; 0 when the sprite does not exist.
enum class SpriteMeasure { Width, Height, XOrigin, YOrigin };
// Computes the four measures from the sprite's current size and the instance's current scale at
// each read, so there is no stored value to keep in step.
bool SpriteMeasureOf(QZObjectBase* self, RValue* result, SpriteMeasure measure) {
    INSTANCE_OR_FAIL(instance);
    int32_t width = 0, height = 0, xorigin = 0, yorigin = 0;
    // The sprite may be missing because SetSpriteIndex accepts any index, so this case is an
    // ordinary answer and not an error.
    if (!InstanceSprite_Size(instance->spriteIndex, &width, &height, &xorigin, &yorigin)) return Real(result, 0);
    float product = 0;
    // The sign of the scale is kept: a sprite 32 wide gives 48 at a scale of 1.5 and -64 at a
    // scale of -2. Width and x origin use the horizontal scale, height and y origin the vertical
    // one.
    switch (measure) {
        case SpriteMeasure::Width: product = float(width) * instance->imageXScale; break;
        case SpriteMeasure::Height: product = float(height) * instance->imageYScale; break;
        case SpriteMeasure::XOrigin: product = float(xorigin) * instance->imageXScale; break;
        case SpriteMeasure::YOrigin: product = float(yorigin) * instance->imageYScale; break;
    }
    return Real(result, product);
}

bool GetSpriteIndex(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    // Answers with a sprite reference rather than a plain number, which SpriteHandle accepts again
    // on a write.
    return Ref(result, REFTYPE_SPRITE, instance->spriteIndex);
}
bool SetSpriteIndex(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    int32_t sprite = -1;
    // A refused value leaves before the instance is touched, so the old sprite stays.
    if (!SpriteHandle(value, &sprite)) return false;
    instance->SetSpriteIndex(sprite);
    return true;
}
bool GetMaskIndex(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    // The mask index is given as stored; the drawn sprite is not put in its place here.
    return Ref(result, REFTYPE_SPRITE, instance->maskIndex);
}
bool SetMaskIndex(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    int32_t sprite = -1;
    if (!SpriteHandle(value, &sprite)) return false;
    // Goes through the instance's setter because the mask decides the collision shape; a plain
    // store would skip that work.
    instance->SetMaskIndex(sprite);
    return true;
}

bool GetImageIndex(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    // Reads through the instance's method, while the setter below stores into the field directly,
    // so the value read need not be the raw one written.
    return Real(result, instance->GetImageIndex());
}
bool SetImageIndex(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    instance->imageIndex = SingleOf(value);  // not wrapped into the frame count
    return true;
}

bool GetImageSingle(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    // An unordered speed (NaN) counts as not 0.
    if (!(instance->imageSpeed == 0)) return Real(result, -1);
    // A frame is reported only while the animation stands still, that is, at a speed of exactly 0.
    return Real(result, instance->GetImageIndex());
}
bool SetImageSingle(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    const double frame = ToReal(value);
    // One write sets two fields. Writing 3 stores frame 3 and speed 0, so image_single then reads
    // a frame; writing -1 sets the speed to 1, leaves the frame alone, and image_single then reads
    // -1.
    if (frame < 0) {
        instance->imageSpeed = 1;
    } else {
        instance->imageIndex = float(frame);
        instance->imageSpeed = 0;
    }
    return true;
}

bool GetImageNumber(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    return Real(result, instance->GetImageNumber());
}


bool GetImageAlpha(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    return Real(result, instance->imageAlpha);
}
bool SetImageAlpha(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    instance->imageAlpha = SingleOf(value);  // not clamped
    // Has to follow the store, as the flag is worked out from the instance's present values.
    instance->UpdatePlainDrawFlag();
    return true;
}
bool GetImageBlend(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    // A double holds each 32-bit unsigned value exactly, so the colour survives the trip.
    return Real(result, double(instance->imageBlend));
}
bool SetImageBlend(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    RValue copy = *value;
    instance->imageBlend = Arg_GetUInt32(&copy, 0);
    // Tint and opacity both bear on plain drawing, so this setter refreshes the flag just as the
    // one for alpha does.
    instance->UpdatePlainDrawFlag();
    return true;
}
bool GetImageSpeed(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    return Real(result, instance->imageSpeed);
}
bool SetImageSpeed(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    // A speed of 0 written here also changes what image_single reads: the frame instead of -1.
    instance->imageSpeed = SingleOf(value);
    return true;
}

// Opens the section that FLOAT_FIELD_ROWS_END closes; the two have to stay around the table. The
// scale and angle rows name both a field and an instance setter, so a new row whose value alters
// the drawn shape needs such a setter too.
FLOAT_FIELD_ROWS_BEGIN
const VariableRow kSpriteRows[] = {
    {"sprite_index", GetSpriteIndex, SetSpriteIndex},
    {"image_index", GetImageIndex, SetImageIndex},
    {"image_single", GetImageSingle, SetImageSingle},
    {"image_number", GetImageNumber, nullptr},
    {"sprite_width",
     [](QZObjectBase* self, int32_t, RValue* r) { return SpriteMeasureOf(self, r, SpriteMeasure::Width); }, nullptr},
    {"sprite_height",
     [](QZObjectBase* self, int32_t, RValue* r) { return SpriteMeasureOf(self, r, SpriteMeasure::Height); }, nullptr},
    {"sprite_xoffset",
     [](QZObjectBase* self, int32_t, RValue* r) { return SpriteMeasureOf(self, r, SpriteMeasure::XOrigin); }, nullptr},
    {"sprite_yoffset",
     [](QZObjectBase* self, int32_t, RValue* r) { return SpriteMeasureOf(self, r, SpriteMeasure::YOrigin); }, nullptr},
    {"image_xscale", FLOAT_THROUGH(imageXScale, SetImageXScale)},
    {"image_yscale", FLOAT_THROUGH(imageYScale, SetImageYScale)},
    {"image_angle", FLOAT_THROUGH(imageAngle, SetImageAngle)},
    {"image_alpha", GetImageAlpha, SetImageAlpha},
    {"image_blend", GetImageBlend, SetImageBlend},
    {"image_speed", GetImageSpeed, SetImageSpeed},
    {"mask_index", GetMaskIndex, SetMaskIndex},
};
FLOAT_FIELD_ROWS_END

}  // namespace

// The registry asks this family second, after the position family, so a name present in both would
// be answered there.
VariableFamily SpriteFamily() { return FamilyOf(kSpriteRows); }

}  // namespace variables
