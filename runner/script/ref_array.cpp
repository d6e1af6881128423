#include "runner/script/ref_array.h"
#include "runner/script/ref_string.h"
#include "runner/script/not_built.h"

ArrayIndexError g_ArrayIndexError = {false, 0, 0, 0, -1};
RefArray* RefArray_New() { NOT_BUILT(); }
RefArray* RefArray_NewSized(int32_t) { NOT_BUILT(); }
RefArray* RefArray_NewCopy(RefArray*, const void*, int32_t, int32_t) { NOT_BUILT(); }
void RefArray_Resize(RefArray*, int32_t) { NOT_BUILT(); }
RValue* RValue_GetArrayElement(const RValue*, int32_t) { NOT_BUILT(); }
RValue* RValue_MakeArrayWritable(RValue*, int32_t) { NOT_BUILT(); }
bool RValue_GetElementOrProperty(RValue*, RValue*, QZObjectBase*, int32_t, bool, bool) { NOT_BUILT(); }
int32_t RValue_SetElementOrProperty(RValue*, const RValue*, QZObjectBase*, int32_t) { NOT_BUILT(); }
int32_t RefArray_SetElement(RValue*, const RValue*, QZObjectBase*, int32_t) { NOT_BUILT(); }
void RValue_AssignToCell(RValue*, const RValue*, QZObjectBase*, int32_t) { NOT_BUILT(); }
void RValue_GetThroughAccessor(RValue*, const RValue*, QZObjectBase*, int32_t) { NOT_BUILT(); }
RValue* RValue::ArrayElement(int32_t) { NOT_BUILT(); }
RValue* RValue::ArrayElementForWrite(int32_t) { NOT_BUILT(); }
void String_Repeat(RValue*, const RValue*) { NOT_BUILT(); }
