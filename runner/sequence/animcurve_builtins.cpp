/*
 * Lets scripts create, look up, evaluate and destroy animation curves. AnimCurve_RegisterFunctions
 * enters the functions in the built-in table, and from then on control comes in from scripts. A
 * function that takes arguments first sets a fallback result, then checks the argument count and
 * resolves the curve or channel, so an early return leaves the fallback in place. The curves sit
 * in a shared array that is reached only through the AnimCurve_ functions.
 */
#include "runner/sequence/animcurve_builtins.h"

#include <cstring>

#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/sequence/anim_curve.h"

namespace animcurve_builtins_cpp {

// Tested before each downcast, since static_cast checks nothing itself; an object value holding a
// null pointer fails here instead of being dereferenced.
bool IsObjectOfKind(const RValue& v, int32_t kind) {
    return v.Kind() == VALUE_OBJECT && v.obj && v.obj->objectKind == kind;
}

// Releases what the result held, usually the fallback number, before the object goes in.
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

// A curve struct, or an index or animcurve reference read against the curve array (a reference of
// another type or an index outside the slots raises); null otherwise.
CAnimCurve* CurveArg(const ArgView& a) {
    // An object of the wrong kind gives null without raising, which leaves the error text to the
    // caller.
    if (a.Kind(0) == VALUE_OBJECT)
        return IsObjectOfKind(a[0], OBJECT_KIND_ANIMCURVE) ? static_cast<CAnimCurve*>(a[0].obj) : nullptr;
    const int32_t index = a.RefBounded(0, REFTYPE_ANIMCURVE, AnimCurve_SlotCount(), nullptr, false);
    return AnimCurve_FromIndex(index);
}

}  // namespace animcurve_builtins_cpp
using namespace animcurve_builtins_cpp;

BUILTIN(F_AnimcurveGet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "animcurve_get() - requires a curve ID")) return;
    CAnimCurve* curve = CurveArg(a);
    if (!curve) return Script_RuntimeError("animcurve_get() - specified curve not valid");
    ReturnObject(result, curve);
}

BUILTIN(F_AnimcurveGetChannel) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "animcurve_get_channel() - wrong number of arguments")) return;
    CAnimCurve* curve = nullptr;
    // Unlike CurveArg, a wrong struct raises its own message here, and a number goes straight to
    // AnimCurve_FromIndex.
    if (a[0].Kind() == VALUE_OBJECT) {
        if (!IsObjectOfKind(a[0], OBJECT_KIND_ANIMCURVE))
            return Script_RuntimeError(
                "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
        curve = static_cast<CAnimCurve*>(a[0].obj);
    } else {
        // A missing curve by number ends the call quietly.
        curve = AnimCurve_FromIndex(a.Int32(0));
        if (!curve) return;
    }
    if (a[1].Kind() == VALUE_STRING) {
        const int32_t i = ChannelIndexByName(curve, a.String(1));
        // An unknown name is no error: the script gets -1. With duplicate names the first channel
        // wins.
        if (i >= 0) ReturnObject(result, curve->channels[size_t(i)]);
        return;
    }
    const int32_t i = a.Int32(1);
    // With 3 channels, 0 to 2 pass while -1 and 3 raise. A slot within range may still be null,
    // hence the second test.
    if (i < 0 || size_t(i) >= curve->channels.size())
        return Script_RuntimeError("animcurve_get_channel() - specified channel index out of range");
    if (!curve->channels[size_t(i)]) return Script_RuntimeError("animcurve_get_channel() - specified channel is invalid");
    ReturnObject(result, curve->channels[size_t(i)]);
}

BUILTIN(F_AnimcurveGetChannelIndex) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "animcurve_get_channel_index() - wrong number of arguments")) return;
    const CAnimCurve* curve = CurveArg(a);
    if (!curve) return Script_RuntimeError("animcurve_get_channel_index() - specified curve not valid");
    if (a[1].Kind() != VALUE_STRING)
        return Script_RuntimeError("animcurve_get_channel_index() - second argument must be a channel name");
    // Positions count empty slots too: if slot 0 is null and slot 1 holds the name, the result is
    // 1, which animcurve_get_channel accepts as an index.
    result.SetReal(ChannelIndexByName(curve, a.String(1)));
}

BUILTIN(F_AnimcurveChannelEvaluate) {
    ArgView a(argc, args);
    // The fallback is 0 here, where the lookups use -1.
    result.SetReal(0);
    if (!a.ExpectText(2, "animcurvechannel_evaluate() - wrong number of arguments")) return;
    if (!IsObjectOfKind(a[0], OBJECT_KIND_ANIMCURVE_CHANNEL))
        return Script_RuntimeError("animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
    const float x = a.Float(1);
    result.SetReal(double(AnimCurveChannel_Evaluate(static_cast<CAnimCurveChannel*>(a[0].obj), x)));
}

BUILTIN(F_AnimcurveCreate) {
    result.SetReal(-1);
    CAnimCurve* curve = AnimCurve_Add();
    if (!curve) return Script_RuntimeError("animcurve_create() - could not create new curve");
    ReturnObject(result, curve);
}

BUILTIN(F_AnimcurveDestroy) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "animcurve_destroy() - requires a curve ID or object")) return;
    CAnimCurve* curve = CurveArg(a);
    if (!curve) return Script_RuntimeError("animcurve_destroy() - specified curve not valid");
    // Curves loaded from the game data are refused before anything is unlisted. A successful call
    // still returns the -1 set above.
    if (curve->fromData) return Script_RuntimeError("animcurve_destroy() - can't delete a curve created in the IDE");
    // Unlisted here; the collector frees it once no value refers to it.
    AnimCurve_Remove(curve);
}

BUILTIN(F_AnimcurveExists) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "animcurve_exists() - requires an animcurve ID or struct")) return;
    // A struct of another kind answers 0 without raising an error.
    if (a[0].Kind() == VALUE_OBJECT) {
        const bool listed = IsObjectOfKind(a[0], OBJECT_KIND_ANIMCURVE) &&
                            AnimCurve_Contains(static_cast<const CAnimCurve*>(a[0].obj));
        return result.SetReal(listed ? 1 : 0);
    }
    result.SetReal(AnimCurve_Exists(a.Ref(0, REFTYPE_ANIMCURVE, true)) ? 1 : 0);
}

BUILTIN(F_AnimcurveChannelNew) {
    // The new channel is put in no curve here; the result is the only holder this function gives
    // it.
    ReturnObject(result, new CAnimCurveChannel());
}

BUILTIN(F_AnimcurvePointNew) {
    ReturnObject(result, new CCurvePoint());
}

void AnimCurve_RegisterFunctions(bool version2) {
    // Without version-2 data none of these names is registered.
    if (!version2) return;
    // Among the sequence rows, which take their places between these when they arrive.
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"animcurve_get", F_AnimcurveGet, 1},
        {"animcurve_get_channel", F_AnimcurveGetChannel, 2},
        {"animcurve_get_channel_index", F_AnimcurveGetChannelIndex, 2},
        {"animcurve_channel_evaluate", F_AnimcurveChannelEvaluate, 2},
        {"animcurve_create", F_AnimcurveCreate, 0},
        {"animcurve_destroy", F_AnimcurveDestroy, 1},
        {"animcurve_exists", F_AnimcurveExists, 1},
        {"animcurve_channel_new", F_AnimcurveChannelNew, 0},
        {"animcurve_point_new", F_AnimcurvePointNew, 0},
    };
    // The last number of a row matches the count its function passes to ExpectText, where it calls
    // it; change both together.
    Builtins_Register(kRows);
}
