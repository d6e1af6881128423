/*
 * Checks the arguments of script calls and hands them to the effects manager, an effect instance
 * or a room layer. Each built-in first stores its fallback result, then checks the argument count,
 * then resolves the effect or layer, and returns at the first step that fails. Getters replace the
 * fallback only on success, while setters leave -1 in place even when they work. A value that is
 * not an effect raises a script error, but a layer that cannot be found is passed over silently.
 */
#include "runner/fx/fx_builtins.h"

#include "runner/fx/effects_manager.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

namespace fx_builtins_cpp {

// The effect of the first argument, or null after raising the message.
EffectInstance* FxArg(const ArgView& a, const char* message) {
    // Raising the error does not replace the null check: callers must still return when they get
    // null.
    EffectInstance* fx = EffectInstance_FromValue(a[0]);
    if (!fx) Script_RuntimeErrorText(message);
    return fx;
}

// A layer name (any case) or a layer id, in the room the layer built-ins act on; null when none.
CLayer* LayerArg(const ArgView& a, int32_t n) {
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return nullptr;
    // The kind of the argument decides, not its content: the string "3" is looked up as a name,
    // the number 3 as an id.
    if (a.Kind(n) == VALUE_STRING) return Layer_FindByName(room, a.String(n));
    return Layer_FindById(room, a.Int32(n));
}

}  // namespace fx_builtins_cpp

using namespace fx_builtins_cpp;

BUILTIN(F_FxCreate) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "fx_create() - wrong number of arguments")) return;
    EffectInstance* made = g_EffectsManager.CreateEffect(a.String(0));
    // When no effect is made the script gets -1, without an error.
    if (!made) return;
    result.Free();
    result.InitObject(made);
}

BUILTIN(F_FxGetName) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "fx_get_name() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(a, "fx_get_name() - parameter should be an FX object");
    if (!fx || !fx->definition) return;
    result.Free();
    RValue_InitString(&result, fx->definition->name.c_str());
}

BUILTIN(F_FxGetParameterNames) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "fx_get_parameter_names() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(a, "fx_get_parameter_names() - parameter should be an FX object");
    // The instance writes the result itself; after a wrong argument the -1 from above stays.
    if (fx) fx->GetParameterNames(&result);
}

BUILTIN(F_FxGetParameter) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "fx_get_parameter() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(a, "fx_get_parameter() - first parameter should be an FX object");
    if (!fx) return;
    // The pointer leads to the effect's own member, so the value is assigned to the result and the
    // member stays where it is. An unknown parameter leaves -1.
    if (RValue* value = fx->GetParameter(a.String(1))) result.Assign(*value);
}

BUILTIN(F_FxGetParameters) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "fx_get_parameters() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(a, "fx_get_parameters() - parameter should be an FX object");
    if (!fx) return;
    // Collected in a separate value so that an effect without parameters, which returns false,
    // leaves the -1 untouched. On success the struct passes to the result, so it is not freed
    // here.
    RValue made;
    made.InitUndefined();
    if (!fx->GetParameters(&made)) return;
    result.Free();
    result = made;
}

BUILTIN(F_FxGetSingleLayer) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (!a.ExpectText(1, "fx_get_single_layer() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(a, "fx_get_single_layer() - parameter should be an FX object");
    if (!fx) return;
    const RValue* flag = fx->GetSingleLayer("zvAffectsSingleLayerOnly");
    // A missing member reads as 0, the same as a flag that is off.
    if (flag && flag->AsBool()) result.SetReal(1);
}

BUILTIN(F_FxSetParameter) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(3, INT32_MAX, "fx_set_parameter() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(a, "fx_set_parameter() - first parameter should be an FX object");
    if (!fx) return;
    const char* name = a.String(1);
    // A single value is passed on as it is, so a number stays a number and an array given by the
    // script stays that array.
    if (argc == 3) {
        fx->SetParameter(name, a[2]);
        return;
    }
    // The value and every one after it, in order.
    RefArray* array = RefArray_NewSized(argc - 2);
    // With six arguments the array has four elements, and argument 2 lands in element 0.
    for (int32_t i = 2; i < argc; ++i) {
        // Assign replaces what a slot holds, so each slot gets a defined value first.
        array->elements[i - 2].InitUndefined();
        array->elements[i - 2].Assign(a[i]);
    }
    RValue list;
    RValue_InitArray(&list, array);
    fx->SetParameter(name, list);
    // SetParameter has copied the value into the effect's member, so the temporary list is
    // released here.
    list.Free();
}

BUILTIN(F_FxSetParameters) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "fx_set_parameters() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(a, "fx_set_parameters() - first parameter should be an FX object");
    if (!fx) return;
    // The kind is tested before obj is read, since that field only has meaning for an object
    // value.
    if (a.Kind(1) != VALUE_OBJECT || !a[1].obj) {
        Script_RuntimeErrorText("fx_set_parameters() - second parameter should be a parameter struct");
        return;
    }
    fx->SetParameters(a[1].obj);
}

