/*
 * Makes one script struct in the constructor, then each call adds a member to it under the given
 * key. Text and a non-empty List build a temporary value, add it and free it.
 */
#include "runner/script/value/struct_builder.h"

#include "runner/script/value/structs.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

StructBuilder::StructBuilder() {
    RValue v;
    v.InitUndefined();
    Struct_New(&v);
    object_ = v.obj;
}

void StructBuilder::Number(const char* key, double value) { object_->AddNamedReal(key, value, 0); }

void StructBuilder::Flag(const char* key, bool value) { object_->AddNamedBool(key, value ? 1 : 0, 0); }

void StructBuilder::Text(const char* key, const char* text) {
    RValue v;
    v.InitUndefined();
    RValue_SetString(&v, text ? text : "");
    object_->AddNamedValue(key, v, 0);
    v.Free();
}

void StructBuilder::Value(const char* key, const RValue& value) { object_->AddNamedValue(key, value, 0); }

void StructBuilder::Struct(const char* key, QZObjectBase* member) { object_->AddNamedObject(key, member, 0); }

void StructBuilder::List(const char* key, std::vector<RValue>& values) {
    if (values.empty()) return Number(key, 0);
    RefArray* array = RefArray_NewSized(int32_t(values.size()));
    // Filled from the last element, as the array is sized once.
    for (size_t i = values.size(); i-- > 0;) {
        // A plain copy takes no reference, so the vector's reference passes to the array; objects
        // skip TakeRef this way and are reported to the collector by hand.
        array->elements[i] = values[i];
        if (QZObjectBase* member = values[i].AsObject()) GC_WriteBarrier(array->holder, member);
    }
    // Dropped without release, because the array now holds these references.
    values.clear();
    RValue v;
    RValue_InitArray(&v, array);
    Value(key, v);
    v.Free();
}
