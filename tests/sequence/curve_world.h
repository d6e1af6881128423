// The world of the curve tests: the frame world's clean runtime and collector, the animcurve
// built-ins registered, and helpers that make channels and points and read and write their script
// properties, with the test caller for the built-ins. The curve array is emptied before the
// runtime goes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/animcurve_builtins.h"
#include "runner/sprite/sprite.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/script_error.h"

namespace frame_test {

class CurveWorld : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Sequence_ReleaseAll();
        AnimCurve_RegisterFunctions(true);
        plain = NewStruct();
        Root("plain", plain);
    }
    void TearDown() override {
        Release();
        Sequence_ReleaseAll();
        Sprite_DeleteAll();
        FrameWorld::TearDown();
    }

    // Empty sprites up to the index (graphic tracks show only sprites that exist).
    static void SpritesUpTo(int32_t index) {
        while (Sprite_Count() <= index) Sprite_AddNew();
    }

    static RValue Obj(QZObjectBase* o) {
        RValue r;
        r.InitObject(o);
        return r;
    }
    RValue Objects(std::vector<QZObjectBase*> objects) {
        RefArray* array = RefArray_NewSized(int32_t(objects.size()));
        for (size_t i = 0; i < objects.size(); ++i) array->elements[i].InitObject(objects[i]);
        RValue v;
        RValue_InitArray(&v, array);
        return Keep(v);
    }

    // A channel of the type with points (posx, value), unlisted and unrooted.
    static CAnimCurveChannel* Channel(int32_t type, std::vector<std::pair<float, float>> points,
                                      int32_t iterations = 16) {
        auto* channel = new CAnimCurveChannel();
        channel->type = type;
        channel->iterations = iterations;
        for (const auto& [x, y] : points) {
            auto* point = new CCurvePoint();
            point->posx = x, point->value = y;
            channel->AddPoint(point);
        }
        return channel;
    }

    RValue Get(QZObjectBase* object, const char* name, int32_t index = ARRAY_NO_INDEX) {
        RValue result;
        result.InitUnset();
        Object_GetVariableValue(object, Variable_GetIdForName(name), index, &result, false, false);
        return Keep(result);
    }
    void Set(QZObjectBase* object, const char* name, const RValue& value, int32_t index = ARRAY_NO_INDEX) {
        Object_SetVariable(object, Variable_GetIdForName(name), index, &value);
    }
    // Collections of every generation, until what nothing reaches is gone.
    static void CollectAll() {
        for (int32_t i = 0; i < 4; ++i) GC_Collect(4);
    }

    QZObjectBase* plain = nullptr;  // a rooted plain struct
};

}  // namespace frame_test