BUILTIN(F_FxSetSingleLayer) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "fx_set_single_layer() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(a, "fx_set_single_layer() - first parameter should be an FX object");
    if (!fx) return;
    const uint8_t flag = a.Bool(1) ? 1 : 0;
    // SetParameter accepts only parameters the definition declares, and this flag need not be one,
    // so it goes in as raw data: one value of the bool kind, read from a single byte.
    fx->SetParameterFromData("zvAffectsSingleLayerOnly", kEffectParamBool, 1, &flag);
}

BUILTIN(F_LayerSetFx) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "layer_set_fx() - wrong number of arguments")) return;
    // Tested before the layer is looked up, so a wrong effect raises its error even when the layer
    // does not exist.
    if (!EffectInstance_FromValue(a[1])) {
        Script_RuntimeErrorText("layer_set_fx() - second parameter should be an FX object");
        return;
    }
    CLayer* layer = LayerArg(a, 0);
    if (!layer) return;
    Layer_SetFX(layer, a[1]);
    // The room keeps the ids of layers with effects. Setting adds the id and F_LayerClearFx
    // removes it, so the list and the layer's value have to change together.
    if (CRoom* room = Layer_GetTargetRoom()) room->AddFxLayerId(layer->id);
}

BUILTIN(F_LayerGetFx) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "layer_get_fx() - wrong number of arguments")) return;
    CLayer* layer = LayerArg(a, 0);
    // After a clear the layer holds an undefined value, which is no effect, and the script gets
    // -1.
    if (layer && EffectInstance_FromValue(layer->effect)) result.Assign(layer->effect);
}

BUILTIN(F_LayerClearFx) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "layer_clear_fx() - wrong number of arguments")) return;
    CLayer* layer = LayerArg(a, 0);
    if (!layer) return;
    // An undefined value stands for no effect; Layer_SetFX has no separate way to clear.
    RValue none;
    none.InitUndefined();
    Layer_SetFX(layer, none);
    if (CRoom* room = Layer_GetTargetRoom()) room->RemoveFxLayerId(layer->id);
}

BUILTIN(F_LayerEnableFx) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "layer_enable_fx() - wrong number of arguments")) return;
    // Only the request flag changes. The effect value stays on the layer, so enabling it again
    // needs no new layer_set_fx.
    if (CLayer* layer = LayerArg(a, 0)) layer->effectRequested = a.Bool(1);
}

BUILTIN(F_LayerFxIsEnabled) {
    ArgView a(argc, args);
    // The answer is also 1 when the layer is not found.
    result.SetReal(1);
    if (!a.ExpectText(1, "layer_fx_is_enabled() - wrong number of arguments")) return;
    if (CLayer* layer = LayerArg(a, 0)) result.SetReal(layer->effectRequested ? 1 : 0);
}

void Effect_RegisterFunctions(bool version2) {
    // With other data the names are not registered at all.
    if (!version2) return;
    // The last column is the argument count and agrees with each function's own check.
    // fx_set_parameter has -1 because it takes three or more.
    static constexpr BuiltinFunctionEntry kRows[] = {
            {"fx_create", F_FxCreate, 1},
            {"fx_get_name", F_FxGetName, 1},
            {"fx_get_parameter_names", F_FxGetParameterNames, 1},
            {"fx_get_parameter", F_FxGetParameter, 2},
            {"fx_get_parameters", F_FxGetParameters, 1},
            {"fx_get_single_layer", F_FxGetSingleLayer, 1},
            {"fx_set_parameter", F_FxSetParameter, -1},
            {"fx_set_parameters", F_FxSetParameters, 2},
            {"fx_set_single_layer", F_FxSetSingleLayer, 2},
            {"layer_set_fx", F_LayerSetFx, 2},
            {"layer_get_fx", F_LayerGetFx, 1},
            {"layer_clear_fx", F_LayerClearFx, 1},
            {"layer_enable_fx", F_LayerEnableFx, 2},
            {"layer_fx_is_enabled", F_LayerFxIsEnabled, 1},
    };
    Builtins_Register(kRows);
}
