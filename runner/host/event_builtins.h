// The event built-ins: run an object event on the calling instance through the dispatcher, or
// queue an asynchronous one with a ds_map.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

void F_EventPerform(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_EventPerformObject(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_EventUser(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_EventInherited(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_EventPerformAsync(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
