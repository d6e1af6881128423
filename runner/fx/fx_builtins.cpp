#include "runner/fx/fx_builtins.h"

#include "runner/fx/effects_manager.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

namespace fx_builtins_cpp {

bool CountIs(int32_t argc, int32_t want, const char* message) {
    if (argc == want) return true;
    Script_RuntimeErrorText(message);
    return false;
}

// The effect of the first argument, or null after raising the message.
EffectInstance* FxArg(RValue* args, const char* message) {
    EffectInstance* fx = EffectInstance_FromValue(args[0]);
    if (!fx) Script_RuntimeErrorText(message);
    return fx;
}

// A layer name (any case) or a layer id, in the room the layer built-ins act on; null when none.
CLayer* LayerArg(RValue* args, int32_t n) {
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return nullptr;
    if (args[n].Kind() == VALUE_STRING) return Layer_FindByName(room, Arg_GetString(args, n));
    return Layer_FindById(room, Arg_GetInt32(args, n));
}

}  // namespace fx_builtins_cpp

using namespace fx_builtins_cpp;

void F_FxCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 1, "fx_create() - wrong number of arguments")) return;
    EffectInstance* made = g_EffectsManager.CreateEffect(Arg_GetString(args, 0));
    if (!made) return;
    result.Free();
    result.InitObject(made);
}

void F_FxGetName(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 1, "fx_get_name() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(args, "fx_get_name() - parameter should be an FX object");
    if (!fx || !fx->definition) return;
    result.Free();
    RValue_InitString(&result, fx->definition->name.c_str());
}

void F_FxGetParameterNames(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 1, "fx_get_parameter_names() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(args, "fx_get_parameter_names() - parameter should be an FX object");
    if (fx) fx->GetParameterNames(&result);
}

void F_FxGetParameter(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 2, "fx_get_parameter() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(args, "fx_get_parameter() - first parameter should be an FX object");
    if (!fx) return;
    if (RValue* value = fx->GetParameter(Arg_GetString(args, 1))) result.Assign(*value);
}

void F_FxGetParameters(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 1, "fx_get_parameters() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(args, "fx_get_parameters() - parameter should be an FX object");
    if (!fx) return;
    RValue made;
    made.InitUndefined();
    if (!fx->GetParameters(&made)) return;
    result.Free();
    result = made;
}

void F_FxGetSingleLayer(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(0);
    if (!CountIs(argc, 1, "fx_get_single_layer() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(args, "fx_get_single_layer() - parameter should be an FX object");
    if (!fx) return;
    const RValue* flag = fx->GetSingleLayer("zvAffectsSingleLayerOnly");
    if (flag && flag->AsBool()) result.SetReal(1);
}

void F_FxSetParameter(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (argc < 3) {
        Script_RuntimeErrorText("fx_set_parameter() - wrong number of arguments");
        return;
    }
    EffectInstance* fx = FxArg(args, "fx_set_parameter() - first parameter should be an FX object");
    if (!fx) return;
    const char* name = Arg_GetString(args, 1);
    if (argc == 3) {
        fx->SetParameter(name, args[2]);
        return;
    }
    // The value and every one after it, in order.
    RefArray* array = RefArray_NewSized(argc - 2);
    for (int32_t i = 2; i < argc; ++i) {
        array->elements[i - 2].InitUndefined();
        array->elements[i - 2].Assign(args[i]);
    }
    RValue list;
    RValue_InitArray(&list, array);
    fx->SetParameter(name, list);
    list.Free();
}

void F_FxSetParameters(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 2, "fx_set_parameters() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(args, "fx_set_parameters() - first parameter should be an FX object");
    if (!fx) return;
    if (args[1].Kind() != VALUE_OBJECT || !args[1].obj) {
        Script_RuntimeErrorText("fx_set_parameters() - second parameter should be a parameter struct");
        return;
    }
    fx->SetParameters(args[1].obj);
}

void F_FxSetSingleLayer(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 2, "fx_set_single_layer() - wrong number of arguments")) return;
    EffectInstance* fx = FxArg(args, "fx_set_single_layer() - first parameter should be an FX object");
    if (!fx) return;
    const uint8_t flag = Arg_GetBool(args, 1) ? 1 : 0;
    fx->SetParameterFromData("zvAffectsSingleLayerOnly", kEffectParamBool, 1, &flag);
}

void F_LayerSetFx(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 2, "layer_set_fx() - wrong number of arguments")) return;
    if (!EffectInstance_FromValue(args[1])) {
        Script_RuntimeErrorText("layer_set_fx() - second parameter should be an FX object");
        return;
    }
    CLayer* layer = LayerArg(args, 0);
    if (!layer) return;
    Layer_SetFX(layer, args[1]);
    if (CRoom* room = Layer_GetTargetRoom()) room->AddFxLayerId(layer->id);
}

void F_LayerGetFx(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 1, "layer_get_fx() - wrong number of arguments")) return;
    CLayer* layer = LayerArg(args, 0);
    if (layer && EffectInstance_FromValue(layer->effect)) result.Assign(layer->effect);
}

void F_LayerClearFx(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 1, "layer_clear_fx() - wrong number of arguments")) return;
    CLayer* layer = LayerArg(args, 0);
    if (!layer) return;
    RValue none;
    none.InitUndefined();
    Layer_SetFX(layer, none);
    if (CRoom* room = Layer_GetTargetRoom()) room->RemoveFxLayerId(layer->id);
}

void F_LayerEnableFx(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(-1);
    if (!CountIs(argc, 2, "layer_enable_fx() - wrong number of arguments")) return;
    if (CLayer* layer = LayerArg(args, 0)) layer->effectRequested = Arg_GetBool(args, 1);
}

void F_LayerFxIsEnabled(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(1);
    if (!CountIs(argc, 1, "layer_fx_is_enabled() - wrong number of arguments")) return;
    if (CLayer* layer = LayerArg(args, 0)) result.SetReal(layer->effectRequested ? 1 : 0);
}

void Effect_RegisterFunctions(bool version2) {
    if (!version2) return;
    struct Row {
        const char* name;
        BuiltinRoutine routine;
        int32_t count;
    };
    static const Row kRows[] = {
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
    for (const Row& row : kRows) Function_Add(row.name, row.routine, row.count, false);
}
