// Effect objects through the fx_* and layer-effect built-ins: creation with defaults, parameters
// read and written, the single-layer flag, layers carrying effects, and the error texts.
#include <gtest/gtest.h>

#include "tests/fx/fx_fixture.h"

namespace fx_test {
namespace fx_builtins_test {

// Runs the fx_* and layer effect built-ins by their script names and checks both what they return
// and what they leave behind. Setup registers the blur filter and makes one layer, so a test can
// create an effect, change it through one built-in and read it back through another or straight
// from the EffectInstance, the layer or the room. Call gives the raw value, Number and Text turn
// it into something to compare, and Error gives the error text, which is empty when the call went
// through.
class FxBuiltins : public FxWorld {
protected:
    void SetUp() override {
        // Must come before the next two lines: it resets the effects manager, which would drop the
        // blur definition, and it brings up the room that the layer is created in.
        FxWorld::SetUp();
        DefineBlur();
        layer = Layer_CreateNamed(room, 0, "Backdrop");
    }
    RValue Blur() { return Call("fx_create", {Str("blur")}); }
    CLayer* layer = nullptr;
};

TEST_F(FxBuiltins, CreatedFiltersCarryTheirDefaults) {
    const RValue fx = Blur();
    EffectInstance* instance = EffectInstance_FromValue(fx);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->effectObject, nullptr);
    EXPECT_EQ(instance->effectObject->objectKind, OBJECT_KIND_FILTER_HOST);
    EXPECT_STREQ(instance->effectObject->className, "FilterHost");
    EXPECT_EQ(Text(Call("fx_get_name", {fx})), "blur");
    // The definition gives g_Tint four elements but only two defaults, [1, 0.5], so the missing
    // two are filled with 0.
    EXPECT_EQ(Numbers(Call("fx_get_parameter", {fx, Str("g_Tint")})), (std::vector<double>{1, 0.5, 0, 0}));
    const RValue radius = Call("fx_get_parameter", {fx, Str("g_Radius")});
    // The int type of the definition shows in the value's kind: the default 3 comes back as an
    // int32, not as a real.
    EXPECT_EQ(radius.Kind(), uint32_t(VALUE_INT32));
    EXPECT_EQ(radius.AsInt32(), 3);
    EXPECT_EQ(Number("fx_get_single_layer", {fx}), 0);
    const RValue names = Call("fx_get_parameter_names", {fx});
    ASSERT_EQ(names.Kind(), uint32_t(VALUE_ARRAY));
    // Names come in the order of the definition's parameter list, g_Tint before g_Radius.
    ASSERT_EQ(names.arr->length, 2);
    EXPECT_EQ(Text(names.arr->elements[0]), "g_Tint");
    EXPECT_EQ(Text(names.arr->elements[1]), "g_Radius");
    // Each effect gets its own running id.
    EXPECT_EQ(EffectInstance_FromValue(Blur())->runningId, instance->runningId + 1);
}

TEST_F(FxBuiltins, EffectsThatCannotBeMadeGiveMinusOne) {
    // Each name fails for its own reason: noshader is a filter, but the fixture's lookup knows
    // only "blur_shader" and gives null; neither has a type that is not a filter; the last two
    // names are not defined by this test at all.
    Define("noshader", R"({"name":"noshader","type":"filter"})");
    Define("neither", R"({"name":"neither","type":"other"})");
    for (const char* name : {"noshader", "neither", "effect_without_script", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Number("fx_create", {Str(name)}), -1);
    }
}

TEST_F(FxBuiltins, ParametersAreSetOneByOneAsArraysOrFromAStruct) {
    const RValue fx = Blur();
    // g_Radius is declared int, yet a real written to it is kept as it is: 0.5 reads back as 0.5,
    // with no rounding to the declared type.
    Call("fx_set_parameter", {fx, Str("g_Radius"), Num(0.5)});
    EXPECT_EQ(Number("fx_get_parameter", {fx, Str("g_Radius")}), 0.5);
    // A vector is given as loose arguments after the name, one for each of the four elements.
    Call("fx_set_parameter", {fx, Str("g_Tint"), Num(1), Num(0), Num(0), Num(1)});
    EXPECT_EQ(Numbers(Call("fx_get_parameter", {fx, Str("g_Tint")})), (std::vector<double>{1, 0, 0, 1}));
    // A name the effect does not have is ignored without an error and is not added, so reading it
    // still gives -1.
    Call("fx_set_parameter", {fx, Str("g_Unknown"), Num(2)});
    EXPECT_EQ(Number("fx_get_parameter", {fx, Str("g_Unknown")}), -1);

    const RValue params = Call("fx_get_parameters", {fx});
    ASSERT_EQ(params.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(params.obj->className, "EffectParameterObject");
    ASSERT_NE(params.obj->prototype, nullptr);
    EXPECT_STREQ(params.obj->prototype->className, "[[EffectParameterObject]]");
    EXPECT_TRUE(params.obj->prototype->HasVariable("toString"));
    // The struct is edited by hand: one name the effect knows and one it does not, both set to 7.
    RValue seven;
    seven.InitReal(7);
    *params.obj->GetOrCreateNamedVariable("g_Radius") = seven;
    *params.obj->GetOrCreateNamedVariable("g_Other") = seven;
    // Changes to the struct are handed back through this call, which takes over g_Radius and
    // passes over g_Other, so an extra member never becomes a new parameter.
    Call("fx_set_parameters", {fx, params});
    EXPECT_EQ(Number("fx_get_parameter", {fx, Str("g_Radius")}), 7);
    EXPECT_EQ(Number("fx_get_parameter", {fx, Str("g_Other")}), -1);

    Define("bare", R"({"name":"bare","type":"filter"})");
    BlurShader().name = "bare_shader";
    // Answers with the one record whatever name is asked for, so the filter without parameters can
    // still be created. TearDown puts the saved services back.
    g_FxServices.findShader = [](const char*) -> const ShaderRecord* { return &BlurShader(); };
    const RValue bare = Call("fx_create", {Str("bare")});
    EXPECT_EQ(Number("fx_get_parameters", {bare}), -1) << "an effect without parameters has no struct";
}

TEST_F(FxBuiltins, TheSingleLayerFlagIsABoolParameter) {
    const RValue fx = Blur();
    RValue yes;
    yes.InitBool(true);
    Call("fx_set_single_layer", {fx, yes});
    EXPECT_EQ(Number("fx_get_single_layer", {fx}), 1);
    // The setter takes a plain number as well as a bool; the getter answers 1 or 0 in either case.
    Call("fx_set_single_layer", {fx, Num(0)});
    EXPECT_EQ(Number("fx_get_single_layer", {fx}), 0);
}

TEST_F(FxBuiltins, LayersCarryEffectsByNameOrId) {
    const RValue fx = Blur();
    // The layer was created as "Backdrop", so finding it here shows that layer names are matched
    // without regard to case.
    Call("layer_set_fx", {Str("BACKDROP"), fx});
    // Instance pointers are compared, not parameters: the layer must hold this very effect and not
    // a copy of it.
    EXPECT_EQ(EffectInstance_FromValue(layer->effect), EffectInstance_FromValue(fx));
    // The room keeps a list of the ids of layers with an effect; setting adds the id and clearing
    // has to take it out again, as checked at the end.
    EXPECT_EQ(room->fxLayerIds, std::vector<int32_t>{layer->id});
    EXPECT_NE(layer->proxy, nullptr) << "the layer's proxy keeps the effect reachable";
    const RValue back = Call("layer_get_fx", {Num(layer->id)});
    EXPECT_EQ(EffectInstance_FromValue(back), EffectInstance_FromValue(fx));

    Call("layer_enable_fx", {Num(layer->id), Num(0)});
    EXPECT_EQ(Number("layer_fx_is_enabled", {Str("Backdrop")}), 0);
    EXPECT_FALSE(layer->effectRequested);

    Call("layer_clear_fx", {Str("Backdrop")});
    EXPECT_EQ(layer->effect.Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Number("layer_get_fx", {Str("Backdrop")}), -1);
    EXPECT_TRUE(room->fxLayerIds.empty());
}

TEST_F(FxBuiltins, MissingLayersDoNothing) {
    const RValue fx = Blur();
    // One layer that cannot be found by name and one by id. A missing layer reads as having no
    // effect (-1) but as enabled (1).
    for (const RValue& missing : {Str("Nowhere"), Num(9999)}) {
        EXPECT_EQ(Error("layer_set_fx", {missing, fx}), "");
        EXPECT_EQ(Number("layer_get_fx", {missing}), -1);
        EXPECT_EQ(Number("layer_fx_is_enabled", {missing}), 1);
        EXPECT_EQ(Error("layer_enable_fx", {missing, Num(0)}), "");
        EXPECT_EQ(Error("layer_clear_fx", {missing}), "");
    }
    EXPECT_TRUE(room->fxLayerIds.empty());
}

TEST_F(FxBuiltins, ErrorTexts) {
    const RValue fx = Blur();
    const RValue five = Num(5);
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    };
    // The argument count is checked before the types, and the type of the effect before the layer
    // is looked up: layer_set_fx with "Nowhere" and 5 reports the effect, while "Nowhere" with a
    // real effect stays silent.
    const Case cases[] = {
            {"fx_create", {}, "fx_create() - wrong number of arguments"},
            {"fx_get_name", {}, "fx_get_name() - wrong number of arguments"},
            {"fx_get_name", {five}, "fx_get_name() - parameter should be an FX object"},
            {"fx_get_parameter_names", {fx, fx}, "fx_get_parameter_names() - wrong number of arguments"},
            {"fx_get_parameter_names", {five}, "fx_get_parameter_names() - parameter should be an FX object"},
            {"fx_get_parameter", {fx}, "fx_get_parameter() - wrong number of arguments"},
            {"fx_get_parameter", {five, five}, "fx_get_parameter() - first parameter should be an FX object"},
            {"fx_get_parameters", {}, "fx_get_parameters() - wrong number of arguments"},
            {"fx_get_parameters", {five}, "fx_get_parameters() - parameter should be an FX object"},
            {"fx_get_single_layer", {}, "fx_get_single_layer() - wrong number of arguments"},
            {"fx_get_single_layer", {five}, "fx_get_single_layer() - parameter should be an FX object"},
            {"fx_set_parameter", {fx, five}, "fx_set_parameter() - wrong number of arguments"},
            {"fx_set_parameter", {five, five, five}, "fx_set_parameter() - first parameter should be an FX object"},
            {"fx_set_parameters", {fx}, "fx_set_parameters() - wrong number of arguments"},
            {"fx_set_parameters", {five, fx}, "fx_set_parameters() - first parameter should be an FX object"},
            {"fx_set_parameters", {fx, five}, "fx_set_parameters() - second parameter should be a parameter struct"},
            {"fx_set_single_layer", {fx}, "fx_set_single_layer() - wrong number of arguments"},
            {"fx_set_single_layer", {five, five}, "fx_set_single_layer() - first parameter should be an FX object"},
            {"layer_set_fx", {five}, "layer_set_fx() - wrong number of arguments"},
            {"layer_set_fx", {Str("Backdrop"), five}, "layer_set_fx() - second parameter should be an FX object"},
            {"layer_set_fx", {Str("Nowhere"), five}, "layer_set_fx() - second parameter should be an FX object"},
            {"layer_get_fx", {}, "layer_get_fx() - wrong number of arguments"},
            {"layer_clear_fx", {}, "layer_clear_fx() - wrong number of arguments"},
            {"layer_enable_fx", {five}, "layer_enable_fx() - wrong number of arguments"},
            {"layer_fx_is_enabled", {}, "layer_fx_is_enabled() - wrong number of arguments"},
    };
    for (const Case& c : cases) EXPECT_EQ(Error(c.name, c.args), c.error) << c.name;
}

}  // namespace fx_builtins_test
}  // namespace fx_test
