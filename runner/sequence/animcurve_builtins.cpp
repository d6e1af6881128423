#include "runner/sequence/animcurve_builtins.h"

#include <cstring>

#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/sequence/anim_curve.h"

namespace animcurve_builtins_cpp {

bool IsObjectOfKind(const RValue& v, int32_t kind) {
    return v.Kind() == VALUE_OBJECT && v.obj && v.obj->objectKind == kind;
}

void ReturnObject(RValue& result, QZObjectBase* object) {
    result.Free();
    result.InitObject(object);
}

// The first channel named exactly so, or -1.
int32_t ChannelIndexByName(const CAnimCurve* curve, const char* name) {
    for (size_t i = 0; i < curve->channels.size(); ++i) {
        const CAnimCurveChannel* channel = curve->channels[i];
        if (channel && channel->hasName && channel->name == name) return int32_t(i);
    }
    return -1;
}

}  // namespace animcurve_builtins_cpp
using namespace animcurve_builtins_cpp;

CAnimCurve* AnimCurve_FromValue(RValue* args) {
    if (args[0].Kind() == VALUE_OBJECT)
        return IsObjectOfKind(args[0], OBJECT_KIND_ANIMCURVE) ? static_cast<CAnimCurve*>(args[0].obj) : nullptr;
    const int32_t index = Arg_GetRefBounded(args, 0, REFTYPE_ANIMCURVE, AnimCurve_SlotCount(), nullptr, false);
    return AnimCurve_FromIndex(index);
}

void F_AnimcurveGet(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (argc != 1) return Script_RuntimeError("animcurve_get() - requires a curve ID");
    CAnimCurve* curve = AnimCurve_FromValue(args);
    if (!curve) return Script_RuntimeError("animcurve_get() - specified curve not valid");
    ReturnObject(result, curve);
}

void F_AnimcurveGetChannel(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (argc != 2) return Script_RuntimeError("animcurve_get_channel() - wrong number of arguments");
    CAnimCurve* curve = nullptr;
    if (args[0].Kind() == VALUE_OBJECT) {
        if (!IsObjectOfKind(args[0], OBJECT_KIND_ANIMCURVE))
            return Script_RuntimeError(
                "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
        curve = static_cast<CAnimCurve*>(args[0].obj);
    } else {
        // A missing curve by number ends the call quietly.
        curve = AnimCurve_FromIndex(Arg_GetInt32(args, 0));
        if (!curve) return;
    }
    if (args[1].Kind() == VALUE_STRING) {
        const int32_t i = ChannelIndexByName(curve, Arg_GetString(args, 1));
        if (i >= 0) ReturnObject(result, curve->channels[size_t(i)]);
        return;
    }
    const int32_t i = Arg_GetInt32(args, 1);
    if (i < 0 || size_t(i) >= curve->channels.size())
        return Script_RuntimeError("animcurve_get_channel() - specified channel index out of range");
    if (!curve->channels[size_t(i)]) return Script_RuntimeError("animcurve_get_channel() - specified channel is invalid");
    ReturnObject(result, curve->channels[size_t(i)]);
}

void F_AnimcurveGetChannelIndex(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (argc != 2) return Script_RuntimeError("animcurve_get_channel_index() - wrong number of arguments");
    const CAnimCurve* curve = AnimCurve_FromValue(args);
    if (!curve) return Script_RuntimeError("animcurve_get_channel_index() - specified curve not valid");
    if (args[1].Kind() != VALUE_STRING)
        return Script_RuntimeError("animcurve_get_channel_index() - second argument must be a channel name");
    result.SetReal(ChannelIndexByName(curve, Arg_GetString(args, 1)));
}

void F_AnimcurveChannelEvaluate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(0);
    if (argc != 2) return Script_RuntimeError("animcurvechannel_evaluate() - wrong number of arguments");
    if (!IsObjectOfKind(args[0], OBJECT_KIND_ANIMCURVE_CHANNEL))
        return Script_RuntimeError("animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
    const float x = Arg_GetFloat(args, 1);
    result.SetReal(double(AnimCurveChannel_Evaluate(static_cast<CAnimCurveChannel*>(args[0].obj), x)));
}

void F_AnimcurveCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.SetReal(-1);
    CAnimCurve* curve = AnimCurve_Add();
    if (!curve) return Script_RuntimeError("animcurve_create() - could not create new curve");
    ReturnObject(result, curve);
}

void F_AnimcurveDestroy(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (argc != 1) return Script_RuntimeError("animcurve_destroy() - requires a curve ID or object");
    CAnimCurve* curve = AnimCurve_FromValue(args);
    if (!curve) return Script_RuntimeError("animcurve_destroy() - specified curve not valid");
    if (curve->fromData) return Script_RuntimeError("animcurve_destroy() - can't delete a curve created in the IDE");
    // Unlisted here; the collector frees it once no value refers to it.
    AnimCurve_Remove(curve);
}

void F_AnimcurveExists(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (argc != 1) return Script_RuntimeError("animcurve_exists() - requires an animcurve ID or struct");
    if (args[0].Kind() == VALUE_OBJECT) {
        const bool listed = IsObjectOfKind(args[0], OBJECT_KIND_ANIMCURVE) &&
                            AnimCurve_Contains(static_cast<const CAnimCurve*>(args[0].obj));
        return result.SetReal(listed ? 1 : 0);
    }
    result.SetReal(AnimCurve_Exists(Arg_GetRef(args, 0, REFTYPE_ANIMCURVE, true)) ? 1 : 0);
}

void F_AnimcurveChannelNew(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    ReturnObject(result, new CAnimCurveChannel());
}

void F_AnimcurvePointNew(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    ReturnObject(result, new CCurvePoint());
}

void AnimCurve_RegisterFunctions(bool version2) {
    if (!version2) return;
    // Among the sequence rows, which take their places between these when they arrive.
    Function_Add("animcurve_get", F_AnimcurveGet, 1, false);
    Function_Add("animcurve_get_channel", F_AnimcurveGetChannel, 2, false);
    Function_Add("animcurve_get_channel_index", F_AnimcurveGetChannelIndex, 2, false);
    Function_Add("animcurve_channel_evaluate", F_AnimcurveChannelEvaluate, 2, false);
    Function_Add("animcurve_create", F_AnimcurveCreate, 0, false);
    Function_Add("animcurve_destroy", F_AnimcurveDestroy, 1, false);
    Function_Add("animcurve_exists", F_AnimcurveExists, 1, false);
    Function_Add("animcurve_channel_new", F_AnimcurveChannelNew, 0, false);
    Function_Add("animcurve_point_new", F_AnimcurvePointNew, 0, false);
}
